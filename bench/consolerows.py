# SPDX-License-Identifier: GPL-3.0-or-later
"""The benchmark's rows for the operator's console: the CPU of a tick and all
the painting it brings, the scoreboard alone and with the console open
(tarvelon_bench console)."""


def console_rows(f, fig, fmt, joined):
    g = lambda k: fig(f, k)  # noqa: E731
    return [
        ("Tick + every repaint CPU at 1920x1080, counting: alone / with the console open "
         "(median)", joined(f, ["console.off.counting.p50", "console.on.counting.p50"]), "ms",
         "with the console <= 1", g("console.on.counting.p50") <= 1),
        ("  same, every tick of the ends (stage changes too): alone / with the console, max",
         joined(f, ["console.off.all.max", "console.on.all.max"]), "ms", "", None),
    ]
