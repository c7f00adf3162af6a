// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/panelsettings.h"

#include "mainwindow/frmtimer.h"
#include "mainwindow/toolkit/framecontrol.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using Mode = VisibleScoreboard::Mode;

// The options are listed in the order of the modes.
constexpr Mode OptionModes[] = {Mode::EndsAB, Mode::EndsCD, Mode::Single, Mode::Warmup};

// Compares the style sheet text as set, so refresh() can run as often as it is called and touch
// the widget only when its look has to change.
void setStyleIfChanged(QWidget *widget, const QString &style)
{
    // Called on every change the audience sees: a style set again, even the
    // same one, would repaint the field every second.
    if (widget->styleSheet() != style)
        widget->setStyleSheet(style);
}

} // namespace

// Builds the controls first, then shows the settings in use, then subscribes to changes, and calls
// refresh() last because that method touches every button, field and option made here.
PanelSettings::PanelSettings(frmTimer &board, QWidget *parent)
    : QWidget(parent)
    , m_board(board)
{
    m_cog = new QPushButton(this);
    connect(m_cog, &QPushButton::clicked, this, &PanelSettings::onCog);

    auto *times = new QFormLayout;
    // The order of these three calls is the order of m_boxes, and refresh() matches it by index
    // with its marks: preparation, shooting, warning.
    m_prep = makeField(board.TxtPrep);
    m_seconds = makeField(board.TxtSegundos);
    m_warning = makeField(board.TxtAviso);
    times->addRow(tr("Prep."), m_prep);
    times->addRow(tr("Seconds"), m_seconds);
    times->addRow(tr("To finish"), m_warning);

    m_note = new QLabel(this);
    m_note->setWordWrap(true);

    auto *columns = new QHBoxLayout;
    columns->addLayout(times);
    columns->addWidget(makeOptions());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_cog, 0, Qt::AlignLeft);
    layout->addLayout(columns);
    layout->addWidget(makeButtons());
    layout->addWidget(m_note);
    layout->addStretch();

    showSettings(board.sequence().settings());
    // Settings changed elsewhere are shown at once unless the operator has edits pending, which
    // would otherwise be overwritten while typing.
    connect(&board.sequence(), &Sequence::settingsChanged, this, [this](const SequenceSettings &now) {
        if (!m_edited)
            showSettings(now);
    });
    board.FraDatos->installEventFilter(this);
    refresh();
}

// Makes the console's twin of one of the panel's boxes and records the pair, so that refresh() can
// copy the box's style onto the field while the panel is open.
QLineEdit *PanelSettings::makeField(QLineEdit *box)
{
    auto *field = new QLineEdit(this);
    field->setMaxLength(box->maxLength());
    // textEdited comes only from the operator's typing, not from setText(), so showSettings() can
    // fill the fields without marking them as edited.
    connect(field, &QLineEdit::textEdited, this, &PanelSettings::edited);
    connect(field, &QLineEdit::returnPressed, this, &PanelSettings::onApply);
    m_boxes.append(std::pair{box, field});
    return field;
}

// Copies the panel's four options. They must be listed in the order of OptionModes, since
// showSettings() and given() turn an index in m_options into a mode.
QWidget *PanelSettings::makeOptions()
{
    auto *startsWith = new QGroupBox(tr("Starts with"), this);
    auto *choices = new QVBoxLayout(startsWith);
    for (QRadioButton *option : {m_board.OptTurnoAb, m_board.OptTurnoCD, m_board.OptSinTurnos,
                                 m_board.OptCalentamiento}) {
        auto *choice = new QRadioButton(option->text(), startsWith);
        // clicked, unlike toggled, also comes when the chosen option is clicked again, and does
        // not come from the setChecked() in showSettings(). The flag then stays set through
        // further clicks until the edits are applied or discarded.
        connect(choice, &QRadioButton::clicked, this, [this, warmup = option == m_board.OptCalentamiento] {
            // Choosing the warm-up, even again, starts its rotation afresh once applied.
            m_warmupChosen = m_warmupChosen || warmup;
            edited();
        });
        choices->addWidget(choice);
        m_options.append(choice);
    }
    return startsWith;
}

QWidget *PanelSettings::makeButtons()
{
    auto *row = new QWidget(this);
    auto *buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_apply = new QPushButton(tr("Apply"), row);
    m_discard = new QPushButton(tr("Discard changes"), row);
    connect(m_apply, &QPushButton::clicked, this, &PanelSettings::onApply);
    connect(m_discard, &QPushButton::clicked, this, &PanelSettings::discard);
    buttons->addWidget(m_apply);
    buttons->addWidget(m_discard);
    buttons->addStretch();
    return row;
}

QString PanelSettings::note() const { return m_note->text(); }

// Drops pending edits, passes the click to the board and judges the result by the panel itself: if
// it was open and is still open, the board refused to close it.
void PanelSettings::onCog()
{
    discard();
    const bool wasOpen = !m_board.FraDatos->isHidden();
    m_board.onCogClick();
    const bool refused = wasOpen && !m_board.FraDatos->isHidden();
    setNote(refused ? Note::PanelRefused : Note::None);
    refresh();
}

