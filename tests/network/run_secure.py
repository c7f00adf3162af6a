#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A broker with TLS and passwords: a throwaway CA and server certificates
made with openssl in the test's own folder, one mosquitto with three TLS
listeners on free ports (a certificate for localhost from that CA, one from
another CA, one from that CA for another host name), a password file and the
club's access list. A leader (credentials from an owner-only file) and a
follower (credentials from the environment) on their own X servers run an
end over TLS; then, one at a time on a third X server, screens that must be
refused, and one that trusts the CA through the system's store.

Usage: run_secure.py PATH-TO-TARVELON [--keep]"""

import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
from run_network import (HEIGHT, SOURCE, USERS, WIDTH, Screen, check_mirrored,  # noqa: E402
                         drive, note_shown, private_folders)
from realparts import Desktop, free_port, wait_for  # noqa: E402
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
        conf = os.path.join(root, "mosquitto.conf")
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
    """A screen that must never get in: its note (waiting for the leader)
    shows, the broker let no client in but saw it try again and again, it
    still runs and its log says why, once."""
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
        f.write("#!/bin/sh\nexec '%s' --broker '%s' --mqtt-ca '%s' --mqtt-credentials '%s'\n"
                % (program, broker.url("good"), ca, credentials))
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

    checks.check("closing", "the leader still leads", lead.app.poll() is None
                 and leader.digest_now() is not None)
    leader.close()
    lead.close()


def main(argv):
    drive(argv, __doc__, run, "tarvelon-tls-", DEADLINE)


if __name__ == "__main__":
    main(sys.argv)
