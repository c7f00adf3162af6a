// SPDX-License-Identifier: GPL-3.0-or-later
#include "pointerhider.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>

PointerHider::PointerHider(QWidget *window, std::chrono::milliseconds rest)
    : QObject(window)
    , m_window(window)
{
    m_rest.setSingleShot(true);
    // A coarse timer may hide the pointer 5 % before its rest is over.
    m_rest.setTimerType(Qt::PreciseTimer);
    m_rest.setInterval(rest);
    connect(&m_rest, &QTimer::timeout, this, &PointerHider::hidePointer);
    // Moves over the controls reach the program's event filters even where no
    // control follows the pointer.
    qApp->installEventFilter(this);
}

PointerHider::~PointerHider()
{
    showPointer();
}

bool PointerHider::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        showPointer();
        if (isOverWindow(watched))
            m_rest.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool PointerHider::isOverWindow(QObject *watched) const
{
    if (!m_window)
        return false;
    if (auto *widget = qobject_cast<QWidget *>(watched))
        return widget->window() == m_window;
    return watched == m_window->windowHandle();
}

void PointerHider::hidePointer()
{
    // Only where the pointer still rests over the window, and never over a
    // window that holds the program's input.
    if (m_hiding || !m_window || !m_window->isVisible() || !m_window->underMouse()
        || QApplication::activeModalWidget())
        return;
    QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    m_hiding = true;
}

void PointerHider::showPointer()
{
    if (!m_hiding)
        return;
    m_hiding = false;
    QGuiApplication::restoreOverrideCursor();
}
