#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A broker with TLS and passwords: a throwaway CA and server certificates
made with openssl in the test's own folder, one mosquitto with three TLS
listeners on free ports (a certificate for localhost from that CA, one from
another CA, one from that CA for another host name), a password file and the
club's access list. A leader (credentials from an owner-only file) and a
follower (credentials from the environment) on their own X servers run an
end over TLS; then, one at a time on a third X server, screens that must be
refused, and one that trusts the CA through the system's store, with the
broker killed and started again under it. Last, the shipped configuration
from docs/mosquitto: where it listens, and a 150 MB publish that must not
reach a follower (nor from a broker with no limit of its own).

Usage: run_secure.py PATH-TO-TARVELON [--keep]"""

import os
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
from run_network import (HEIGHT, SOURCE, USERS, WIDTH, Screen, check_mirrored,  # noqa: E402
                         drive, note_shown, private_folders)
from realparts import Desktop, free_port, listening, wait_for  # noqa: E402
from hands import TERMS_TITLE  # noqa: E402
from session import Session  # noqa: E402

HALL = "hall-tls"
DEADLINE = 240
REFUSED_AFTER = 4.0  # s: the note shows 3 s after a screen finds no leader


def openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True, capture_output=True)


def make_certificates(folder):
    """ca.pem and a key and certificate for each listener: localhost from
    that CA, localhost from another CA, another host name from that CA."""
    key = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes"]
    for ca in ("ca", "other-ca"):
        openssl("req", "-x509", *key, "-keyout", ca + ".key", "-out", ca + ".pem", "-days", "1",
                "-subj", "/CN=Tarvelon test %s" % ca, cwd=folder)
    for name, host, ca in (("good", "localhost", "ca"), ("foreign", "localhost", "other-ca"),
                           ("misnamed", "elsewhere.invalid", "ca")):
        with open(os.path.join(folder, name + ".ext"), "w") as f:
            f.write("subjectAltName=DNS:%s\nbasicConstraints=CA:FALSE\n"
                    "extendedKeyUsage=serverAuth\n" % host)
        openssl("req", "-new", *key, "-keyout", name + ".key", "-out", name + ".csr",
                "-subj", "/CN=" + host, cwd=folder)
        openssl("x509", "-req", "-in", name + ".csr", "-CA", ca + ".pem", "-CAkey", ca + ".key",
                "-CAcreateserial", "-out", name + ".pem", "-days", "1", "-extfile", name + ".ext",
                cwd=folder)


class Broker:
    """One mosquitto, a TLS listener for each certificate, passwords required."""

    def __init__(self, procs, root, env):
        self.log = os.path.join(root, "mosquitto.log")  # its standard error
        self.ports = {name: free_port() for name in ("good", "foreign", "misnamed")}
        passwd = os.path.join(root, "passwd")
        for n, (user, password) in enumerate(USERS.items()):
            subprocess.run(["mosquitto_passwd", "-b"] + (["-c"] if n == 0 else [])
                           + [passwd, user, password], check=True, env=env)
        self.procs, self.env = procs, env
        self.conf = conf = os.path.join(root, "mosquitto.conf")
        with open(conf, "w") as f:
            f.write("per_listener_settings false\nallow_anonymous false\npassword_file %s\n"
                    "acl_file %s\npersistence false\nuser %s\n"
                    % (passwd, os.path.join(SOURCE, "docs", "mosquitto", "tarvelon.acl"),
                       subprocess.run(["id", "-un"], capture_output=True, text=True).stdout.strip()))
            for name, port in self.ports.items():
                f.write("listener %d 127.0.0.1\ncertfile %s\nkeyfile %s\n"
                        % (port, os.path.join(root, name + ".pem"),
                           os.path.join(root, name + ".key")))
        self.proc = procs.start("mosquitto", ["mosquitto", "-c", conf], env)
        if not wait_for(lambda: all("listen socket on port %d" % p in self.text()
                                    for p in self.ports.values()), 10):
            raise RuntimeError("mosquitto did not open its listeners:\n" + self.text())

    def text(self):
        try:
            with open(self.log, errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def connected_count(self):
        """Clients the broker let in so far."""
        return self.text().count("New client connected")

    def attempts(self):
        """Connections the broker saw begin (a failed TLS handshake may be
        logged either way)."""
        text = self.text()
        return text.count("New connection from") + text.count("Client connection from")

    def kill(self):
        self.procs.stop(self.proc, signal.SIGKILL)

    def restart(self):
        """The same broker again; the moment its listeners take connections."""
        self.proc = self.procs.start("mosquitto", ["mosquitto", "-c", self.conf], self.env)
        return wait_for(lambda: all(listening(p) for p in self.ports.values()), 10,
                        "mosquitto's listeners")

    def url(self, listener, host="localhost", hall=HALL):
        return "mqtts://%s:%d/%s" % (host, self.ports[listener], hall)

    def publish(self, root, user, payload):
        subprocess.run(["mosquitto_pub", "-h", "localhost", "-p", str(self.ports["good"]),
                        "--cafile", os.path.join(root, "ca.pem"), "-q", "1", "-u", user,
                        "-P", USERS[user], "-t", "tarvelon/%s/command" % HALL, "-m", payload],
                       check=True, timeout=10)


def follower_env(desktop, user="screen", password=None):
    return dict(desktop.env, TARVELON_MQTT_USER=user,
                TARVELON_MQTT_PASSWORD=password or USERS[user])


def check_refused(checks, procs, program, broker, root, work, desktop, name, args, env, says):
    """A screen that must never get in: after the 3 s, its "no connection"
    note shows, the broker let no client in but saw it try again and again,
    it still runs and its log says why, once."""
    before, tries = broker.connected_count(), broker.attempts()
    log = os.path.join(root, name + ".log")
    proc = procs.start(name, [program, *args], env, cwd=work)
    time.sleep(REFUSED_AFTER)
    screen = Screen(name, desktop.env, 1) if desktop else None
    noted = screen and wait_for(lambda: screen.latest and note_shown(screen.latest), 3)
    if screen:
        screen.close()
    alive = proc.poll() is None
    procs.stop(proc)
    with open(log, errors="replace") as f:
        said = [line.strip() for line in f if says in line]
    tries = broker.attempts() - tries
    checks.check("refused", "%s: never let in, still running, says why once" % name,
                 broker.connected_count() == before and tries >= 2 and alive and len(said) == 1
                 and (noted or desktop is None),
                 "%d let in of %d tries; running %s; note %s; log %s"
                 % (broker.connected_count() - before, tries, alive, bool(noted), said))


def check_restart_over_system_store(checks, procs, program, broker, work, env, desktop, leader,
                                    screen, rows):
    """The broker killed under a leader and a follower that trust the
    system's store, and a second follower started while it is down: once it
    is back, all three are through again (the follower shows the leader's
    picture, which the restarted broker only has from the leader)."""
    group = "system CA store"
    broker.kill()
    late_desktop = Desktop(procs, env, WIDTH, HEIGHT)
    late = procs.start("late", [program, "--follow", broker.url("good")],
                       dict(follower_env(late_desktop), SSL_CERT_FILE=os.path.join(
                           os.path.dirname(broker.log), "ca.pem")), cwd=work)
    late_screen = Screen("late", late_desktop.env, rows)
    time.sleep(REFUSED_AFTER)  # tries that fail, and the note
    back = broker.restart()
    for name, shown in (("the follower connected before", screen),
                        ("a follower started while it was down", late_screen)):
        done = wait_for(lambda: shown.latest and not note_shown(shown.latest)
                        and shown.digest_now() == leader.digest_now(), 10)
        checks.check(group, "broker restarted: %s and the leader are through again within 3 s"
                     % name, done and done - back <= 3.0,
                     "after %.2f s" % (done - back) if done else "never")
    late_screen.close()
    procs.stop(late)


BIG = 150 * 1024 * 1024  # bytes of one publish that must not reach a follower
BIG_GROWTH = 40 * 1024 * 1024  # bytes a follower's peak memory may grow by meanwhile


def shipped_broker(procs, root, env):
    """mosquitto with docs/mosquitto/tarvelon.conf as shipped, only its paths
    and ports made the test's own: (process, plain port, TLS port)."""
    with open(os.path.join(SOURCE, "docs", "mosquitto", "tarvelon.conf")) as f:
        text = f.read()
    plain, tls = free_port(), free_port()
    for old, new in (("/etc/mosquitto/tarvelon.passwd", os.path.join(root, "passwd")),
                     ("/etc/mosquitto/tarvelon.acl",
                      os.path.join(SOURCE, "docs", "mosquitto", "tarvelon.acl")),
                     ("/etc/mosquitto/certs/broker.crt", os.path.join(root, "good.pem")),
                     ("/etc/mosquitto/certs/broker.key", os.path.join(root, "good.key")),
                     ("\nlistener 1883 ", "\nlistener %d " % plain),
                     ("\nlistener 8883\n", "\nlistener %d\n" % tls)):
        if old not in text:
            raise RuntimeError("the shipped configuration has no %r any more" % old)
        text = text.replace(old, new)
    conf = os.path.join(root, "shipped.conf")
    with open(conf, "w") as f:
        f.write(text + "user %s\n" % subprocess.run(["id", "-un"], capture_output=True,
                                                    text=True).stdout.strip())
    proc = procs.start("shipped", ["mosquitto", "-c", conf], env)
    wait_for(lambda: listening(plain) and listening(tls), 10, "the shipped broker's listeners")
    return proc, plain, tls


