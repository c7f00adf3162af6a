// SPDX-License-Identifier: GPL-3.0-or-later
// Creation of the main window and the helpers its build steps share.
#include "frmtimer.h"

#include "mainwindow/toolkit/beattimer.h"
#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/imagecontrol.h"
#include "mainwindow/toolkit/vbcolor.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// The faces the window was designed with, served by metric-compatible fonts.
void substituteFonts()
{
    static const bool done = [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace

frmTimer::frmTimer(const ScreenMetrics &screen, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint)
    , m_twips(screen.twipsPerPixelX, screen.twipsPerPixelY, screen.devicePixelRatio)
    , m_screen(screen)
    , m_sequence(new Sequence(*this, this))
{
    substituteFonts();
    buildWindow();
    buildPanel();
    buildFooter();
    buildDisplay();
    buildKeyboard();
    connectEvents();
    onLoad();
}

frmTimer::~frmTimer()
{
    // Windows this one owns (the operator console) watch its panel and read its
    // state: they go first, while the scoreboard is still whole, not among the
    // children Qt deletes after this destructor, when the panel hides on its way out.
    const auto owned = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : owned) {
        if (child->isWindow())
            delete child;
    }
}

void frmTimer::buildWindow()
{
    setWindowTitle(QStringLiteral("DUVARIZE"));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/watch.ico")));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, fromBgr(0x000000));
    setPalette(pal);
    m_twips.place(this, 0, 0, 16020, 10215);

    // Front to back; each new frame goes behind the ones made before it.
    FraDatos = new FrameControl(this);
    FraDatos->setBackground(fromBgr(0xFFFFFF));
    m_twips.place(FraDatos, 3240, 4050, 9825, 1845);
    FraDatos->hide();

    FraPie = new FrameControl(this);
    FraPie->setBackground(fromBgr(0xFFFFFF));
    m_twips.place(FraPie, -30, 9060, 16065, 1185);
    FraPie->lower();

    Timer1 = new BeatTimer(this);

    FraPrincipal = new FrameControl(this);
    FraPrincipal->setBackground(fromBgr(0x000000));
    m_twips.place(FraPrincipal, 30, 0, 15915, 9195);
    FraPrincipal->lower();
}

QLabel *frmTimer::makeLabel(QWidget *parent, const QString &caption, const QString &face,
                            float points, bool bold)
{
    auto *label = new QLabel(caption, parent);
    setTextStyle(label, face, points, bold);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

void frmTimer::setTextStyle(QWidget *widget, const QString &face, float points, bool bold)
{
    QFont font(face);
    font.setBold(bold);
    widget->setFont(font);
    m_twips.setFontPoints(widget, points);
    // A text keeps pointer input from the frame behind it.
    widget->setAttribute(Qt::WA_NoMousePropagation);
    widget->lower();
}

ImageControl *frmTimer::makeImage(QWidget *parent, const QString &picture, bool stretched,
                                  const QString &tip)
{
    // The hand pointer marks every clickable image; its hot spot is the fingertip.
    static const QCursor hand(QPixmap(QStringLiteral(":/pictures/hand.png")), 12, 1);
    auto *image = new ImageControl(parent);
    image->setPicture(QPixmap(picture));
    image->setStretch(stretched);
    image->setToolTip(tip);
    image->setCursor(hand);
    image->lower();
    return image;
}

void frmTimer::onBeat()
{
    onTimer1Tick();
    // The new second goes to the screen now, on its beat, rather than when the
    // event loop comes to the repaint it queued behind whatever else waits.
    // A widget the tick showed (a lamp, a banner) asks for its repaint through
    // a posted event of its own; taken first, it joins this repaint instead of
    // reaching the screen a pass of the event loop later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
}

void frmTimer::connectEvents()
{
    connect(Timer1, &BeatTimer::tick, this, &frmTimer::onBeat);
    // The command images act through the one command entry, as keys and the
    // console do.
    const std::pair<ImageControl *, Command> commandImages[] = {
        {CmdStart, Command::Start},   {CmdPause, Command::Pause},     {CmdStop, Command::Finish},
        {CmdAvance, Command::Next},   {CmdRecoger, Command::PickUp}, {Imgcerrar, Command::Quit},
    };
    for (const auto &[image, command] : commandImages)
        connect(image, &ImageControl::clicked, this, [this, command = command] { perform(command); });
    connect(CmdConfig, &ImageControl::clicked, this, &frmTimer::onCogClick);
    connect(Imgcerrardatos, &ImageControl::clicked, this, &frmTimer::onImgcerrardatosClick);
    connect(OptCalentamiento, &QRadioButton::clicked, this, &frmTimer::onOptCalentamientoClick);
    connect(FraPrincipal, &FrameControl::mouseMoved, this, &frmTimer::onFraPrincipalMouseMove);
    connect(ImgBanner, &ImageControl::mouseMoved, this, &frmTimer::onImgBannerMouseMove);
    connect(FraPie, &FrameControl::mouseMoved, this, &frmTimer::onFraPieMouseMove);
    // The panel's boxes and options are the sequence's settings, at every change.
    for (QLineEdit *box : {TxtPrep, TxtSegundos, TxtAviso})
        connect(box, &QLineEdit::textChanged, this, &frmTimer::panelEdited);
    for (QRadioButton *option : {OptCalentamiento, OptSinTurnos, OptTurnoCD, OptTurnoAb})
        connect(option, &QRadioButton::toggled, this, &frmTimer::panelEdited);
    panelEdited();
    // What the sequence shows and offers reaches the controls at once.
    connect(m_sequence, &Sequence::shownChanged, this, &frmTimer::draw);
    connect(m_sequence, &Sequence::offeredChanged, this, &frmTimer::drawCommands);
    connect(m_sequence, &Sequence::phaseLabelled, Lblfase,
            [this](qint16 phase) { Lblfase->setText(QString::number(phase)); });
}

void frmTimer::closeEvent(QCloseEvent *event)
{
    // However the window goes (close image or the window manager), it is unloaded.
    m_unloaded = true;
    Timer1->setEnabled(false);
    m_sequence->halt();
    event->accept();
}
