// Message boxes and file dialogs on screen.
#include "gui/widgets/WidgetDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

namespace {

// MessageIcon::None, and any value outside the switch, gives NoIcon.
QMessageBox::Icon ToQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Ok, and any value outside the switch, falls through to the single Ok button.
QMessageBox::StandardButtons ToQtButtons(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::Ok: break;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton ToQtButton(MessageAnswer answer)
{
    switch (answer) {
    case MessageAnswer::Cancel: return QMessageBox::Cancel;
    case MessageAnswer::Yes: return QMessageBox::Yes;
    case MessageAnswer::No: return QMessageBox::No;
    case MessageAnswer::Ok: break;
    }
    return QMessageBox::Ok;
}

// button is the value returned by exec(). Any value other than the four standard buttons takes the
// fallback chosen by EscapeAnswer.
MessageAnswer FromQtButton(int button, MessageAnswer fallback)
{
    switch (button) {
    case QMessageBox::Ok: return MessageAnswer::Ok;
    case QMessageBox::Cancel: return MessageAnswer::Cancel;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    default: return fallback;  // closed with Escape or the title bar
    }
}

// Escape and the close box answer Cancel when there is one, else No for questions, else OK.
MessageAnswer EscapeAnswer(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel: return MessageAnswer::Cancel;
    case MessageButtons::YesNo: return MessageAnswer::No;
    case MessageButtons::Ok: break;
    }
    return MessageAnswer::Ok;
}

// The buttons read Italian whatever language the system speaks: a text that says "Premere OK ... o
// ANNULLA" must find those words on the buttons.
void ItalianButtonTexts(QMessageBox& box)
{
    // box.button returns null for a button the box does not have, so only the buttons present are
    // relabelled.
    const std::pair<QMessageBox::StandardButton, const char*> texts[] = {
        {QMessageBox::Yes, "Sì"}, {QMessageBox::No, "No"}, {QMessageBox::Ok, "OK"}, {QMessageBox::Cancel, "Annulla"}};
    for (const auto& [button, text] : texts) {
        if (QAbstractButton* shown = box.button(button))
            shown->setText(QString::fromUtf8(text));
    }
}

// The on-screen implementation of Dialogs. Every call is modal and blocks until the user answers.
class WidgetDialogs final : public Dialogs {
public:
    MessageAnswer message(const MessageRequest& request) override
    {
        // An empty title becomes "KIVO". The active window, if there is one, parents the box so
        // that it is centred over it.
        QMessageBox box(ToQtIcon(request.icon), request.title.isEmpty() ? QStringLiteral("KIVO") : request.title,
                        request.text, ToQtButtons(request.buttons), QApplication::activeWindow());
        box.setDefaultButton(ToQtButton(request.defaultButton));
        ItalianButtonTexts(box);
        // Example: a YesNoCancel box closed without a standard button yields Cancel through
        // EscapeAnswer.
        return FromQtButton(box.exec(), EscapeAnswer(request.buttons));
    }

    QString saveFileName(const FileRequest& request) override
    {
        return runFileDialog(request, QFileDialog::AcceptSave);
    }

    QString openFileName(const FileRequest& request) override
    {
        return runFileDialog(request, QFileDialog::AcceptOpen);
    }

private:
    // The result is the first selected file, or an empty string when the dialog is cancelled or
    // nothing is selected. Callers can tell a cancel only by that empty string.
    static QString runFileDialog(const FileRequest& request, QFileDialog::AcceptMode mode)
    {
        QFileDialog dialog(QApplication::activeWindow(), request.title, request.proposal, request.filter);
        dialog.setAcceptMode(mode);
        // Qt's own dialog speaks the program's language; a desktop's dialog would speak the system's.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // A save accepts a name that does not exist yet; an open requires an existing file.
        dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // The suffix is added when the typed name has none, e.g. "report" with suffix "pdf" gives
        // "report.pdf".
        if (!request.defaultSuffix.isEmpty())
            dialog.setDefaultSuffix(request.defaultSuffix);
        // With confirmOverwrite false, Qt asks nothing about an existing file, which leaves the
        // caller free to ask its own question.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }
};

}  // namespace

// Each call creates a new instance, owned by the caller.
std::unique_ptr<Dialogs> MakeWidgetDialogs()
{
    return std::make_unique<WidgetDialogs>();
}

namespace {

// Drawn offscreen, a message box is seen by nobody and would wait for an answer for ever.
bool DrawsOffscreen()
{
    // Without a QGuiApplication instance (none, or only a QCoreApplication), the platform name
    // cannot be asked of Qt, so the environment variable is read instead.
    const QString platform = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                 ? QGuiApplication::platformName()
                                 : qEnvironmentVariable("QT_QPA_PLATFORM");
    // Prefix matching also catches a platform name followed by options, e.g. "offscreen:...".
    return platform.startsWith(QLatin1String("offscreen")) || platform.startsWith(QLatin1String("minimal"));
}

}  // namespace

std::unique_ptr<Dialogs> MakeDialogsForEnvironment()
{
    // Only the exact value "1" selects the unattended dialogs; any other value leaves the choice
    // to the platform test.
    if (qEnvironmentVariable("KIVO_UNATTENDED") == QStringLiteral("1") || DrawsOffscreen())
        return MakeUnattendedDialogs();
    return MakeWidgetDialogs();
}
