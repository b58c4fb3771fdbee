// InsertGlyphsDlg.cpp — the Insert glyphs window.
#include "tools/InsertGlyphsDlg.h"

#include <exception>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRawFont>
#include <QTableWidget>
#include <QVBoxLayout>

#include "document/InsertGlyphs.h"
#include "document/ObjectIteration.h"
#include "document/WorkState.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "shell/Commands.h"
#include "shell/MenuState.h"
#include "tools/DrawTool.h"
#include "tools/ToolDialogs.h"
#include "tools/WrText.h"

namespace {

// Shows the characters of a chosen font in a grid and puts the picked one into the document's
// text. A click stores the character in iSelectedCharacterCode and sCharacterString; Insert or a
// double click sends the stored string on, to the caret while text is being typed, otherwise to
// InsertGlyphs::AppendToText. The window stays open while the user works elsewhere, so it looks at
// the selection anew when it is activated and again before inserting. Install enters the command
// and its enabling query in the menu tables, and Uninstall takes both out under the same names.
const QString GlyphsDlgWhere = QStringLiteral("TInsertGlyphsDlg");
constexpr int GlyphColumns = 16, GlyphRows = 200, GlyphCell = 32;

QString GlyphCodeText(int32_t code)
{
    // At least four hex digits, padded with zeros: 0x41 gives U+0041 and 0xE9 gives U+00E9.
    return QStringLiteral("U+") + QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
}

}

