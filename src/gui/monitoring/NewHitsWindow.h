#pragma once
// FNuovi, "Nuovi riscontri": the hits that re-screenings after a list change found new and nobody
// decided yet, one row each, sortable by a header click and filtered by operator. Enter or a double
// click opens the hit's detail, F2 or "Valuta..." the decision dialog; a decided hit leaves the list.

#include "data/HitDecisions.h"
#include "data/NewHitsList.h"
#include "startup/AppContext.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QComboBox;
class QDialog;
class QLabel;
class QPushButton;
class QTreeWidget;

// What the window asks of the outcome feature, handed over by the program (no feature includes
// another).
struct NewHitsActions {
    // Shows the detail window of the request just made, with the operator's text; returns it.
    std::function<QWidget*(AppContext&, const QString& operatorText)> showDetail;
    // Opens the decision dialog over `parent` with the proposal; `recorded` runs with the decision
    // as stored.
    std::function<QDialog*(AppContext&, const HitDecision& proposal, QWidget* parent,
                           std::function<void(const HitDecision&)> recorded)>
        decide;
};

class FNuovi : public QWidget {
    Q_OBJECT
public:
    FNuovi(AppContext& ctx, NewHitsActions actions, QWidget* parent = nullptr);

    // Window load: the operators that have new hits in the filter, then Lista.
    void Load();
    // Fills the grid with the undecided new hits of the operator chosen. Database errors rise as KivoError.
    void Lista();
    // Requests the selected hit's detail and shows it; a failed request is told.
    void OpenSelectedDetail();
    // Opens the decision dialog on the selected hit; null when no row is selected or one is open.
    QDialog* DecideSelected();

    AppContext& context() const { return ctx_; }

    QComboBox* cbOperatore = nullptr;
    QTreeWidget* LVNuovi = nullptr;
    QLabel* lbConteggio = nullptr;
    QPushButton* CmDettaglio = nullptr;
    QPushButton* CmValuta = nullptr;
    QPushButton* CmChiudi = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildFilter();
    QWidget* buildButtons();
    void fillOperators(const std::vector<NewHitRow>& rows);
    void showRows();
    void showCount();
    const NewHitRow* selectedRow() const;
    QString operatorText(const QString& code) const;
    void removeDecided(const HitDecision& decision);
    void takeOverSearchFor(const NewHitRow& row);
    void giveBackSearchWhenClosed(QWidget* detail);
    void listAndReport();
    void closeWindow();

    AppContext& ctx_;
    NewHitsActions actions_;
    std::vector<NewHitRow> rows_;  // what the grid shows; each item holds its index here
    QPointer<QDialog> dialog_;
    // The detail window shown for a new hit, and the search it took over from the outcome window.
    QPointer<QWidget> detail_;
    SearchRun searchBefore_;
};

// Shows the window inside the main window (the open one when there is one) and loads it; a
// database error is told.
void ShowNewHitsWindow(AppContext& ctx, NewHitsActions actions);
