// The controls of FZARVA in the arrangement of the original window, as Qt layouts that keep its
// order and proportions at any font size.

#include "gui/massverify/FZARVA.h"

#include "gui/widgets/FieldFocus.h"
#include "gui/widgets/GridModule.h"
#include "gui/widgets/InputChecks.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Fractional sizes such as 14.25 and 9.75 are kept because the size is set with setPointSizeF.
QFont Tahoma(double points, bool bold = false)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Each control gets an object name, so it can be found by that name.
QLabel* NamedLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// A row of the window: a plain widget whose layout has no margins of its own.
template <typename Layout>
Layout* RowLayout(QWidget* row)
{
    auto* layout = new Layout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// A read-only, centred, bold display field in fixed colours: pale yellow for LaSIG1 and cyan for
// PERC. The caller hides it as needed.
QLineEdit* ShowField(const QString& name, const QColor& background, double points, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setReadOnly(true);
    field->setAlignment(Qt::AlignCenter);
    field->setFont(Tahoma(points, true));
    SetFieldColours(field, background, Qt::black);
    return field;
}

}  // namespace

// The title sits above the six rows. Only the list row has stretch 1, so extra height goes to the
// operator list while the other rows keep their natural height.
void FZARVA::buildControls()
{
    setFont(Tahoma(9));
    auto* layout = new QVBoxLayout(this);
    Label1 = NamedLabel(QStringLiteral("Label1"), QStringLiteral("Controllo di MASSA anagrafiche "), this);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(Tahoma(14.25, true));
    layout->addWidget(Label1);
    layout->addWidget(buildSourceRow());
    layout->addWidget(buildListRow(), 1);
    layout->addWidget(buildSpreadsheetRow());
    layout->addWidget(buildOptionsRow());
    layout->addWidget(buildProgressRow());
    layout->addWidget(buildButtonRow());
}

// Label5 spans cell (0,0) to (0,1), over LaSIG and LaSIG1, so row 0 shows either the prompt or the
// caption with its field. Label5, LaSIG1 and both source buttons start hidden.
QWidget* FZARVA::buildSourceRow()
{
    auto* row = new QWidget(this);
    auto* grid = RowLayout<QGridLayout>(row);
    LaSIG = NamedLabel(QStringLiteral("LaSIG"), QStringLiteral("Programma origine:"), row);
    Label5 = NamedLabel(QStringLiteral("Label5"), QStringLiteral("Selezionare il programma da cui  leggere le anagrafiche:"), row);
    Label5->hide();
    LaSIG1 = ShowField(QStringLiteral("LaSIG1"), QColor(0xFF, 0xFF, 0xC0), 9.75, row);
    LaSIG1->hide();
    OZarva = new QRadioButton(QStringLiteral("ZARVA"), row);
    OZarva->setObjectName(QStringLiteral("OZarva"));
    OMovik = new QRadioButton(QStringLiteral("MOVIK"), row);
    OMovik->setObjectName(QStringLiteral("OMovik"));
    for (QRadioButton* option : {OZarva, OMovik}) {
        option->setAutoFillBackground(true);
        // As wide as its caption: a click beside the caption would miss the button.
        option->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        option->hide();
    }
    grid->addWidget(LaSIG, 0, 0);
    grid->addWidget(Label5, 0, 0, 1, 2);
    grid->addWidget(LaSIG1, 0, 1);
    // The two sources sit side by side in row 1. Column 1 takes the stretch, so the pair stays at
    // the left.
    grid->addWidget(OZarva, 1, 0);
    grid->addWidget(OMovik, 1, 1);
    grid->setColumnStretch(1, 1);
    connect(OZarva, &QRadioButton::clicked, this, &FZARVA::OZarva_Click);
    connect(OMovik, &QRadioButton::clicked, this, &FZARVA::OMovik_Click);
    return row;
}

