// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/consolewindow.h"

#include "console/brokerline.h"
#include "console/emergencycontrols.h"
#include "console/matchcontrols.h"
#include "console/miniature.h"
#include "console/nextwords.h"
#include "console/panelsettings.h"
#include "console/sessionsettings.h"
#include "keys/keymap.h"
#include "mainwindow/frmtimer.h"
#include "network/leader.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The footer's commands in footer order, with the words of their tooltips.
const std::pair<Command, const char *> FooterCommands[] = {
    {Command::Start, QT_TRANSLATE_NOOP("ConsoleWindow", "Start")},
    {Command::Pause, QT_TRANSLATE_NOOP("ConsoleWindow", "Pause/continue")},
    {Command::Next, QT_TRANSLATE_NOOP("ConsoleWindow", "Next")},
    {Command::Finish, QT_TRANSLATE_NOOP("ConsoleWindow", "Finish")},
    {Command::PickUp, QT_TRANSLATE_NOOP("ConsoleWindow", "Pick up arrows")},
};

// How long the window manager may take to restack the board.
constexpr int RemapAfterMs = 300;
// The folded strip's margins, in pixels.
constexpr int StripMargin = 4;

} // namespace

ConsoleWindow::ConsoleWindow(frmTimer &board)
    : QWidget(&board, Qt::Window)
    , m_board(board)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Shown beside the scoreboard, it must not take the activation that opens the terms.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(tr("Tarvelon console"));

    m_miniature = new Miniature(this);
    m_next = new QLabel(this);
    QFont large = m_next->font();
    large.setPointSizeF(large.pointSizeF() * 1.3);
    m_next->setFont(large);
    // The words never widen the window: a folded strip keeps its place.
    m_next->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_sessionLine = new QLabel(this);
    m_sessionLine->setFont(large);
    m_sessionLine->hide();
    m_panel = new PanelSettings(board, this);
    m_emergency = new EmergencyControls(board, this);
    m_buttons.append(std::pair{Command::Emergency, m_emergency->stopButton()});
    auto *tabs = new QTabWidget(this);
    tabs->addTab(m_panel, tr("Panel"));
    m_session = new SessionSettings(board, PresetFolders::standard(), this);
    tabs->addTab(m_session, tr("Session"));
    tabs->addTab(buildKeyTable(), tr("Keys"));
    m_tabs = tabs;
    showMatchPage();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_miniature, 1);
    layout->addWidget(m_next);
    // Above the row of the footer's commands, apart from them.
    layout->addWidget(m_emergency);
    layout->addWidget(m_sessionLine);
    layout->addWidget(buildCommands());
    layout->addWidget(tabs);
    m_wholeMargins = layout->contentsMargins();

    connect(&board.sequence(), &Sequence::visibleChanged, this, &ConsoleWindow::showScoreboard);
    connect(&board.sequence(), &Sequence::offeredChanged, this, &ConsoleWindow::refreshCommands);
    connect(&board.sequence(), &Sequence::sessionChanged, this, &ConsoleWindow::showSession);
    board.installEventFilter(this);
    showScoreboard(board.sequence().visible());
}

ConsoleWindow::~ConsoleWindow() = default;

QWidget *ConsoleWindow::buildCommands()
{
    auto *row = new QWidget(this);
    auto *grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    int column = 0;
    for (const auto &[command, words] : FooterCommands) {
        auto *button = new QPushButton(tr(words), row);
        connect(button, &QPushButton::clicked, this, [this, command = command] {
            m_board.perform(command);
            refreshCommands();
        });
        grid->addWidget(button, 0, column++);
        m_buttons.append(std::pair{command, button});
    }
    return row;
}

QWidget *ConsoleWindow::buildKeyTable()
{
    auto *table = new QWidget(this);
    auto *grid = new QGridLayout(table);
    int row = 0;
    // The scoreboard's own key table, as its key legend shows it.
    for (const KeyTableRow &keys : keyTable()) {
        auto *left = new QLabel(keys.keys, table);
        QFont bold = left->font();
        bold.setBold(true);
        left->setFont(bold);
        grid->addWidget(left, row, 0);
        grid->addWidget(new QLabel(keys.what, table), row++, 1);
    }
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    return table;
}

