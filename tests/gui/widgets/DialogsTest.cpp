// The dialog interface: unattended answers on standard error, and the on-screen boxes built as asked.
#include "gui/widgets/WidgetDialogs.h"
#include "platform/ItalianTranslations.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QDialogButtonBox>
#include <QLabel>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Runs `action` with standard error sent to a temporary file and returns what was written.
QByteArray CaptureStderr(const std::function<void()>& action)
{
    // The temporary directory is removed only when it goes out of scope at the return, so the
    // captured file can still be read back below.
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("stderr")).toLocal8Bit();
    // Flushing before the redirect sends text already buffered to the real standard error, so it
    // does not leak into the capture.
    std::fflush(stderr);
    // Keep a duplicate of the original descriptor so standard error can be put back once `action`
    // has run.
    const int saved = dup(fileno(stderr));
    FILE* target = std::fopen(path.constData(), "w");
    // Point the standard error descriptor at the file, so stdio writes and direct descriptor
    // writes both land there.
    dup2(fileno(target), fileno(stderr));
    action();
    // Flush again so everything `action` buffered reaches the file before the descriptor is
    // switched back.
    std::fflush(stderr);
    // Restore the original standard error, then close the spare duplicate so each call leaves no
    // descriptor open.
    dup2(saved, fileno(stderr));
    close(saved);
    std::fclose(target);
    FILE* in = std::fopen(path.constData(), "r");
    QByteArray text;
    char buffer[512];
    size_t n = 0;
    // Read in 512-byte chunks until fread returns 0, appending exactly the n bytes each read
    // delivered.
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        text.append(buffer, static_cast<qsizetype>(n));
    std::fclose(in);
    return text;
}

TEST(UnattendedDialogs, WriteOneLineAndTakeTheDefault)
{
    auto dialogs = MakeUnattendedDialogs();
    // Starts as Ok so the check below proves the call itself returned the requested default, No.
    MessageAnswer answer = MessageAnswer::Ok;
    const QByteArray written = CaptureStderr([&] {
        answer = dialogs->message({QStringLiteral("Eliminare l'operatore?\nRiga due"), QStringLiteral("Attenzione"),
                                   MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::No});
    });
    EXPECT_EQ(answer, MessageAnswer::No);
    // The record is "KIVO: title | text" on one line; the newline inside the text is written as
    // the two characters backslash and n.
    EXPECT_EQ(written, QByteArray("KIVO: Attenzione | Eliminare l'operatore?\\nRiga due\n"));
}

TEST(UnattendedDialogs, EmptyTitleIsTheProgramsNameAndShorthandsFollowTheirDefaults)
{
    auto dialogs = MakeUnattendedDialogs();
    // Starts true so EXPECT_FALSE proves that ask returned false rather than leaving the variable
    // untouched.
    bool yes = true;
    const QByteArray written = CaptureStderr([&] {
        dialogs->inform(QString::fromUtf8("è fatto"));
        yes = dialogs->ask(QStringLiteral("Procedo?"));
    });
    EXPECT_FALSE(yes);  // questions default to No
    EXPECT_EQ(written, QString::fromUtf8("KIVO: KIVO | è fatto\nKIVO: KIVO | Procedo?\n").toUtf8());
    // Even with a suggested name the unattended save request answers with an empty name, as does
    // the open request below.
    EXPECT_TRUE(dialogs->saveFileName({QStringLiteral("Salva"), QStringLiteral("a.pdf"), {}, {}}).isEmpty());
    EXPECT_TRUE(dialogs->openFileName({QStringLiteral("Apri"), {}, {}, {}}).isEmpty());
}

// Set by the caller, or implied by drawing offscreen (these tests run offscreen): on screen a box
// would block; unattended it returns the default at once.
TEST(UnattendedDialogs, ChosenByTheEnvironmentOrTheOffscreenPlatform)
{
    // Both the value "1" and an empty value must give unattended dialogs; the empty case relies on
    // the offscreen platform.
    for (const char* unattended : {"1", ""}) {
        qputenv("KIVO_UNATTENDED", unattended);
        auto dialogs = MakeDialogsForEnvironment();
        // The variable is removed right after the factory call, so the message below runs with it
        // gone and reflects the choice made at construction.
        qunsetenv("KIVO_UNATTENDED");
        MessageAnswer answer = MessageAnswer::Ok;
        const QByteArray written = CaptureStderr([&] {
            // The empty title becomes the program name in the written line, and the Cancel default
            // comes back as the answer.
            answer = dialogs->message({QStringLiteral("x"), {}, MessageIcon::None, MessageButtons::OkCancel,
                                       MessageAnswer::Cancel});
        });
        EXPECT_EQ(answer, MessageAnswer::Cancel) << unattended;
        EXPECT_EQ(written, QByteArray("KIVO: KIVO | x\n")) << unattended;
    }
}

