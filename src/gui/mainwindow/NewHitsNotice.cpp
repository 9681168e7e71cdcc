/*
 * A frame that stays hidden until check() reads the database for subjects with undecided new hits.
 * NewHitsNoticeText turns them into the message: an empty message hides the frame, any other goes
 * through showText, which fills the bold label, sets the background colour and shows the frame. A
 * KivoError while reading goes into the same frame as a failure, with its number and description,
 * and the open button is hidden. The open button hides the frame before emitting openRequested;
 * the dismiss button only hides it, and a later check() can show it again.
 */
#include "gui/mainwindow/NewHitsNotice.h"

#include "data/NewHitsList.h"
#include "data/ScreenedSubjects.h"
#include "gui/widgets/Icons.h"
#include "platform/KivoError.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

NewHitsNotice::NewHitsNotice(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("AvvisoNuoviRiscontri"));
    setFrameShape(QFrame::StyledPanel);
    // Without this the Window colour that showText puts in the palette would not paint the frame's
    // background.
    setAutoFillBackground(true);
    auto* icon = new QLabel(this);
    icon->setPixmap(KivoIcon(QStringLiteral("newhits")).pixmap(22, 22));
    text = new QLabel(this);
    text->setObjectName(QStringLiteral("TestoAvviso"));
    text->setWordWrap(true);
    QFont bold = text->font();
    bold.setBold(true);
    text->setFont(bold);
    open = new QPushButton(QStringLiteral("&Vedi i nuovi riscontri"), this);
    open->setObjectName(QStringLiteral("ApriNuoviRiscontri"));
    dismiss = new QToolButton(this);
    dismiss->setObjectName(QStringLiteral("NascondiAvviso"));
    dismiss->setIcon(KivoIcon(QStringLiteral("close")));
    dismiss->setToolTip(QStringLiteral("Nascondi l'avviso (il menù Funzioni, \"Nuovi riscontri\", apre l'elenco)"));
    dismiss->setAutoRaise(true);
    connect(open, &QPushButton::clicked, this, [this] {
        // Hidden first, so the notice is already gone when the receiver of openRequested opens the
        // list.
        hide();
        emit openRequested();
    });
    connect(dismiss, &QToolButton::clicked, this, &QWidget::hide);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 4, 4);
    layout->addWidget(icon);
    layout->addWidget(text, 1);
    layout->addWidget(open);
    layout->addWidget(dismiss);
    // Starts hidden: only check() can show it.
    hide();
}

void NewHitsNotice::check(const Database& db)
{
    try {
        const QString message = NewHitsNoticeText(SubjectsWithNewHits(db));
        if (message.isEmpty()) {
            hide();
            return;
        }
        showText(message, false);
    } catch (const KivoError& error) {
        showText(QStringLiteral("Non è stato possibile controllare se ci sono nuovi riscontri: errore num. %1 %2")
                     .arg(error.number)
                     .arg(error.description),
                 true);
    }
}

void NewHitsNotice::showText(const QString& message, bool failure)
{
    text->setText(message);
    // Hidden on a failure, since there is no list to open; the next successful check shows it
    // again.
    open->setVisible(!failure);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, failure ? QColor(0xf6, 0xd5, 0xd0) : QColor(0xff, 0xf1, 0xc4));
    colours.setColor(QPalette::WindowText, QColor(0x1d, 0x1d, 0x1d));
    setPalette(colours);
    show();
}
