#pragma once

#include "controls/command.h"
#include "engine/sequencestate.h"
#include "mainwindow/screenmetrics.h"
#include "mainwindow/toolkit/countdisplay.h"
#include "mainwindow/toolkit/twipsgeometry.h"
#include "signals/lightcolor.h"
#include "signals/visiblescoreboard.h"

#include <QWidget>

#include <optional>

class BeatTimer;
class FrameControl;
class FrmSplash;
class ImageControl;
class KeyLegend;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScreen;
class ShapeControl;

// The scoreboard: one borderless window covering the screen. It owns every
// control, the sequence state and every operation of the program; the methods
// are spread over the source folders by concern (see each group below).
class frmTimer : public QWidget, public SequenceState
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmTimer)
public:
    explicit frmTimer(const ScreenMetrics &screen, QWidget *parent = nullptr);
    ~frmTimer() override;

    // --- Controls, by frame, front to back ------------------------------------
    // Configuration panel, hidden until called up.
    FrameControl *FraDatos = nullptr;
    QGroupBox *Frame1 = nullptr;          // "Starts with " option group
    QRadioButton *OptCalentamiento = nullptr;
    QRadioButton *OptSinTurnos = nullptr;
    QRadioButton *OptTurnoCD = nullptr;
    QRadioButton *OptTurnoAb = nullptr;
    QLineEdit *TxtAviso = nullptr;        // warning threshold
    QLineEdit *TxtPrep = nullptr;         // preparation seconds
    QLineEdit *TxtSegundos = nullptr;     // shooting seconds
    ShapeControl *Shape1 = nullptr;       // outline just inside the panel's edge
    ImageControl *Imgcerrardatos = nullptr;
    QLabel *Label4 = nullptr;             // "To finish"
    QLabel *Label3 = nullptr;             // "Seconds"
    QLabel *Label2 = nullptr;             // "Prep."
    // Footer: command images under the footer banner.
    FrameControl *FraPie = nullptr;
    ImageControl *ImgBanner = nullptr;
    ImageControl *Imgcerrar = nullptr;
    ImageControl *CmdConfig = nullptr;
    ImageControl *CmdStop = nullptr;
    ImageControl *CmdPause = nullptr;
    ImageControl *CmdStart = nullptr;
    ImageControl *CmdAvance = nullptr;
    ImageControl *CmdRecoger = nullptr;
    KeyLegend *keyLegend = nullptr;       // the key table over the footer, on F1
    // The one-second tick.
    BeatTimer *Timer1 = nullptr;
    // Display: letters, lamps and the countdown on black.
    FrameControl *FraPrincipal = nullptr;
    ImageControl *ImgBannerCentro = nullptr;
    QLabel *Lblfase = nullptr;            // hidden phase label
    QLabel *Label1 = nullptr;             // hidden clock label
    QLabel *LblLetra1 = nullptr;
    QLabel *LblLetra2 = nullptr;
    ShapeControl *Shpamarillo = nullptr;
    ShapeControl *Shprojo = nullptr;
    ShapeControl *Shpverde = nullptr;
    CountDisplay *LblNumeros = nullptr;

    // Positions and sizes in twips, font sizes in points.
    const TwipsGeometry &twips() const { return m_twips; }
    // The screen the load fitted the window to.
    const ScreenMetrics &screenMetrics() const { return m_screen; }
    // True once the window has been unloaded; nothing may act on it afterwards.
    bool isUnloaded() const { return m_unloaded; }

    // --- Start-up and closing (mainwindow/startup.cpp) -------------------------
    // Screen size in pixels as "W X H".
    QString ScreenResolution() const;
    void onImgcerrarClick();
    // Full screen on another screen, laid out and adapted for it as the load
    // does: for when the screen it was on is gone, and when it comes back.
    void moveToScreen(QScreen *screen);

    // --- Display (signals/display.cpp) -----------------------------------------
    // Shows the lamp the colour selects and hides the other two; other values do nothing.
    void SetLight(LightColor color);
    // Writes the three-character number text; the colour stays.
    void ShowNumber(qint16 value);
    // Sets the number's colour, then writes its text.
    void ShowCountdown(qint16 value, LightColor color);
    // Sets the number's colour; the text stays.
    void SetNumberColor(LightColor color);
    // The text ShowNumber writes for `value`: "##0" right-aligned in three characters.
    static QString NumberText(qint16 value);
    // Writes the group letters: A and B when `ab`, otherwise C and D.
    void ShowLetters(bool ab);

    // --- What the audience sees (signals/visible.cpp) --------------------------
    // The scoreboard as the audience sees it now.
    VisibleScoreboard visible() const;

    // --- Sound signals (signals/beeps.cpp) -------------------------------------
    void BeepOnce();   // one beep
    void BeepTwice();  // two beeps 500 ms apart
    void sonidofinal(); // three beeps 500 ms apart: pick up arrows
    void PauseSignal(); // the distinct pause sound

    // --- Sequence engine (engine/*.cpp) ----------------------------------------
    // The one-second tick of Timer1.
    void onTimer1Tick();
    // Timer1's beat: the tick, then what it changed sent to the screen at once.
    void onBeat();
    void RunEnds();   // one step of the standard ends
    void RunSingle(); // one step of "Without ends"
    void RunWarmup(); // one step of "Warmup two ends"
    void ShowFirstGroup();
    void ShowSecondGroup();
    // Re-reads shooting, warning and preparation times from the panel.
    void ReloadTimes();

    // --- The command entry (controls/command.cpp) ------------------------------
    // Whether the command's image is offered in the command set now shown (the
    // cog's Config only with the idle set); none is while the terms window is open.
    bool isAvailable(Command command) const;
    // Acts exactly as a click on the command's image, if it is available; false if not.
    bool perform(Command command);
    // The cog's own click: during an end it performs Finish first, then Config.
    void onCogClick();

    // --- Operator commands (controls/commands.cpp) -----------------------------
    void onCmdStartClick();
    void onCmdPauseClick();
    void onCmdStopClick();
    void onCmdAvanceClick();
    void onCmdRecogerClick();
    // End-of-sequence reset: beep, red lamp, times reloaded, flags cleared, idle set.
    void StopSequence();
    // Reads the three times, shows the shooting time, shows the idle set.
    void LoadSettings();

    // --- Configuration panel (controls/panel.cpp) ------------------------------
    void onCmdConfigClick();
    void onImgcerrardatosClick();
    void onOptCalentamientoClick();
    // Applies the panel: times read, idle scoreboard, letters of the start-with pair.
    void ApplySettings();

    // --- Banner areas (mainwindow/banners.cpp) ---------------------------------
    void onFraPrincipalMouseMove();
    void onImgBannerMouseMove();
    void onFraPieMouseMove();
    void ShowCentreBanner();
    void HideCentreBanner();

    // --- Following a leader (mainwindow/followerview.cpp) -----------------------
    // Makes this window a follower's screen: no footer commands, no panel, no
    // terms window and no pointer reactions; its picture comes from showVisible.
    void becomeFollower();
    bool isFollower() const { return m_follower; }
    // Shows what the leader's audience sees.
    void showVisible(const VisibleScoreboard &shown);
    // The small grey "no connection" note in a corner of a follower's screen.
    void showNoConnection(bool shown);
    bool isNoConnectionShown() const;
    // Puts the note in the display's top right corner.
    void placeNoConnection();
    // Plays a sound signal's pattern, as the leader did.
    void playSoundSignal(SoundSignal signal);

    // --- Keyboard (keys/keyboard.cpp) -------------------------------------------
    // Shows the key table over the footer for five seconds.
    void ShowKeyLegend();

    // --- Terms of use (terms/activation.cpp) -----------------------------------
    // Each time the window becomes active; only the first shows the terms window.
    void onActivate();