def listening_addresses(port):
    """The local addresses of the sockets listening on `port` (hex, as in
    /proc/net/tcp and tcp6)."""
    found = set()
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        with open(table) as f:
            for line in f.readlines()[1:]:
                local, state = line.split()[1], line.split()[3]
                address, hexport = local.split(":")
                if state == "0A" and int(hexport, 16) == port:
                    found.add(address)
    return found


def peak_memory(proc):
    """The process's peak resident memory in bytes."""
    with open("/proc/%d/status" % proc.pid) as f:
        line = next(line for line in f if line.startswith("VmHWM:"))
    return int(line.split()[1]) * 1024


def check_big_publish(checks, procs, program, root, work, env, port, name, log, short):
    """A follower connected to the broker on `port`; one publish of BIG bytes
    to its scoreboard topic; its peak memory must stay where it was."""
    ca = os.path.join(root, "ca.pem")
    before = log().count("New client connected")
    proc = procs.start("big-" + short, [program, "--follow",
                                                  "mqtts://localhost:%d/%s" % (port, HALL),
                                                  "--mqtt-ca", ca],
                       dict(env, QT_QPA_PLATFORM="offscreen", TARVELON_MQTT_USER="screen",
                            TARVELON_MQTT_PASSWORD=USERS["screen"]), cwd=work)
    wait_for(lambda: log().count("New client connected") > before, 10, "the follower to connect")
    time.sleep(1.0)
    peak = peak_memory(proc)
    big = os.path.join(root, "big")
    if not os.path.exists(big):
        with open(big, "wb") as f:
            f.write(b"{" * BIG)
    subprocess.run(["mosquitto_pub", "-h", "localhost", "-p", str(port), "--cafile", ca,
                    "-u", "scoreboard", "-P", USERS["scoreboard"], "-q", "1",
                    "-t", "tarvelon/%s/scoreboard" % HALL, "-f", big],
                   capture_output=True, timeout=60)
    time.sleep(3.0)
    alive = proc.poll() is None
    grown = peak_memory(proc) - peak if alive else -1
    procs.stop(proc)
    checks.check("size", "a %d MB publish, %s: the follower's peak memory grows by under %d MB"
                 % (BIG >> 20, name, BIG_GROWTH >> 20), alive and 0 <= grown < BIG_GROWTH,
                 "running %s, grew by %.1f MB" % (alive, grown / 1048576))


