#pragma once
// FZARVA, the mass verification window: the source (ZARVA, MOVIK or a spreadsheet), the operators,
// the documents and the verification date; bCOPIA starts the run, which the window follows with its
// progress bar and can stop with "Interrompi". Modal; it closes itself when a run has gone through.

#include "startup/AppContext.h"

#include <QDialog>

class FieldFocus;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
struct MassaRequest;

class FZARVA : public QDialog {
    Q_OBJECT
public:
    FZARVA(AppContext& ctx, QWidget* parent = nullptr);

    // The events of the window, as the controls call them.
    void OZarva_Click();
    void OMovik_Click();
    void LVOL_DblClick();
    void SEL_Click();
    void DESEL_Click();
    void Ctutti_Click();
    void rfbase_Click();
    void pdfRiepilogo_Click();
    void bCOPIA_Click();

    bool running() const { return running_; }

    // The icon key of a list row: "OK", "MENO" or empty.
    static QString RowKey(const QTreeWidgetItem* row);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildControls();
    QWidget* buildSourceRow();
    QWidget* buildListRow();
    QWidget* buildSpreadsheetRow();
    QWidget* buildOptionsRow();
    QWidget* buildProgressRow();
    QWidget* buildButtonRow();
    void load();
    void ListaOL();
    void chooseSibling(bool zarva);
    void setRowKey(QTreeWidgetItem* row, const QString& key);
    void showCaptionWeight(QCheckBox* box);
    void clearSpreadsheet();
    void showSpreadsheetPreview(const QString& path);
    // The run: the request from the controls, the window locked while it goes on.
    bool buildRequest(MassaRequest& request);
    void lockForRun(bool locked);

    AppContext& ctx_;
    FieldFocus* focus_ = nullptr;
    bool siZ = false;
    bool siM = false;
    bool siX = false;
    bool running_ = false;
    bool stopRequested_ = false;
    QString spreadsheetPath_;  // the full path behind tfbase
    // The sibling source in use when a spreadsheet was chosen: a cancelled file dialog, which clears
    // the file name, gives it back, so the run uses the source the window shows.
    bool siblingZ_ = false;
    bool siblingM_ = false;

    QLabel* Label1 = nullptr;
    QLabel* LaSIG = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* LaSIG1 = nullptr;
    QRadioButton* OZarva = nullptr;
    QRadioButton* OMovik = nullptr;
    QPushButton* Ctutti = nullptr;
    QLabel* Label2 = nullptr;
    QTreeWidget* LVOL = nullptr;
    QMenu* MnuTD = nullptr;
    QLabel* Label6 = nullptr;
    QToolButton* rfbase = nullptr;
    QLineEdit* tfbase = nullptr;
    QLabel* LaFoglio = nullptr;  // what a spreadsheet run will read
    QCheckBox* CopiaANA = nullptr;
    QCheckBox* pdfSchede = nullptr;
    QCheckBox* pdfRiepilogo = nullptr;
    QGroupBox* FPag = nullptr;
    QRadioButton* S100 = nullptr;
    QRadioButton* S200 = nullptr;
    QRadioButton* S350 = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* DataReg = nullptr;
    QLabel* Label4 = nullptr;
    QProgressBar* PBar1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* PERC = nullptr;
    QPushButton* bCOPIA = nullptr;
    QPushButton* bInterrompi = nullptr;
    QPushButton* bAnnulla = nullptr;

    friend class FZARVAProgress;
};

// The captions of bCOPIA for the two kinds of source.
extern const char* const kConfirmOperatorsCaption;
extern const char* const kConfirmSpreadsheetCaption;
