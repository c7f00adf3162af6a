// SPDX-License-Identifier: GPL-3.0-or-later
// The audience's page: the scoreboard's display, sending nothing but its token.
"use strict";

(() => {
  Board.connect({
    hello: () => Board.token() || "view",
    document() {
      // When the page drew its last document, for the benchmark's timing.
      requestAnimationFrame(() => { document.body.dataset.drawn = String(performance.timeOrigin + performance.now()); });
    },
    state() {},
  });
})();
