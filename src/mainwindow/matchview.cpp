// SPDX-License-Identifier: GPL-3.0-or-later
// A match's two clocks: a board of their own over the display, from the top
// of the window down to the footer, made the first time a match shows and
// hidden again without one, so the ends' display is left as it was.
#include "frmtimer.h"

#include "matchboard/matchboard.h"
#include "mainwindow/toolkit/framecontrol.h"

void frmTimer::drawMatch(const VisibleScoreboard &shown)
{
    if (!m_matchBoard && !shown.match.on)
        return;
    if (!m_matchBoard) {
        m_matchBoard = new MatchBoard(this, m_onlySide);
        m_matchBoard->setObjectName(QStringLiteral("matchBoard"));
        placeMatchBoard();
    }
    m_matchBoard->showScoreboard(shown);
    // Cut off from the leader, its match is no longer known: the display's
    // grey count and the note show instead.
    m_matchBoard->setVisible(shown.match.on && m_leaderNote == LeaderNote::None);
}

void frmTimer::placeMatchBoard()
{
    if (!m_matchBoard)
        return;
    m_matchBoard->setGeometry(0, 0, width(), FraPie->y());
    // In front of the display, behind the footer, the panel and "STOP".
    m_matchBoard->stackUnder(FraPie);
}
