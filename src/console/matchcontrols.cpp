// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/matchcontrols.h"

#include "console/matchwords.h"
#include "mainwindow/frmtimer.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The words stay empty and both start buttons enabled until the first refresh(), which the
// constructor leaves to its caller; the console runs one through refreshCommands().
MatchControls::MatchControls(frmTimer &board, QWidget *parent)
    : QWidget(parent)
    , m_board(board)
{
    m_words = new QLabel(this);
    m_words->setWordWrap(true);
    m_leftStarts = new QPushButton(tr("Left starts the next set"), this);
    m_rightStarts = new QPushButton(tr("Right starts the next set"), this);
    // The name fields start as A and B and are never filled from the board. Since refresh() leaves
    // them alone too, a name half typed survives a change on the scoreboard.
    m_leftName = new QLineEdit(QStringLiteral("A"), this);
    m_rightName = new QLineEdit(QStringLiteral("B"), this);
    // The limit comes from Sequence itself, so the fields cannot offer a longer name than its
    // constant allows.
    for (QLineEdit *name : {m_leftName, m_rightName})
        name->setMaxLength(int(Sequence::MostSideNameLength));
    m_setNames = new QPushButton(tr("Set names"), this);

    auto *grid = new QGridLayout(this);
    grid->addWidget(m_words, 0, 0, 1, 3);
    grid->addWidget(m_leftStarts, 1, 0);
    grid->addWidget(m_rightStarts, 1, 1);
    grid->addWidget(new QLabel(tr("Left"), this), 2, 0);
    grid->addWidget(new QLabel(tr("Right"), this), 2, 1);
    grid->addWidget(m_leftName, 3, 0);
    grid->addWidget(m_rightName, 3, 1);
    grid->addWidget(m_setNames, 3, 2);
    // The empty row below the fields takes the spare height and keeps the controls together at the
    // top.
    grid->setRowStretch(4, 1);

    // Choosing a side changes which of the two buttons is still useful, so the page is refreshed
    // at once.
    connect(m_leftStarts, &QPushButton::clicked, this, [this] {
        m_board.sequence().chooseFirstSide(MatchSide::Left);
        refresh();
    });
    connect(m_rightStarts, &QPushButton::clicked, this, [this] {
        m_board.sequence().chooseFirstSide(MatchSide::Right);
        refresh();
    });
    connect(m_setNames, &QPushButton::clicked, this, [this] {
        // Both names go together, so changing one also sends the other field as it stands.
        m_board.sequence().setSideNames(m_leftName->text(), m_rightName->text());
        refresh();
    });
}

void MatchControls::refresh()
{
    const VisibleScoreboard::Match &match = m_board.sequence().shown().match;
    const QString words = matchWords(match);
    if (m_words->text() != words)
        m_words->setText(words);
    // Who starts is chosen between sets only, on the board's own command entry's terms.
    const bool between = m_board.isAvailable(Command::Start);
    // The side already due to start has its button disabled, as pressing it would change nothing.
    // Between sets with Left first, only the right button is enabled; when Start is unavailable,
    // neither is.
    m_leftStarts->setEnabled(between && match.first != VisibleScoreboard::Match::Side::Left);
    m_rightStarts->setEnabled(between && match.first != VisibleScoreboard::Match::Side::Right);
}
