#pragma once
// A decision belongs to the operator of its search. Recording one for a hit of a search made without
// an operator is refused (RecordDecision), and the outcome window says why before the dialog opens.

#include <QString>

// Why such a decision is refused, in words for the user: nobody could say later on whose behalf it
// was taken.
QString MissingOperatorProblem();
