// SPDX-License-Identifier: GPL-3.0-or-later
// The operator's page: the miniature, what runs and what comes next, and a
// button for each command, enabled exactly when the scoreboard offers it.
"use strict";

(() => {
  const buttons = Array.from(document.querySelectorAll("button[data-command]"));
  const state = document.getElementById("state");
  const words = document.getElementById("words");
  const states = { connected: "Connected", lost: "No connection", refused: "Refused: this address's token is not the scoreboard's" };

  const link = Board.connect({
    hello: () => Board.token() || "-",
    document(doc) {
      words.textContent = doc.words;
      for (const b of buttons) b.disabled = !doc.offered.includes(b.dataset.command);
    },
    state(name) {
      state.textContent = states[name];
      state.className = name === "connected" ? "state" : "state lost";
      if (name !== "connected") for (const b of buttons) b.disabled = true;
    },
  });
  for (const b of buttons) b.addEventListener("click", () => { if (!b.disabled) link.send(b.dataset.command); });
})();
