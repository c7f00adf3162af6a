// SPDX-License-Identifier: GPL-3.0-or-later
// The audience's page: the scoreboard's display, sending nothing but its token.
"use strict";

(() => {
  const ask = document.getElementById("ask");
  const drawn = [];
  window.drawnTimes = () => drawn.slice();
  const link = Board.connect({
    hello: () => Board.token() || "view",
    document() {
      // When the page drew each change (ms since the epoch), the last few
      // hundred, for the benchmark's timing.
      requestAnimationFrame(() => {
        drawn.push(performance.timeOrigin + performance.now());
        if (drawn.length > 500) drawn.shift();
        document.body.dataset.drawn = String(drawn[drawn.length - 1]);
      });
    },
    state() {},
    // Allowed by the operator in the console: this phone becomes an operator's page.
    granted(token) { location.replace("/#" + encodeURIComponent(token)); },
  });
  ask.addEventListener("click", () => {
    link.send("pair");
    ask.disabled = true;
    ask.textContent = "Asked: the operator allows it in the console";
  });
})();
