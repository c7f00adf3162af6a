#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The remote pages in a real browser against the real program: the program
on its own X server with a window manager and a sound server, started with
--remote and a token file; Debian's chromium, headless, driven by selenium.

The operator's page at a phone's viewport (390x844): it loads, its miniature
matches the scoreboard through a whole end, its buttons are enabled exactly
when the footer offers them, taps on Start, Pause, Next, Finish and Pick up
drive the program (its screen and its recorded beeps), a disabled button and
a command not offered do nothing, a wrong or missing token gets a refusal
only, twenty pages at once all follow, and a page reconnects by itself when
the program restarts with the same token file. The audience's page at
1920x1080 and 1024x768 against the scoreboard's picture (lamp, colour,
digits, where the lamp stands). Then a phone that scanned the audience's
page's code asks for control and gets it when the operator clicks Allow on
the console's Remote page. Last, the pages over HTTPS and WSS with a
certificate made for the test.

Usage: run_remote.py PATH-TO-TARVELON [--keep] [--pictures FOLDER]"""

import os
import subprocess
import sys
import time
import urllib.request

sys.dont_write_bytecode = True  # keep the source tree clean
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(SOURCE, "tests", "e2e"))
sys.path.insert(0, os.path.join(SOURCE, "tests", "network"))
sys.path.insert(0, os.path.join(SOURCE, "tests", "support"))

from browser import Browser, view_token  # noqa: E402
from cornerreader import click_words, read  # noqa: E402
from frame import grab, save_png  # noqa: E402
from hands import TERMS_TITLE  # noqa: E402
from panel import configure  # noqa: E402
from realparts import Monitor, SoundServer, free_port, listening, wait_for  # noqa: E402
from run_network import drive, private_folders  # noqa: E402
from scoreboard import colour_counts, dominant, lit_lamps  # noqa: E402
from session import Session  # noqa: E402
from sound import Recorder  # noqa: E402

WIDTH, HEIGHT = 1024, 768
PREP, SHOOT, WARN = 3, 8, 3
TOKEN = "Xq3-t9_LmZ0aB7cD2eF4gH6iJ8kL"
DEADLINE = 400
IDLE = ["start", "pickup"]
RUNNING = ["pause", "next", "finish", "emergency"]


class Scoreboard:
    """The program with its remote pages, on a desktop of its own."""

    def __init__(self, procs, env, program, work, port, token_file, checks, group):
        self.session = Session(procs, env, program, work, WIDTH, HEIGHT, slow=True,
                               options=["--remote", str(port), "--remote-bind", "127.0.0.1",
                                        "--remote-token-file", token_file])
        self.env = self.session.env
        self.layout = self.session.layout
        self.checks, self.group = checks, group

    def get_past_terms(self):
        self.session.accept_terms(self.checks, self.group)
        wait_for(lambda: not self.session.op.windows(TERMS_TITLE), 10)
        time.sleep(0.5)
        self.session.reader.learn_banner(self.session.watcher.fresh())

    def shown(self):
        """Lamp, number colour and the centre banner, as an onlooker sees them."""
        frame = grab(self.env)
        colour = dominant(colour_counts(frame, self.layout.visible(self.layout.number), ()))
        return lit_lamps(frame, self.layout), colour, self.session.reader.centre_banner(frame)

    def digits(self, colour):
        """The count's figures, read by OCR from the channel its colour is bright in."""
        x0, x1, y0, y1 = self.layout.visible(self.layout.number)
        text = read(self.env, (x0, y0, x1, y1),
                    channel="G" if colour == "green" else "R", scale=25)
        return text.replace("O", "0").replace("o", "0").replace(" ", "")

    def close(self):
        self.session.close()


def page_matches(page, board):
    lamps, colour, _ = board
    return tuple(page["lamps"]) == lamps and page["colour"] == colour and not page["gone"]


