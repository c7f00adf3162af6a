// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// A borderless rectangular container filled with its background colour. It
// reports pointer moves over its own surface, and lets none pass to its parent.
class FrameControl : public QWidget
{
    Q_OBJECT
public:
    explicit FrameControl(QWidget *parent = nullptr);

    void setBackground(const QColor &color);

signals:
    void mouseMoved();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
