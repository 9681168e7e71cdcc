/*
 * Supplies the fixed message shown to the user when a decision for a search made without an
 * operator is refused.
 */
#include "data/DecisionOperator.h"

QString MissingOperatorProblem()
{
    return QStringLiteral("La ricerca è stata eseguita senza un operatore: la valutazione non si può attribuire e non "
                          "viene salvata.\nSelezionare (o registrare) l'operatore nell'elenco operatori e ripetere la "
                          "ricerca.");
}
