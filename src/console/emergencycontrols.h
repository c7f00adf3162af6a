// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QPushButton;
class QSpinBox;
class frmTimer;

// The console's emergency stop: a red button that stops the hall and, while
// it is stopped, resumes it; and the time left, which the operator may set
// while stopped (the rules may give, say, 40 s an arrow still to shoot).
class EmergencyControls : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EmergencyControls)
public:
    explicit EmergencyControls(frmTimer &board, QWidget *parent = nullptr);

    QPushButton *stopButton() const { return m_stop; }
    QSpinBox *timeLeft() const { return m_timeLeft; }
    QPushButton *setButton() const { return m_set; }

    // The button's words and the time's field for the board as it stands.
    void refresh();

private:
    void onSet();

    frmTimer &m_board;
    QPushButton *m_stop = nullptr;
    QSpinBox *m_timeLeft = nullptr;
    QPushButton *m_set = nullptr;
    bool m_wasStopped = false;
};
