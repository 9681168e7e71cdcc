#pragma once
// FStorico, "Storico valutazioni": the decisions taken on the hits, filtered by operator, subject,
// decision and period, every row or only the current decision of each hit; the grid sorts by a
// header click and is saved as PDF or CSV in the order shown.

#include "data/HitDecisions.h"
#include "reports/ReportEngine.h"
#include "startup/AppContext.h"

#include <QString>
#include <functional>

#include <QWidget>

struct KivoError;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class FStorico : public QWidget {
    Q_OBJECT
public:
    explicit FStorico(AppContext& ctx, QWidget* parent = nullptr);

    // Window load: the operators of the register in the operator filter, then Lista; a database
    // error is reported.
    void Load();
    // Fills the grid with the decisions the filters let through; a wrong date is reported on its
    // field and leaves the grid as it was. Database errors rise as KivoError.
    bool Lista();
    // "Salva PDF" and "Salva CSV": the save dialog, then the file; failures are reported.
    void SavePdf();
    void SaveCsv();

    QComboBox* cbOperatore = nullptr;
    QLineEdit* txSoggetto = nullptr;
    QComboBox* cbValutazione = nullptr;
    QLineEdit* txDal = nullptr;
    QLineEdit* txAl = nullptr;
    QCheckBox* chkCorrenti = nullptr;
    QPushButton* CmCerca = nullptr;
    QTreeWidget* LVStorico = nullptr;
    QLabel* lbConteggio = nullptr;
    QPushButton* CmPDF = nullptr;
    QPushButton* CmCSV = nullptr;
    QPushButton* CmChiudi = nullptr;
    ReportEngine RM;

    AppContext& context() const { return ctx_; }

private:
    QWidget* buildFilters();
    QWidget* buildButtons();
    void fillOperators();
    void listAndReport();
    QString proposedFileName(const QString& extension) const;
    // The save dialog with the proposed name, then `write` on the chosen file; a failure is
    // reported under `title`, a cancelled dialog does nothing.
    void saveAs(const QString& extension, const QString& filter, const QString& title,
                const std::function<void(const QString&)>& write);
    void reportFailure(const KivoError& error, const QString& title);
    void closeWindow();

    AppContext& ctx_;
    // What the grid shows, printed and saved as it is even when the filters were changed since.
    DecisionFilter shownFilter_;
    QString shownOperator_;
};

// Shows the history window inside the main window (the open one when there is one) and loads it.
void ShowDecisionHistory(AppContext& ctx);
