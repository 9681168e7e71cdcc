// The mass verification window offscreen, driven with real clicks: which source it offers, the
// operator selection rules, the options, and a run started from bCOPIA with the window locked.

#include "gui/massverify/FZARVA.h"
#include "massa/MassaFixture.h"
#include "siblings/ConnectionFiles.h"

#include <QApplication>
#include <QAbstractButton>
#include <QCheckBox>
#include <QDate>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

MovikData MovikOperators()
{
    MovikData data;
    data.operators = {{.code = QStringLiteral("RSSMRA80A01H501U"), .description = QStringLiteral("STUDIO ROSSI"),
                       .name = QStringLiteral("STUDIO ROSSI")}};
    return data;
}

class Window : public MassaFixture {
protected:
    void open()
    {
        window = std::make_unique<FZARVA>(ctx);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    template <typename T>
    T* control(const char* name) const
    {
        T* found = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QTreeWidget* list() const { return control<QTreeWidget>("LVOL"); }

    QStringList column(int index) const
    {
        QStringList cells;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            cells << list()->topLevelItem(i)->text(index);
        return cells;
    }

    QStringList keys() const
    {
        QStringList all;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            all << FZARVA::RowKey(list()->topLevelItem(i));
        return all;
    }

    QPoint rowCentre(int row) const { return list()->visualItemRect(list()->topLevelItem(row)).center(); }

    void doubleClickRow(int row)
    {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowCentre(row));
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, rowCentre(row));
    }

    void click(const char* name) { QTest::mouseClick(control<QAbstractButton>(name), Qt::LeftButton); }

    std::unique_ptr<FZARVA> window;
};

TEST_F(Window, OnlyZarvaIsOfferedAndListedAtOnce)
{
    siblings.addZarva(TwoZarvaOperators());
    open();
    EXPECT_TRUE(control<QLabel>("LaSIG")->isVisible());
    EXPECT_EQ(control<QLabel>("LaSIG")->text(), QStringLiteral("Programma origine:"));
    EXPECT_TRUE(control<QLineEdit>("LaSIG1")->isVisible());
    EXPECT_EQ(control<QLineEdit>("LaSIG1")->text(), QStringLiteral("ZARVA"));
    EXPECT_FALSE(control<QRadioButton>("OZarva")->isVisible());
    EXPECT_FALSE(control<QLabel>("Label5")->isVisible());
    EXPECT_EQ(column(1), (QStringList{QStringLiteral("Z1"), QStringLiteral("Z2")}));
    EXPECT_EQ(column(3), (QStringList{QStringLiteral("05"), QStringLiteral("30")}));
    EXPECT_EQ(keys(), (QStringList{QString(), QString()}));
    // Load state of the options and the date.
    EXPECT_TRUE(control<QCheckBox>("pdfRiepilogo")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("pdfRiepilogo")->font().bold());
    EXPECT_FALSE(control<QCheckBox>("CopiaANA")->isChecked());
    EXPECT_TRUE(control<QGroupBox>("FPag")->isVisible());
    EXPECT_TRUE(control<QRadioButton>("S100")->isChecked());
    EXPECT_EQ(control<QLineEdit>("DataReg")->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_FALSE(control<QProgressBar>("PBar1")->isVisible());
    EXPECT_FALSE(control<QLineEdit>("PERC")->isVisible());
    EXPECT_FALSE(control<QLabel>("Label3")->isVisible());
}

TEST_F(Window, BothSiblingsAreChosenByTheirOptions)
{
    siblings.addZarva(TwoZarvaOperators());
    siblings.addMovik(MovikOperators());
    open();
    EXPECT_TRUE(control<QRadioButton>("OZarva")->isVisible());
    EXPECT_TRUE(control<QRadioButton>("OMovik")->isVisible());
    EXPECT_TRUE(control<QLabel>("Label5")->isVisible());
    EXPECT_FALSE(control<QLabel>("LaSIG")->isVisible());
    EXPECT_EQ(list()->topLevelItemCount(), 0);

    click("OZarva");
    EXPECT_EQ(column(2), (QStringList{QStringLiteral("ALFA SRL"), QStringLiteral("BETA SNC")}));
    EXPECT_EQ(control<QRadioButton>("OZarva")->palette().color(QPalette::Window), ctx.app.FocusColour);

    click("OMovik");
    EXPECT_EQ(list()->headerItem()->text(1), QStringLiteral("Codice Fiscale"));
    EXPECT_EQ(column(1), (QStringList{QStringLiteral("RSSMRA80A01H501U")}));
    EXPECT_EQ(ctx.sibling.connectionString, siblings.connectionString(Sibling::MOVIK));

    // A sibling whose file has gone is refused with its message; nothing is listed from it.
    siblings.removeConnectionFile(Sibling::ZARVA);
    click("OZarva");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Il programma ZARVA non è aggiornato alla versione collegata con "
                                                       "KIVO. Aggiornare ZARVA e riprovare"));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Collegamento a ZARVA"));
}

