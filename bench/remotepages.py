#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The browser's side of the remote pages' benchmark (bench/remote.py), run
by Debian's own Python, whose module python3-selenium drives Debian's
chromium, headless.

  remotepages.py taps URL COUNT SCRATCH
      On the operator's page at a phone's viewport, COUNT times: Pause, and
      once the page says the end is paused, Pause again to continue; prints
      "T <ms>" with CLOCK_MONOTONIC just before each continuing tap.
  remotepages.py finishes URL COUNT SCRATCH
      On the operator's page at a phone's viewport, COUNT times: Start
      unless an end runs, and just after the count next changes, Finish;
      prints "T <ms>" with CLOCK_MONOTONIC just before each Finish.
  remotepages.py view URL SECONDS SCRATCH
      The audience's page at 1024x768 for SECONDS; prints "D <ms>" with
      CLOCK_MONOTONIC for each change the page drew.
  remotepages.py pages URL COUNT SCRATCH
      COUNT operator's pages open at once, in tabs; prints "READY" once all
      are connected and keeps them open until its standard input closes."""

import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests", "remote"))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests", "support"))

from browser import Browser  # noqa: E402
from realparts import wait_for  # noqa: E402

CLICK = "document.getElementById(arguments[0]).click();"


def taps(browser, count):
    for _ in range(count):
        wait_for(lambda: "pause" in browser.read()["enabled"], 10, "the running end")
        browser.driver.execute_script(CLICK, "pause")
        wait_for(lambda: browser.read()["words"].startswith("Paused:"), 5, "the pause")
        time.sleep(0.2)
        print("T %.3f" % (time.monotonic() * 1000), flush=True)
        browser.driver.execute_script(CLICK, "pause")
        wait_for(lambda: not browser.read()["words"].startswith("Paused:"), 5, "the end going on")
        time.sleep(0.3)


def finishes(browser, count):
    # Finish comes just after a new count, so the next one is most of a
    # second away from the centre banner, which the count's box overlaps.
    for _ in range(count):
        if "finish" not in browser.read()["enabled"]:
            browser.driver.execute_script(CLICK, "start")
            wait_for(lambda: "finish" in browser.read()["enabled"], 5, "the end starting")
        shown = browser.read()["number"]
        wait_for(lambda: browser.read()["number"] != shown, 3, "the next count")
        time.sleep(0.1)
        print("T %.3f" % (time.monotonic() * 1000), flush=True)
        browser.driver.execute_script(CLICK, "finish")
        wait_for(lambda: "start" in browser.read()["enabled"], 5, "the end finished")
        time.sleep(1.2)  # past the tick that closes the end


def pages(browser, url, count):
    for _ in range(count - 1):
        browser.new_tab(url)
    for handle in browser.driver.window_handles:
        browser.driver.switch_to.window(handle)
        wait_for(lambda: browser.read()["state"] == "Connected", 15, "a page's connection")
    print("READY", flush=True)
    sys.stdin.read()


def view(browser, seconds):
    # The page tells when it drew by the wall clock; read against the monotonic one here.
    browser.resize(1024, 768, mobile=False)
    time.sleep(seconds)
    offset = time.monotonic() * 1000 - time.time() * 1000
    for stamp in browser.driver.execute_script("return window.drawnTimes();"):
        print("D %.3f" % (stamp + offset), flush=True)


def main(argv):
    mode, url, count, scratch = argv[1], argv[2], int(argv[3]), argv[4]
    browser = Browser(scratch, "bench-" + mode)
    try:
        browser.open(url)
        wait_for(lambda: browser.read()["state"] == "Connected" or not browser.read()["gone"], 15,
                 "the page's connection")
        if mode == "taps":
            taps(browser, count)
        elif mode == "finishes":
            finishes(browser, count)
        elif mode == "view":
            view(browser, count)
        else:
            pages(browser, url, count)
    finally:
        browser.close()


if __name__ == "__main__":
    main(sys.argv)
