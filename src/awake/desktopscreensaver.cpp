// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktopscreensaver.h"

#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QFileInfo>

namespace {

const QString Service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString Path = QStringLiteral("/org/freedesktop/ScreenSaver");
// A desktop that does not answer in this time is not waited for any longer.
constexpr int AnswerTimeoutMs = 2000;

QDBusMessage call(const QString &method, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(Service, Path, Service, method);
    message.setArguments(arguments);
    return message;
}

} // namespace

DesktopScreenSaver::DesktopScreenSaver(const QDBusConnection &bus)
    : m_bus(bus)
{
}

bool DesktopScreenSaver::sessionBusOffered()
{
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists();
}

void DesktopScreenSaver::hold()
{
    if (m_inhibit || !m_bus.isConnected())
        return;
    // Not waited for: a slow desktop must not hold up the scoreboard.
    m_inhibit = m_bus.asyncCall(call(QStringLiteral("Inhibit"),
                                     {QStringLiteral("Tarvelon"), QString::fromLatin1(Reason)}),
                                AnswerTimeoutMs);
}

void DesktopScreenSaver::release()
{
    if (!m_inhibit)
        return;
    QDBusPendingReply<quint32> cookie = *std::exchange(m_inhibit, std::nullopt);
    cookie.waitForFinished(); // at most the call's timeout
    if (cookie.isValid()) {
        // Waited for, so that it reaches the desktop before the program ends.
        m_bus.call(call(QStringLiteral("UnInhibit"), {cookie.value()}), QDBus::Block, AnswerTimeoutMs);
    }
}
