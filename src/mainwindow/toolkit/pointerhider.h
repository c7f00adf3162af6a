// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>

// Hides the pointer once it has rested over a window for a while, and shows it
// again at its next move anywhere in the program, as video players do on a
// projector. While shown, every control keeps its own pointer shape.
class PointerHider : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PointerHider)
public:
    PointerHider(QWidget *window, std::chrono::milliseconds rest);
    ~PointerHider() override;

    bool isHiding() const { return m_hiding; }
    // The timer that measures the rest, for tests to fire.
    QTimer &restTimer() { return m_rest; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isOverWindow(QObject *watched) const;
    void hidePointer();
    void showPointer();

    QPointer<QWidget> m_window;
    QTimer m_rest;
    bool m_hiding = false;
};
