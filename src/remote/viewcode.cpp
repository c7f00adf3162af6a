// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote/viewcode.h"

#include "mainwindow/frmtimer.h"
#include "mainwindow/toolkit/framecontrol.h"
#include "remote/qrimage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

// Shows and hides a QR code over the scoreboard when its window gets key V. An event filter on the
// window toggles the label, and a single-shot timer hides it if nobody does. The label is made at
// the first showing, but its picture is drawn anew each time, to fit the window's height at that
// moment. The window is the parent, so it must outlive nothing here: this object is destroyed with
// it.
ViewCode::ViewCode(frmTimer &window, const QString &address)
    : QObject(&window)
    , m_window(window)
    , m_address(address)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(ShownMs);
    connect(&m_timer, &QTimer::timeout, this, &ViewCode::hide);
    window.installEventFilter(this);
}

ViewCode::~ViewCode() = default;

// isHidden() asks whether the label itself was hidden, whatever the state of its window; before
// the first showing there is no label.
bool ViewCode::isShown() const { return m_code && !m_code->isHidden(); }

bool ViewCode::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_window || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Shift is ignored, so V and Shift+V both act, while Ctrl+V or Alt+V goes on to the window.
    const Qt::KeyboardModifiers held = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    // Only as the scoreboard's own keys act: the panel hidden, no terms window.
    if (key->key() != Qt::Key_V || held != Qt::NoModifier || key->isAutoRepeat() || !m_window.FraDatos->isHidden()
        || QApplication::activeModalWidget())
        return false;
    // Auto-repeat was ruled out above, or a held key would make the code flicker.
    isShown() ? hide() : show();
    return true;
}

void ViewCode::show()
{
    if (!m_code) {
        m_code = new QLabel(&m_window);
        m_code->setAlignment(Qt::AlignCenter);
        m_code->setStyleSheet(QStringLiteral("background: white; color: black;"));
    }
    // As large as the screen's height allows, in whole pixels a module.
    const QImage small = qrImage(m_address.toUtf8(), 1);
    const int side = m_window.height() * 4 / 5;
    // Drawn at one pixel a module, the image's width is the number of modules. In a window 1080
    // high, side is 864; an image 45 wide then gets 864 / 45 = 19 pixels a module, 855 in all.
    // Whole pixels keep the edges sharp, and the outer max() keeps at least one in a tiny window.
    const int module = std::max(1, side / std::max(1, small.width()));
    m_code->setPixmap(QPixmap::fromImage(qrImage(m_address.toUtf8(), module)));
    const QSize size = m_code->pixmap().size();
    m_code->setGeometry(QRect(QPoint((m_window.width() - size.width()) / 2, (m_window.height() - size.height()) / 2),
                              size));
    m_code->show();
    m_code->raise();
    m_timer.start();
}

void ViewCode::hide()
{
    m_timer.stop();
    if (m_code)
        m_code->hide();
}
