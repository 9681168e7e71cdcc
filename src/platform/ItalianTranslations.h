#pragma once
// Qt's own texts (file dialogs, standard buttons, context menus of fields) in Italian whatever the
// system language: the program is Italian throughout.

class QCoreApplication;

// Installs Qt's Italian catalogue from Qt's translations folder; false when it is not installed.
bool InstallItalianQtTranslations(QCoreApplication& app);
