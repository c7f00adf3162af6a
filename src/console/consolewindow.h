// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/command.h"
#include "engine/visiblescoreboard.h"

#include <QWidget>

class BrokerLine;
class EmergencyControls;
class Leader;
class MatchControls;
class Miniature;
class PanelSettings;
class QTabWidget;
class SessionSettings;
class QLabel;
class QPushButton;
class frmTimer;

// The operator's console: an ordinary window beside the scoreboard with a
// miniature of what the audience sees, what comes next in words, the commands
// and the configuration panel's settings as buttons and fields, and the keys.
// It acts on the scoreboard only through its command entry and the panel's own
// fields, and offers a command exactly when the footer does. It belongs to the
// scoreboard window, stays above it and closes with it.
class ConsoleWindow : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConsoleWindow)
public:
    explicit ConsoleWindow(frmTimer &board);
    ~ConsoleWindow() override;

    // The button for a footer command or the emergency stop (not Config or
    // Quit), for tests and keys.
    QPushButton *button(Command command) const;
    Miniature *miniature() const { return m_miniature; }
    EmergencyControls *emergencyControls() const { return m_emergency; }
    PanelSettings *panelSettings() const { return m_panel; }
    SessionSettings *sessionSettings() const { return m_session; }
    // The Match page, first among the tabs while a match is set; none without one.
    MatchControls *matchControls() const { return m_match; }
    // The words of what comes next.
    QString nextWords() const;
    // Folded, it is a strip of the words and the commands alone: on the
    // scoreboard's own screen where the whole console has no room.
    void setFolded(bool folded);
    bool isFolded() const;
    // The session's line: which end, and when the last should close; empty without a session.
    QString sessionWords() const;
    // Shows how the leader's link to the broker stands, from now on.
    void watchBroker(const Leader &leader);
    BrokerLine *brokerLine() const { return m_broker; }
    // A page of another part of the program among the console's tabs, after the keys.
    void addPage(QWidget *page, const QString &title);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildCommands();
    QWidget *buildKeyTable();
    void showScoreboard(const VisibleScoreboard &shown);
    void showSession();
    // Adds the Match page when a match is set (a preset may set one at any
    // time), and takes it away when none is.
    void showMatchPage();
    // Enables each command button exactly while its command is available.
    void refreshCommands();

    frmTimer &m_board;
    Miniature *m_miniature = nullptr;
    QLabel *m_next = nullptr;
    EmergencyControls *m_emergency = nullptr;
    QLabel *m_sessionLine = nullptr;
    BrokerLine *m_broker = nullptr; // only when leading a hall
    PanelSettings *m_panel = nullptr;
    SessionSettings *m_session = nullptr;
    MatchControls *m_match = nullptr;
    QTabWidget *m_tabs = nullptr;
    QMargins m_wholeMargins; // the layout's own, for the whole console
    QList<std::pair<Command, QPushButton *>> m_buttons;
};
