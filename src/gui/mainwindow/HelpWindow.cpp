/*
 * Finds the first help page and shows it in a QTextBrowser inside a top-level window owned by the
 * caller. Back, forward and home actions sit on its toolbar. An owner gets at most one such
 * window, found again by its object name.
 */
#include "gui/mainwindow/HelpWindow.h"

#include "gui/widgets/Icons.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

QString HelpIndexPath(const AppContext& ctx)
{
    // The suffix is compared in lower case, so .HTM also counts. An empty or non-HTML help file
    // falls back to help/index.html.
    const QString suffix = QFileInfo(ctx.helpFile).suffix().toLower();
    if (!ctx.helpFile.isEmpty() && (suffix == QLatin1String("html") || suffix == QLatin1String("htm")))
        return ctx.helpFile;
    return ctx.programPath(QStringLiteral("help/index.html"));
}

void OpenHelp(AppContext& ctx, QWidget* owner)
{
    const QString index = HelpIndexPath(ctx);
    if (!QFileInfo::exists(index)) {
        ctx.dialogs->inform(QStringLiteral("Guida in linea non trovata:\n") + index, QStringLiteral("Help"), MessageIcon::Warning);
        return;
    }
    // Only direct children named GuidaInLinea are found. The window deletes itself on close, so a
    // closed one is built anew.
    if (auto* open = owner->findChild<QWidget*>(QStringLiteral("GuidaInLinea"), Qt::FindDirectChildrenOnly)) {
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    auto* window = new QWidget(owner, Qt::Window);
    window->setObjectName(QStringLiteral("GuidaInLinea"));
    window->setWindowTitle(QStringLiteral("KIVO - Guida In Linea"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* browser = new QTextBrowser;
    browser->setObjectName(QStringLiteral("HelpBrowser"));
    // Outside links go to the system browser, while local pages stay in this browser.
    browser->setOpenExternalLinks(true);
    browser->setSource(QUrl::fromLocalFile(index));
    auto* bar = new QToolBar;
    bar->addAction(QStringLiteral("Indietro"), browser, &QTextBrowser::backward);
    bar->addAction(QStringLiteral("Avanti"), browser, &QTextBrowser::forward);
    bar->addAction(KivoIcon(QStringLiteral("k15")), QStringLiteral("Sommario"), browser, &QTextBrowser::home);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(browser);
    // An owner of 1280 x 1000 gives 900 x 760; an owner of 500 x 400 gives 640 x 480.
    window->resize(owner->size().boundedTo(QSize(900, 760)).expandedTo(QSize(640, 480)));
    window->show();
}
