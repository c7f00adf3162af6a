// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "presets/presetfiles.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class frmTimer;

// The console's session page: the plan of ends and the clock, the count of
// ends shot with its correction and the estimated finish, arrows made up by
// one pair, and the presets, loaded or saved only when asked.
class SessionSettings : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SessionSettings)
public:
    explicit SessionSettings(
        frmTimer &board, const PresetFolders &folders, QWidget *parent = nullptr);

    QSpinBox *ends() const { return m_ends; }
    QSpinBox *practiceEnds() const { return m_practice; }
    QCheckBox *clock() const { return m_clock; }
    QSpinBox *shot() const { return m_shot; }
    QPushButton *newSessionButton() const { return m_newSession; }
    QSpinBox *makeUpArrows() const { return m_arrows; }
    QComboBox *makeUpPair() const { return m_pair; }
    QPushButton *makeUpButton() const { return m_makeUp; }
    QComboBox *presets() const { return m_presets; }
    QPushButton *loadButton() const { return m_load; }
    QLineEdit *presetName() const { return m_name; }
    QPushButton *saveButton() const { return m_save; }
    // The count in words, e.g. "End 3/20 next; 2 of 22 shot".
    QString countWords() const;
    QString finishWords() const;
    // What the last preset action said: loaded, saved, or why not.
    QString note() const;

    // Brings the fields and the enabled states up to date with the board.
    void refresh();

private:
    QWidget *buildPlan();
    QWidget *buildCount();
    QWidget *buildMakeUp();
    QWidget *buildPresets();
    void planEdited();
    void loadChosen();
    void loadMatch(const Preset &preset);
    void saveCurrent();
    void fillPresets();
    void setNote(const QString &text);

    frmTimer &m_board;
    PresetFolders m_folders;
    QSpinBox *m_ends = nullptr;
    QSpinBox *m_practice = nullptr;
    QCheckBox *m_clock = nullptr;
    QSpinBox *m_shot = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_finish = nullptr;
    QPushButton *m_newSession = nullptr;
    QSpinBox *m_arrows = nullptr;
    QComboBox *m_pair = nullptr;
    QPushButton *m_makeUp = nullptr;
    QComboBox *m_presets = nullptr;
    QPushButton *m_load = nullptr;
    QLineEdit *m_name = nullptr;
    QPushButton *m_save = nullptr;
    QLabel *m_note = nullptr;
    bool m_refreshing = false; // fields set from the board, not by the operator
};
