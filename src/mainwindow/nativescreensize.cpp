// SPDX-License-Identifier: GPL-3.0-or-later
#include "nativescreensize.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

// Replies from xcb are malloc'ed and belong to the caller, so they need free, not delete;
// unique_ptr skips the call for a null reply.
struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

QString atomName(xcb_connection_t *connection, xcb_atom_t atom)
{
    const Reply<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atom), nullptr));
    if (!reply)
        return {};
    // The name in the reply has no terminating zero, so its length is passed along; fromLatin1
    // copies the bytes before the reply is freed.
    return QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                               xcb_get_atom_name_name_length(reply.get()));
}

// The X server's monitor of that name (Qt names its screens after them).
std::optional<QSize> monitorSize(xcb_connection_t *connection, xcb_window_t root,
                                 const QString &name)
{
    // The 1 asks for active monitors only. With nullptr for the error, a failed request shows up
    // just as a null reply.
    const Reply<xcb_randr_get_monitors_reply_t> reply(xcb_randr_get_monitors_reply(
        connection, xcb_randr_get_monitors(connection, root, 1), nullptr));
    if (!reply)
        return std::nullopt;
    // The iterator points into the reply's own memory, so the reply must outlive the loop.
    auto it = xcb_randr_get_monitors_monitors_iterator(reply.get());
    for (; it.rem > 0; xcb_randr_monitor_info_next(&it)) {
        if (atomName(connection, it.data->name) == name)
            return QSize(it.data->width, it.data->height);
    }
    return std::nullopt;
}

// Empty when Qt does not run on X11, so the caller falls back to arithmetic. The connection is
// Qt's own and is not closed here.
std::optional<QSize> askXServer(const QScreen &screen)
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const xcb_screen_iterator_t roots = xcb_setup_roots_iterator(setup);
    if (roots.rem < 1)
        return std::nullopt;
    return monitorSize(connection, roots.data->root, screen.name());
}

// For 1707 at ratio 1.5 the candidates are 2560 and 2561, and the even 2560 is taken; plain
// multiplication gives 2560.5, which would round to 2561.
int unscaled(int logical, double ratio)
{
    // Qt rounds the screen's pixels divided by the ratio; of the whole numbers
    // that round back to `logical`, screens have even sizes.
    const auto low = static_cast<int>(std::ceil((logical - 0.5) * ratio));
    // The upper bound is left out, as lround takes an exact half up to the next logical size.
    const auto high = static_cast<int>(std::ceil((logical + 0.5) * ratio)) - 1;
    for (int pixels = low; pixels <= high; ++pixels) {
        if (pixels % 2 == 0 && std::lround(pixels / ratio) == logical)
            return pixels;
    }
    // Below a ratio of 2 the range may hold no even number: 1081 at 1.25 allows only 1351.
    return static_cast<int>(std::lround(logical * ratio));
}

} // namespace

QSize unscaledSize(QSize logical, double ratio)
{
    if (ratio == 1.0)
        return logical;
    return {unscaled(logical.width(), ratio), unscaled(logical.height(), ratio)};
}

// The monitor's own size is preferred, because several pixel sizes can round to one logical size.
QSize nativeScreenSize(const QScreen &screen)
{
    const QSize logical = screen.geometry().size();
    const double ratio = screen.devicePixelRatio();
    if (ratio == 1.0)
        return logical;
    const std::optional<QSize> asked = askXServer(screen);
    // A monitor of that name that Qt sizes otherwise is not this screen.
    if (asked && std::abs(std::lround(asked->width() / ratio) - logical.width()) <= 1
        && std::abs(std::lround(asked->height() / ratio) - logical.height()) <= 1)
        return *asked;
    return unscaledSize(logical, ratio);
}
