/*
 * Builds the two shorthand requests and routes them through message(), which each concrete Dialogs
 * subclass answers.
 */
#include "platform/Dialogs.h"

void Dialogs::inform(const QString& text, const QString& title, MessageIcon icon)
{
    message({text, title, icon, MessageButtons::Ok, MessageAnswer::Ok});
}

bool Dialogs::ask(const QString& text, const QString& title)
{
    return message({text, title, MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::No}) ==
           MessageAnswer::Yes;
}