def check_follows(checks, group, phone, board, seconds):
    """For `seconds`: every look at the scoreboard is matched by the page
    within 1 s either side (lamp and number colour): the page read just
    before the look, or one of its reads in the second after it. (A look
    takes a while; the page may have moved on by the time it is back.)"""
    looks, late = 0, []
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        before = phone.read()
        read_at = time.monotonic()
        shown = board.shown()
        looks += 1
        matched = time.monotonic() - read_at <= 1.0 and page_matches(before, shown)
        if not matched and not wait_for(lambda: page_matches(phone.read(), shown), 1.0, pause=0.05):
            late.append("%s at %.1f s" % (shown[:2], time.monotonic() - deadline + seconds))
        time.sleep(0.2)
    return checks.check(group, "the miniature shows the scoreboard's lamp and number colour within 1 s of "
                        "each of %d looks" % looks, looks >= 5 and not late, "; ".join(late[:4]))


def check_digits(checks, group, phone, board):
    page = phone.read()
    read_digits = board.digits(page["colour"])
    return checks.check(group, "the miniature's figures are the scoreboard's (%r)" % page["number"].strip(),
                        read_digits == page["number"].strip(), "scoreboard reads %r" % read_digits)


def check_one_a_second(checks, group, frames):
    """While a count runs each second's document differs from the last one
    on the same socket: one sent twice is the page's cost paid twice for
    nothing. (The tests' own sockets in the page get documents too.)"""
    sockets = {}
    for at, socket, text in frames:
        if text.startswith("{"):
            sockets.setdefault(socket, []).append((at, text))
    again = [at for documents in sockets.values()
             for (_, before), (at, text) in zip(documents, documents[1:]) if text == before]
    counts = [len(documents) for documents in sockets.values()]
    return checks.check(group, "while the end counts the page gets each second's document once",
                        counts and min(counts) >= 2 and not again,
                        "documents on each socket: %s; %d the same as the one before"
                        % (counts, len(again)))


def check_buttons(checks, group, phone, enabled, why):
    ok = wait_for(lambda: sorted(phone.read()["enabled"]) == sorted(enabled), 2.0)
    return checks.check(group, "%s: the buttons enabled are %s" % (why, ", ".join(sorted(enabled)) or "none"),
                        ok, "enabled: %s" % phone.read()["enabled"])


def tones_since(recorder, since, kind):
    return [t for t in recorder.tones() if t.start >= since and t.kind == kind]


