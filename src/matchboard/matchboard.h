// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/visiblescoreboard.h"

#include <QWidget>

// A match's two clocks, drawn over the display while a match runs: each
// side with its lamp, name, count and arrows. The side whose clock runs is
// framed in white with its count bright; the waiting side's count is grey,
// so the turn reads from the shooting line and in a greyscale picture alike.
// A board for one side (a screen of each archer's own) gives it the whole box.
class MatchBoard : public QWidget
{
    Q_OBJECT
public:
    using Side = VisibleScoreboard::Match::Side;
    // `only`: the one side drawn, or None for both.
    explicit MatchBoard(QWidget *parent, Side only = Side::None);
    // What the audience sees; the board draws its match part.
    void showScoreboard(const VisibleScoreboard &shown);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    VisibleScoreboard m_shown;
    Side m_only;
};