TEST_F(Window, RowsAreSelectedOnlyThroughTheirIcon)
{
    siblings.addZarva(TwoZarvaOperators());
    open();
    doubleClickRow(0);
    EXPECT_EQ(keys(), (QStringList{QStringLiteral("OK"), QString()}));
    EXPECT_FALSE(list()->topLevelItem(0)->icon(0).isNull());
    doubleClickRow(0);
    EXPECT_EQ(keys(), (QStringList{QStringLiteral("MENO"), QString()}));

    // The pop-up menu on the right button.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowCentre(1));
    // The right button as the platform delivers it: the press, then the context menu event.
    QTest::mousePress(list()->viewport(), Qt::RightButton, {}, rowCentre(1));
    QContextMenuEvent rightButton(QContextMenuEvent::Mouse, rowCentre(1), list()->viewport()->mapToGlobal(rowCentre(1)));
    QApplication::sendEvent(list()->viewport(), &rightButton);
    QTest::mouseRelease(list()->viewport(), Qt::RightButton, {}, rowCentre(1));
    auto* menu = control<QMenu>("MnuTD");
    ASSERT_TRUE(menu->isVisible());
    QAction* sel = menu->findChild<QAction*>(QStringLiteral("SEL"));
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(sel->text(), QStringLiteral("Seleziona per la copia"));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(sel).center());
    EXPECT_EQ(keys(), (QStringList{QStringLiteral("MENO"), QStringLiteral("OK")}));

    auto* all = control<QPushButton>("Ctutti");
    click("Ctutti");
    EXPECT_EQ(keys(), (QStringList{QStringLiteral("OK"), QStringLiteral("OK")}));
    EXPECT_EQ(all->text(), QStringLiteral("DeSeleziona TUTTI"));
    click("Ctutti");
    EXPECT_EQ(keys(), (QStringList{QStringLiteral("MENO"), QStringLiteral("MENO")}));
    EXPECT_EQ(all->text(), QStringLiteral("Seleziona TUTTI gli operatori"));
    // The grid's own highlight selects nothing.
    list()->setCurrentItem(list()->topLevelItem(0));
    EXPECT_EQ(keys(), (QStringList{QStringLiteral("MENO"), QStringLiteral("MENO")}));
}

TEST_F(Window, OptionsFollowTheirCheckBoxes)
{
    open();
    auto* summary = control<QCheckBox>("pdfRiepilogo");
    click("S350");
    click("pdfRiepilogo");
    EXPECT_FALSE(summary->font().bold());
    EXPECT_FALSE(control<QGroupBox>("FPag")->isVisible());
    click("pdfRiepilogo");
    EXPECT_TRUE(control<QGroupBox>("FPag")->isVisible());
    EXPECT_TRUE(control<QRadioButton>("S100")->isChecked());
    for (const char* name : {"CopiaANA", "pdfSchede"}) {
        click(name);
        EXPECT_TRUE(control<QCheckBox>(name)->font().bold()) << name;
        click(name);
        EXPECT_FALSE(control<QCheckBox>(name)->font().bold()) << name;
    }
}