def run(checks, program, root, procs):
    home, runtime, work, env = private_folders(root)
    pictures = sys.argv[sys.argv.index("--pictures") + 1] if "--pictures" in sys.argv else None
    token_file = os.path.join(root, "remote-token")
    with open(os.open(token_file, os.O_WRONLY | os.O_CREAT, 0o600), "w") as f:
        f.write(TOKEN + "\n")
    port = free_port()
    base = "http://127.0.0.1:%d" % port
    sound = SoundServer(procs, env, runtime)
    board = Scoreboard(procs, sound.env, program, work, port, token_file, checks, "start-up")
    wait_for(lambda: listening(port), 15, "the remote pages' port")
    phone = Browser(root, "phone")

    group = "loading"
    phone.open(base + "/#" + TOKEN)
    connected = wait_for(lambda: phone.read()["state"] == "Connected", 10)
    checks.check(group, "the operator's page loads from the program and connects", connected,
                 "state %r" % phone.read()["state"])
    check_buttons(checks, group, phone, [], "while the terms window is open")
    board.get_past_terms()
    configure(board.session, str(PREP), str(SHOOT), str(WARN), "AB")
    board.session.op.move(*board.layout.display_spot)
    board.session.watcher.close()
    check_buttons(checks, group, phone, IDLE, "idle")
    page = phone.read()
    checks.check(group, "the page says what comes next in words",
                 page["words"] == "Idle; Start begins with preparation AB", repr(page["words"]))
    check_follows(checks, group, phone, board, 1.5)
    check_digits(checks, group, phone, board)
    phone.picture(os.path.join(root, "phone-idle.png"))

    group = "not offered"
    before = board.shown()
    heard = Recorder(procs, sound.env)
    time.sleep(0.3)
    since = time.monotonic()
    phone.tap("pause")  # disabled while idle
    # Sent past the page's own buttons, on a socket of its own: refused by the program.
    phone.driver.execute_script("""
        const s = new WebSocket("ws://" + location.host + "/socket");
        s.onopen = () => { s.send(arguments[0]); s.send("next"); s.send("finish"); };""", TOKEN)
    time.sleep(2.0)
    checks.check(group, "a disabled button and commands not offered change nothing on the scoreboard",
                 board.shown() == before and phone.read()["enabled"] == IDLE,
                 "before %s, after %s" % (before, board.shown()))
    checks.check(group, "and sound nothing", not [t for t in heard.tones() if t.start >= since],
                 "%s" % heard.tones(), sound=True)

    group = "an end from the phone"
    since = time.monotonic()
    phone.tap("start")
    started = wait_for(lambda: board.shown()[0] == ("red",) and phone.read()["enabled"] == RUNNING, 3)
    checks.check(group, "Start on the phone starts the end; the phone offers the running commands",
                 started, "enabled %s" % phone.read()["enabled"])
    beeped = wait_for(lambda: len(tones_since(heard, since, "beep")) >= 2, 3)
    checks.check(group, "the scoreboard beeps twice for the start", beeped, "%s" % heard.tones()[-4:],
                 sound=True)
    phone.picture(os.path.join(root, "phone-running.png"))
    check_follows(checks, group, phone, board, PREP + 1.5)
    phone.tap("pause")
    paused = wait_for(lambda: phone.read()["words"].startswith("Paused:"), 3)
    checks.check(group, "Pause on the phone pauses the end, and the page says so", paused,
                 repr(phone.read()["words"]))
    time.sleep(1.5)
    check_digits(checks, group, phone, board)
    since = time.monotonic()
    phone.tap("pause")
    went_on = wait_for(lambda: phone.read()["words"] and not phone.read()["words"].startswith("Paused"), 3)
    checks.check(group, "Pause again continues", went_on, repr(phone.read()["words"]))
    phone.frames_received()
    check_follows(checks, group, phone, board, 2.0)
    check_one_a_second(checks, group, phone.frames_received())
    lamp = board.shown()[0]
    phone.tap("next")
    skipped = wait_for(lambda: board.shown()[0] != lamp, 3)
    checks.check(group, "Next on the phone moves the scoreboard on to the next stage", skipped,
                 "lamp %s before, %s now" % (lamp, board.shown()[0]))
    check_follows(checks, group, phone, board, 1.5)
    phone.tap("finish")
    over = wait_for(lambda: board.shown()[2], 4)
    checks.check(group, "Finish on the phone ends the end: the centre banner shows", over)
    check_buttons(checks, group, phone, IDLE, "once the end is over")
    checks.check(group, "the page's banner shows as well", wait_for(lambda: phone.read()["banner"], 2))
    time.sleep(1.5)  # the end's last beep is heard before the tap
    since = time.monotonic()
    phone.tap("pickup")
    # Its three beeps take a second; the recording is read once it holds 3 s more.
    wait_for(lambda: heard.origin is not None and heard.origin + heard.now_seconds() >= since + 3.0, 8)
    picked = [t for t in tones_since(heard, since, "beep") if t.start <= since + 3.0]
    checks.check(group, "Pick up on the phone sounds the three beeps", len(picked) == 3,
                 "%s" % picked, sound=True)
    heard.stop()

    group = "refused"
    stranger = Browser(root, "stranger")
    for name, url in (("a wrong token", base + "/#" + TOKEN[:-1] + "Q"), ("no token", base + "/")):
        stranger.open(url)
        refused = wait_for(lambda: stranger.read()["state"].startswith("Refused"), 5)
        page = stranger.read()
        checks.check(group, "%s gets a refusal and nothing of the scoreboard" % name,
                     refused and page["enabled"] == [] and page["words"] == "" and page["number"] == "000",
                     "state %r, words %r" % (page["state"], page["words"]))
    stranger.close()

    group = "twenty pages"
    first = phone.driver.current_window_handle
    tabs = [phone.new_tab(base + "/#" + TOKEN) for _ in range(19)]
    joined = []
    for tab in tabs:
        phone.driver.switch_to.window(tab)
        joined.append(wait_for(lambda: phone.read()["state"] == "Connected", 10) is not None)
    checks.check(group, "twenty operator's pages are connected at once", all(joined) and len(joined) == 19,
                 "%d of 19 more" % sum(joined))
    phone.driver.switch_to.window(tabs[-1])
    phone.tap("start")
    # The preparation's count is yellow; the idle one was red.
    started = wait_for(lambda: board.shown()[1] == "yellow", 3)
    lagging = []
    for tab in [first] + tabs:
        phone.driver.switch_to.window(tab)
        if not wait_for(lambda: phone.read()["enabled"] == RUNNING, 3):
            lagging.append(tab)
    checks.check(group, "a tap on one of them starts the end and all twenty show it",
                 started and not lagging, "%d pages behind" % len(lagging))
    for tab in tabs:
        phone.driver.switch_to.window(tab)
        phone.driver.close()
    phone.driver.switch_to.window(first)
    phone.tap("finish")
    wait_for(lambda: phone.read()["enabled"] == IDLE, 4)

    group = "the audience's page"
    viewer = Browser(root, "screen", (1920, 1080))
    viewer.open(base + "/view#" + view_token(TOKEN))
    # A preparation's count, held by a pause: yellow, and no banner over it.
    phone.tap("start")
    wait_for(lambda: phone.read()["lamps"] == ["yellow"], 4)
    phone.tap("pause")
    wait_for(lambda: phone.read()["words"].startswith("Paused:"), 3)
    time.sleep(1.0)
    for size in ((1920, 1080), (1024, 768)):
        viewer.resize(*size, mobile=False)
        time.sleep(1.0)
        page = viewer.read()
        picture = viewer.picture(os.path.join(root, "view-%dx%d.png" % size))
        lamps, colour, _ = board.shown()
        lamp_box = board.layout.lamps[lamps[0]] if lamps else None
        page_lamp = picture.lit_lamp(page["lamp"]) if page["lamp"] else None
        checks.check(group, "at %dx%d the page's lamp is the scoreboard's (%s)" % (size + (lamps,)),
                     lamps and page_lamp == lamps[0], "page shows %s" % page_lamp)
        checks.check(group, "at %dx%d the page's count is drawn in the scoreboard's colour" % size,
                     picture.number_colour(page["numberBox"]) == colour,
                     "page %s, scoreboard %s" % (picture.number_colour(page["numberBox"]), colour))
        digits = board.digits(colour)
        checks.check(group, "at %dx%d the page's figures are the scoreboard's" % size,
                     digits == page["number"].strip(), "page %r, scoreboard %r" % (page["number"], digits))
        if lamp_box:
            where = ((page["lamp"][0] + page["lamp"][2]) / 2 / size[0],
                     (page["lamp"][1] + page["lamp"][3]) / 2 / size[1])
            ours = ((lamp_box.left + lamp_box.width / 2) / WIDTH, (lamp_box.top + lamp_box.height / 2) / HEIGHT)
            checks.check(group, "at %dx%d the lamp stands where the scoreboard's does, in proportion" % size,
                         abs(where[0] - ours[0]) < 0.03 and abs(where[1] - ours[1]) < 0.03,
                         "page %.3f,%.3f; scoreboard %.3f,%.3f" % (where + ours))
    save_png(board.env, os.path.join(root, "scoreboard.png"))
    if pictures:
        viewer.resize(1024, 768, mobile=False)
        time.sleep(0.5)
        viewer.picture(os.path.join(pictures, "remote-view.png"))
        phone.picture(os.path.join(pictures, "remote-phone.png"))
    phone.tap("finish")

    group = "restart"
    board.close()
    lost = wait_for(lambda: phone.read()["state"] == "No connection", 6)
    checks.check(group, "the page says \"No connection\" once the program is gone", lost)
    checks.check(group, "and offers nothing then", phone.read()["enabled"] == [])
    checks.check(group, "the audience's page shows \"No connection\" and no count",
                 wait_for(lambda: viewer.read()["gone"] and viewer.read()["goneText"] == "No connection", 6))
    board = Scoreboard(procs, sound.env, program, work, port, token_file, checks, "restart")
    back = wait_for(lambda: phone.read()["state"] == "Connected", 15)
    checks.check(group, "the page reconnects by itself to the program started again with the token file",
                 back)
    board.get_past_terms()
    check_buttons(checks, group, phone, IDLE, "after the restart")
    checks.check(group, "so does the audience's page", wait_for(lambda: not viewer.read()["gone"], 5))
    viewer.close()
    phone.close()
    board.close()
    check_pairing(checks, program, root, procs, sound.env, work, token_file)
    check_tls(checks, program, root, procs, sound.env, work, token_file)


