// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mainwindow/toolkit/twipsgeometry.h"

#include <QWidget>

#include <functional>

class MultiLineTextBox;
class QCheckBox;
class QLabel;
class QPushButton;
class QScreen;

// The conditions of use, shown once per run over the scoreboard. The close
// button works only once the acceptance box has been ticked; nothing records
// the answer. Always created with new: closing the window (button or close
// box) unloads it, which deletes it with its controls.
class FrmSplash : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmSplash)
public:
    // Positions in twips at the given twips per pixel; the load composes the text.
    explicit FrmSplash(const TwipsGeometry &twips = TwipsGeometry());
    ~FrmSplash() override;

    // --- Controls, front to back -----------------------------------------------
    QCheckBox *Check1 = nullptr;       // "I have read and accept the conditions"
    MultiLineTextBox *Text1 = nullptr; // the conditions, composed from the labels
    QPushButton *CmdAceptar = nullptr; // "Cerrar ventana", disabled until accepted
    // The five paragraphs, never shown.
    QLabel *Label5 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label1 = nullptr;

    const TwipsGeometry &twips() const { return m_twips; }

    // --- Events ------------------------------------------------------------------
    // Enables the close button once the box is ticked; unticking changes nothing.
    void onCheck1Click();
    // Unloads the window.
    void onCmdAceptarClick();

    // Shows the window centred on the screen, modal for the whole program and
    // without an owner, and returns at once: the caller's event loop (and with
    // it the scoreboard's tick) runs on while the window is open.
    void showModal(const QScreen *screen);

    // Tests answer the window as a person would: the answer runs right after
    // each showing. The program never sets one.
    static void setAnswerForTests(std::function<void(FrmSplash &)> answer);

private:
    void buildWindow();
    void buildControls();
    void buildParagraphs();
    QLabel *makeParagraph(const QString &caption, float left, float top, float height);
    // Places the window's middle on the middle of the screen.
    void centreOn(const QScreen &screen);
    // The load step: composes the text of Text1 from the five paragraphs.
    void onLoad();
    // Asks to be raised and activated again while the window manager has not
    // made it the active window, for up to ActivationTries times.
    void keepAskingForActivation();
    static constexpr int ActivationRetryMs = 250;
    static constexpr int ActivationTries = 12;

    TwipsGeometry m_twips;
};
