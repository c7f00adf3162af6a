#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A stand-in for a desktop's org.freedesktop.ScreenSaver service on the bus
in DBUS_SESSION_BUS_ADDRESS: every Inhibit and UnInhibit is appended to LOG
as one line of JSON, and READY is created once the name is owned.

Usage: screensaver_standin.py LOG READY"""

import itertools
import json
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NAME = "org.freedesktop.ScreenSaver"
PATH = "/org/freedesktop/ScreenSaver"


class ScreenSaver(dbus.service.Object):
    def __init__(self, bus, log):
        super().__init__(bus, PATH)
        self.log = log
        self.cookies = itertools.count(7001)

    def note(self, **entry):
        self.log.write(json.dumps(entry) + "\n")
        self.log.flush()

    @dbus.service.method(NAME, in_signature="ss", out_signature="u", sender_keyword="sender")
    def Inhibit(self, application, reason, sender=None):
        cookie = next(self.cookies)
        self.note(call="Inhibit", application=str(application), reason=str(reason),
                  cookie=cookie, sender=str(sender))
        return dbus.UInt32(cookie)

    @dbus.service.method(NAME, in_signature="u", out_signature="", sender_keyword="sender")
    def UnInhibit(self, cookie, sender=None):
        self.note(call="UnInhibit", cookie=int(cookie), sender=str(sender))


def main():
    log_path, ready = sys.argv[1], sys.argv[2]
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    with open(log_path, "a") as log:
        service = ScreenSaver(bus, log)  # noqa: F841 (kept alive by the loop)
        name = dbus.service.BusName(NAME, bus, do_not_queue=True)  # noqa: F841
        open(ready, "w").close()
        GLib.MainLoop().run()


if __name__ == "__main__":
    main()
