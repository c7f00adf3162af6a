// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowfixture.h"

#include "mainwindow/toolkit/beattimer.h"
#include "mainwindow/toolkit/imagecontrol.h"
#include "mainwindow/toolkit/shapecontrol.h"
#include "terms/frmsplash.h"

#include <QLabel>
#include <QLineEdit>

// Loads a scoreboard window for a test and boils down what it displays to short strings.
// Construction notes how the load left Timer1 and then switches it off, so time steps come from
// tick() and ticks(). The readers ask the widgets afresh at each call, and screen() joins several
// of them into one line. heard() instead keeps its place in the recorded sounds from call to call.
WindowFixture::WindowFixture(int width, int height, float twipsPerPixel)
    : WindowFixture(ScreenMetrics::ofPixels(width, height, twipsPerPixel))
{
}

// The answer set here replaces an earlier one, so a test with its own answer installs it after
// making the fixture.
WindowFixture::WindowFixture(const ScreenMetrics &screen)
    : window(std::make_unique<frmTimer>(screen))
{
    // Showing the scoreboard opens the terms of use over it; close them at once
    // so they keep no input from the test. Terms tests answer them their own way.
    FrmSplash::setAnswerForTests([](FrmSplash &terms) { terms.close(); });
    // The tests give the ticks themselves: a real tick arriving in the middle
    // of a long test function (or of a slow run under valgrind) would step the
    // sequence behind the test's back.
    timerEnabledAtLoad = window->Timer1->isEnabled();
    timerIntervalAtLoad = window->Timer1->interval();
    // Must follow both reads, or timerEnabledAtLoad would be false whatever the load did.
    window->Timer1->setEnabled(false);
}

QString WindowFixture::lamps() const
{
    QStringList lit;
    // isHidden() tells a lamp's own state even when the scoreboard itself was never shown;
    // isVisible() would then be false for all lamps.
    if (!window->Shprojo->isHidden())
        lit << QStringLiteral("red");
    if (!window->Shpamarillo->isHidden())
        lit << QStringLiteral("yellow");
    if (!window->Shpverde->isHidden())
        lit << QStringLiteral("green");
    return lit.join(u'+');
}

QString WindowFixture::number() const
{
    return window->LblNumeros->text();
}

LightColor WindowFixture::numberColor() const
{
    const QColor c = window->LblNumeros->palette().color(QPalette::WindowText);
    // Red goes in the low byte: pure yellow (255, 255, 0) becomes 0x00FFFF.
    return LightColor(quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16);
}

QString WindowFixture::letters() const
{
    return window->LblLetra1->text() + window->LblLetra2->text();
}

QStringList WindowFixture::commands() const
{
    QStringList shown;
    const std::pair<const char *, ImageControl *> all[] = {
        {"Start", window->CmdStart},   {"Pause", window->CmdPause}, {"Next", window->CmdAvance},
        {"PickUp", window->CmdRecoger}, {"Finish", window->CmdStop},
    };
    for (const auto &[name, image] : all) {
        if (!image->isHidden())
            shown << QString::fromLatin1(name);
    }
    return shown;
}

QString WindowFixture::screen() const
{
    const LightColor c = numberColor();
    const QString colour = c == Red      ? QStringLiteral("red")
                           : c == Yellow ? QStringLiteral("yellow")
                           : c == Green  ? QStringLiteral("green")
                                         : QStringLiteral("other");
    // A null label counts as no emergency word.
    const QLabel *stop = window->emergencyWord();
    const bool stopped = stop && !stop->isHidden();
    return QStringLiteral("%1 [%2] %3 %4%5")
        .arg(lamps(), number(), colour, letters(), stopped ? QStringLiteral(" STOP") : QString());
}

QString WindowFixture::phaseLabel() const
{
    return window->Lblfase->text();
}

void WindowFixture::configure(const QString &prep, const QString &shoot, const QString &warn)
{
    setTimes(prep, shoot, warn);
    window->sequence().ApplySettings();
}

void WindowFixture::ticks(int count)
{
    for (int i = 0; i < count; ++i)
        tick();
}

void WindowFixture::setTimes(const QString &prep, const QString &shoot, const QString &warn)
{
    window->TxtPrep->setText(prep);
    window->TxtSegundos->setText(shoot);
    window->TxtAviso->setText(warn);
}

QString WindowFixture::heard()
{
    QStringList out;
    const QList<RecordingSound::Play> &plays = sound.plays();
    // Starts after the plays already reported. If the last call came at 1000 ms, plays at 1000 and
    // 1500 give offsets 0 and 500.
    for (qsizetype i = m_heardCount; i < plays.size(); ++i) {
        QString name = plays[i].name;
        name.chop(4); // ".wav"
        out << QStringLiteral("%1@%2").arg(name).arg(plays[i].atMs - m_heardFrom);
    }
    // Both marks move even when nothing new was played.
    m_heardCount = plays.size();
    m_heardFrom = sound.nowMs();
    return out.join(u' ');
}