// A text with line breaks stays one line on standard error; no other control character gets through.
TEST(UnattendedDialogs, EveryMessageIsOneLine)
{
    auto dialogs = MakeUnattendedDialogs();
    const QByteArray written = CaptureStderr([&] {
        dialogs->inform(QStringLiteral("prima\r\nKIVO: falso\rsecondo\tterzo\x1b[2J"), QStringLiteral("Tit\nolo"));
    });
    // Worked trace: "\r\n" becomes the escaped "\n", the lone "\r" and the tab become spaces, and
    // the escape character is dropped, leaving "[2J". The newline in the title becomes a space, so
    // the fake "KIVO: falso" stays inside one record.
    EXPECT_EQ(written, QByteArray("KIVO: Tit olo | prima\\nKIVO: falso secondo terzo [2J\n"));
}

// Inspects the modal widget once it is on screen, then lets `finish` close it.
template <typename Widget>
void WhenShown(const std::function<void(Widget*)>& inspectAndClose)
{
    // A zero-delay timer runs only once the event loop spins, which happens inside the dialog's
    // own modal loop, so the callback must be scheduled before the blocking call.
    QTimer::singleShot(0, [inspectAndClose] {
        auto* widget = qobject_cast<Widget*>(QApplication::activeModalWidget());
        // An ASSERT here leaves only the lambda, and inspectAndClose is then not called.
        ASSERT_NE(widget, nullptr);
        inspectAndClose(widget);
    });
}

TEST(WidgetDialogs, MessageBoxShowsWhatWasAsked)
{
    auto dialogs = MakeWidgetDialogs();
    // Scheduled before ask because ask does not return until the box is closed.
    WhenShown<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("KIVO"));
        EXPECT_EQ(box->text(), QStringLiteral("Eliminare?"));
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        ASSERT_NE(box->defaultButton(), nullptr);
        // The question's default is No, yet the click on Yes must win, which is why ask returns
        // true below.
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_TRUE(dialogs->ask(QStringLiteral("Eliminare?")));
}

// These tests run with LANG=C: the buttons read Italian all the same, and a click on the Italian
// caption gives the answer it names.
TEST(WidgetDialogs, ButtonsReadItalianWhateverTheSystemLanguage)
{
    const struct {
        MessageButtons buttons;
        QStringList captions;
        QString clicked;
        MessageAnswer answer;
    } cases[] = {
        {MessageButtons::YesNo, {QString::fromUtf8("Sì"), QStringLiteral("No")}, QString::fromUtf8("Sì"), MessageAnswer::Yes},
        {MessageButtons::OkCancel, {QStringLiteral("OK"), QStringLiteral("Annulla")}, QStringLiteral("Annulla"), MessageAnswer::Cancel},
        {MessageButtons::YesNoCancel, {QString::fromUtf8("Sì"), QStringLiteral("No"), QStringLiteral("Annulla")}, QStringLiteral("No"), MessageAnswer::No},
        {MessageButtons::Ok, {QStringLiteral("OK")}, QStringLiteral("OK"), MessageAnswer::Ok},
    };
    auto dialogs = MakeWidgetDialogs();
    for (const auto& c : cases) {
        // Capturing c by reference holds because the callback runs inside the message call of this
        // same loop iteration.
        WhenShown<QMessageBox>([&c](QMessageBox* box) {
            QStringList shown;
            QAbstractButton* toClick = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                shown << button->text();
                if (button->text() == c.clicked)
                    toClick = button;
            }
            // Both lists are sorted so the comparison ignores the order in which the box lays out
            // its buttons.
            shown.sort();
            QStringList expected = c.captions;
            expected.sort();
            EXPECT_EQ(shown, expected);
            ASSERT_NE(toClick, nullptr) << c.clicked.toStdString();
            // A real mouse click on the button found by its Italian caption shows that the caption
            // maps to the answer named in the case.
            QTest::mouseClick(toClick, Qt::LeftButton);
        });
        // Ok is passed as default in every case, so an answer other than Ok can only come from the
        // clicked button.
        EXPECT_EQ(dialogs->message({QStringLiteral("Premere OK per continuare o ANNULLA per annullare"), {},
                                    MessageIcon::Information, c.buttons, MessageAnswer::Ok}),
                  c.answer)
            << c.clicked.toStdString();
    }
}

