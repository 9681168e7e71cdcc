/*
 * A modal dialog for a mass verification, whose names come either from the operator list of a
 * sibling program, ZARVA or MOVIK, or from a spreadsheet file. load() checks both sibling
 * connections: with both, the user picks one with the option buttons; with one, its list is filled
 * at once. siZ, siM and siX say which source is current: choosing a sibling clears the
 * spreadsheet, and choosing a file saves the sibling flags in siblingZ_ and siblingM_ and clears
 * siZ and siM. Each row of LVOL carries an "OK" or "MENO" key in a data role, with a matching
 * icon. While running_ is set the dialog refuses to close.
 */
#include "gui/massverify/FZARVA.h"

#include "gui/widgets/FieldFocus.h"
#include "gui/widgets/GridModule.h"
#include "gui/widgets/InputChecks.h"
#include "gui/widgets/ScreenFit.h"
#include "massa/MassaSources.h"
#include "platform/KivoError.h"
#include "siblings/ConnectionFiles.h"
#include "spreadsheet/SpreadsheetNames.h"
#include "spreadsheet/SpreadsheetPreview.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QFileInfo>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

// The caption of bCOPIA tells which source a confirmation will verify; clearSpreadsheet and
// rfbase_Click switch between these two.
const char* const kConfirmOperatorsCaption = "Conferma VERIFICA per gli operatori selezionati";
const char* const kConfirmSpreadsheetCaption = "Conferma VERIFICA di ogni nominativo del foglio EXCEL";

namespace {

// The data role, in column 0, that holds a row's "OK" or "MENO" key; RowKey reads it back.
constexpr int kKeyRole = Qt::UserRole + 1;

// ILTAB: "OK" a green tick, "MENO" a red bar, drawn once.
QIcon ListIcon(const QString& key)
{
    // Static, so each icon is drawn on the first call only and then shared by every row.
    static const QIcon ok = [] {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0x2e, 0x9d, 0x48), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({{3, 8.5}, {6.5, 12}, {13, 4}}));
        return QIcon(pixmap);
    }();
    static const QIcon meno = [] {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xc0, 0x30, 0x30));
        painter.drawRoundedRect(QRectF(3, 7, 10, 2.5), 1, 1);
        return QIcon(pixmap);
    }();
    if (key == QLatin1String("OK"))
        return ok;
    if (key == QLatin1String("MENO"))
        return meno;
    // Any other key gives a null icon: the row shows none.
    return {};
}

}  // namespace

FZARVA::FZARVA(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("FZARVA"));
    setWindowTitle(QStringLiteral("Verifica di MASSA  Anagrafiche dell'operatore"));
    setModal(true);
    buildControls();
    load();
}

QString FZARVA::RowKey(const QTreeWidgetItem* row)
{
    // A null row gives an empty key, which is neither "OK" nor "MENO".
    return row ? row->data(0, kKeyRole).toString() : QString();
}

void FZARVA::load()
{
    // The design size, 12495 x 9630 twips, at 15 twips a pixel.
    FitToScreen(this, QSize(833, 642));
    DataReg->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    siZ = SiblingConnection(ctx_, Sibling::ZARVA);
    siM = SiblingConnection(ctx_, Sibling::MOVIK);
    // With both siblings the option buttons appear and nothing is listed until one is chosen; with
    // only one, LaSIG1 names it and its list comes at once; with neither, no branch runs.
    if (siZ && siM) {
        OZarva->show();
        OMovik->show();
        Label5->show();
        LaSIG->hide();
    } else if (siZ || siM) {
        LaSIG->show();
        LaSIG1->show();
        LaSIG1->setText(siZ ? QStringLiteral("ZARVA") : QStringLiteral("MOVIK"));
        ListaOL();
    }
    pdfRiepilogo->setChecked(true);
    // The handler is called directly so that the caption weight, FPag and S100 follow the box just
    // checked.
    pdfRiepilogo_Click();
}

void FZARVA::ListaOL()
{
    // FillGrid reads CurrentSql from the context, so it is set first; siZ false means the MOVIK
    // list.
    ctx_.grid.CurrentSql = OperatorListSql(siZ ? MassSource::ZARVA : MassSource::MOVIK);
    try {
        FillGrid(ctx_, LVOL);
    } catch (const KivoError& error) {
        ctx_.dialogs->inform(QStringLiteral("Errore ") + QString::number(error.number) + u' ' + error.description,
                             windowTitle(), MessageIcon::Critical);
    }
}

void FZARVA::OZarva_Click()
{
    chooseSibling(true);
}

void FZARVA::OMovik_Click()
{
    chooseSibling(false);
}

void FZARVA::chooseSibling(bool zarva)
{
    const QString name = zarva ? QStringLiteral("ZARVA") : QStringLiteral("MOVIK");
    // The connection is checked again on every click, not taken from load's result.
    const bool available = SiblingConnection(ctx_, zarva ? Sibling::ZARVA : Sibling::MOVIK);
    // When the sibling is not available both flags end false, and the spreadsheet, if any, is left
    // as it is because of the early return.
    siZ = zarva && available;
    siM = !zarva && available;
    QRadioButton* chosen = zarva ? OZarva : OMovik;
    QRadioButton* other = zarva ? OMovik : OZarva;
    if (!available) {
        ctx_.dialogs->inform(QStringLiteral("Il programma ") + name +
                                 QStringLiteral(" non è aggiornato alla versione collegata con KIVO. Aggiornare ") + name +
                                 QStringLiteral(" e riprovare"),
                             QStringLiteral("Collegamento a ") + name, MessageIcon::Information);
        return;
    }
    // The style paints an option button over its parent's background, whatever its palette says:
    // the colour shows only as a style sheet background.
    QPalette highlighted = chosen->palette();
    highlighted.setColor(QPalette::Window, ctx_.app.FocusColour);
    chosen->setPalette(highlighted);
    chosen->setStyleSheet(QStringLiteral("QRadioButton { background-color: %1; }").arg(ctx_.app.FocusColour.name()));
    other->setPalette(QPalette());
    other->setStyleSheet(QString());
    // A sibling chosen after a spreadsheet wins: the file name goes, so the two sources never mix.
    clearSpreadsheet();
    ListaOL();
}