TEST_F(Window, SpreadsheetChoiceChangesTheConfirmButton)
{
    siblings.addZarva(TwoZarvaOperators());
    open();
    auto* confirm = control<QPushButton>("bCOPIA");
    EXPECT_EQ(confirm->text(), QStringLiteral("Conferma VERIFICA per gli operatori selezionati"));
    dialogs.answerNextOpen(QStringLiteral("/tmp/cartella/ clienti 2012.xlsx"));
    click("rfbase");
    ASSERT_EQ(dialogs.openRequests.size(), 1u);
    EXPECT_EQ(dialogs.openRequests[0].title, QStringLiteral("Indica il foglio excel da elaborare"));
    EXPECT_EQ(control<QLineEdit>("tfbase")->text(), QStringLiteral("clienti 2012.xlsx"));
    EXPECT_EQ(confirm->text(), QStringLiteral("Conferma VERIFICA di ogni nominativo del foglio EXCEL"));
    click("rfbase");  // cancelled
    EXPECT_EQ(control<QLineEdit>("tfbase")->text(), QString());
    EXPECT_EQ(confirm->text(), QStringLiteral("Conferma VERIFICA per gli operatori selezionati"));
}

// A file dialog cancelled after a spreadsheet was chosen gives the sibling shown back as the
// source: the run verifies its selected operators, with no "no source" message.
TEST_F(Window, CancelledFileDialogGivesTheShownSiblingBack)
{
    siblings.addZarva(TwoZarvaOperators());
    open();
    click("pdfRiepilogo");
    dialogs.answerNextOpen(program.filePath(QStringLiteral("nomi.csv")));
    click("rfbase");
    click("rfbase");  // cancelled
    doubleClickRow(0);
    click("bCOPIA");
    EXPECT_FALSE(dialogs.anyTextContains(QStringLiteral("Indicare il file Excel"))) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(searchedNames(), (QStringList{QStringLiteral("ROSSI MARIO"), QStringLiteral("BIANCHI LUCA"),
                                            QStringLiteral("VERDI ANNA")}));
    EXPECT_FALSE(window->isVisible());
}

// Share of the widget's pixels, as drawn on screen, that are exactly `colour`.
double ColourShare(QWidget* widget, const QColor& colour)
{
    const QImage image = widget->grab().toImage();
    qint64 hits = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            hits += image.pixelColor(x, y).rgb() == colour.rgb() ? 1 : 0;
    return image.isNull() ? 0.0 : double(hits) / (double(image.width()) * image.height());
}

// The chosen source option shows the focus colour on screen (not only in its palette), the other
// one loses it.
TEST_F(Window, ChosenSourceOptionIsHighlightedOnScreen)
{
    siblings.addZarva(TwoZarvaOperators());
    siblings.addMovik(MovikOperators());
    open();
    auto* zarva = control<QRadioButton>("OZarva");
    auto* movik = control<QRadioButton>("OMovik");
    click("OZarva");
    EXPECT_GT(ColourShare(zarva, ctx.app.FocusColour), 0.5);
    EXPECT_EQ(ColourShare(movik, ctx.app.FocusColour), 0.0);
    click("OMovik");
    EXPECT_EQ(ColourShare(zarva, ctx.app.FocusColour), 0.0);
    EXPECT_GT(ColourShare(movik, ctx.app.FocusColour), 0.5);
}

// Captions stay whole and apart: the sheets check box ends before the frame of names per page; a
// list with nothing read yet has no column heading to show.
TEST_F(Window, CaptionsDoNotRunIntoOneAnother)
{
    open();
    auto* sheets = control<QCheckBox>("pdfSchede");
    auto* frame = control<QGroupBox>("FPag");
    ASSERT_TRUE(frame->isVisible());
    const QRect sheetsText(sheets->mapTo(window.get(), QPoint(0, 0)), sheets->sizeHint());
    const QRect frameBox(frame->mapTo(window.get(), QPoint(0, 0)), frame->size());
    EXPECT_FALSE(sheetsText.intersects(frameBox));
    EXPECT_GE(sheets->width(), sheets->sizeHint().width());
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_EQ(list()->headerItem()->text(0), QString());
}

