// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/visiblescoreboard.h"

#include <QWidget>

// A small picture of what the audience sees: the lit lamp, the two group
// letters and the countdown in its colour, laid out as on a 1024x768 scoreboard
// and scaled to the widget. It paints from the value alone and repaints only
// when the value shows something different.
class Miniature : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Miniature)
public:
    explicit Miniature(QWidget *parent = nullptr);

    // The scoreboard as now shown; a value that looks the same changes nothing.
    void display(const VisibleScoreboard &shown);
    const VisibleScoreboard &displayed() const { return m_shown; }

    // The display area of the scoreboard the miniature draws, in its pixels.
    static constexpr QSize DesignSize{1024, 613};

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Whether the miniature would look different for `other`.
    bool looksDifferent(const VisibleScoreboard &other) const;

    VisibleScoreboard m_shown;
};