// The caption sits at the bottom of its cell beside Ctutti, and the list spans both columns
// beneath them.
QWidget* FZARVA::buildListRow()
{
    auto* row = new QWidget(this);
    auto* layout = RowLayout<QGridLayout>(row);
    Label2 = NamedLabel(QStringLiteral("Label2"),
                        QStringLiteral("Selezionare con doppio click gli operatori per i quali eseguire la verifica"), row);
    Ctutti = new QPushButton(QStringLiteral("Seleziona TUTTI gli operatori"), row);
    Ctutti->setObjectName(QStringLiteral("Ctutti"));
    LVOL = new QTreeWidget(row);
    LVOL->setObjectName(QStringLiteral("LVOL"));
    LVOL->setRootIsDecorated(false);
    // A right click emits customContextMenuRequested, which pops up MnuTD instead of the default
    // menu.
    LVOL->setContextMenuPolicy(Qt::CustomContextMenu);
    LVOL->setIconSize(QSize(16, 16));
    // Until a list is read the grid has no columns to name (Qt would head its one column "1").
    LVOL->setHeaderLabel(QString());
    layout->addWidget(Label2, 0, 0, Qt::AlignBottom);
    layout->addWidget(Ctutti, 0, 1);
    layout->addWidget(LVOL, 1, 0, 1, 2);
    layout->setColumnStretch(0, 1);

    MnuTD = new QMenu(this);
    MnuTD->setObjectName(QStringLiteral("MnuTD"));
    // The two actions are named SEL and DESEL after the handlers they trigger.
    QAction* sel = MnuTD->addAction(QStringLiteral("Seleziona per la copia"));
    sel->setObjectName(QStringLiteral("SEL"));
    QAction* desel = MnuTD->addAction(QStringLiteral("Deseleziona per la copia"));
    desel->setObjectName(QStringLiteral("DESEL"));
    connect(sel, &QAction::triggered, this, &FZARVA::SEL_Click);
    connect(desel, &QAction::triggered, this, &FZARVA::DESEL_Click);
    connect(LVOL, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { MnuTD->popup(LVOL->viewport()->mapToGlobal(at)); });
    // LVOL_DblClick takes no arguments, so the lambda drops the item and column of the signal.
    connect(LVOL, &QTreeWidget::itemDoubleClicked, this, [this] { LVOL_DblClick(); });
    SortOnHeaderClick(ctx_, LVOL);
    connect(Ctutti, &QPushButton::clicked, this, &FZARVA::Ctutti_Click);
    return row;
}

// The file row and, under it, LaFoglio are stacked in one block, so the preview appears right
// below the path when it is shown.
QWidget* FZARVA::buildSpreadsheetRow()
{
    auto* block = new QWidget(this);
    auto* column = RowLayout<QVBoxLayout>(block);
    auto* row = new QWidget(block);
    auto* layout = RowLayout<QHBoxLayout>(row);
    Label6 = NamedLabel(QStringLiteral("Label6"), QStringLiteral("Oppure Indica il file Excel da elaborare: "), row);
    rfbase = new QToolButton(row);
    rfbase->setObjectName(QStringLiteral("rfbase"));
    rfbase->setToolTip(QStringLiteral("Ricerca"));
    rfbase->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    // tfbase starts as a single space. bCOPIA_Click trims it before buildRequest tests it for
    // emptiness, so that space alone never selects the spreadsheet source.
    tfbase = new QLineEdit(QStringLiteral(" "), row);
    tfbase->setObjectName(QStringLiteral("tfbase"));
    // The field only shows the choice. buildRequest passes spreadsheetPath_ to the run, not this
    // text.
    tfbase->setReadOnly(true);
    tfbase->setFont(Tahoma(9, true));
    layout->addWidget(Label6);
    layout->addWidget(rfbase);
    layout->addWidget(tfbase, 1);
    connect(rfbase, &QToolButton::clicked, this, &FZARVA::rfbase_Click);
    // What the run will read, shown as soon as the file is chosen.
    LaFoglio = NamedLabel(QStringLiteral("LaFoglio"), QString(), block);
    LaFoglio->setWordWrap(true);
    // Plain text keeps a name with angle brackets from being read as markup. Selection lets the
    // user copy it.
    LaFoglio->setTextFormat(Qt::PlainText);
    LaFoglio->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LaFoglio->hide();
    column->addWidget(row);
    column->addWidget(LaFoglio);
    return block;
}

