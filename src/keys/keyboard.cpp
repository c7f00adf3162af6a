// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard: the key table while the panel is hidden, Return in the open
// panel, and the key legend over the footer.
#include "mainwindow/frmtimer.h"

#include "keylegend.h"
#include "keymap.h"
#include "keyrepeatfilter.h"
#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/pointerhider.h"

#include <QKeyEvent>

using namespace std::chrono_literals;

void frmTimer::buildKeyboard()
{
    keyLegend = new KeyLegend(this);
    installEventFilter(new KeyRepeatFilter(this));
    new PointerHider(this, 3s);
}

void frmTimer::keyPressEvent(QKeyEvent *event)
{
    // Only keys no box or option of the open panel took arrive here. Escape
    // (a presenter's start/stop button) is in no table: it does nothing.
    event->accept();
    // A follower's screen takes no commands; a held key repeats none.
    if (isFollower() || event->isAutoRepeat())
        return;
    const bool legendWasShown = !keyLegend->isHidden();
    keyLegend->hide();
    if (!FraDatos->isHidden()) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            onImgcerrardatosClick(); // as the red cross does
        return;
    }
    const KeyAction action = keyAction(event->key(), event->modifiers());
    if (action.help && !legendWasShown)
        ShowKeyLegend();
    if (action.command)
        perform(*action.command);
}

void frmTimer::ShowKeyLegend()
{
    // Read from a few metres away: a thirtieth of the screen's height, in a
    // band over the footer that grows upwards as far as its rows need.
    QFont font = keyLegend->font();
    font.setPixelSize(std::max(12, height() / 30));
    keyLegend->setFont(font);
    const QRect footer = footerArea();
    const int needed = std::max(footer.height(), keyLegend->heightForWidth(footer.width()));
    keyLegend->setGeometry(footer.left(), footer.bottom() + 1 - needed, footer.width(), needed);
    keyLegend->showFor(5s);
}