// Takes the edits to the board in three steps: guard, check of the times, apply. A refusal at
// either of the last two leaves m_edited set, so the typed text stays for correction.
void PanelSettings::onApply()
{
    // Return in a field leads here too, whatever the state of the Apply button, so its conditions
    // are tested again.
    if (!m_edited || !m_board.canApplySettings())
        return;
    const SequenceSettings settings = given();
    m_refused = refusedTimes(settings);
    if (m_refused.any()) {
        setNote(Note::FieldsRefused);
        refresh();
        return;
    }
    // While it applies, the settings pass through the panel's boxes one by
    // one: the fields keep what was given until it is done.
    if (!m_board.applySettings(settings, m_warmupChosen)) {
        refresh();
        return;
    }
    // While m_edited was set, the settingsChanged handler left the fields alone, so they are
    // filled here with what the sequence now holds.
    m_edited = m_warmupChosen = false;
    setNote(Note::None);
    showSettings(m_board.sequence().settings());
    refresh();
}

void PanelSettings::edited()
{
    m_edited = true;
    refresh();
}

void PanelSettings::discard()
{
    // Cleared before refresh() is called below: refresh() calls discard() while edits are pending
    // on a locked board, and the two would call each other without end.
    m_edited = m_warmupChosen = false;
    m_refused = {};
    // Only the note about these fields goes. The one about the open panel is withdrawn by onCog()
    // or by refresh() once the panel is closed.
    if (m_shownNote == Note::FieldsRefused)
        setNote(Note::None);
    showSettings(m_board.sequence().settings());
    refresh();
}

void PanelSettings::showSettings(const SequenceSettings &settings)
{
    const std::pair<QLineEdit *, const QString *> fields[] = {
        {m_prep, &settings.prep}, {m_seconds, &settings.shoot}, {m_warning, &settings.warn}};
    for (const auto &[field, text] : fields) {
        if (field->text() != *text)
            field->setText(*text);
    }
    // Checking one option unchecks the others, as radio buttons of one parent exclude each other,
    // so none has to be unchecked here.
    for (qsizetype i = 0; i < m_options.size(); ++i) {
        if (OptionModes[i] == settings.mode && !m_options[i]->isChecked())
            m_options[i]->setChecked(true);
    }
}

// Gathers the fields as typed, without checking them; onApply() does that with refusedTimes().
// EndsAB stands if no option is checked.
SequenceSettings PanelSettings::given() const
{
    SequenceSettings settings{m_prep->text(), m_seconds->text(), m_warning->text(), Mode::EndsAB};
    for (qsizetype i = 0; i < m_options.size(); ++i) {
        if (m_options[i]->isChecked())
            settings.mode = OptionModes[i];
    }
    return settings;
}

// Keeps the kind of note beside its text, so that discard() and refresh() can tell which one is
// shown without comparing translated words.
void PanelSettings::setNote(Note shown)
{
    m_shownNote = shown;
    const QString text = shown == Note::PanelRefused
                             ? tr("A time does not fit (marked in red); the panel stays open.")
                         : shown == Note::FieldsRefused
                             ? tr("A time does not fit (marked in red); nothing was applied.")
                             : QString();
    if (m_note->text() != text)
        m_note->setText(text);
}

void PanelSettings::refresh()
{
    // isHidden() tells whether the panel itself was hidden, even when the scoreboard's window is
    // not on screen; isVisible() would also depend on the window.
    const bool open = !m_board.FraDatos->isHidden();
    m_cog->setText(open ? tr("Close the panel") : tr("Open the panel"));
    // The cog is offered with either command set (during an end it finishes
    // it), not while the hall is stopped.
    m_cog->setEnabled(m_board.isAvailable(Command::Config)
                      || m_board.isAvailable(Command::Pause));
    // Edits not applied when an end starts or the panel opens are dropped:
    // the fields always show what the board uses, unless being edited.
    const bool editable = m_board.canApplySettings();
    // Must come before the marks are read, because discard() clears m_refused.
    if (!editable && m_edited)
        discard();
    const bool marks[] = {m_refused.prep, m_refused.shoot, m_refused.warn};
    for (qsizetype i = 0; i < m_boxes.size(); ++i) {
        const auto &[box, field] = m_boxes.at(i);
        field->setEnabled(editable);
        // While the panel is open its own refusal marks show here.
        setStyleIfChanged(field, open ? box->styleSheet() : frmTimer::refusedStyle(marks[i]));
    }
    for (QRadioButton *choice : std::as_const(m_options))
        choice->setEnabled(editable);
    m_apply->setEnabled(editable && m_edited);
    m_discard->setEnabled(m_edited);
    if (!open && m_shownNote == Note::PanelRefused)
        setNote(Note::None);
}

bool PanelSettings::eventFilter(QObject *watched, QEvent *event)
{
    // Sent when the panel is shown or hidden, whether or not the scoreboard is on screen.
    if (watched == m_board.FraDatos
        && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        refresh();
    // The event is only observed: the base class returns false, so it still reaches the panel.
    return QWidget::eventFilter(watched, event);
}
