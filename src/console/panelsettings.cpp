// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/panelsettings.h"

#include "mainwindow/frmtimer.h"
#include "mainwindow/toolkit/framecontrol.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

PanelSettings::PanelSettings(frmTimer &board, QWidget *parent)
    : QWidget(parent)
    , m_board(board)
{
    m_cog = new QPushButton(this);
    connect(m_cog, &QPushButton::clicked, this, &PanelSettings::onCog);

    auto *times = new QFormLayout;
    m_prep = mirror(board.TxtPrep);
    m_seconds = mirror(board.TxtSegundos);
    m_warning = mirror(board.TxtAviso);
    times->addRow(tr("Prep."), m_prep);
    times->addRow(tr("Seconds"), m_seconds);
    times->addRow(tr("To finish"), m_warning);

    auto *startsWith = new QGroupBox(tr("Starts with"), this);
    auto *choices = new QVBoxLayout(startsWith);
    for (QRadioButton *option :
         {board.OptTurnoAb, board.OptTurnoCD, board.OptSinTurnos, board.OptCalentamiento}) {
        m_options.append(mirror(option));
        choices->addWidget(m_options.last());
    }

    m_note = new QLabel(this);
    m_note->setWordWrap(true);

    auto *columns = new QHBoxLayout;
    columns->addLayout(times);
    columns->addWidget(startsWith);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_cog, 0, Qt::AlignLeft);
    layout->addLayout(columns);
    layout->addWidget(m_note);
    layout->addStretch();

    board.FraDatos->installEventFilter(this);
    refresh();
}

QLineEdit *PanelSettings::mirror(QLineEdit *box)
{
    auto *field = new QLineEdit(box->text(), this);
    field->setMaxLength(box->maxLength());
    // Typing here types into the panel's box; what the box holds shows here.
    connect(field, &QLineEdit::textEdited, box, &QLineEdit::setText);
    connect(box, &QLineEdit::textChanged, field, [field](const QString &text) {
        if (field->text() != text)
            field->setText(text);
    });
    m_boxes.append(std::pair{box, field});
    return field;
}

QRadioButton *PanelSettings::mirror(QRadioButton *option)
{
    auto *choice = new QRadioButton(option->text(), this);
    choice->setChecked(option->isChecked());
    // A choice here is a click on the panel's own option, with its handler.
    connect(choice, &QRadioButton::clicked, option, [option] { option->click(); });
    connect(option, &QRadioButton::toggled, choice, [choice](bool on) {
        if (on)
            choice->setChecked(true);
    });
    return choice;
}

void PanelSettings::onCog()
{
    const bool wasOpen = !m_board.FraDatos->isHidden();
    m_board.onCogClick();
    const bool refused = wasOpen && !m_board.FraDatos->isHidden();
    m_note->setText(refused ? tr("A time does not fit (marked in red); the panel stays open.")
                            : QString());
    refresh();
}

void PanelSettings::refresh()
{
    const bool open = !m_board.FraDatos->isHidden();
    m_cog->setText(open ? tr("Close the panel") : tr("Open the panel"));
    // The cog is offered with either command set; during an end it finishes it.
    m_cog->setEnabled(m_board.isAvailable(Command::Config)
                      || m_board.isAvailable(Command::Finish));
    // Called on every change the audience sees: a style set again, even the
    // same one, or a label cleared again would repaint them every second.
    for (const auto &[box, field] : std::as_const(m_boxes)) {
        field->setEnabled(open);
        if (field->styleSheet() != box->styleSheet())
            field->setStyleSheet(box->styleSheet());
    }
    for (QRadioButton *choice : std::as_const(m_options))
        choice->setEnabled(open);
    if (!open && !m_note->text().isEmpty())
        m_note->clear();
}

bool PanelSettings::eventFilter(QObject *watched, QEvent *event)
{
    // Sent when the panel is shown or hidden, whether or not the scoreboard is on screen.
    if (watched == m_board.FraDatos
        && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        refresh();
    return QWidget::eventFilter(watched, event);
}
