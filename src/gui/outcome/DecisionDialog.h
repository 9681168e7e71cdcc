#pragma once
// The small dialog in which the user decides on one hit: "Da verificare", "Falso positivo" or
// "Corrispondenza confermata", and why. "Conferma" records the decision at once, so that closing
// the outcome window afterwards cannot lose it; a missing reason or a database failure is said and
// the dialog stays open with what was typed.

#include "data/HitDecisions.h"
#include "startup/AppContext.h"

#include <QDialog>

class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class DecisionDialog : public QDialog {
    Q_OBJECT
public:
    // `proposal` names the hit and the decision and reason the dialog opens with, and the search
    // run the decision is recorded under.
    DecisionDialog(AppContext& ctx, const HitDecision& proposal, QWidget* parent = nullptr);

    QString chosenDecision() const;

    QRadioButton* ToVerify = nullptr;
    QRadioButton* FalsePositive = nullptr;
    QRadioButton* ConfirmedMatch = nullptr;
    QPlainTextEdit* Reason = nullptr;
    QLabel* ReasonCount = nullptr;
    QPushButton* Confirm = nullptr;
    QPushButton* Cancel = nullptr;

    // "Annulla", Esc and the close box: a reason typed and not saved is thrown away only when the
    // user says so.
    void reject() override;

signals:
    // The decision as stored, after "Conferma".
    void decisionRecorded(const HitDecision& decision);

private:
    QWidget* buildChoices();
    void keepReasonWithinLimit();
    void confirm();

    AppContext& ctx_;
    HitDecision proposal_;
    QButtonGroup* choices_ = nullptr;
};