TInsertGlyphsDlg::TInsertGlyphsDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("InsertGlyphsDlg"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setModal(false);
    FontnameL = new QLabel(this);
    FontNameCB = new QComboBox(this);
    FontNameCB->addItems(QFontDatabase::families());
    GlyphGrid = new QTableWidget(GlyphRows, GlyphColumns, this);
    GlyphGrid->horizontalHeader()->hide();
    GlyphGrid->verticalHeader()->hide();
    GlyphGrid->horizontalHeader()->setDefaultSectionSize(GlyphCell);
    GlyphGrid->verticalHeader()->setDefaultSectionSize(GlyphCell);
    GlyphGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GlyphGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    GlyphGrid->setFixedWidth(GlyphColumns * GlyphCell + 20);
    GlyphGrid->setMinimumHeight(8 * GlyphCell);
    CharacterCodeL1 = new QLabel(this);
    // Matches the initial iSelectedCharacterCode and sCharacterString, so Insert already has an A
    // to insert before a cell is clicked.
    CharacterCodeHexE = new QLabel(QStringLiteral("U+0041"), this);
    SpecialCharactersGb = new QGroupBox(this);
    // Its list of special characters is not part of this program yet: the grid stays empty.
    SpecialCharactersGrid = new QTableWidget(18, 4, SpecialCharactersGb);
    SpecialCharactersGrid->horizontalHeader()->hide();
    SpecialCharactersGrid->verticalHeader()->hide();
    SpecialCharactersGrid->horizontalHeader()->setDefaultSectionSize(200);
    SpecialCharactersGrid->verticalHeader()->setDefaultSectionSize(18);
    SpecialCharactersGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    SpecialCharactersGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SpecialCharactersGrid->setMinimumHeight(6 * 18);
    CharacterL = new QLabel(SpecialCharactersGb);
    CharacterCodeL2 = new QLabel(SpecialCharactersGb);
    auto* special = new QVBoxLayout(SpecialCharactersGb);
    special->addWidget(SpecialCharactersGrid);
    auto* labels = new QHBoxLayout;
    labels->addWidget(CharacterL);
    labels->addStretch();
    labels->addWidget(CharacterCodeL2);
    special->addLayout(labels);
    InsertBtn = new QPushButton(this);
    InsertBtn->setDefault(true);
    CloseBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* font = new QHBoxLayout;
    font->addWidget(FontnameL);
    font->addWidget(FontNameCB, 1);
    auto* code = new QHBoxLayout;
    code->addWidget(CharacterCodeL1);
    code->addWidget(CharacterCodeHexE);
    code->addStretch();
    auto* buttons = FormButtons::Row({InsertBtn, CloseBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addLayout(font);
    all->addWidget(GlyphGrid, 1);
    all->addLayout(code);
    all->addWidget(SpecialCharactersGb);
    all->addLayout(buttons);
    // Connected after addItems has filled the box, so adding the families does not fill the grid;
    // later font changes do.
    connect(FontNameCB, &QComboBox::currentTextChanged, this, [this] { FillGlyphGrid(); });
    connect(GlyphGrid, &QTableWidget::cellClicked, this, [this](int r, int c) { GlyphGridSelectCell(r, c); });
    connect(GlyphGrid, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) {
        GlyphGridSelectCell(r, c);
        InsertBtnClick();
    });
    connect(InsertBtn, &QPushButton::clicked, this, [this] { InsertBtnClick(); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { close(); });
    // The Help button has no action of its own; F1 opens the page.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    // Comes last: the font choice in FormCreate relies on the connection above to fill the grid,
    // and FormLoader1 is handed over with OnLoadStrings already set.
    FormCreate();
}

void TInsertGlyphsDlg::FormCreate()
{
    try {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
        // findText gives -1 when the family is missing, and the box then keeps its current entry.
        // If the family is already current, setting the index emits no signal and the grid is left
        // for FormShow to fill.
        const int liberation = FontNameCB->findText(QStringLiteral("Liberation Sans"));
        if (liberation >= 0)
            FontNameCB->setCurrentIndex(liberation);
    } catch (const std::exception& e) {
        InternalErrorMessage(GlyphsDlgWhere + QStringLiteral(".FormCreate"), ExceptionText(e));
    }
}

void TInsertGlyphsDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1210;
    SetFormFontByLanguage(this);
    setWindowTitle(s_InsertGlyphs);
    FontnameL->setText(s_FontName + QStringLiteral(":"));
    FontNameCB->setToolTip(s_FontName);
    CharacterCodeL1->setText(s_CharacterCodehex + QStringLiteral(":"));
    SpecialCharactersGb->setTitle(s_SpecialCharacters);
    CharacterL->setText(s_Character + QStringLiteral(":"));
    CharacterCodeL2->setText(s_CharacterCodehex + QStringLiteral(":"));
    InsertBtn->setText(s_Insert);
    CloseBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
}

bool TInsertGlyphsDlg::IsFunctionEnabled() { return InsertGlyphs::IsFunctionEnabled(); }

void TInsertGlyphsDlg::Command()
{
    ToolDialogs::ShowInFront(*this);
}

void TInsertGlyphsDlg::FormShow()
{
    try {
        // An empty first cell means that no font change has filled the grid yet; a filled grid is
        // kept when the window is shown again.
        if (GlyphGrid->item(0, 0) == nullptr)
            FillGlyphGrid();
        // Forgets the last refusal, so that a newly shown window can say it again for the same
        // selection.
        RefusedFor = UINT32_MAX;
    } catch (const std::exception& e) {
        InternalErrorMessage(GlyphsDlgWhere + QStringLiteral(".FormShow"), ExceptionText(e));
    }
}

void TInsertGlyphsDlg::changeEvent(QEvent* event)
{
    TOForm::changeEvent(event);
    // A hidden window can still be told of an activation change as it goes:
    // it says nothing then.
    if (event->type() == QEvent::ActivationChange && isVisible() && isActiveWindow())
        UpdateEnable();
}

// Two guards keep the refusal from repeating: RefusedFor stops a second box for the same
// selection, Refusing a nested call while the box is open.
void TInsertGlyphsDlg::UpdateEnable()
{
    if (Refusing)
        return;
    try {
        const bool on = IsFunctionEnabled();
        GlyphGrid->setEnabled(on);
        SpecialCharactersGrid->setEnabled(on);
        InsertBtn->setEnabled(on);
        if (on) {
            RefusedFor = UINT32_MAX;
            return;
        }
        // The box takes the activation and gives it back: said once for the selection.
        const uint32_t selection = SingleSelectedObject != 0 ? SingleSelectedObject : 0x80000000u + SelectedObjectCount;
        // The key is SingleSelectedObject if that is set, otherwise 0x80000000 plus the count:
        // 0x80000000 with nothing selected, 0x80000003 with three objects. The high bit keeps
        // counts apart from object numbers.
        if (RefusedFor == selection)
            return;
        // Both are set before the box opens, because this window is activated again when the box
        // closes and would otherwise bring up the next one.
        RefusedFor = selection;
        Refusing = true;
        ErrorMessage(InsertGlyphs::NoTargetText, QString(), 1210);
        Refusing = false;
    } catch (const std::exception& e) {
        // Without this reset an exception from the box would leave Refusing set, and later calls
        // would return at once.
        Refusing = false;
        InternalErrorMessage(GlyphsDlgWhere + QStringLiteral(".UpdateEnable"), ExceptionText(e));
    }
}

// Goes through the codes from U+0020 to U+FFFD and places each one the font supports in the next
// free cell, row by row. The character chosen before stays chosen, since nothing here touches it.
void TInsertGlyphsDlg::FillGlyphGrid()
{
    try {
        QFont font(FontNameCB->currentText());
        font.setPixelSize(20);
        // QRawFont stands for one physical font, so supportsCharacter does not count glyphs that
        // Qt would borrow from other fonts.
        const QRawFont raw = QRawFont::fromFont(font);
        // Deletes the old items but keeps the rows and columns; otherwise a font with fewer
        // characters would leave old ones at the end.
        GlyphGrid->clearContents();
        int cell = 0;
        // The font's characters of the Basic Multilingual Plane, in code order, as many as the grid holds.
        for (char32_t ch = 0x20; ch < 0xFFFE && cell < GlyphRows * GlyphColumns; ++ch) {
            // Skips DEL and the C1 control codes, and the surrogates, which are no characters on
            // their own.
            if ((ch >= 0x7F && ch < 0xA0) || (ch >= 0xD800 && ch < 0xE000) || !raw.supportsCharacter(ch))
                continue;
            auto* item = new QTableWidgetItem(QString(QChar(char16_t(ch))));
            item->setFont(font);
            item->setTextAlignment(Qt::AlignCenter);
            item->setData(Qt::UserRole, int(ch));
            // With all characters from U+0020 on present, A (0x41) is cell 33 and lands in row 2,
            // column 1.
            GlyphGrid->setItem(cell / GlyphColumns, cell % GlyphColumns, item);
            ++cell;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(GlyphsDlgWhere + QStringLiteral(".FillGlyphGrid"), ExceptionText(e));
    }
}

void TInsertGlyphsDlg::GlyphGridSelectCell(int row, int column)
{
    const QTableWidgetItem* item = GlyphGrid->item(row, column);
    // Cells after the font's last character have no item; a click there keeps the earlier choice.
    if (!item)
        return;
    iSelectedCharacterCode = item->data(Qt::UserRole).toInt();
    sCharacterString = item->text();
    CharacterCodeHexE->setText(GlyphCodeText(iSelectedCharacterCode));
}

void TInsertGlyphsDlg::InsertBtnClick()
{
    try {
        // The button's state is refreshed on activation, so the selection may have changed since;
        // UpdateEnable then brings it up to date and explains the refusal.
        if (!IsFunctionEnabled()) {
            UpdateEnable();
            return;
        }
        if (sCharacterString.isEmpty())
            return;
        // While the object is being typed the character goes to the caret.
        if (IsTextWriting) {
            WrText::WrTextInsert(sCharacterString);
            WrText::TextMouseState = 0;
            WrText::ProcessTextEntry();
            return;
        }
        InsertGlyphs::AppendToText(sCharacterString);
    } catch (const std::exception& e) {
        InternalErrorMessage(GlyphsDlgWhere + QStringLiteral(".InsertBtnClick"), ExceptionText(e));
    }
}

TInsertGlyphsDlg& InsertGlyphsDlg() { return MessageDialogs::Instance<TInsertGlyphsDlg>(); }

namespace InsertGlyphsDialog {

void Install()
{
    // The window is fetched inside the lambda, when the command runs; the enabling query is static
    // and needs no window.
    ToolDialogs::InstallCommand(QStringLiteral("ObjectInsertGlyphs"), [] { InsertGlyphsDlg().Command(); },
                                QStringLiteral("TInsertGlyphsDlg.IsFunctionEnabled"),
                                TInsertGlyphsDlg::IsFunctionEnabled);
}

void Uninstall()
{
    ToolDialogs::UninstallCommand(QStringLiteral("ObjectInsertGlyphs"),
                                  QStringLiteral("TInsertGlyphsDlg.IsFunctionEnabled"));
}

}
