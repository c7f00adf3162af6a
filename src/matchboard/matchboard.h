// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/visiblescoreboard.h"

#include <QWidget>

// A match's two clocks, drawn over the display while a match runs: each
// side with its lamp, name, count and arrows. The side whose clock runs is
// framed in white with its count bright; the waiting side's count is grey,
// so the turn reads from the shooting line and in a greyscale picture alike.
class MatchBoard : public QWidget
{
    Q_OBJECT
public:
    explicit MatchBoard(QWidget *parent);
    // What the audience sees; the board draws its match part.
    void showScoreboard(const VisibleScoreboard &shown);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    VisibleScoreboard m_shown;
};