def check_pairing(checks, program, root, procs, env, work, token_file):
    """The audience's code gives no control; asking for it on the phone and
    Allow on the console's Remote page (on a screen of its own) does."""
    group = "pairing"
    board_screen, desk = Monitor("BOARD", 1024, 768, 0, 0), Monitor("DESK", 1024, 768, 1024, 0)
    port = free_port()
    session = Session(procs, env, program, work, board_screen.width, board_screen.height, slow=True,
                      options=["--console", "--screen", board_screen.name, "--remote", str(port),
                               "--remote-bind", "127.0.0.1", "--remote-token-file", token_file],
                      monitors=(board_screen, desk))
    session.accept_terms(checks, group)
    wait_for(lambda: not session.op.windows(TERMS_TITLE), 10)
    console = session.op.wait_window("Tarvelon console", 5)
    phone = Browser(root, "pairing")
    phone.open("http://127.0.0.1:%d/view#%s" % (port, view_token(TOKEN)))
    wait_for(lambda: not phone.read()["gone"], 10, "the audience's page")
    checks.check(group, "the audience's page offers no command", phone.read()["enabled"] == [])
    phone.tap("ask")
    click_words(session, console, "Remote", checks, group)
    click_words(session, console, "Allow", checks, group)
    allowed = wait_for(lambda: phone.driver.current_url.endswith("/#" + TOKEN)
                       and phone.read()["state"] == "Connected", 10)
    checks.check(group, "Allow on the console turns the phone's page into the operator's",
                 allowed and phone.read()["enabled"] == IDLE,
                 "at %s, enabled %s" % (phone.driver.current_url.split("#")[0], phone.read()["enabled"]))
    phone.close()
    session.close()


