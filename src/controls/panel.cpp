// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration panel: opening, closing and applying it.
#include "mainwindow/frmtimer.h"

#include "engine/parseseconds.h"
#include "mainwindow/toolkit/framecontrol.h"

#include <QLineEdit>
#include <QRadioButton>

namespace {

// The number display keeps three characters, so a longer preparation or
// shooting time would show the audience a wrong count from its first second.
constexpr qint16 LongestShownTime = 999;

// A time fits when its value is a 16-bit count and, if the board counts it
// down, has at most three digits. The warning threshold is never shown.
bool fits(const QLineEdit *box, bool countedDown)
{
    const std::optional<qint16> seconds = ParseSeconds(box->text());
    return seconds && !(countedDown && *seconds > LongestShownTime);
}

// A refused time is framed in red until the panel accepts it.
void markRefused(QLineEdit *box, bool refused)
{
    box->setStyleSheet(refused ? QStringLiteral("QLineEdit { border: 3px solid red; }") : QString());
}

} // namespace

void frmTimer::onCmdConfigClick()
{
    if (!FraDatos->isHidden()) {
        ClosePanel();
        return;
    }
    if (m_sequence->state().running == 1)
        onCmdStopClick();
    FraDatos->show();
    TxtPrep->setFocus();
}

void frmTimer::onImgcerrardatosClick()
{
    ClosePanel();
}

void frmTimer::onOptCalentamientoClick()
{
    m_sequence->warmupChosen();
}

bool frmTimer::ClosePanel()
{
    if (!ValidatePanel())
        return false;
    m_sequence->ApplySettings();
    FraDatos->hide();
    return true;
}

bool frmTimer::ValidatePanel()
{
    QLineEdit *firstRefused = nullptr;
    for (QLineEdit *box : {TxtPrep, TxtSegundos, TxtAviso}) {
        const bool refused = !fits(box, box != TxtAviso);
        markRefused(box, refused);
        if (refused && !firstRefused)
            firstRefused = box;
    }
    if (firstRefused)
        firstRefused->setFocus();
    return firstRefused == nullptr;
}

bool frmTimer::focusNextPrevChild(bool next)
{
    // While the panel is hidden no control may have the keyboard focus. Qt also
    // asks here where the focus goes when the panel hides with it: nowhere.
    if (FraDatos->isHidden()) {
        if (QWidget *focused = focusWidget(); focused && FraDatos->isAncestorOf(focused))
            focused->clearFocus();
        return true;
    }
    QRadioButton *option = OptTurnoAb;
    for (QRadioButton *candidate : {OptCalentamiento, OptSinTurnos, OptTurnoCD, OptTurnoAb}) {
        if (candidate->isChecked())
            option = candidate;
    }
    const QList<QWidget *> cycle = {TxtPrep, TxtSegundos, TxtAviso, option};
    QWidget *current = focusWidget();
    if (qobject_cast<QRadioButton *>(current))
        current = option;
    const qsizetype at = cycle.indexOf(current);
    if (at < 0)
        return QWidget::focusNextPrevChild(next);
    cycle[(at + (next ? 1 : cycle.size() - 1)) % cycle.size()]->setFocus(next ? Qt::TabFocusReason
                                                                              : Qt::BacktabFocusReason);
    return true;
}

void frmTimer::panelEdited()
{
    SequenceSettings settings;
    settings.prep = TxtPrep->text();
    settings.shoot = TxtSegundos->text();
    settings.warn = TxtAviso->text();
    // One option is chosen; the first of these that is wins, as the tick always chose.
    using Mode = VisibleScoreboard::Mode;
    settings.mode = OptCalentamiento->isChecked() ? Mode::Warmup
                    : OptSinTurnos->isChecked()   ? Mode::Single
                    : OptTurnoCD->isChecked()     ? Mode::EndsCD
                                                  : Mode::EndsAB;
    m_sequence->setSettings(settings);
}
