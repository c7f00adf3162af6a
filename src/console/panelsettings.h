// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class frmTimer;

// The configuration panel's settings in the console: a button that acts as the
// cog, and the three times and four options, which edit the panel's own boxes
// and options and so are enabled only while the panel is open. The panel's own
// changes show here too.
class PanelSettings : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PanelSettings)
public:
    explicit PanelSettings(frmTimer &board, QWidget *parent = nullptr);

    QPushButton *cogButton() const { return m_cog; }
    QLineEdit *prep() const { return m_prep; }
    QLineEdit *seconds() const { return m_seconds; }
    QLineEdit *warning() const { return m_warning; }
    // The options in the panel's order: AB, CD, Without ends, Warmup two ends.
    const QList<QRadioButton *> &options() const { return m_options; }

    // Brings the enabled states and the refusal marks up to date.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *mirror(QLineEdit *box);
    QRadioButton *mirror(QRadioButton *option);
    void onCog();

    frmTimer &m_board;
    QPushButton *m_cog = nullptr;
    QLineEdit *m_prep = nullptr;
    QLineEdit *m_seconds = nullptr;
    QLineEdit *m_warning = nullptr;
    QList<QRadioButton *> m_options;
    QLabel *m_note = nullptr;
    QList<std::pair<QLineEdit *, QLineEdit *>> m_boxes; // panel's box, console field
};