def check_tls(checks, program, root, procs, env, work, token_file):
    """--remote-cert and --remote-key: the same pages over HTTPS and WSS, and
    nothing for plain HTTP. The program runs on Qt's offscreen platform here:
    only its pages are looked at."""
    group = "TLS"
    cert, key = os.path.join(root, "cert.pem"), os.path.join(root, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                    "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"],
                   check=True, capture_output=True)
    port = free_port()
    app = procs.start("tarvelon-tls", [program, "-platform", "offscreen", "--remote", str(port),
                                       "--remote-bind", "127.0.0.1", "--remote-token-file", token_file,
                                       "--remote-cert", cert, "--remote-key", key], env, cwd=work)
    wait_for(lambda: listening(port), 15, "the TLS pages' port")
    try:
        urllib.request.urlopen("http://127.0.0.1:%d/" % port, timeout=3).read()
        plain = True
    except Exception:
        plain = False
    checks.check(group, "plain HTTP gets no page from a TLS port", not plain)
    secure = Browser(root, "tls", extra=("--ignore-certificate-errors",))
    secure.open("https://127.0.0.1:%d/#%s" % (port, TOKEN))
    connected = wait_for(lambda: secure.read()["state"] == "Connected", 10)
    page = secure.read()
    checks.check(group, "the operator's page loads over HTTPS and connects over WSS",
                 connected and page["number"] == "120" and page["enabled"] == [],
                 "state %r, number %r (the terms window keeps every command)" % (page["state"], page["number"]))
    secure.close()
    procs.stop(app)


def main(argv):
    drive(argv, __doc__, run, "tarvelon-remote-", DEADLINE)


if __name__ == "__main__":
    main(sys.argv)
