// The attachment of each record: the outcome report, printed into the record's own folder.
#include "massa/MassDocumentsState.h"

#include "platform/BatchCommand.h"
#include "platform/DoubleQuote.h"
#include "platform/KivoError.h"
#include "reports/ReportEngine.h"
#include "reports/ReportSetup.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString AttachmentFolder(const MassDocumentState& s, const MassRecord& record)
{
    const QString& root = s.ctx.sibling.attachmentsRoot;  // ends with its own separator
    const MassOperator& op = s.op;
    switch (op.source) {
    case MassSource::ZARVA:
        return root + QStringLiteral("OP") + op.code + u'A' + (op.intermediario ? record.folderType.trimmed() : QString()) +
               record.folderCode.trimmed();
    case MassSource::MOVIK:
        return root + QStringLiteral("OP") + op.code.trimmed() + QStringLiteral("/A") + record.folderCode.trimmed();
    case MassSource::Excel:
        break;
    }
    return s.options.attachmentFolder;
}

// Quotes would end the name early for the programs that list these files; slashes would make
// folders of it.
QString AttachmentFileName(const QString& recordName)
{
    QString name = recordName;
    for (QChar& c : name) {
        if (c == u'\'' || c == u'"')
            c = u'`';
        else if (c == u'/' || c == u'\\')
            c = u' ';
    }
    return name.trimmed();
}

}  // namespace

QString AttachmentPathOf(const MassDocumentState& s, const MassRecord& record)
{
    const QString folder = AttachmentFolder(s, record);
    // An empty root or folder would put the attachments wherever the program was started from.
    if (QDir::isRelativePath(folder))
        throw KivoError(ErrorNumber::PathNotFound, QStringLiteral("Cartella degli allegati non valida: \"") + folder + u'"',
                        QStringLiteral("AttachmentPath"));
    if (!QFileInfo(folder).isDir())
        RunBatchCommand(s.ctx.programDir, QStringLiteral("MD ") + DoubleQuote(folder));
    const QString separator = folder.endsWith(u'/') ? QString() : QStringLiteral("/");
    return folder + separator + QStringLiteral("VERIFICA_") + AttachmentFileName(record.name) + QStringLiteral(".PDF");
}

void PrintAttachment(const MassDocumentState& s, const QString& path, const MassRecord& record)
{
    const MassOperator& op = s.op;
    OutcomeReportValues values;
    values.pcf = op.vatNumber;
    values.prag = op.businessName.trimmed() + QStringLiteral(" /  ") + op.reportLocality.trimmed() + QStringLiteral(" (") +
                  op.reportProvince + u')';
    values.pidric = s.ctx.search.RunId.left(10);  // the verification date
    values.pnome = record.name;
    values.runId = s.ctx.search.RunId;
    ReportEngine engine;
    SetUpOutcomeReport(engine, s.ctx, values);
    engine.SaveAsPdf(path);  // written aside and renamed when complete
}
