// SPDX-License-Identifier: GPL-3.0-or-later
// The audience's page: the scoreboard's display, sending nothing but its token.
"use strict";

(() => {
  const ask = document.getElementById("ask");
  const link = Board.connect({
    hello: () => Board.token() || "view",
    document() {
      // When the page drew its last document, for the benchmark's timing.
      requestAnimationFrame(() => { document.body.dataset.drawn = String(performance.timeOrigin + performance.now()); });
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
