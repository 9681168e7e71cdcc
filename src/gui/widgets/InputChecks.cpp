/*
 * Checks typed input and reports a bad field in one way: red field, centred "Errore" message,
 * focus given back. The red state is kept in a dynamic property so that FieldInError can tell it
 * from ordinary focus colouring. On a QLineEdit, a one-shot handler on its first edit clears that
 * property and restores the colours. The check functions trim or normalise the text in place and
 * call ShowFieldError when it fails.
 */
#include "gui/widgets/InputChecks.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>

#include <memory>

void SetFieldColours(QWidget* field, const QColor& background, const QColor& text)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Text, text);
    field->setPalette(palette);
}

namespace {

constexpr char kInErrorProperty[] = "kivoFieldInError";

// Red until the user's first edit, which gives the field back the focus colour (it has the focus).
void MarkInError(AppContext& ctx, QWidget* field)
{
    SetFieldColours(field, QColor(255, 0, 0), QColor(255, 255, 255));
    // A repeated error repaints the field red but adds no second edit handler, because the
    // property is already set.
    if (FieldInError(field))
        return;
    field->setProperty(kInErrorProperty, true);
    auto* edit = qobject_cast<QLineEdit*>(field);
    // Only a QLineEdit gets the handler that clears the flag; any other widget keeps the property
    // set.
    if (!edit)
        return;
    // The connection is held in a shared_ptr copied into the lambda, so the lambda can disconnect
    // itself after the first edit. ctx is captured by reference and must outlive the field.
    auto firstEdit = std::make_shared<QMetaObject::Connection>();
    *firstEdit = QObject::connect(edit, &QLineEdit::textEdited, edit, [&ctx, edit, firstEdit] {
        QObject::disconnect(*firstEdit);
        edit->setProperty(kInErrorProperty, false);
        SetFieldColours(edit, edit->hasFocus() ? ctx.app.FocusColour : ctx.app.FieldColour,
                        QApplication::palette().color(QPalette::Text));
    });
}

}  // namespace

bool FieldInError(const QWidget* field)
{
    return field->property(kInErrorProperty).toBool();
}

void ShowFieldError(AppContext& ctx, QWidget* field, const QString& message)
{
    if (field) {
        MarkInError(ctx, field);
        field->setFocus();
    }
    MessageRequest request;
    request.text = CentreErrorMessage(message);
    request.title = QStringLiteral("Errore");
    ctx.dialogs->message(request);
    // The modal message box takes the focus while it is open; this gives it back to the field
    // after the box closes.
    if (field)
        field->setFocus();
}

void CheckVatNumber(AppContext& ctx, QLineEdit* field)
{
    // The normal colours are reset first, so a field left red by an earlier error clears once its
    // value passes.
    SetFieldColours(field, ctx.app.FieldColour, QApplication::palette().color(QPalette::Text));
    field->setText(field->text().trimmed());
    const int length = field->text().size();
    // The length is counted after trimming: "  12345678901 " becomes 11 characters and passes.
    if (length == 0 || length == 11)
        return;
    ShowFieldError(ctx, field, QStringLiteral("Partita Iva errata"));
}

void CheckTaxCodeField(AppContext& ctx, QLineEdit* field)
{
    // The empty test comes before trimming, so text of only spaces is trimmed to empty and still
    // passed to CheckTaxCode.
    if (field->text().isEmpty())
        return;
    field->setText(field->text().trimmed());
    if (CheckTaxCode(field->text()) != 0)
        ShowFieldError(ctx, field, QStringLiteral("Codice Fiscale errato"));
}

QString CheckDate(AppContext& ctx, QLineEdit* field, TwoDigitYears years)
{
    QString normalised;
    // On failure the field keeps the text as typed, and the caller gets an empty string.
    if (NormaliseTypedDate(field->text(), &normalised, years) == TypedDate::Valid) {
        field->setText(normalised);
        return normalised;
    }
    ShowFieldError(ctx, field, QStringLiteral("Data non valida"));
    return {};
}
