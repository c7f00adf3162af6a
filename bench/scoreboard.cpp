// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard.h"

#include "terms/frmsplash.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace bench {
namespace {

// Searches the top-level windows by type and gives null until the terms are visible, so
// showScoreboard() can poll it.
FrmSplash *openTerms()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *terms = qobject_cast<FrmSplash *>(top); terms && terms->isVisible())
            return terms;
    }
    return nullptr;
}

} // namespace

std::unique_ptr<frmTimer> showScoreboard()
{
    auto w = std::make_unique<frmTimer>(ScreenMetrics::fromScreen(QGuiApplication::primaryScreen()));
    w->showFullScreen();
    // The terms open on the first activation, which the window manager gives.
    QElapsedTimer waited;
    waited.start();
    FrmSplash *terms = nullptr;
    // settle() runs the event loop between looks, without which the window could not be activated.
    // After about three seconds the wait is given up and the scoreboard is returned without the
    // terms being answered.
    while (!(terms = openTerms()) && waited.elapsed() < 3000)
        settle(20);
    if (terms) {
        // setChecked() does not emit clicked(), so the handlers are called directly, the box's
        // before the button's.
        terms->Check1->setChecked(true);
        terms->onCheck1Click();
        terms->onCmdAceptarClick();
    }
    settle(300);
    return w;
}

// A nested event loop keeps timers and painting going during the wait, so slots may run before
// this returns.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void setTimes(frmTimer &w, const QString &prep, const QString &shoot, const QString &warn)
{
    w.TxtPrep->setText(prep);
    w.TxtSegundos->setText(shoot);
    w.TxtAviso->setText(warn);
    // Loading comes last, once all three fields hold their new text.
    w.sequence().LoadSettings();
}

// A filter on the application object sees the events of every object in the main thread, so
// repaints of all windows add to one count. QApplication must exist before the counter is built
// and until it is destroyed.
PaintCounter::PaintCounter()
{
    QApplication::instance()->installEventFilter(this);
}

PaintCounter::~PaintCounter()
{
    QApplication::instance()->removeEventFilter(this);
}

// Read count() before causing the change and pass it as `before`, or a repaint that is already
// done would be missed. Events are processed at least once, even with a timeout of zero.
bool PaintCounter::waitPast(int before, int timeoutMs)
{
    // The filter sees the request before it is handled; processEvents()
    // returns only after the handling, flush included.
    QElapsedTimer waited;
    waited.start();
    do {
        QApplication::processEvents();
        if (m_count > before)
            return true;
    } while (waited.elapsed() < timeoutMs);
    return false;
}

bool PaintCounter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::UpdateRequest)
        ++m_count;
    // The base class returns false, so the request still reaches its window and is painted.
    return QObject::eventFilter(watched, event);
}

void syncWithXServer()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    xcb_connection_t *connection = x11->connection();
    // The server handles one connection's requests in order, so the reply to this small query
    // follows all that Qt sent earlier on the same connection. The reply's content is not used.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

} // namespace bench
