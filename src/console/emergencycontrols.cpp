// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/emergencycontrols.h"

#include "engine/sequencesettings.h"
#include "mainwindow/frmtimer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Red with white words, and plainly faded while it is not offered.
const char *const StopStyle =
    "QPushButton { background: #c00000; color: white; font-weight: bold;"
    " border: 2px solid #600000; border-radius: 4px; padding: 6px 14px; }"
    "QPushButton:disabled { background: #e8c4c4; color: #f8ecec; border-color: #d0a8a8; }";

} // namespace

EmergencyControls::EmergencyControls(frmTimer &board, QWidget *parent)
    : QWidget(parent)
    , m_board(board)
{
    // Made without words: the refresh() that ends the constructor supplies them, and so needs all
    // three widgets to exist.
    m_stop = new QPushButton(this);
    m_stop->setStyleSheet(QLatin1String(StopStyle));
    connect(m_stop, &QPushButton::clicked, this, [this] {
        // The same command is sent whether the button reads "Emergency stop" or "Resume"; the
        // refresh() after it picks the new words from the sequence's state.
        m_board.perform(Command::Emergency);
        refresh();
    });
    m_timeLeft = new QSpinBox(this);
    // The field's lower end keeps zero from being set. Its upper end must fit a qint16, because
    // onSet() narrows the value to that type.
    m_timeLeft->setRange(1, LongestShownTime);
    m_timeLeft->setSuffix(tr(" s"));
    m_set = new QPushButton(tr("Set"), this);
    connect(m_set, &QPushButton::clicked, this, &EmergencyControls::onSet);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_stop);
    row->addStretch();
    row->addWidget(new QLabel(tr("Time left"), this));
    row->addWidget(m_timeLeft);
    row->addWidget(m_set);
    refresh();
}

// Run after each action here and from the console's refreshCommands(), so it may come many times
// during one stop and must not disturb what the operator is typing.
void EmergencyControls::refresh()
{
    const Sequence &sequence = m_board.sequence();
    const bool stopped = sequence.inEmergency();
    const QString words = stopped ? tr("Resume") : tr("Emergency stop");
    if (m_stop->text() != words)
        m_stop->setText(words);
    m_stop->setEnabled(m_board.isAvailable(Command::Emergency));
    const std::optional<qint16> left = sequence.timeLeft();
    // The frozen count is offered for editing once, as the stop begins.
    if (stopped && !m_wasStopped && left)
        m_timeLeft->setValue(*left);
    // Stored after the comparison above, so only the first refresh of a stop fills the field. If
    // the count froze at 25 and the operator types 40, the next refresh finds m_wasStopped true
    // and leaves the 40 alone.
    m_wasStopped = stopped;
    // Without a count there is nothing to change, so the field and its button need both a time
    // left and an available command.
    const bool settable = left.has_value() && m_board.isAvailable(Command::Emergency);
    m_timeLeft->setEnabled(settable);
    m_set->setEnabled(settable);
}

void EmergencyControls::onSet()
{
    m_board.sequence().setTimeLeft(qint16(m_timeLeft->value()));
    refresh();
}