void FZARVA::setRowKey(QTreeWidgetItem* row, const QString& key)
{
    row->setData(0, kKeyRole, key);
    row->setIcon(0, ListIcon(key));
}

void FZARVA::LVOL_DblClick()
{
    QTreeWidgetItem* row = LVOL->currentItem();
    if (!row)
        return;
    // A toggle: "OK" becomes "MENO", and "MENO" or a row with no key becomes "OK".
    setRowKey(row, RowKey(row) == QLatin1String("OK") ? QStringLiteral("MENO") : QStringLiteral("OK"));
}

void FZARVA::SEL_Click()
{
    if (QTreeWidgetItem* row = LVOL->currentItem())
        setRowKey(row, QStringLiteral("OK"));
}

void FZARVA::DESEL_Click()
{
    if (QTreeWidgetItem* row = LVOL->currentItem())
        setRowKey(row, QStringLiteral("MENO"));
}

void FZARVA::Ctutti_Click()
{
    // The caption holds the state: with "Seleziona TUTTI gli operatori" every row becomes "OK" and
    // the caption turns to "DeSeleziona TUTTI", which does not start with "Sel", so the next click
    // makes every row "MENO".
    const bool selectAll = Ctutti->text().startsWith(QLatin1String("Sel"));
    for (int i = 0; i < LVOL->topLevelItemCount(); ++i)
        setRowKey(LVOL->topLevelItem(i), selectAll ? QStringLiteral("OK") : QStringLiteral("MENO"));
    Ctutti->setText(selectAll ? QStringLiteral("DeSeleziona TUTTI") : QStringLiteral("Seleziona TUTTI gli operatori"));
}

void FZARVA::rfbase_Click()
{
    const QString path = ctx_.dialogs->openFileName(
        {QStringLiteral("Indica il foglio excel da elaborare"), QString(), kSpreadsheetFileFilter, QString()});
    // An empty or blank file name is taken as a cancel.
    if (QFileInfo(path).fileName().trimmed().isEmpty()) {
        // Cancelled: no file any more, and the sibling shown is the source again.
        if (siX) {
            siZ = siblingZ_;
            siM = siblingM_;
        }
        clearSpreadsheet();
        tfbase->setText(QString());
        return;
    }
    // Saved only on the first switch to a spreadsheet: a second file chosen over the first must
    // not overwrite the saved flags with the cleared ones.
    if (!siX) {
        siblingZ_ = siZ;
        siblingM_ = siM;
    }
    tfbase->setText(QFileInfo(path).fileName().trimmed());
    spreadsheetPath_ = path;
    bCOPIA->setText(QString::fromLatin1(kConfirmSpreadsheetCaption));
    siX = true;
    siZ = false;
    siM = false;
    showSpreadsheetPreview(path);
}

void FZARVA::showSpreadsheetPreview(const QString& path)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const SpreadsheetNames names = ReadSpreadsheetNames(path);
    // The wait cursor covers only the reading; a file that cannot be read comes back in
    // names.error.
    QGuiApplication::restoreOverrideCursor();
    const bool readable = names.error.isEmpty();
    LaFoglio->setText(readable ? SpreadsheetPreviewText(QFileInfo(path).fileName(), names) : names.error);
    // The error text goes in dark red, the preview in black, on the dialog's own background.
    SetFieldColours(LaFoglio, palette().color(QPalette::Window), readable ? Qt::black : Qt::darkRed);
    LaFoglio->show();
}

void FZARVA::clearSpreadsheet()
{
    // siZ and siM are left as they are; rfbase_Click and chooseSibling set them.
    tfbase->setText(QStringLiteral(" "));
    spreadsheetPath_.clear();
    LaFoglio->clear();
    LaFoglio->hide();
    siX = false;
    bCOPIA->setText(QString::fromLatin1(kConfirmOperatorsCaption));
}

void FZARVA::showCaptionWeight(QCheckBox* box)
{
    QFont font = box->font();
    font.setBold(box->isChecked());
    box->setFont(font);
}

void FZARVA::pdfRiepilogo_Click()
{
    showCaptionWeight(pdfRiepilogo);
    FPag->setVisible(pdfRiepilogo->isChecked());
    // Checking the summary also checks S100; unchecking it leaves S100 as it was.
    if (pdfRiepilogo->isChecked())
        S100->setChecked(true);
}

void FZARVA::closeEvent(QCloseEvent* event)
{
    // Pending events run during a record: the window must not go while the run uses it.
    if (running_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void FZARVA::reject()
{
    // Escape and the close button both end here or in closeEvent, so both are ignored while a run
    // is going.
    if (!running_)
        QDialog::reject();
}
