// File names and the dialogs that choose where the documents go.
#include "massa/MassDocuments.h"
#include "platform/FileNameText.h"

#include "platform/Dialogs.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kPdfFilter = QStringLiteral("PDF Files (*.PDF)");

QString SaveTitle(const QString& tipo)
{
    // The misspelt "riepilgoo" is what the users know from the dialog's title bar.
    return tipo == QLatin1String("S") ? QStringLiteral("Indica dove salvare il listato di riepilgoo (SCHEDE)")
                                      : QStringLiteral("Indica dove salvare il listato di riepilgoo (RIEPILOGO)");
}

QString DateDigits(const QString& date)
{
    const QDate day = QDate::fromString(date.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!day.isValid())
        return {};
    return QString::number(day.year()) + QString::number(day.month()) + QString::number(day.day());
}

}  // namespace

QString ProposedDocumentName(const QString& operatorName, const QString& date, MassDocumentKind kind)
{
    const QString infix = kind == MassDocumentKind::Sheets ? QStringLiteral("_KIVO-SCHEDE_") : QStringLiteral("_KIVO-RIEP_");
    return FileNameText(operatorName.left(10)).trimmed() + infix + DateDigits(date) + QStringLiteral(".pdf");
}

QString SaveDoc(Dialogs& dialogs, const QString& nome, const QString& tipo)
{
    for (;;) {
        // The dialog itself must not ask about an existing file: the question below is the one asked.
        const QString path = dialogs.saveFileName({SaveTitle(tipo), nome, kPdfFilter, QStringLiteral("pdf"), false});
        if (path.isEmpty())
            return {};
        if (!QFileInfo::exists(path))
            return path;
        const MessageAnswer answer = dialogs.message(
            {QStringLiteral(" Il file ") + path + QStringLiteral(" esiste già.  Vuoi sostituire il file esistente?"),
             QStringLiteral("Salva Documento PDF"), MessageIcon::Information, MessageButtons::YesNo, MessageAnswer::No});
        if (answer == MessageAnswer::Yes) {
            QFile::remove(path);
            return path;
        }
    }
}

QString RicPosAlle(Dialogs& dialogs)
{
    const QString chosen = dialogs.saveFileName({QStringLiteral("Indica dove salvare il documento PDF per ogni nome cercato"),
                                                 QStringLiteral("SELEZIONA LA DIRECTORY DI SALVATAGGIO"),
                                                 QStringLiteral("PDF Files (*.pdf)"), {}, false});
    if (chosen.isEmpty())
        return {};
    // Only the folder of the name typed or proposed counts.
    QString folder = QFileInfo(chosen).absolutePath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}