// The check boxes run down column 0, FPag fills column 1 over rows 1 and 2, and the date caption
// and field sit in column 2.
QWidget* FZARVA::buildOptionsRow()
{
    auto* row = new QWidget(this);
    auto* grid = RowLayout<QGridLayout>(row);
    auto box = [row](const QString& name, const QString& caption) {
        auto* check = new QCheckBox(caption, row);
        check->setObjectName(name);
        return check;
    };
    CopiaANA = box(QStringLiteral("CopiaANA"),
                   QStringLiteral("Crea in automatico l'ALLEGATO PDF per ogni anagrafica della verifica effettuata"));
    pdfSchede = box(QStringLiteral("pdfSchede"),
                    QStringLiteral("Crea PDF unico con tutte le ricerche effettuate - Una anagrafica per pagina"));
    pdfRiepilogo = box(QStringLiteral("pdfRiepilogo"), QStringLiteral("Crea PDF unico con tutte le ricerche effettuate - Riepilogo "));

    // FPag and its three choices start hidden. buildRequest reads the choice into namesPerPage,
    // where S350 gives 350 and S200, captioned "232", gives 232.
    FPag = new QGroupBox(QStringLiteral(" Nomi da stampare per pagina "), row);
    FPag->setObjectName(QStringLiteral("FPag"));
    auto* pages = new QHBoxLayout(FPag);
    S100 = new QRadioButton(QStringLiteral("100 "), FPag);
    S100->setObjectName(QStringLiteral("S100"));
    S200 = new QRadioButton(QStringLiteral("232"), FPag);
    S200->setObjectName(QStringLiteral("S200"));
    S350 = new QRadioButton(QStringLiteral("350"), FPag);
    S350->setObjectName(QStringLiteral("S350"));
    for (QRadioButton* option : {S100, S200, S350})
        pages->addWidget(option);
    FPag->hide();

    Label8 = NamedLabel(QStringLiteral("Label8"), QStringLiteral("Data Verifica"), row);
    Label8->setFont(Tahoma(11.25, true));
    DataReg = new QLineEdit(row);
    DataReg->setObjectName(QStringLiteral("DataReg"));
    DataReg->setAlignment(Qt::AlignCenter);
    DataReg->setFont(Tahoma(9, true));
    DataReg->setMaximumWidth(120);
    // DataReg is the only editable field here, in green. Its width is capped at 120 so a date does
    // not stretch across the column.
    SetFieldColours(DataReg, QColor(0xC0, 0xFF, 0xC0), Qt::black);

    grid->addWidget(CopiaANA, 0, 0, 1, 2);
    // Column 0 only: the frame of names per page takes column 1 of this row.
    grid->addWidget(pdfSchede, 1, 0);
    grid->addWidget(pdfRiepilogo, 2, 0);
    grid->addWidget(FPag, 1, 1, 2, 1, Qt::AlignRight);
    grid->addWidget(Label8, 0, 2, Qt::AlignCenter);
    grid->addWidget(DataReg, 1, 2, Qt::AlignCenter | Qt::AlignTop);
    grid->setColumnStretch(0, 1);

    // Clicking CopiaANA or pdfSchede only refreshes the weight of its caption. pdfRiepilogo has a
    // handler of its own.
    connect(CopiaANA, &QCheckBox::clicked, this, [this] { showCaptionWeight(CopiaANA); });
    connect(pdfSchede, &QCheckBox::clicked, this, [this] { showCaptionWeight(pdfSchede); });
    connect(pdfRiepilogo, &QCheckBox::clicked, this, &FZARVA::pdfRiepilogo_Click);
    focus_ = new FieldFocus(ctx_, this);
    // CheckDate runs on DataReg through focus_. bCOPIA_Click runs the same check before a run and
    // stops when it returns an empty result.
    focus_->watch(DataReg, {}, [this](QLineEdit* field) { CheckDate(ctx_, field); });
    return row;
}