signals:
    // The command set shown changed between the idle set and the running set.
    void commandsChanged();
    // What the audience sees changed; sent once the event that changed it is done.
    void visibleChanged(const VisibleScoreboard &shown);
    // A beep pattern or the pause sound starts.
    void soundSignalled(SoundSignal signal);

protected:
    void closeEvent(QCloseEvent *event) override;
    // Tab in the panel: the three times, then the option group as one stop.
    bool focusNextPrevChild(bool next) override;
    // Routes the window's activation to onActivate.
    bool event(QEvent *event) override;
    // The key table while the panel is hidden; Return in the open panel closes it.
    void keyPressEvent(QKeyEvent *event) override;
    // Each showing is checked a moment later (mainwindow/startup.cpp).
    void showEvent(QShowEvent *event) override;

private:
    // Building the controls (mainwindow/build*.cpp).
    void buildWindow();
    void buildDisplay();
    void buildFooter();
    void buildPanel();
    void buildKeyboard(); // the key legend and the pointer that hides at rest (keys/keyboard.cpp)
    void connectEvents();
    void setTextStyle(QWidget *widget, const QString &face, float points, bool bold);
    QLabel *makeLabel(QWidget *parent, const QString &caption, const QString &face,
                      float points, bool bold);
    ImageControl *makeImage(QWidget *parent, const QString &picture, bool stretched,
                            const QString &tip);

    // Start-up (mainwindow/startup.cpp).
    void onLoad();
    void fitToScreen();
    void adaptCountdownToScreen();
    // The countdown, letters and lamps as built, before any adaptation.
    void restoreBuiltCountdown();
    // Shows the window again if the window system has still not mapped it.
    void showAgainIfUnmapped();

    // Panel validation (controls/panel.cpp): a time whose value does not fit
    // is marked and focused, and the panel stays open. False when refused.
    bool ValidatePanel();
    // Applies and hides the panel unless a time is refused.
    bool ClosePanel();

    // Footer command sets (controls/commands.cpp).
    void showIdleSet();
    void showRunningSet();

    // Building steps the three modes share (engine/buildingsteps.cpp).
    void StartOfEnd();              // phase 0: first letters, two beeps, yellow lamp
    void PreparationStep(qint16 nextPhase);
    void ShootingStep(qint16 &entered, bool relightGreen);
    void ChangeOver(bool byAdvance); // the first pair's turn ends: on to phase 3
    void ClosingStep(bool toggleSwap); // the last shooting period ran out
    void ClosingByAdvance(bool toggleSwap);
    void FirstPreparation();        // phase 1: entry action and preparation step
    void FirstShooting();           // phase 2 block of the two-pair modes
    void SecondPreparation();       // phase 3 block after its advance check
    void SecondShooting(bool toggleSwap); // phase 4 block after its advance check
    void ToggleSwapOrder();
    void RestartByAdvance();        // "Without ends": back to phase 0, running

    // Tick helpers (engine/tick.cpp).
    void tickFooterBanner();
    void tickClock();
    // Lets pending window events run; false when one of them unloaded the window.
    bool letPendingEventsRun();

    // What the audience sees (signals/visible.cpp): sends visibleChanged once
    // the current event is done, if the value then differs from the last one sent.
    void scheduleVisibleRefresh();
    void refreshVisible();
    VisibleScoreboard::Run runState() const;
    VisibleScoreboard::Mode selectedMode() const;
    void fillNextStage(VisibleScoreboard &shown) const;
    // Whether the pair on the line first (second) in this end is A and B.
    bool firstPairAb() const;
    bool secondPairAb() const;

    TwipsGeometry m_twips;
    ScreenMetrics m_screen;
    bool m_unloaded = false;
    VisibleScoreboard m_shown; // number, colours, letters and banner as last written
    std::optional<VisibleScoreboard> m_lastSent;
    bool m_refreshPending = false;
    bool m_follower = false;
    QLabel *m_noConnection = nullptr; // only on a follower's screen
};
