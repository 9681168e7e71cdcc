#pragma once
// The windows the main window opens without knowing them: the program hands them over (src/app),
// so that no window feature includes another. Each part is set by the program; the main window
// calls them as its menus, toolbar and navigation ask.

#include "startup/AppContext.h"

#include <QString>
#include <functional>

class QDialog;
class QWidget;

// The operator register as the main window drives it: its toolbar's "Aggiungi" and "Elimina" and a
// fresh list after an import.
struct OperatorRegisterWindow {
    QWidget* window = nullptr;
    std::function<void()> list;    // Lista; throws KivoError
    std::function<void()> add;     // Aggiungi
    std::function<void()> remove;  // Elimina; throws KivoError
};

struct MainWindowParts {
    // A new register; `exitRequested` ends the program (its own "Esci").
    std::function<OperatorRegisterWindow(AppContext&, std::function<void()> exitRequested)> operatorRegister;
    // The mass verification dialog over `parent`.
    std::function<QDialog*(AppContext&, QWidget* parent)> massVerification;
    // The decision history window.
    std::function<void(AppContext&)> decisionHistory;
    // The window of the new hits found by re-screenings, not yet decided.
    std::function<void(AppContext&)> newHits;
    // The outcome window of the run just made, with the searched text.
    std::function<void(AppContext&, const QString& searchedText)> outcome;
};
