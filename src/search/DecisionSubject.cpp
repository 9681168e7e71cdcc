/*
 * Normalises a searched text, then collapses whitespace runs to single blanks and trims.
 */
#include "search/DecisionSubject.h"

#include "search/NameSearch.h"

QString DecisionSubject(const QString& text)
{
    return NormaliseSearchText(text).simplified();
}
