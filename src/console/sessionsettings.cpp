// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/sessionsettings.h"

#include "engine/makeuparrows.h"
#include "mainwindow/frmtimer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The range is set before any caller connects to the box, so a value moved by it, such as 0 to 1
// for a minimum of 1, sets nothing off.
QSpinBox *makeSpin(QWidget *parent, int low, int high)
{
    auto *spin = new QSpinBox(parent);
    spin->setRange(low, high);
    // Typed figures act once complete, not digit by digit.
    spin->setKeyboardTracking(false);
    return spin;
}

// Leaves a box with the right value alone, since setting it would rewrite its text over figures
// still being typed. A real change does emit valueChanged; it is m_refreshing, set by refresh(),
// that keeps the handlers from acting on it.
void setValueQuietly(QSpinBox *spin, int value)
{
    if (spin->value() != value)
        spin->setValue(value);
}

} // namespace

// Builds the four groups and the note before the first refresh(), which reads or writes controls
// from all the groups. From then on three signals of the sequence lead to the same refresh(), so
// the widgets follow changes made elsewhere as well as their own.
SessionSettings::SessionSettings(frmTimer &board, const PresetFolders &folders, QWidget *parent)
    : QWidget(parent)
    , m_board(board)
    , m_folders(folders)
{
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(buildPlan());
    top->addWidget(buildCount());
    layout->addLayout(top);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(buildMakeUp());
    bottom->addWidget(buildPresets());
    layout->addLayout(bottom);
    m_note = new QLabel(this);
    m_note->setWordWrap(true);
    layout->addWidget(m_note);
    layout->addStretch();

    Sequence &sequence = board.sequence();
    connect(&sequence, &Sequence::sessionChanged, this, &SessionSettings::refresh);
    connect(&sequence, &Sequence::offeredChanged, this, &SessionSettings::refresh);
    connect(&sequence, &Sequence::settingsChanged, this, &SessionSettings::refresh);
    refresh();
}

// The three controls share planEdited(), which sends all their values together, so it need not
// know which one changed. They are connected last, after their ranges and texts are set.
QWidget *SessionSettings::buildPlan()
{
    auto *box = new QGroupBox(tr("Session"), this);
    auto *form = new QFormLayout(box);
    m_ends = makeSpin(box, 0, MostEnds);
    // Shown in place of the lowest value, so 0 ends reads as "none".
    m_ends->setSpecialValueText(tr("none"));
    m_practice = makeSpin(box, 0, MostPracticeEnds);
    m_clock = new QCheckBox(tr("Time of day between ends"), box);
    form->addRow(tr("Ends"), m_ends);
    form->addRow(tr("Practice ends"), m_practice);
    form->addRow(m_clock);
    connect(m_ends, &QSpinBox::valueChanged, this, &SessionSettings::planEdited);
    connect(m_practice, &QSpinBox::valueChanged, this, &SessionSettings::planEdited);
    connect(m_clock, &QCheckBox::toggled, this, &SessionSettings::planEdited);
    return box;
}

QWidget *SessionSettings::buildCount()
{
    auto *box = new QGroupBox(tr("Count"), this);
    auto *form = new QFormLayout(box);
    m_count = new QLabel(box);
    QFont large = m_count->font();
    large.setPointSizeF(large.pointSizeF() * 1.3);
    large.setBold(true);
    m_count->setFont(large);
    // The widest range any plan can need; refresh() narrows it to the total of the plan in use.
    m_shot = makeSpin(box, 0, MostEnds + MostPracticeEnds);
    m_finish = new QLabel(box);
    m_newSession = new QPushButton(tr("New session"), box);
    form->addRow(m_count);
    form->addRow(tr("Ends shot"), m_shot);
    form->addRow(tr("Estimated finish"), m_finish);
    form->addRow(m_newSession);
    // Both a new value and a lowered maximum in refresh() can emit this signal. Without the test,
    // merely showing the count would send it back as an operator's correction.
    connect(m_shot, &QSpinBox::valueChanged, this, [this](int shot) {
        if (!m_refreshing)
            m_board.sequence().correctEndCount(qint16(shot));
    });
    connect(m_newSession, &QPushButton::clicked, this, [this] { m_board.sequence().newSession(); });
    return box;
}