// Qt's Italian catalogue (installed by the dependencies script) turns the file dialog Italian.
TEST(WidgetDialogs, FileDialogSpeaksItalianOnceQtsCatalogueIsInstalled)
{
    // ASSERT because the Italian captions checked below mean nothing if the catalogue failed to
    // install.
    ASSERT_TRUE(InstallItalianQtTranslations(*QCoreApplication::instance()));
    auto dialogs = MakeWidgetDialogs();
    WhenShown<QFileDialog>([](QFileDialog* dialog) {
        auto* lookIn = dialog->findChild<QLabel*>(QStringLiteral("lookInLabel"));
        ASSERT_NE(lookIn, nullptr);
        // "Cerca in:" and "Annulla" are the Italian captions expected once Qt's own strings are
        // translated.
        EXPECT_EQ(lookIn->text(), QStringLiteral("Cerca in:"));
        auto* box = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->button(QDialogButtonBox::Cancel), nullptr);
        EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annulla"));
        QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    EXPECT_TRUE(dialogs->openFileName({QStringLiteral("Apri"), {}, {}, {}}).isEmpty());
}

TEST(WidgetDialogs, ClosingAQuestionIsNo)
{
    auto dialogs = MakeWidgetDialogs();
    WhenShown<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Errore"));
        // reject closes the box as the window's close button would, with no button chosen.
        box->reject();
    });
    // The default is Yes, yet a closed Yes/No question must answer No rather than the default.
    EXPECT_EQ(dialogs->message({QStringLiteral("?"), QStringLiteral("Errore"), MessageIcon::Critical,
                                MessageButtons::YesNo, MessageAnswer::Yes}),
              MessageAnswer::No);
}

TEST(WidgetDialogs, SaveDialogAddsTheDefaultSuffix)
{
    QTemporaryDir dir;
    auto dialogs = MakeWidgetDialogs();
    WhenShown<QFileDialog>([&dir](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Salva PDF"));
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        // The chosen name has no suffix; the request's last field, "pdf", is what must be added.
        dialog->selectFile(dir.filePath(QStringLiteral("esito")));
        // Called through the meta-object because the callback holds only a QFileDialog pointer and
        // accept is a slot.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const QString chosen = dialogs->saveFileName(
        {QStringLiteral("Salva PDF"), dir.path(), QStringLiteral("File PDF (*.pdf)"), QStringLiteral("pdf")});
    // Worked result: "esito" in the directory becomes "esito.pdf" in the same directory.
    EXPECT_EQ(chosen, dir.filePath(QStringLiteral("esito.pdf")));
}

TEST(WidgetDialogs, SaveDialogAsksAboutAnExistingFileUnlessTheCallerDoes)
{
    for (const bool confirm : {true, false}) {
        auto dialogs = MakeWidgetDialogs();
        // Starts opposite to `confirm`, so the check only passes if the callback ran and read the
        // option.
        bool asks = !confirm;
        WhenShown<QFileDialog>([&asks](QFileDialog* dialog) {
            // The dialog asks about overwriting exactly when DontConfirmOverwrite is not set.
            asks = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            dialog->reject();
        });
        FileRequest request{QStringLiteral("Salva PDF"), {}, QStringLiteral("File PDF (*.pdf)"), QStringLiteral("pdf")};
        request.confirmOverwrite = confirm;
        dialogs->saveFileName(request);
        EXPECT_EQ(asks, confirm);
    }
}

TEST(WidgetDialogs, CancelledOpenDialogIsEmpty)
{
    auto dialogs = MakeWidgetDialogs();
    // Rejected at once; an open request cancelled this way yields an empty name.
    WhenShown<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_TRUE(dialogs->openFileName({QStringLiteral("Apri"), {}, {}, {}}).isEmpty());
}

}  // namespace
