// The user's path to a hit's detail with the real list service on the shipped lists: a name typed
// in the register, Enter, a double click on a hit, and the detail window reads in Italian (dates
// as dd/mm/yyyy, field names and document kinds translated), the listed values as the lists give them.

#include "ServiceProcess.h"

#include "app/ProgramWindows.h"
#include "data/Database.h"
#include "gui/mainwindow/MainWindowFA.h"
#include "gui/mainwindow/WelcomeWindow.h"
#include "gui/operators/OperatorRegister.h"
#include "support/KeyTyping.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramDir.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using kivo::service::test::ServiceProcess;

class DetailInItalian : public ::testing::Test {
protected:
    DetailInItalian() : service({"--port", "0"}), ctx(dir.context(dialogs))
    {
        port = service.WaitUntilListening();
        ctx.app.Connection = Database::Open(dir.connectionString());
        ctx.service.host = QStringLiteral("127.0.0.1:%1").arg(port);
        window = std::make_unique<FA>(ctx, ProgramWindowParts());
        window->show();
        window->load();
        window->findChild<FINI*>()->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QWidget* frontChild() const
    {
        QMdiSubWindow* active = window->mdiArea()->activeSubWindow();
        return active ? active->widget() : nullptr;
    }

    // Types the name in the register and presses Enter; the hits of the outcome window.
    QTreeWidget* searchByKeyboard(const QString& name)
    {
        auto* field = window->operatorRegister()->findChild<QLineEdit*>(QStringLiteral("NomeRic"));
        field->setFocus();
        TypeKeys(field, name);
        QTest::keyClick(field, Qt::Key_Return);
        QWidget* outcome = frontChild();
        return outcome && outcome->objectName() == QStringLiteral("FEsito")
                   ? outcome->findChild<QTreeWidget*>(QStringLiteral("LVEsito"))
                   : nullptr;
    }

    // Double-clicks the hit of `list` and returns the lines of the detail window it opens.
    QStringList detailOfHitOn(QTreeWidget* hits, const QString& list)
    {
        for (int row = 0; row < hits->topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = hits->topLevelItem(row);
            if (!RowMentions(item, list)) continue;
            hits->scrollToItem(item);
            const QPoint centre = hits->visualItemRect(item).center();
            QTest::mouseClick(hits->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(hits->viewport(), Qt::LeftButton, {}, centre);
            QWidget* detail = frontChild();
            if (!detail || detail->objectName() != QStringLiteral("FDett")) return {};
            return TextColumn(detail->findChild<QTreeWidget*>(QStringLiteral("LVDett")));
        }
        return {};
    }

    static bool RowMentions(const QTreeWidgetItem* row, const QString& text)
    {
        for (int c = 0; c < row->columnCount(); ++c)
            if (row->text(c) == text) return true;
        return false;
    }

    static QStringList TextColumn(const QTreeWidget* grid)
    {
        int column = -1;
        for (int c = 0; grid && c < grid->columnCount(); ++c)
            if (grid->headerItem()->text(c) == QStringLiteral("Riga di dettaglio")) column = c;
        QStringList lines;
        for (int row = 0; column >= 0 && row < grid->topLevelItemCount(); ++row)
            lines << grid->topLevelItem(row)->text(column);
        return lines;
    }

    ServiceProcess service;
    int port = -1;
    TempProgramDir dir;
    ScriptedDialogs dialogs;
    AppContext ctx;
    std::unique_ptr<FA> window;
};

TEST_F(DetailInItalian, AHitsDetailOpenedByKeyboardShowsNoEnglishDateOrFieldName)
{
    ASSERT_GT(port, 0) << service.Log();
    struct Case {
        const char* typed;
        const char* list;
        const char* listedValue;  // a value the detail shows as the list gives it
    };
    const Case cases[] = {
        {"Ayman Al-Zawahiri", "UE", "1084010"},
        {"Ayman Al-Zawahiri", "TALEB", "1084010"},
        {"Ayman Al-Zawahiri", "USA", "1084010"},
        {"Gilberto José Rodríguez Orejuela", "USA", "T321642"},
    };
    const QRegularExpression englishDate(QStringLiteral(
        "\\b\\d{1,2} (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)[a-z]* \\d{4}\\b"));
    const QRegularExpression englishWords(QStringLiteral("\\b(Passport|Nationality|Date of birth|Place of birth| to )\\b"));
    const QRegularExpression italianDate(QStringLiteral("\\b\\d{2}/\\d{2}/\\d{4}\\b"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        QTreeWidget* hits = searchByKeyboard(QString::fromUtf8(c.typed));
        ASSERT_NE(hits, nullptr) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
        const QStringList lines = detailOfHitOn(hits, QLatin1String(c.list));
        ASSERT_FALSE(lines.isEmpty()) << "no detail for the hit on " << c.list;
        // The notes are the list's own narrative, shown as listed: the fields come before them.
        const qsizetype notes = lines.indexOf(QStringLiteral("NOTE"));
        const QString all = lines.mid(0, notes < 0 ? lines.size() : notes).join(QLatin1Char('\n'));
        EXPECT_FALSE(englishDate.match(all).hasMatch()) << all.toStdString();
        EXPECT_FALSE(englishWords.match(all).hasMatch()) << all.toStdString();
        EXPECT_TRUE(italianDate.match(all).hasMatch()) << all.toStdString();
        EXPECT_TRUE(all.contains(QLatin1String(c.listedValue))) << all.toStdString();
        EXPECT_TRUE(all.contains(QStringLiteral("Passaporto"))) << all.toStdString();
        window->toolbarButton(QStringLiteral("ANN"))->trigger();  // back to the outcome
        window->toolbarButton(QStringLiteral("ANN"))->trigger();  // and to the register
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window->operatorRegister()->findChild<QLineEdit*>(QStringLiteral("NomeRic"))->clear();
    }
}

}  // namespace