// Asks the board for a make-up of the chosen arrows and pair. The count starts at 1, so there is
// at least one arrow to give time for.
QWidget *SessionSettings::buildMakeUp()
{
    auto *box = new QGroupBox(tr("Make-up arrows"), this);
    auto *form = new QFormLayout(box);
    m_arrows = makeSpin(box, 1, MostMakeUpArrows);
    m_pair = new QComboBox(box);
    // AB must stay first: the button's handler passes the pair as "index is 0", so 0 means AB and
    // 1 means CD.
    m_pair->addItems({ QStringLiteral("AB"), QStringLiteral("CD") });
    m_makeUp = new QPushButton(box);
    form->addRow(tr("Arrows"), m_arrows);
    form->addRow(tr("Pair"), m_pair);
    form->addRow(m_makeUp);
    // The time in the button's text depends on the number of arrows, and refresh() works it out
    // again.
    connect(m_arrows, &QSpinBox::valueChanged, this, &SessionSettings::refresh);
    connect(m_makeUp, &QPushButton::clicked, this, [this] {
        m_board.startMakeUp(qint16(m_arrows->value()), m_pair->currentIndex() == 0);
        refresh();
    });
    return box;
}

QWidget *SessionSettings::buildPresets()
{
    auto *box = new QGroupBox(tr("Presets"), this);
    auto *form = new QFormLayout(box);
    m_presets = new QComboBox(box);
    m_load = new QPushButton(tr("Load"), box);
    auto *chosen = new QHBoxLayout;
    chosen->addWidget(m_presets, 1);
    chosen->addWidget(m_load);
    m_name = new QLineEdit(box);
    m_name->setPlaceholderText(tr("name"));
    m_save = new QPushButton(tr("Save as preset"), box);
    auto *saving = new QHBoxLayout;
    saving->addWidget(m_name, 1);
    saving->addWidget(m_save);
    form->addRow(chosen);
    form->addRow(saving);
    connect(m_load, &QPushButton::clicked, this, &SessionSettings::loadChosen);
    connect(m_save, &QPushButton::clicked, this, &SessionSettings::saveCurrent);
    // Return saves whatever the state of the Save button, so saveCurrent() tests for an empty name
    // itself and shows the error savePreset() may give.
    connect(m_name, &QLineEdit::returnPressed, this, &SessionSettings::saveCurrent);
    connect(m_name, &QLineEdit::textChanged, this, &SessionSettings::refresh);
    fillPresets();
    return box;
}

// Reads the list again and keeps the choice where it can. The choice is remembered by the preset's
// name, held as item data, because the text shown may carry the translated "(yours)". If that name
// is gone, the combo box stays on its first entry.
void SessionSettings::fillPresets()
{
    const QString was = m_presets->currentData().toString();
    m_presets->clear();
    for (const PresetEntry &entry : listPresets(m_folders)) {
        const QString shown = entry.shipped ? entry.name : tr("%1 (yours)").arg(entry.name);
        m_presets->addItem(shown, entry.name);
    }
    const int again = m_presets->findData(was);
    if (again >= 0)
        m_presets->setCurrentIndex(again);
}

// Hands the plan and the clock to the sequence when the operator changes one of them. Changes made
// by refresh() stop at the guard, as they come from the sequence already.
void SessionSettings::planEdited()
{
    if (m_refreshing)
        return;
    Sequence &sequence = m_board.sequence();
    sequence.setSessionPlan({ qint16(m_ends->value()), qint16(m_practice->value()) });
    sequence.setClockShown(m_clock->isChecked());
}

// Loads in an order that lets a failure change nothing: the preset is read first, then its
// settings are offered to the board, and only when these are accepted do the plan, the clock and
// the match follow.
void SessionSettings::loadChosen()
{
    const QString name = m_presets->currentData().toString();
    if (name.isEmpty() || !m_board.canApplySettings())
        return;
    const PresetRead read = loadPreset(name, m_folders);
    if (const auto *error = std::get_if<PresetError>(&read)) {
        setNote(error->toString() + tr("; nothing was changed."));
        return;
    }
    const Preset &preset = std::get<Preset>(read);
    // The second argument is the one PanelSettings passes when the warm-up was clicked, so loading
    // a warm-up preset starts its rotation afresh, even if the warm-up is already in use.
    if (!m_board.applySettings(
            preset.settings, preset.settings.mode == VisibleScoreboard::Mode::Warmup)) {
        setNote(tr("Preset %1 could not be applied now; nothing was changed.").arg(name));
        return;
    }
    m_board.sequence().setSessionPlan(preset.plan);
    m_board.sequence().setClockShown(preset.clock);
    loadMatch(preset);
    setNote(tr("Preset %1 loaded.").arg(name));
    refresh();
}

