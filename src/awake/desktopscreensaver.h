// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "awake/screensaverinhibitor.h"

#include <QDBusConnection>
#include <QDBusPendingCall>

#include <optional>

// The desktop's screen saver and power manager, asked through the session
// bus's org.freedesktop.ScreenSaver service to stay off, with a reason the
// desktop may show. No bus or no such service: nothing happens.
class DesktopScreenSaver : public ScreenSaverInhibitor
{
public:
    explicit DesktopScreenSaver(const QDBusConnection &bus);
    ~DesktopScreenSaver() override { DesktopScreenSaver::release(); }
    DesktopScreenSaver(const DesktopScreenSaver &) = delete;
    DesktopScreenSaver &operator=(const DesktopScreenSaver &) = delete;

    void hold() override;
    void release() override;

    static constexpr const char *Reason = "Scoreboard shown";

    // Whether the session names a bus (or has one in its runtime folder):
    // without one, asking for the session bus could start a bus of its own.
    static bool sessionBusOffered();

private:
    QDBusConnection m_bus;
    std::optional<QDBusPendingCall> m_inhibit; // its answer is the cookie to give back
};
