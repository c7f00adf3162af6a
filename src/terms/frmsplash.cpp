// SPDX-License-Identifier: GPL-3.0-or-later
// Creation of the terms-of-use window: its frame, its controls and the five
// paragraphs of the conditions.
#include "frmsplash.h"

#include "mainwindow/toolkit/vbcolor.h"
#include "multilinetextbox.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr quint32 White = 0xFFFFFF;

void setBackground(QWidget *widget, quint32 bgr)
{
    // Filled with the role the widget fills with: Button for a check box.
    QPalette pal = widget->palette();
    pal.setColor(widget->backgroundRole(), fromBgr(bgr));
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

QFont face(const QString &family, bool bold)
{
    QFont font(family);
    font.setBold(bold);
    return font;
}

} // namespace

FrmSplash::FrmSplash(const TwipsGeometry &twips)
    : QWidget(nullptr)
    , m_twips(twips)
{
    buildWindow();
    buildControls();
    buildParagraphs();
    // Stacked front to back in this order.
    for (QWidget *control : std::initializer_list<QWidget *>{
             Check1, Text1, CmdAceptar, Label5, Label4, Label3, Label2, Label1})
        control->lower();
    onLoad();
}

FrmSplash::~FrmSplash() = default;

void FrmSplash::buildWindow()
{
    // A resizable frame with a title bar and the close box; no minimise button,
    // so the window that holds up the scoreboard cannot vanish from sight.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Condiciones de uso"));
    setBackground(this, White);
    m_twips.place(this, 0, 0, 8475, 5925);
}

void FrmSplash::buildControls()
{
    // Made in keyboard order (the button, the text, the box), which is the
    // focus chain. While the button is disabled it is passed over, so the text
    // box has the focus when the window opens.
    CmdAceptar = new QPushButton(QStringLiteral("Cerrar ventana"), this);
    CmdAceptar->setFont(face(QStringLiteral("MS Sans Serif"), false));
    m_twips.setFontPoints(CmdAceptar, 8.25F);
    m_twips.place(CmdAceptar, 5850, 5400, 1875, 435);
    CmdAceptar->setEnabled(false);

    Text1 = new MultiLineTextBox(this);
    Text1->setFont(face(QStringLiteral("MS Sans Serif"), false));
    m_twips.setFontPoints(Text1, 9.75F);
    m_twips.place(Text1, 150, 180, 8145, 5205);

    Check1 = new QCheckBox(QStringLiteral("He leído y acepto las condiciones de uso."), this);
    Check1->setFont(face(QStringLiteral("MS Sans Serif"), true));
    m_twips.setFontPoints(Check1, 8.25F);
    setBackground(Check1, White);
    m_twips.place(Check1, 180, 5520, 5055, 345);

    connect(Check1, &QCheckBox::clicked, this, &FrmSplash::onCheck1Click);
    connect(CmdAceptar, &QPushButton::clicked, this, &FrmSplash::onCmdAceptarClick);
}

void FrmSplash::buildParagraphs()
{
    Label5 = makeParagraph(
        QStringLiteral("VELSKORA no ofrece soporte técnico alguno del software de marcador. "
                       "No se atenderán peticiones de modificación del software. Sin embargo, "
                       "se aceptan sugerencias para futuras versiones. Envíe sus sugerencias "
                       "al correo electrónico sugerencias@velskora.example."),
        3600, 3660, 1455);
    Label4 = makeParagraph(
        QStringLiteral("Aunque ha sido probado con éxito en otras resoluciones, está optimizado "
                       "para una resolución de 1024 x 768."),
        2880, 3780, 1455);
    Label3 = makeParagraph(
        QStringLiteral("Este software es gratuito y se distribuye como \"adware\", por lo que "
                       "muestra publicidad mientras se está ejecutando."),
        3120, 960, 1455);
    Label2 = makeParagraph(
        QStringLiteral("VELSKORA no se hace responsable de los daños y perjuicios directos o "
                       "indirectos de cualquier índole que puedan derivarse del uso de este "
                       "software así como de su continuidad o de las modificaciones que en él "
                       "se produzcan. El usuario exonera a VELSKORA de cualquier "
                       "responsabilidad en relación con la fiabilidad, utilidad o falsa "
                       "expectativa que el software pudiera producirle."),
        3690, 2340, 2925);
    Label1 = makeParagraph(
        QStringLiteral("Este programa ha sido diseñado exclusivamente como una ayuda para el "
                       "entrenamiento en lugares cerrados."),
        3570, 0, 945);
}

QLabel *FrmSplash::makeParagraph(const QString &caption, float left, float top, float height)
{
    // The labels only hold the texts the load composes; they are never shown.
    auto *label = new QLabel(caption, this);
    label->setFont(face(QStringLiteral("Arial"), false));
    m_twips.setFontPoints(label, 12);
    setBackground(label, White);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_twips.place(label, left, top, 4695, height);
    label->hide();
    return label;
}
