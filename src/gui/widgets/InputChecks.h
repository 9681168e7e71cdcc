#pragma once
// The checks on typed input (tax code, VAT number, free-form dates) and the one way a bad field is
// reported: red field, centred message titled "Errore", focus back in the focus colour.

#include "data/TypedInput.h"
#include "startup/AppContext.h"

#include <QString>

class QLineEdit;
class QWidget;

// Turns the field red with white text, shows the centred message, then gives the field the focus
// back. The field stays red, with or without the focus, until the user edits it: then it takes the
// focus colour again.
void ShowFieldError(AppContext& ctx, QWidget* field, const QString& message);

// Whether the field is red from ShowFieldError and not edited since: focus changes keep its colour.
bool FieldInError(const QWidget* field);

// Trims the field in place; empty text and any eleven characters pass, anything else is reported
// "Partita Iva errata".
void CheckVatNumber(AppContext& ctx, QLineEdit* field);

// The tax code field's lost-focus step: empty text passes, otherwise the trimmed text is checked and
// a wrong code is reported "Codice Fiscale errato".
void CheckTaxCodeField(AppContext& ctx, QLineEdit* field);

// The normalised date, also written into the field; empty text after reporting "Data non valida".
QString CheckDate(AppContext& ctx, QLineEdit* field, TwoDigitYears years = TwoDigitYears::Pivot);

// Background colours of a field: base (background) and text.
void SetFieldColours(QWidget* field, const QColor& background, const QColor& text);