// Handles three cases: no match in the preset ends a running one; an alternating match is given to
// the sequence as a match; one shot together is turned into ordinary settings and applied through
// the board.
void SessionSettings::loadMatch(const Preset &preset)
{
    // A match's preset runs its match; any other takes the panel's ends back.
    Sequence &sequence = m_board.sequence();
    if (!preset.match) {
        if (sequence.match())
            sequence.setMatch(std::nullopt);
        return;
    }
    if (preset.match->alternating)
        sequence.setMatch(*preset.match);
    else
        m_board.applySettings(settingsShotTogether(*preset.match), false);
}

// Saves what the sequence uses now, not what the controls show, so edits still pending in
// PanelSettings are not part of the preset. The match is stored only when there is one.
void SessionSettings::saveCurrent()
{
    const QString name = m_name->text().trimmed();
    if (name.isEmpty())
        return;
    const Sequence &sequence = m_board.sequence();
    Preset preset;
    preset.settings = sequence.settings();
    preset.plan = sequence.session().plan();
    if (sequence.match())
        preset.match = sequence.match()->format();
    preset.clock = sequence.clockShown();
    // An empty text means the preset was saved; anything else is the reason shown to the operator.
    const QString error = savePreset(name, preset, m_folders);
    if (!error.isEmpty()) {
        setNote(tr("Preset %1 was not saved: %2").arg(name, error));
        return;
    }
    // The list must be filled again before the name is looked up, or a new preset would not be
    // found and the combo box would be left with no choice.
    fillPresets();
    m_presets->setCurrentIndex(m_presets->findData(name));
    setNote(tr("Saved as preset %1.").arg(name));
}

void SessionSettings::setNote(const QString &text)
{
    if (m_note->text() != text)
        m_note->setText(text);
}

QString SessionSettings::note() const
{
    return m_note->text();
}
QString SessionSettings::countWords() const
{
    return m_count->text();
}
QString SessionSettings::finishWords() const
{
    return m_finish->text();
}

// Copies the sequence's state into the controls, then works out the texts and what is enabled. It
// only reads the sequence, so it can be called at any time after construction.
void SessionSettings::refresh()
{
    // Set only around the controls whose signals write to the sequence. The labels and enabled
    // states further down set off none of those handlers.
    m_refreshing = true;
    const Sequence &sequence = m_board.sequence();
    const EndSession &session = sequence.session();
    setValueQuietly(m_ends, session.plan().ends);
    setValueQuietly(m_practice, session.plan().practiceEnds);
    if (m_clock->isChecked() != sequence.clockShown())
        m_clock->setChecked(sequence.clockShown());
    // The maximum goes before the value, or the box would cut it: with an old total of 10 and a
    // new one of 20, a count of 12 would be shown as 10.
    m_shot->setMaximum(session.plan().total());
    setValueQuietly(m_shot, session.closedCount());
    m_refreshing = false;

    const bool counted = session.plan().isSet();
    const VisibleScoreboard::EndCount count = sequence.visible().endCount;
    // The first case that holds wins: no plan, then a finished session, then the running count,
    // which ends in words such as "3 of 12 shot".
    m_count->setText(!counted  ? tr("No session counted")
            : session.isOver() ? tr("Session over: Start begins a new one")
                               : tr("%1; %2 of %3 shot")
                                     .arg(endCountText(count))
                                     .arg(session.closedCount())
                                     .arg(session.plan().total()));
    // Holds nothing while the session can give no estimate, and the label then says when to expect
    // one.
    const std::optional<QDateTime> finish = session.estimatedFinish();
    m_finish->setText(
        finish ? finish->toString(QStringLiteral("HH:mm")) : tr("after the first end"));
    m_shot->setEnabled(counted);
    m_newSession->setEnabled(counted);

    // The same condition as for applying settings in PanelSettings: make-up arrows and presets are
    // offered only while the board would take new settings.
    const bool idle = m_board.canApplySettings();
    m_makeUp->setText(tr("Start make-up: %1 s").arg(m_arrows->value() * MakeUpSecondsPerArrow));
    m_makeUp->setEnabled(idle);
    m_load->setEnabled(idle && m_presets->count() > 0);
    // Trimmed as in saveCurrent(), so the name judged here is the one that would be saved.
    m_save->setEnabled(isPresetName(m_name->text().trimmed()));
}
