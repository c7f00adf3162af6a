// SPDX-License-Identifier: GPL-3.0-or-later
// What the terms-of-use window does: its load, the acceptance box, the close
// button, and its showing over the scoreboard.
#include "frmsplash.h"

#include "multilinetextbox.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

const QString CrLf = QStringLiteral("\r\n");

std::function<void(FrmSplash &)> &answerForTests()
{
    static std::function<void(FrmSplash &)> answer;
    return answer;
}

} // namespace

void FrmSplash::onLoad()
{
    Text1->setText(Label1->text() + CrLf + CrLf);
    Text1->setText(Text1->text() + Label2->text() + CrLf + CrLf);
    Text1->setText(Text1->text() + Label3->text() + CrLf + CrLf);
    Text1->setText(Text1->text() + Label4->text() + CrLf + CrLf);
    Text1->setText(Text1->text() + Label5->text() + CrLf + CrLf);
}

void FrmSplash::onCheck1Click()
{
    if (Check1->checkState() == Qt::Checked)
        CmdAceptar->setEnabled(true);
}

void FrmSplash::onCmdAceptarClick()
{
    close();
}

void FrmSplash::showModal(const QScreen *screen)
{
    if (screen)
        centreOn(*screen);
    setWindowModality(Qt::ApplicationModal);
    show();
    // Asked for in so many words: a window manager that maps it while it is
    // still settling the full-screen scoreboard may leave it underneath and
    // unfocused, where nobody can reach it and the modality blocks the rest.
    raise();
    activateWindow();
    keepAskingForActivation();
    if (answerForTests())
        answerForTests()(*this);
}

void FrmSplash::keepAskingForActivation()
{
    // The first request may be answered before the window manager has done
    // with the scoreboard's own activation, which then wins: ask again until
    // this window is the active one. Once it is, nothing more is asked.
    auto *retry = new QTimer(this);
    retry->setInterval(ActivationRetryMs);
    connect(retry, &QTimer::timeout, this, [this, retry, tries = 0]() mutable {
        if (isActiveWindow() || ++tries > ActivationTries) {
            retry->deleteLater();
            return;
        }
        raise();
        activateWindow();
    });
    retry->start();
}

void FrmSplash::centreOn(const QScreen &screen)
{
    const QRectF area = screen.geometry();
    const QPointF centre = m_twips.fromWidgetPixels(area.center());
    m_twips.setLeft(this, float(centre.x()) - m_twips.width(this) / 2);
    m_twips.setTop(this, float(centre.y()) - m_twips.height(this) / 2);
}

void FrmSplash::setAnswerForTests(std::function<void(FrmSplash &)> answer)
{
    answerForTests() = std::move(answer);
}