// Label4 and Label3 sit above the bar and PERC. All but Label4 start hidden; FZARVAProgress shows
// Label4 and PERC once records are counted, and bCOPIA_Click shows the bar.
QWidget* FZARVA::buildProgressRow()
{
    auto* row = new QWidget(this);
    auto* grid = RowLayout<QGridLayout>(row);
    Label4 = NamedLabel(QStringLiteral("Label4"), QString(), row);
    PBar1 = new QProgressBar(row);
    PBar1->setObjectName(QStringLiteral("PBar1"));
    PBar1->setTextVisible(false);
    PBar1->hide();
    Label3 = NamedLabel(QStringLiteral("Label3"), QStringLiteral("Riga in elaborazione.."), row);
    Label3->hide();
    PERC = ShowField(QStringLiteral("PERC"), QColor(0x00, 0xFF, 0xFF), 9.75, row);
    PERC->setMaximumWidth(100);
    PERC->hide();
    grid->addWidget(Label4, 0, 0);
    grid->addWidget(Label3, 0, 1);
    grid->addWidget(PBar1, 1, 0);
    grid->addWidget(PERC, 1, 1);
    grid->setColumnStretch(0, 1);
    return row;
}

QWidget* FZARVA::buildButtonRow()
{
    auto* row = new QWidget(this);
    auto* layout = RowLayout<QHBoxLayout>(row);
    // The button starts with the operators caption. The spreadsheet caption is the other of the
    // pair declared in the header.
    bCOPIA = new QPushButton(QString::fromLatin1(kConfirmOperatorsCaption), row);
    bCOPIA->setObjectName(QStringLiteral("bCOPIA"));
    bCOPIA->setFont(Tahoma(9, true));
    bCOPIA->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    bCOPIA->setMinimumHeight(48);
    bInterrompi = new QPushButton(QStringLiteral("Interrompi"), row);
    bInterrompi->setObjectName(QStringLiteral("bInterrompi"));
    bInterrompi->setMinimumHeight(48);
    bInterrompi->hide();
    bAnnulla = new QPushButton(QStringLiteral("Chiudi"), row);
    bAnnulla->setObjectName(QStringLiteral("bAnnulla"));
    bAnnulla->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    bAnnulla->setMinimumHeight(48);
    // None of the three buttons becomes the dialog's default, so Enter alone never starts a run or
    // closes the window.
    bCOPIA->setAutoDefault(false);
    bAnnulla->setAutoDefault(false);
    bInterrompi->setAutoDefault(false);
    // Stretch factors 3, 6, 2, 1 and 2 keep the buttons' proportions at any width. bInterrompi's
    // share stays empty until lockForRun shows it.
    layout->addStretch(3);
    layout->addWidget(bCOPIA, 6);
    layout->addWidget(bInterrompi, 2);
    layout->addStretch(1);
    layout->addWidget(bAnnulla, 2);
    connect(bCOPIA, &QPushButton::clicked, this, &FZARVA::bCOPIA_Click);
    // This only sets the flag. The run sees it through FZARVAProgress::stopRequested, and
    // lockForRun clears it at each lock and unlock.
    connect(bInterrompi, &QPushButton::clicked, this, [this] { stopRequested_ = true; });
    // close() goes through the closeEvent this class overrides.
    connect(bAnnulla, &QPushButton::clicked, this, [this] { close(); });
    return row;
}

