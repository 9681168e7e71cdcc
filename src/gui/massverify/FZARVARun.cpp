// The run as the window starts and follows it: the request from the controls, the progress
// controls refreshed once per record, the window locked against a second start or closing.

#include "gui/massverify/FZARVA.h"

#include "gui/widgets/InputChecks.h"
#include "massa/MassaRun.h"
#include "platform/KivoError.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

// Passes the run's progress to the window's controls. As a friend of FZARVA it writes the private
// controls and the stop flag directly.
class FZARVAProgress final : public MassaProgress {
public:
    explicit FZARVAProgress(FZARVA& window) : w_(window) {}

    void operatorStarted(const QString& orag) override
    {
        w_.Label4->setText(QStringLiteral("In elaborazione: ") + orag);
    }

    void recordsCounted(int total) override
    {
        w_.Label4->show();
        w_.PERC->show();
        w_.PERC->setText(QStringLiteral("0"));
        // A source without records still gets a bar that reads empty, never a busy indicator.
        w_.PBar1->setRange(0, total > 0 ? total : 1);
        w_.PBar1->setValue(0);
    }

    void recordStarted(int done, int total) override
    {
        w_.PBar1->setValue(done);
        // PERC reads done/total, for example 3/10 while the fourth of ten records starts.
        w_.PERC->setText(QString::number(done) + u'/' + QString::number(total));
        // Once per record: the controls repaint and "Interrompi" can be pressed.
        QCoreApplication::processEvents();
    }

    bool stopRequested() override { return w_.stopRequested_; }

private:
    FZARVA& w_;
};

// The order is: date check, trim, request, then lock, run and unlock. A KivoError only shows a
// message; outcome then keeps its default value, and the window is accepted only if
// outcome.closesWindow() says so.
void FZARVA::bCOPIA_Click()
{
    if (running_)
        return;
    if (CheckDate(ctx_, DataReg).isEmpty())
        return;
    // Trimming turns the initial single space into an empty text, so buildRequest falls back to
    // the operator list.
    tfbase->setText(tfbase->text().trimmed());
    MassaRequest request;
    if (!buildRequest(request))
        return;
    PBar1->show();
    lockForRun(true);
    FZARVAProgress progress(*this);
    MassaOutcome outcome;
    try {
        outcome = RunMassVerification(ctx_, request, progress);
    } catch (const KivoError& error) {
        ctx_.dialogs->inform(QStringLiteral("Errore ") + QString::number(error.number) + u' ' + error.description,
                             windowTitle(), MessageIcon::Critical);
    }
    lockForRun(false);
    if (outcome.closesWindow())
        accept();
}

bool FZARVA::buildRequest(MassaRequest& request)
{
    request.dataReg = DataReg->text();
    request.attachments = CopiaANA->isChecked();
    request.sheets = pdfSchede->isChecked();
    request.summary = pdfRiepilogo->isChecked();
    request.namesPerPage = S350->isChecked() ? 350 : S200->isChecked() ? 232 : 105;
    // Any non-empty path field selects the spreadsheet, whatever the source buttons and the list
    // rows show.
    if (!tfbase->text().isEmpty()) {
        request.source = MassSource::Excel;
        request.spreadsheetPath = spreadsheetPath_;
        return true;
    }
    if (!siZ && !siM) {
        ctx_.dialogs->inform(QStringLiteral("Indicare il file Excel da elaborare: nessun programma origine disponibile"),
                             QStringLiteral("Nessun operatore selezionato"), MessageIcon::Information);
        return false;
    }
    // ZARVA is used whenever siZ is set, even when siM is set too. Only rows whose key is "OK" are
    // sent. No such row gives an empty operator list and still returns true.
    request.source = siZ ? MassSource::ZARVA : MassSource::MOVIK;
    // Cells: 0 the icon, 1 the code, 3 ZARVA's "Tp".
    for (int i = 0; i < LVOL->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = LVOL->topLevelItem(i);
        if (RowKey(row) == QLatin1String("OK"))
            request.operators.push_back({row->text(1), siZ ? row->text(3) : QString()});
    }
    return true;
}

// One call both locks and unlocks. stopRequested_ is reset each time, so a stop pressed in one run
// never carries into the next. While locked, bAnnulla is disabled as well, and bInterrompi is the
// only button shown enabled.
void FZARVA::lockForRun(bool locked)
{
    running_ = locked;
    stopRequested_ = false;
    QWidget* const controls[] = {bCOPIA, bAnnulla, rfbase, OZarva, OMovik, Ctutti, LVOL, CopiaANA,
                                 pdfSchede, pdfRiepilogo, S100, S200, S350, DataReg};
    for (QWidget* control : controls)
        control->setEnabled(!locked);
    bInterrompi->setVisible(locked);
}
