# SPDX-License-Identifier: GPL-3.0-or-later
"""The operator's commands during a second end (which starts with C and D):
Pause and continue, Finish, then Pick up arrows while idle."""

import time

from layout import IDLE_SET, RUNNING_SET
from reader import State, describe
from timeline import spacing_ok, spacings

ALWAYS = {"config", "close"}
# How late a beep may be heard after the click that plays it: the click's way
# through the X server and the null sink's latency.
LATEST_SOUND = 0.15


def _next_change(watcher, state, since, timeout=3.0):
    return watcher.wait_change(state, since, timeout)


def _tones(recorder, begin, end, kind=None):
    return [t for t in recorder.tones() if begin <= t.start <= end
            and (kind is None or t.kind == kind)]


def run_pause_and_finish(session, recorder, checks, group):
    watcher, op, reader = session.watcher, session.op, session.reader
    watcher.start_recording()
    time.sleep(0.3)
    started = op.click_footer("start", session.running_set_shown, "the running set")
    op.leave_footer()
    t2, s2 = watcher.wait_log(lambda s: s.number == "1" and s.letters == "CD", started, 6,
                              "the second end's preparation")
    checks.check(group, "the next end starts with C and D", s2.letters == "CD", describe(s2))
    # Pause: the footer uncovered, then a click early in a second, so that it
    # cannot race the next tick.
    uncovered = op.uncover_footer()
    checks.check(group, "while an end runs the footer shows Finish, Next and Pause",
                 session.running_set_shown(uncovered),
                 "shown: %s" % (reader.footer(uncovered),))
    t_pre, pre = _next_change(watcher, s2, t2)
    if time.monotonic() > _tick_before(watcher, t_pre) + 0.5:
        t_pre, pre = _next_change(watcher, pre, t_pre)
    paused_at = op.click(*session.layout.images["pause"].centre())
    op.move(*session.layout.footer_spot)
    t_held, held = _next_change(watcher, pre, t_pre)
    checks.check(group, "the tick after Pause lights the red lamp and holds the count",
                 held == pre._replace(lamps=("red",)), "%s, then %s" % (describe(pre),
                                                                        describe(held)))
    # Continue shortly after a tick, two ticks later: the restored lamp then
    # shows for most of a second before the count moves on.
    tick = _tick_before(watcher, t_held)
    _sleep_until(tick + 1.3)
    op.uncover_footer()
    _sleep_until(tick + 2.1)
    still = reader.state(watcher.fresh())
    checks.check(group, "the pause holds for two more ticks", still == held, describe(still))
    resumed_at = op.click(*session.layout.images["pause"].centre())
    op.move(*session.layout.footer_spot)
    t_back, back = watcher.wait_log(lambda s: s != held, resumed_at, 3, "a change")
    t_after, after = _next_change(watcher, back, t_back)
    checks.check(group, "continuing restores the lamp at once, before the next tick",
                 back == pre, "%s %.2f s after the click" % (describe(back), t_back - resumed_at))
    checks.check(group, "after the pause the count goes on without losing a second",
                 _follows(pre.number, after.number), "%s then %s" % (pre.number, after.number))
    # Finish early in a second, so the next tick comes well after it.
    if time.monotonic() > _tick_before(watcher, t_after) + 0.5:
        t_after, after = _next_change(watcher, after, t_after)
    finished_at = op.click(*session.layout.images["stop"].centre())
    op.move(*session.layout.footer_spot)
    t_now, now = watcher.wait_log(lambda s: s != after, finished_at, 3, "a change")
    foot = watcher.footer_at(t_now)
    checks.check(group, "Finish shows the idle set and the centre banner at once",
                 now == after._replace(centre=True) and foot == IDLE_SET | ALWAYS,
                 "%s; footer %s" % (describe(now), foot))
    stopped = State(("red",), "3", "red", after.letters, True)
    t_stop, last = _next_change(watcher, now, t_now)
    checks.check(group, "the tick after Finish: red lamp, the shooting time in red",
                 last == stopped, describe(last))
    time.sleep(1.2)
    watcher.stop_recording()
    next_tick = _tick_before(watcher, t_after)
    _pause_sounds(recorder, checks, group, t_held, paused_at, resumed_at, next_tick,
                  finished_at, t_stop)


def _tick_before(watcher, moment):
    """When the tick that first showed the state seen at `moment` fell: between
    that screenshot and the one before it."""
    earlier = [t for t, _ in watcher.states_since(0) if t < moment]
    return (earlier[-1] + moment) / 2 if earlier else moment


def _follows(before, after):
    return before.isdigit() and after.isdigit() and int(after) == int(before) - 1


def _sleep_until(moment):
    time.sleep(max(0.0, moment - time.monotonic()))


def _pause_sounds(recorder, checks, group, t_held, paused_at, resumed_at, next_tick,
                  finished_at, t_stop):
    pause = _tones(recorder, paused_at, resumed_at)
    checks.check(group, "the pause sound plays once, on the tick that lights the red lamp",
                 len(pause) == 1 and pause[0].kind == "pause"
                 and abs(pause[0].start - t_held) <= 0.45,
                 "heard %s, red lamp at %.3f" % (pause, t_held), sound=True)
    cont = _tones(recorder, resumed_at - 0.05, next_tick - 0.1)
    checks.check(group, "continuing sounds one beep at once",
                 len(cont) == 1 and cont[0].kind == "beep" and cont[0].start - resumed_at <= LATEST_SOUND,
                 "heard %s after the click at %.3f" % (cont, resumed_at), sound=True)
    stop = _tones(recorder, finished_at - 0.05, t_stop + 1.0)
    checks.check(group, "Finish sounds one beep, on the next tick",
                 len(stop) == 1 and stop[0].kind == "beep" and abs(stop[0].start - t_stop) <= 0.45,
                 "heard %s, red lamp at %.3f" % (stop, t_stop), sound=True)


def run_pick_up(session, recorder, checks, group):
    watcher, reader = session.watcher, session.reader
    before = reader.state(watcher.fresh())
    clicked = session.op.click_footer("pickup")
    time.sleep(2.0)
    after = reader.state(watcher.fresh())
    checks.check(group, "Pick up arrows changes nothing on the scoreboard", before == after,
                 "%s -> %s" % (describe(before), describe(after)))
    tones = _tones(recorder, clicked - 0.2, clicked + 2.0)
    checks.check(group, "Pick up arrows sounds three beeps 500 ms apart",
                 len(tones) == 3 and all(t.kind == "beep" for t in tones)
                 and spacing_ok(tones) and tones[0].start - clicked <= LATEST_SOUND,
                 "heard %s (%s)" % (tones, spacings(tones)), sound=True)