QPushButton *ConsoleWindow::button(Command command) const
{
    for (const auto &[each, button] : m_buttons) {
        if (each == command)
            return button;
    }
    return nullptr;
}

QString ConsoleWindow::nextWords() const { return m_next->text(); }

void ConsoleWindow::setFolded(bool folded)
{
    m_miniature->setHidden(folded);
    m_tabs->setHidden(folded);
    // A strip keeps tight margins: on the smallest boards every row counts.
    layout()->setContentsMargins(folded ? QMargins(StripMargin, StripMargin, StripMargin, StripMargin)
                                        : m_wholeMargins);
    // Measured and placed at once: before it is first shown its widgets do
    // not tell the layout of a change, and once shown the window keeps the
    // old minimum size until the layout is done again.
    layout()->invalidate();
    layout()->activate();
}

bool ConsoleWindow::isFolded() const { return m_tabs->isHidden(); }

void ConsoleWindow::addPage(QWidget *page, const QString &title)
{
    m_tabs->addTab(page, title);
}

QString ConsoleWindow::sessionWords() const { return m_sessionLine->isHidden() ? QString() : m_sessionLine->text(); }

void ConsoleWindow::watchBroker(const Leader &leader)
{
    if (m_broker)
        return;
    m_broker = new BrokerLine(this);
    // Under the session's line, above the commands.
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->insertWidget(column->indexOf(m_sessionLine) + 1, m_broker);
    m_broker->display(leader.linkState());
    connect(&leader, &Leader::linkStateChanged, m_broker, &BrokerLine::display);
}

void ConsoleWindow::showSession()
{
    const EndSession &session = m_board.sequence().session();
    if (!session.plan().isSet()) {
        m_sessionLine->hide();
        return;
    }
    QString words = endCountText(m_board.sequence().visible().endCount);
    if (const std::optional<QDateTime> finish = session.estimatedFinish(); finish && !session.isOver())
        words += tr(", estimated finish %1").arg(finish->toString(QStringLiteral("HH:mm")));
    if (m_sessionLine->text() != words)
        m_sessionLine->setText(words);
    m_sessionLine->show();
}

void ConsoleWindow::showScoreboard(const VisibleScoreboard &shown)
{
    m_miniature->display(shown);
    const QString words = nextInWords(shown);
    if (m_next->text() != words)
        m_next->setText(words);
    showSession();
    showMatchPage();
    refreshCommands();
}

void ConsoleWindow::showMatchPage()
{
    const bool matchSet = m_board.sequence().match() != nullptr;
    if (matchSet == (m_match != nullptr))
        return;
    if (!matchSet) {
        delete m_match; // its tab goes with it
        m_match = nullptr;
        return;
    }
    // First, and shown: it is what the operator needs between sets.
    m_match = new MatchControls(m_board, this);
    m_tabs->insertTab(0, m_match, tr("Match"));
    m_tabs->setCurrentIndex(0);
}

void ConsoleWindow::refreshCommands()
{
    for (const auto &[command, button] : std::as_const(m_buttons))
        button->setEnabled(m_board.isAvailable(command));
    m_emergency->refresh();
    m_panel->refresh();
    m_session->refresh();
    if (m_match)
        m_match->refresh();
}

bool ConsoleWindow::event(QEvent *event)
{
    // The terms window holds all input while it is open, and the commands with it.
    if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked)
        refreshCommands();
    // The terms closed, the window manager may have stacked the full-screen
    // board above the console on its screen; mapped again once that has
    // settled, the console comes on top of the board it belongs to.
    if (event->type() == QEvent::WindowUnblocked && windowFlags().testFlag(Qt::Tool))
        QTimer::singleShot(RemapAfterMs, this, [this] {
            if (isVisible() && windowFlags().testFlag(Qt::Tool)) {
                hide();
                show();
            }
        });
    return QWidget::event(event);
}

bool ConsoleWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The scoreboard unloaded: the console goes with it.
    if (watched == &m_board && event->type() == QEvent::Hide && m_board.isUnloaded())
        close();
    return QWidget::eventFilter(watched, event);
}
