// SPDX-License-Identifier: GPL-3.0-or-later
// The scoreboard's document as the broker carries it, read from the
// scoreboard's WebSocket and drawn; shared by the operator's and the
// audience's pages. A page is told when the scoreboard has been silent for
// three seconds (it sends its document at least once a second) and
// reconnects by itself, except after a refusal.
"use strict";

const Board = (() => {
  const Version = 4;
  const SilenceMs = 3000;
  const RefusedCode = 4001;
  const colours = ["red", "yellow", "green"];

  function element(id) { return document.getElementById(id); }

  // Only a document of this page's version, with the fields it draws.
  function read(text) {
    let doc;
    try { doc = JSON.parse(text); } catch (e) { return null; }
    if (!doc || doc.v !== Version || typeof doc.number !== "string" || !colours.includes(doc.colour)
        || !colours.includes(doc.lamp) || typeof doc.letters !== "string" || !Array.isArray(doc.offered)
        || typeof doc.words !== "string")
      return null;
    return doc;
  }

  function sessionText(session) {
    if (!session) return "";
    if (session.over) return "Session over";
    if (session.end <= 0) return "";
    return (session.practice ? "Practice " : "End ") + session.end + " of " + session.of;
  }

  // The side a page for one side of a match shows (/view/left, /view/right), or "" for both.
  function onlySide() {
    const path = location.pathname;
    return path === "/view/left" ? "left" : path === "/view/right" ? "right" : "";
  }

  // A match's two clocks, over the display as on the scoreboard: made the
  // first time a match shows, beneath the stop and the "no connection" words.
  function matchBoard() {
    const made = element("match");
    if (made) return made;
    const part = (tag, className, id) => {
      const e = document.createElement(tag);
      e.className = className;
      if (id) e.id = id;
      return e;
    };
    const match = part("div", "match", "match");
    for (const side of ["left", "right"]) {
      const half = part("div", "side " + side, "side-" + side);
      for (const name of ["lamp", "name", "count", "arrows"])
        half.appendChild(part("div", "side-" + name, side + "-" + name));
      match.appendChild(half);
    }
    match.appendChild(part("div", "set", "match-set"));
    match.classList.toggle("alone", onlySide() !== "");
    element("board").insertBefore(match, element("stop"));
    return match;
  }

  // One side as the scoreboard draws it: the turn's side framed, its count
  // bright and its lamp green while it shoots; the walk-up's count in red on both.
  function drawSide(doc, side) {
    const m = doc.match;
    const clock = m[side];
    const turn = !m.walkUp && m.turn === side;
    const only = onlySide();
    const half = element("side-" + side);
    half.hidden = only !== "" && only !== side;
    half.classList.toggle("turn", turn);
    element(side + "-lamp").className = "side-lamp" + (turn && doc.lamp === "green" ? " green" : "");
    element(side + "-name").textContent = clock.name;
    const count = element(side + "-count");
    count.textContent = m.walkUp ? doc.number.trim() : String(clock.seconds);
    count.className = "side-count" + (m.walkUp ? " walkup" : turn ? " turn" : "");
    const marks = [];
    for (let i = 0; i < m.arrows; i++) {
      const mark = document.createElement("span");
      mark.className = "arrow" + (i < clock.shot ? " shot" : i < clock.shot + clock.lost ? " lost" : "");
      marks.push(mark);
    }
    element(side + "-arrows").replaceChildren(...marks);
  }

  function drawMatch(doc) {
    if (!doc.match) {
      if (element("match")) element("match").hidden = true;
      return;
    }
    matchBoard().hidden = false;
    drawSide(doc, "left");
    drawSide(doc, "right");
    element("match-set").textContent = doc.match.end > 0 ? "Set " + doc.match.end + " of " + doc.match.of : "";
  }

  function draw(doc) {
    for (const c of colours) element("lamp-" + c).hidden = doc.lamp !== c;
    const number = element("number");
    number.textContent = doc.number;
    number.className = "number " + doc.colour;
    element("letter1").textContent = doc.letters.charAt(0);
    element("letter2").textContent = doc.letters.charAt(1);
    element("banner").hidden = !doc.banner;
    element("stop").hidden = !doc.emergency;
    element("corner").textContent = sessionText(doc.session);
    element("clock").textContent = doc.session ? doc.session.clock : "";
    drawMatch(doc);
  }

  // handlers: hello() gives the first message (the token), document(doc),
  // state(name) with "connected", "lost" or "refused", and granted(token)
  // when the operator allowed this page control.
  function connect(handlers) {
    const scheme = location.protocol === "https:" ? "wss://" : "ws://";
    let socket = null;
    let lastHeard = Date.now();
    let lastText = "";
    let refused = false;
    let shownState = "";

    function show(state) {
      if (state === shownState) return;
      shownState = state;
      // Back from a break, the next document is drawn whatever it holds.
      if (state !== "connected") lastText = "";
      element("gone").hidden = state === "connected";
      element("gone").textContent = state === "refused" ? "Refused" : "No connection";
      handlers.state(state);
    }

    function open() {
      socket = new WebSocket(scheme + location.host + "/socket");
      socket.onopen = () => socket.send(handlers.hello());
      socket.onmessage = (event) => {
        if (typeof event.data === "string" && event.data.startsWith("grant ")) {
          if (handlers.granted) handlers.granted(event.data.slice(6));
          return;
        }
        const doc = read(event.data);
        if (!doc) return;
        lastHeard = Date.now();
        show("connected");
        // The scoreboard sends its document again each second: only a change is drawn.
        if (event.data === lastText) return;
        lastText = event.data;
        draw(doc);
        handlers.document(doc);
      };
      socket.onclose = (event) => {
        socket = null;
        if (event.code === RefusedCode) {
          refused = true;
          show("refused");
          return;
        }
        // "No connection" only once the scoreboard has been silent for
        // three seconds: a moment's break in the hall's network is not shown.
        setTimeout(open, 1000);
      };
    }

    setInterval(() => {
      if (!refused && shownState !== "lost" && Date.now() - lastHeard > SilenceMs) {
        show("lost");
        // A socket that went silent is dropped and made anew.
        if (socket) socket.close();
      }
    }, 250);
    open();
    return { send(word) { if (socket && socket.readyState === WebSocket.OPEN && !refused) socket.send(word); } };
  }

  // The token after the address's '#', which no request carries.
  function token() { return decodeURIComponent(location.hash.slice(1)); }

  return { connect, token };
})();
