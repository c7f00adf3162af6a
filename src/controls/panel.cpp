// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration panel: opening, closing and applying it.
#include "mainwindow/frmtimer.h"

#include "engine/sequencesettings.h"
#include "mainwindow/toolkit/framecontrol.h"

#include <QLineEdit>
#include <QRadioButton>

#include <utility>

QString frmTimer::refusedStyle(bool refused)
{
    return refused ? QStringLiteral("QLineEdit { border: 3px solid red; }") : QString();
}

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
    const RefusedTimes refused = refusedTimes(typedSettings());
    const std::pair<QLineEdit *, bool> boxes[] = {
        {TxtPrep, refused.prep}, {TxtSegundos, refused.shoot}, {TxtAviso, refused.warn}};
    QLineEdit *firstRefused = nullptr;
    for (const auto &[box, marked] : boxes) {
        box->setStyleSheet(refusedStyle(marked));
        if (marked && !firstRefused)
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

bool frmTimer::canApplySettings() const
{
    // Only while the board is idle (Start is offered, so no terms window or
    // follower's screen either) and the panel closed: applying resets what the
    // audience sees, and the open panel is the operator's on the board.
    return FraDatos->isHidden() && isAvailable(Command::Start);
}

bool frmTimer::applySettings(const SequenceSettings &settings, bool warmupChosen)
{
    if (!canApplySettings() || refusedTimes(settings).any())
        return false;
    // As opening the panel does: an end closed by Next still counts as
    // running, and the settings applied alone would let the next tick start
    // it again by itself.
    if (m_sequence->state().running == 1)
        onCmdStopClick();
    // The panel's boxes and options hold the settings the board uses, so the
    // panel shows these when it next opens; each change reaches the sequence
    // through panelEdited, as typing does.
    TxtPrep->setText(settings.prep);
    TxtSegundos->setText(settings.shoot);
    TxtAviso->setText(settings.warn);
    optionFor(settings.mode)->setChecked(true);
    if (warmupChosen)
        m_sequence->warmupChosen();
    // Applied exactly as closing the panel applies it.
    m_sequence->ApplySettings();
    return true;
}

QRadioButton *frmTimer::optionFor(VisibleScoreboard::Mode mode) const
{
    using Mode = VisibleScoreboard::Mode;
    switch (mode) {
    case Mode::Warmup:
        return OptCalentamiento;
    case Mode::Single:
        return OptSinTurnos;
    case Mode::EndsCD:
        return OptTurnoCD;
    case Mode::EndsAB:
        break;
    }
    return OptTurnoAb;
}

void frmTimer::panelEdited()
{
    m_sequence->setSettings(typedSettings());
}

SequenceSettings frmTimer::typedSettings() const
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
    return settings;
}
