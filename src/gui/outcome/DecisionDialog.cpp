/*
 * Records a decision on one hit: the dialog shows the listed name, three choices and a reason
 * limited to kMaxReasonLength characters. It starts from a proposal, whose decision preselects a
 * choice and whose reason fills the text. Confirming checks the choice and reason with
 * DecisionProblem, stores them through RecordDecision, and emits decisionRecorded with the stored
 * decision before closing. Cancelling with an edited reason asks first. The dialog deletes itself
 * when closed.
 */
#include "gui/outcome/DecisionDialog.h"

#include "platform/KivoError.h"
#include "platform/LoginName.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("Valutazione");

// For example, listed name N, list L and id 7 give "N  (L, Id 7)".
QString HitText(const HitDecision& proposal)
{
    return proposal.listedName + QStringLiteral("  (") + proposal.hit.list + QStringLiteral(", Id ") +
           proposal.hit.listId + u')';
}

}  // namespace

DecisionDialog::DecisionDialog(AppContext& ctx, const HitDecision& proposal, QWidget* parent)
    : QDialog(parent), ctx_(ctx), proposal_(proposal)
{
    setObjectName(QStringLiteral("DecisionDialog"));
    setWindowTitle(kTitle);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* hit = new QLabel(HitText(proposal), this);
    hit->setObjectName(QStringLiteral("Nominativo"));
    Reason = new QPlainTextEdit(proposal.reason, this);
    Reason->setObjectName(QStringLiteral("Motivo"));
    // Tab moves focus to the next control instead of inserting a tab character in the reason.
    Reason->setTabChangesFocus(true);
    ReasonCount = new QLabel(this);
    ReasonCount->setObjectName(QStringLiteral("CaratteriMotivo"));
    connect(Reason, &QPlainTextEdit::textChanged, this, [this] { keepReasonWithinLimit(); });
    // Called once directly so the counter shows from the start and an over-long proposal reason is
    // cut to the limit.
    keepReasonWithinLimit();

    Confirm = new QPushButton(QStringLiteral("Conferma"), this);
    Confirm->setObjectName(QStringLiteral("Conferma"));
    Confirm->setDefault(true);
    Cancel = new QPushButton(QStringLiteral("Annulla"), this);
    Cancel->setObjectName(QStringLiteral("Annulla"));
    connect(Confirm, &QPushButton::clicked, this, [this] { confirm(); });
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Return writes a new line in the reason; Ctrl+Return confirms from anywhere.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this] { confirm(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Confirm);
    buttons->addWidget(Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hit);
    layout->addWidget(buildChoices());
    auto* reasonLabel =
        new QLabel(QStringLiteral("&Motivo (obbligatorio per falso positivo e corrispondenza confermata):"), this);
    reasonLabel->setBuddy(Reason);
    layout->addWidget(reasonLabel);
    layout->addWidget(Reason, 1);
    layout->addWidget(ReasonCount, 0, Qt::AlignRight);
    layout->addLayout(buttons);
    resize(520, 340);
}

QWidget* DecisionDialog::buildChoices()
{
    auto* frame = new QGroupBox(QStringLiteral("Valutazione"), this);
    ToVerify = new QRadioButton(QStringLiteral("&Da verificare"), frame);
    FalsePositive = new QRadioButton(QStringLiteral("&Falso positivo"), frame);
    ConfirmedMatch = new QRadioButton(QStringLiteral("&Corrispondenza confermata"), frame);
    choices_ = new QButtonGroup(this);
    auto* layout = new QVBoxLayout(frame);
    // Button id i stands for DecisionTexts().at(i), so ToVerify, FalsePositive and ConfirmedMatch
    // take ids 0, 1 and 2, and chosenDecision maps the checked id back through the same list. The
    // choice whose text equals the proposal's decision starts checked. An unmatched or empty
    // decision falls back to ToVerify, so one choice is always checked.
    const QStringList texts = DecisionTexts();
    int id = 0;
    for (QRadioButton* choice : {ToVerify, FalsePositive, ConfirmedMatch}) {
        choice->setObjectName(texts.at(id));
        choices_->addButton(choice, id);
        choice->setChecked(texts.at(id) == proposal_.decision);
        layout->addWidget(choice);
        ++id;
    }
    if (!choices_->checkedButton())
        ToVerify->setChecked(true);
    return frame;
}

QString DecisionDialog::chosenDecision() const
{
    // value() returns an empty text for an id outside the list, such as -1 when nothing is
    // checked.
    return DecisionTexts().value(choices_->checkedId());
}

void DecisionDialog::keepReasonWithinLimit()
{
    const QString text = Reason->toPlainText();
    // The signal blocker stops setPlainText from firing textChanged and re-entering this method.
    // For example, pasting L+5 characters with a limit of L keeps the first L, moves the cursor to
    // the end, and the counter reads "L / L".
    if (text.size() > kMaxReasonLength) {
        // Pasted or typed beyond the limit: what does not fit is dropped, and the user sees it.
        QSignalBlocker block(Reason);
        Reason->setPlainText(text.left(kMaxReasonLength));
        Reason->moveCursor(QTextCursor::End);
    }
    ReasonCount->setText(QStringLiteral("%1 / %2").arg(Reason->toPlainText().size()).arg(kMaxReasonLength));
}

// Both Escape and Annulla arrive here. The reason counts as typed only if it differs from the
// proposal's after trimming, so added blanks alone close without asking. Answering no returns
// focus to the reason and keeps the dialog open.
void DecisionDialog::reject()
{
    const bool typed = Reason->toPlainText().trimmed() != proposal_.reason.trimmed();
    if (typed && !ctx_.dialogs->ask(QStringLiteral("Il motivo scritto non è stato salvato.\nChiudere senza salvare la "
                                                   "valutazione?"),
                                    kTitle)) {
        Reason->setFocus();
        return;
    }
    QDialog::reject();
}

void DecisionDialog::confirm()
{
    // Starting from a copy of the proposal keeps the hit's fields; only the decision, reason and
    // user are replaced.
    HitDecision decision = proposal_;
    decision.decision = chosenDecision();
    decision.reason = Reason->toPlainText();
    decision.user = LoginName();
    // When a problem is found, the dialog stays open with the reason as written.
    const QString problem = DecisionProblem(decision.decision, decision.reason);
    if (!problem.isEmpty()) {
        ctx_.dialogs->message({problem, kTitle, MessageIcon::Warning});
        Reason->setFocus();
        return;
    }
    try {
        // The returned value is the decision as stored, and it is what decisionRecorded carries.
        // On failure the dialog stays open, so nothing typed is lost.
        decision = RecordDecision(ctx_.app.Connection, decision);
    } catch (const KivoError& error) {
        ctx_.dialogs->message({QStringLiteral("La valutazione non è stata salvata.\nErrore ") +
                                   QString::number(error.number) + u' ' + error.description,
                               kTitle, MessageIcon::Critical});
        return;
    }
    // The signal goes out before accept() closes the dialog.
    emit decisionRecorded(decision);
    accept();
}
