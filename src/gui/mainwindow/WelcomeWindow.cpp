/*
 * Builds the welcome window as a white column: banner and logo pictures, the program title, the
 * edition and release labels, and the "Entra" button, whose click is re-emitted as entered(). The
 * edition and release labels start with placeholder text and are filled from ctx.app at the end of
 * the constructor, the only place the context is read.
 */
#include "gui/mainwindow/WelcomeWindow.h"

#include "gui/widgets/Icons.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The label has no parent until the layout takes it, which makes the window its owner.
QLabel* CentredLabel(const QString& name, const QString& text, qreal pointSize, bool bold)
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

QLabel* Picture(const QString& name, const QString& iconKey, QSize size)
{
    auto* picture = new QLabel;
    picture->setObjectName(name);
    picture->setAlignment(Qt::AlignCenter);
    // The icon is drawn at the asked size, not scaled afterwards.
    picture->setPixmap(KivoIcon(iconKey).pixmap(size));
    return picture;
}

}  // namespace

FINI::FINI(AppContext& ctx, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FINI"));
    setWindowTitle(QStringLiteral("Benvenuto"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, QColor(23, 54, 92));
    setPalette(white);
    QFont font = this->font();
    // The base font of the window; CentredLabel gives each label its own size, so only widgets
    // without one keep this.
    font.setPointSizeF(9);
    font.setBold(true);
    setFont(font);

    LVersionePgm = CentredLabel(QStringLiteral("LVersionePgm"), QStringLiteral(" "), 12, true);
    Nrel = CentredLabel(QStringLiteral("Nrel"), QStringLiteral("Release 0"), 9, true);
    Command1 = new QPushButton(KivoIcon(QStringLiteral("enter")), QStringLiteral("Entra"));
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setIconSize(QSize(28, 28));
    Command1->setMinimumSize(260, 48);
    connect(Command1, &QPushButton::clicked, this, &FINI::entered);
    // The only thing to do here: the window's focus is on "Entra", and Enter presses it.
    Command1->setAutoDefault(true);
    Command1->setDefault(true);
    // Focus given to the window goes on to the button, so Enter works as soon as the window is in
    // front.
    setFocusProxy(Command1);

    auto* layout = new QVBoxLayout(this);
    // Spare height is shared 2 to 3 with the stretch at the bottom, so the column sits a little
    // above the middle.
    layout->addStretch(2);
    layout->addWidget(Picture(QStringLiteral("Image2"), QStringLiteral("banner"), QSize(490, 90)));
    layout->addSpacing(24);
    layout->addWidget(Picture(QStringLiteral("Image1"), QStringLiteral("logo"), QSize(180, 192)));
    layout->addSpacing(24);
    layout->addWidget(CentredLabel(QStringLiteral("Versione"), QStringLiteral("KIVO Ricerca in Black List Ue/Usa"), 14.25, true));
    layout->addWidget(LVersionePgm);
    layout->addWidget(Nrel);
    layout->addSpacing(32);
    layout->addWidget(Command1, 0, Qt::AlignHCenter);
    layout->addStretch(3);

    // Window load: edition and release of this installation.
    LVersionePgm->setText(ctx.app.VersionText);
    Nrel->setText(ctx.app.ReleaseText);
}