def check_shipped_configuration(checks, procs, program, root, work, env, broker):
    proc, plain, tls = shipped_broker(procs, root, env)
    checks.check("shipped configuration", "the plain listener takes this machine only, TLS all",
                 listening_addresses(plain) == {"0100007F"}
                 and listening_addresses(tls) & {"00000000", "00000000000000000000000000000000"},
                 "plain %s, TLS %s" % (listening_addresses(plain), listening_addresses(tls)))
    shipped_log = os.path.join(root, "shipped.log")

    def shipped_text():
        with open(shipped_log, errors="replace") as f:
            return f.read()
    check_big_publish(checks, procs, program, root, work, env, tls,
                      "against the shipped configuration", shipped_text, "shipped")
    procs.stop(proc)
    check_big_publish(checks, procs, program, root, work, env, broker.ports["good"],
                      "against a broker with no limit of its own", broker.text, "unlimited")


def run(checks, program, root, procs):
    home, runtime, work, env = private_folders(root)
    make_certificates(root)
    ca = os.path.join(root, "ca.pem")
    broker = Broker(procs, root, env)

    credentials = os.path.join(root, "leader-credentials")
    with open(os.open(credentials, os.O_WRONLY | os.O_CREAT, 0o600), "w") as f:
        f.write("user=scoreboard\npassword=%s\n" % USERS["scoreboard"])
    wrapper = os.path.join(root, "leader.sh")
    with open(wrapper, "w") as f:
        # The system's store, which OpenSSL reads from SSL_CERT_FILE in its stead.
        f.write("#!/bin/sh\nSSL_CERT_FILE='%s' exec '%s' --broker '%s' --mqtt-credentials '%s'\n"
                % (ca, program, broker.url("good"), credentials))
    os.chmod(wrapper, 0o755)

    # The leader over TLS, its user from its file; a follower, from the environment.
    group = "over TLS"
    lead = Session(procs, env, wrapper, work, WIDTH, HEIGHT, slow=True)
    lead.accept_terms(checks, "leader")
    wait_for(lambda: not lead.op.windows(TERMS_TITLE), 10)
    lead.op.move(*lead.layout.display_spot)
    lead.watcher.close()
    rows = lead.layout.footer.top
    leader = Screen("leader", lead.env, rows)
    desktop = Desktop(procs, env, WIDTH, HEIGHT)
    follower = procs.start("follower", [program, "--follow", broker.url("good"), "--mqtt-ca", ca],
                           follower_env(desktop), cwd=work)
    screen = Screen("follower", desktop.env, rows)
    same = wait_for(lambda: screen.digest_now() == leader.digest_now(), 15)
    checks.check(group, "the follower shows the leader's idle scoreboard", same)
    started = time.monotonic()
    broker.publish(root, "operator", "start")
    time.sleep(5.0)
    check_mirrored(checks, group, leader, screen, started, time.monotonic())
    checks.check(group, "the operator's start over TLS runs the end",
                 len({s[0] for s in leader.seen if s[1] >= started}) >= 4,
                 "%d pictures" % len({s[0] for s in leader.seen if s[1] >= started}))
    screen.close()
    procs.stop(follower)

    # The system's store: OpenSSL reads SSL_CERT_FILE in place of it.
    group = "system CA store"
    trusting = procs.start("trusting", [program, "--follow", broker.url("good")],
                           dict(follower_env(desktop), SSL_CERT_FILE=ca), cwd=work)
    screen = Screen("trusting", desktop.env, rows)
    same = wait_for(lambda: screen.digest_now() == leader.digest_now(), 10)
    checks.check(group, "mqtts:// without --mqtt-ca trusts the system's store", same)
    check_restart_over_system_store(checks, procs, program, broker, work, env, desktop, leader,
                                    screen, rows)
    screen.close()
    # Connected, it says goodbye to the broker and is gone at once.
    before = broker.text().count(" disconnected.")  # not "closed its connection."
    pressed = time.monotonic()
    subprocess.run(["xdotool", "key", "ctrl+q"], env=desktop.env, check=True)
    closed = wait_for(lambda: trusting.poll() is not None, 3)
    checks.check(group, "Ctrl+Q closes a connected follower within 1 s, saying goodbye",
                 closed and closed - pressed <= 1.0 and trusting.returncode == 0
                 and wait_for(lambda: broker.text().count(" disconnected.") > before, 1),
                 "exit status %s after %.2f s" % (trusting.poll(), (closed or pressed) - pressed))
    procs.stop(trusting)

    untrusted = "certificate verify failed"
    refused = [
        ("another CA", ["--follow", broker.url("foreign"), "--mqtt-ca", ca],
         follower_env(desktop), untrusted),
        ("another host name", ["--follow", broker.url("misnamed"), "--mqtt-ca", ca],
         follower_env(desktop), untrusted),
        ("not in the system's store", ["--follow", broker.url("good")],
         follower_env(desktop), untrusted),
        ("wrong password from the environment", ["--follow", broker.url("good"), "--mqtt-ca", ca],
         follower_env(desktop, password="not-" + USERS["screen"]), "not authorised"),
    ]
    for name, args, case_env, says in refused:
        check_refused(checks, procs, program, broker, root, work, desktop, name.replace(" ", "-"),
                      args, case_env, says)
    wrong = os.path.join(root, "wrong-credentials")
    with open(os.open(wrong, os.O_WRONLY | os.O_CREAT, 0o600), "w") as f:
        f.write("user=scoreboard\npassword=not-%s\n" % USERS["scoreboard"])
    check_refused(checks, procs, program, broker, root, work, None, "leader-wrong-password",
                  ["--broker", broker.url("good", hall="other-hall"), "--mqtt-ca", ca,
                   "--mqtt-credentials", wrong], dict(env, QT_QPA_PLATFORM="offscreen"),
                  "not authorised")

    check_shipped_configuration(checks, procs, program, root, work, env, broker)
    checks.check("closing", "the leader still leads", lead.app.poll() is None
                 and leader.digest_now() is not None)
    leader.close()
    lead.close()


def main(argv):
    drive(argv, __doc__, run, "tarvelon-tls-", DEADLINE)


if __name__ == "__main__":
    main(sys.argv)
