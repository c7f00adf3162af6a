// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class frmTimer;

// The console's Match page, while a match runs: the set and each side's
// arrows in words, who starts the next set, and the sides' names (up to
// twelve characters each, as the scoreboard document carries them).
class MatchControls : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatchControls)
public:
    explicit MatchControls(frmTimer &board, QWidget *parent = nullptr);

    QLabel *words() const { return m_words; }
    QPushButton *leftStarts() const { return m_leftStarts; }
    QPushButton *rightStarts() const { return m_rightStarts; }
    QLineEdit *leftName() const { return m_leftName; }
    QLineEdit *rightName() const { return m_rightName; }
    QPushButton *setNames() const { return m_setNames; }
    // The words and what may be chosen for the board as it stands.
    void refresh();

private:
    frmTimer &m_board;
    QLabel *m_words = nullptr;
    QPushButton *m_leftStarts = nullptr;
    QPushButton *m_rightStarts = nullptr;
    QLineEdit *m_leftName = nullptr;
    QLineEdit *m_rightName = nullptr;
    QPushButton *m_setNames = nullptr;
};
