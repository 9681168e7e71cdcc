/*
 * Watches the focus events of registered line edits through one event filter. On each focus change
 * it recolours the field and runs the field's gain or loss step. On a gain it also schedules
 * selecting the whole text.
 */
#include "gui/widgets/FieldFocus.h"

#include "gui/widgets/InputChecks.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

// Selected once the click that gave the focus is over: the press itself places the cursor and would
// undo a selection made at once.
void SelectWholeTextSoon(QLineEdit* field)
{
    QTimer::singleShot(0, field, [field] { field->selectAll(); });
}

}  // namespace

FieldFocus::FieldFocus(AppContext& ctx, QObject* parent) : QObject(parent), ctx_(ctx) {}

void FieldFocus::watch(QLineEdit* field, Step onGain, Step onLoss)
{
    fields_.push_back(Watched{field, std::move(onGain), std::move(onLoss)});
    field->installEventFilter(this);
}

bool FieldFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return false;
    // Focus moving to or from another window is let through untouched. So is any focus change
    // caused while a step is running.
    if (static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason || inStep_)
        return false;
    for (const Watched& entry : fields_) {
        if (entry.field != watched)
            continue;
        const bool gain = event->type() == QEvent::FocusIn;
        const QColor text = QApplication::palette().color(QPalette::Text);
        // A field marked in error keeps its error colours, but its step still runs.
        if (!FieldInError(entry.field))
            SetFieldColours(entry.field, gain ? ctx_.app.FocusColour : ctx_.app.FieldColour, text);
        const Step& step = gain ? entry.onGain : entry.onLoss;
        if (step) {
            inStep_ = true;
            step(entry.field);
            inStep_ = false;
        }
        if (gain)
            SelectWholeTextSoon(entry.field);
    }
    // Events always go on to the field itself.
    return false;
}
