// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/command.h"
#include "engine/lightcolor.h"
#include "engine/sequence.h"
#include "engine/sequencehost.h"
#include "engine/visiblescoreboard.h"
#include "mainwindow/screenmetrics.h"
#include "mainwindow/toolkit/countdisplay.h"
#include "mainwindow/toolkit/twipsgeometry.h"
#include "network/leadernote.h"

#include <QWidget>

class BeatTimer;
class FrameControl;
class FrmSplash;
class ImageControl;
class KeyLegend;
class MatchBoard;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScreen;
class ShapeControl;
class SoundSeries;

// The scoreboard: one borderless window covering the screen, the view of its
// Sequence. It owns every control, turns clicks, keys and the panel's boxes
// into commands and settings for the sequence, and draws what the sequence
// shows; it reads nothing of the sequence back from a control. Its methods
// are spread over the source folders by concern (see each group below).
//
// Where the named procedures live:
//
// | procedure                                        | where                             |
// |--------------------------------------------------|-----------------------------------|
// | the tick of Timer1                               | onTimer1Tick, then Sequence::tick |
// | RunEnds, RunSingle, RunWarmup                    | StandardEnds, SingleGroup, WarmupEnds (engine/), chosen by the option |
// | ShowFirstGroup, ShowSecondGroup, building steps  | Sequence (engine/buildingsteps.cpp) |
// | reloading the times                              | Sequence::ReloadTimes             |
// | StopSequence, LoadSettings, ApplySettings        | Sequence                          |
// | SetLight, ShowNumber, ShowCountdown, SetNumberColor | Sequence, drawn by draw()      |
// | ShowCentreBanner, HideCentreBanner               | Sequence, drawn by draw()         |
// | BeepOnce, BeepTwice, sonidofinal, pause signal   | Sequence, played by playSound()   |
// | the click handlers, ScreenResolution, the banners' pointer moves | this window       |
// | phase, running, the request and one-shot flags, the times, swapOrder, savedLight | SequenceState |
// | idleTicks, bannerArmed, activated, resolution    | this window                       |
//
// The commands' names: Command::Start is CmdStart, Pause CmdPause, Next
// CmdAvance (advanceRequested), Finish CmdStop, PickUp CmdRecoger, Config
// CmdConfig, Quit Imgcerrar.
class frmTimer : public QWidget, private SequenceHost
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

    // --- The window's own state ------------------------------------------------
    qint32 idleTicks = 0;    // ticks since the pointer last moved over the bare footer
    qint16 bannerArmed = 0;  // 1 once the pointer has been over the display
    qint16 activated = 0;    // -1 once the terms of use have been shown
    QString resolution;      // screen size text taken at load

    // The sequence this window shows and drives.
    Sequence &sequence() { return *m_sequence; }
    const Sequence &sequence() const { return *m_sequence; }

    // --- Start-up and closing (mainwindow/startup.cpp) -------------------------
    // Screen size in pixels as "W X H".
    QString ScreenResolution() const;
    void onImgcerrarClick();
    // Full screen on another screen, laid out and adapted for it as the load
    // does: for when the screen it was on is gone, and when it comes back.
    void moveToScreen(QScreen *screen);

    // --- The one-second tick (mainwindow/tick.cpp) -----------------------------
    // The tick of Timer1: footer banner, clock, then the sequence's part.
    void onTimer1Tick();
    // Timer1's beat: the tick, then what it changed sent to the screen at once.
    void onBeat();

    // --- The command entry (controls/commandentry.cpp) -------------------------
    // Whether the command is offered now (the cog's Config only with the idle
    // set); none is on a follower's screen or while the terms window is open.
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
    // The emergency stop has no image: a key, the console, or a remote gives it.
    void onEmergency();

    // --- Configuration panel (controls/panel.cpp) ------------------------------
    void onCmdConfigClick();
    void onImgcerrardatosClick();
    void onOptCalentamientoClick();
    // Settings given elsewhere (the console) are taken only while the board is
    // idle and the panel closed.
    bool canApplySettings() const;
    // Puts the settings in the panel's boxes and options and applies them as
    // opening and closing the panel does, without showing it; `warmupChosen` when the
    // warm-up was chosen anew (the rotation starts afresh). False, and nothing
    // changed, when settings cannot be applied now or a time does not fit.
    bool applySettings(const SequenceSettings &settings, bool warmupChosen);
    // Starts arrows made up by pair AB or CD while the board is idle and its
    // panel closed, as Start does; false when it cannot.
    bool startMakeUp(qint16 arrows, bool pairAb);
    // The panel's option for a mode.
    QRadioButton *optionFor(VisibleScoreboard::Mode mode) const;
    // The style of a time's box: a refused time is framed in red until it is
    // accepted (the panel's boxes and the console's fields alike).
    static QString refusedStyle(bool refused);

    // --- Banner areas (mainwindow/banners.cpp) ---------------------------------
    void onFraPrincipalMouseMove();
    void onImgBannerMouseMove();
    void onFraPieMouseMove();

    // --- Where things are (mainwindow/readareas.cpp) ----------------------------
    // What the audience reads (the count's widest number, the letters, the
    // lamps), in this window's coordinates.
    QList<QRect> readAreas() const;
    QRect footerArea() const;

    // --- Following a leader (mainwindow/followerview.cpp) -----------------------
    // Makes this window a follower's screen: no footer commands, no panel, no
    // terms window and no pointer reactions; its picture comes from showVisible.
    // `hall` is named while it waits for its leader.
    // A follower of `hall`; during a match it shows `side`'s clock alone, or both.
    void becomeFollower(const QString &hall = QString(),
                        VisibleScoreboard::Match::Side side = VisibleScoreboard::Match::Side::None);
    bool isFollower() const { return m_follower; }
    // Shows what the leader's audience sees.
    void showVisible(const VisibleScoreboard &shown);
    // A follower that does not follow its leader says so in large words, its
    // count grey (blank until its leader's first scoreboard) and its lamps dark.
    void showLeaderNote(LeaderNote note);
    LeaderNote leaderNote() const { return m_leaderNote; }
    QString leaderNoteWords() const;
    QLabel *leaderNoteLabel() const { return m_noConnection; }
    // Lays the note out over the lower part of the display.
    void placeNoConnection();
    // Says on the screen that the leader's scoreboard is of a version this
    // screen cannot read (0 takes the note away).
    void showOtherVersion(qint64 version);
    QString otherVersionNote() const;
    // Plays a sound signal's pattern, as the leader did.
    void playSoundSignal(SoundSignal signal);

    // --- The stopped hall (mainwindow/emergencyword.cpp) ------------------------
    // The large "STOP" under the frozen count; none until the first stop.
    QLabel *emergencyWord() const { return m_emergencyWord; }
    // The emergency's series of pips, while it sounds; none until the first.
    SoundSeries *soundSeries() const { return m_series; }

    // --- Keyboard (keys/keyboard.cpp) -------------------------------------------
    // Shows the key table over the footer for five seconds.
    void ShowKeyLegend();

    // --- Terms of use (terms/activation.cpp) -----------------------------------
    // Each time the window becomes active; only the first shows the terms window.
    void onActivate();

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

    // Panel validation (controls/panel.cpp): a time whose value does not fit,
    // or a shooting time that is not a whole number, is marked and focused,
    // and the panel stays open. False when refused.
    bool ValidatePanel();
    // Applies and hides the panel unless a time is refused.
    bool ClosePanel();
    // The panel's boxes and options as the sequence's settings.
    void panelEdited();
    SequenceSettings typedSettings() const;

    // Tick helpers (mainwindow/tick.cpp).
    void tickFooterBanner();
    void tickClock();
    // The sequence's hooks: events inside the tick, and the sound patterns.
    bool letPendingEventsRun() override;
    void playSound(SoundSignal signal) override;

    // Drawing what the sequence shows (mainwindow/draw.cpp): the one path by
    // which the lamps, the number, the letters and the centre banner change.
    void draw(const VisibleScoreboard &shown);
    void drawLamp(LightColor lamp);
    void drawCentreBanner(bool shown);
    // The session's end count and the clock, where they are asked for (mainwindow/sessioncorner.cpp).
    void drawSession(const VisibleScoreboard &shown);
    void placeSessionLabels();
    // A match's two clocks over the display while a match runs (mainwindow/matchview.cpp).
    void drawMatch(const VisibleScoreboard &shown);
    void placeMatchBoard();
    // The footer's command images for the set the sequence offers.
    void drawCommands();
    // Shows or takes away "STOP", laid out under the count as it stands.
    void drawEmergencyWord(bool shown);
    // A follower's count and lamps while it does not follow (mainwindow/followerview.cpp).
    void drawCutOff();

    TwipsGeometry m_twips;
    ScreenMetrics m_screen;
    bool m_unloaded = false;
    Sequence *m_sequence = nullptr;
    bool m_follower = false;
    QLabel *m_noConnection = nullptr; // only on a follower's screen
    QLabel *m_versionNote = nullptr;  // likewise, once a version was not known
    QString m_hall;                   // a follower's hall, as its note names it
    LeaderNote m_leaderNote = LeaderNote::None;
    bool m_leaderHeard = false; // a follower has shown a scoreboard of its leader
    QLabel *m_emergencyWord = nullptr;
    SoundSeries *m_series = nullptr;
    QLabel *m_endCount = nullptr;     // made when a session is first counted
    QLabel *m_clock = nullptr;
    MatchBoard *m_matchBoard = nullptr; // made when a match is first shown
    VisibleScoreboard::Match::Side m_onlySide = VisibleScoreboard::Match::Side::None;
};