// Before a spreadsheet run the window shows what will be read - file, heading, counts of names and
// blank rows, the first names - so that a heading or a gap is seen before starting; a file that
// cannot be read says so in the same place; a cancelled choice takes the preview away.
TEST_F(Window, ChosenSpreadsheetIsPreviewedBeforeTheRun)
{
    open();
    auto* preview = control<QLabel>("LaFoglio");
    EXPECT_FALSE(preview->isVisible());
    program.writeFile(QStringLiteral("clienti.csv"), "Nominativo\r\nROSSI MARIO\r\n\r\n  \r\nVERDI ANNA\r\n");
    dialogs.answerNextOpen(program.filePath(QStringLiteral("clienti.csv")));
    click("rfbase");
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->text(), QStringLiteral("File: clienti.csv\n"
                                              "Riga 1 (intestazione, non verificata): \"Nominativo\"\n"
                                              "Righe lette: 4 - nominativi: 2 - righe vuote saltate: 2 - righe in errore: 0\n"
                                              "Primi nominativi: riga 2: ROSSI MARIO; riga 5: VERDI ANNA"));

    program.writeFile(QStringLiteral("rotto.xlsx"), QByteArray("PK\x03\x04 non e' un foglio"));
    dialogs.answerNextOpen(program.filePath(QStringLiteral("rotto.xlsx")));
    click("rfbase");
    EXPECT_TRUE(preview->text().startsWith(QStringLiteral("Il file \"rotto.xlsx\" è danneggiato"))) << preview->text().toStdString();

    click("rfbase");  // cancelled
    EXPECT_FALSE(preview->isVisible());
}

// A run from the real button: the window locks itself while records are searched (a second start
// or closing is refused), shows its progress, and closes itself at the end.
TEST_F(Window, RunFromTheButtonLocksTheWindowAndClosesIt)
{
    siblings.addZarva(TwoZarvaOperators());
    open();
    click("pdfRiepilogo");  // no documents in this run
    doubleClickRow(0);      // ALFA SRL, three customers
    QStringList seen;
    QTimer::singleShot(0, window.get(), [&] {
        // Inside the run: pending events run once per record.
        seen << QStringLiteral("running=%1").arg(window->running());
        seen << QStringLiteral("bCOPIA=%1").arg(control<QPushButton>("bCOPIA")->isEnabled());
        seen << control<QLabel>("Label4")->text() << control<QLineEdit>("PERC")->text();
        window->bCOPIA_Click();
        window->close();
        seen << QStringLiteral("visible=%1").arg(window->isVisible());
    });
    click("bCOPIA");

    EXPECT_EQ(seen, (QStringList{QStringLiteral("running=1"), QStringLiteral("bCOPIA=0"),
                                 QStringLiteral("In elaborazione: ALFA SRL"), QStringLiteral("1/3"), QStringLiteral("visible=1")}));
    EXPECT_EQ(searchedNames(), (QStringList{QStringLiteral("ROSSI MARIO"), QStringLiteral("BIANCHI LUCA"),
                                            QStringLiteral("VERDI ANNA")}));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_TRUE(logBytes().contains("     Totale Anagrafiche elaborate: 3\r\n"));
}

TEST_F(Window, InterrompiStopsAfterTheCurrentRecord)
{
    siblings.addZarva(TwoZarvaOperators());
    open();
    click("pdfRiepilogo");
    click("Ctutti");
    QTimer::singleShot(0, window.get(), [&] {
        auto* stop = control<QPushButton>("bInterrompi");
        if (stop->isVisible())
            QTest::mouseClick(stop, Qt::LeftButton);
    });
    click("bCOPIA");
    EXPECT_EQ(searchedNames(), (QStringList{QStringLiteral("ROSSI MARIO")}));
    EXPECT_TRUE(logBytes().contains("VERIFICA INTERROTTA DALL'UTENTE\r\n"));
    EXPECT_FALSE(logBytes().contains("BETA SNC"));
    EXPECT_FALSE(window->isVisible());
    // The last message says the run is incomplete.
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.messages.back().text.startsWith(QStringLiteral("VERIFICA INCOMPLETA: 2 anagrafiche NON VERIFICATE su 3 lette")))
        << dialogs.messages.back().text.toStdString();
}

TEST_F(Window, AnInvalidDateStartsNoRun)
{
    siblings.addZarva(TwoZarvaOperators());
    open();
    click("Ctutti");
    control<QLineEdit>("DataReg")->setText(QStringLiteral("31/02/2012"));
    click("bCOPIA");
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("Data non valida")));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(program.exists(QStringLiteral("VERIFICA_DI_MASSA.LOG")));
    EXPECT_TRUE(window->isVisible());
}

}  // namespace
