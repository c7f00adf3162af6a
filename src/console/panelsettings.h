// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/sequencesettings.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class frmTimer;

// The board's settings in the console: the three times and four options show
// the settings the sequence uses; while the board is idle and its panel closed
// they can be edited here and applied, as closing the panel applies them,
// without the panel ever showing on the audience's screen. A button acts as
// the cog, for the panel itself; while the panel is open the fields follow it.
class PanelSettings : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PanelSettings)
public:
    explicit PanelSettings(frmTimer &board, QWidget *parent = nullptr);

    QPushButton *cogButton() const { return m_cog; }
    QPushButton *applyButton() const { return m_apply; }
    QPushButton *discardButton() const { return m_discard; }
    QLineEdit *prep() const { return m_prep; }
    QLineEdit *seconds() const { return m_seconds; }
    QLineEdit *warning() const { return m_warning; }
    // The options in the panel's order: AB, CD, Without ends, Warmup two ends.
    const QList<QRadioButton *> &options() const { return m_options; }
    // The line under the fields: why a time was refused, or nothing.
    QString note() const;

    // Brings the enabled states and the refusal marks up to date.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Note : quint8 { None, PanelRefused, FieldsRefused };

    QLineEdit *makeField(QLineEdit *box);
    QWidget *makeOptions();
    QWidget *makeButtons();
    void onCog();
    void onApply();
    void edited();
    void discard();
    void showSettings(const SequenceSettings &settings);
    SequenceSettings given() const;
    void setNote(Note shown);

    frmTimer &m_board;
    QPushButton *m_cog = nullptr;
    QPushButton *m_apply = nullptr;
    QPushButton *m_discard = nullptr;
    QLineEdit *m_prep = nullptr;
    QLineEdit *m_seconds = nullptr;
    QLineEdit *m_warning = nullptr;
    QList<QRadioButton *> m_options;
    QLabel *m_note = nullptr;
    QList<std::pair<QLineEdit *, QLineEdit *>> m_boxes; // panel's box, console field
    RefusedTimes m_refused;      // the marks of the last refused apply
    Note m_shownNote = Note::None;
    bool m_edited = false;       // the fields hold changes not yet applied
    bool m_warmupChosen = false; // the warm-up was clicked since the last apply
};
