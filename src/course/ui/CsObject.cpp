// CsObject.cpp — the course-object dialog; the code rules are the course-object model's.
#include "course/ui/CsObject.h"

#include <algorithm>

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "course/CdSys.h"
#include "course/Cs.h"
#include "course/CsAutoCd.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "forms/FormButtons.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace {

// Gives the course data of the open map, or null without one, so callers have to test the result.
// The map keeps ownership: fetch the pointer anew each time and do not store it.
TCs* ObjectCs() { return MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr; }

constexpr int DescriptionColumns = 8;
// Column F, counted from 0. It is the only column that can hold typed dimensions instead of a
// symbol.
constexpr int ColumnF = 5;

// Columns and field letters run in parallel: column 0 is field 'a', column 5 is field 'f'.
QChar FieldLetter(int column) { return QChar(u'a' + column); }

// Scales with rounding by adding half the divisor. MulDiv(23, 120, 96) is (2760 + 48) / 96, which
// gives 29. The product is formed in 64 bits so that it cannot overflow, and a zero divisor gives
// 0.
int MulDiv(int a, int b, int c) { return c == 0 ? 0 : int((int64_t(a) * b + c / 2) / c); }

// Draws the cells of the description row or of the palette.
class TCellPainter : public QStyledItemDelegate {
public:
    TCellPainter(TCsObjectDlg* dialog, bool palette) : QStyledItemDelegate(dialog), Dialog(dialog), Palette(palette) {}
    // Fetches the content from the dialog at every paint and caches nothing, so after a change an
    // update of the viewport is enough. The cells of the grids hold no items of their own.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        try {
            painter->save();
            painter->fillRect(option.rect, Qt::white);
            painter->setPen(Qt::black);
            const int ppi = Dialog->logicalDpiX();
            if (Palette)
                CdSys::CdSymbolSelector.CdSymbolBoxDrawCell(*painter, option.rect, index.column(), index.row(),
                                                     Dialog->CsColSelected, ppi);
            else
                CdSys::ControlDescriptionGrid.DrawCdCell(*painter, option.rect, index.column(), 0, Dialog->RowString(index.column()),
                                                  ppi);
            painter->restore();
        } catch (...) {
            // Balances the save() above and keeps the exception out of Qt's event handling, which
            // does not support exceptions passing through it.
            painter->restore();
        }
    }

private:
    TCsObjectDlg* Dialog;
    bool Palette;
};

// Both grids only show drawn cells and report presses, so editing, selection, headers and scroll
// bars are off. Without scroll bars the code must set heights that fit the rows.
void SetUpGrid(THintGrid* grid, int rows)
{
    grid->setColumnCount(DescriptionColumns);
    grid->setRowCount(rows);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

}

// Builds the code field, the description row, the symbol palette and the size fields. The last
// three start hidden: FormShow shows the row if the request wants it, and a press on one of its
// cells opens the palette, with the size fields for column F.
TCsObjectDlg::TCsObjectDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("CsObjectDlg"));
    auto* all = new QVBoxLayout(this);
    auto* codeRow = new QHBoxLayout;
    CodeL = new QLabel(this);
    CodeB = new QLineEdit(this);
    FirstFreeBtn = new QPushButton(QStringLiteral("|<"), this);
    NextFreeBtn = new QPushButton(QStringLiteral(">"), this);
    codeRow->addWidget(CodeL);
    codeRow->addWidget(CodeB);
    codeRow->addWidget(FirstFreeBtn);
    codeRow->addWidget(NextFreeBtn);
    all->addLayout(codeRow);
    ObjectGrid = new THintGrid(this);
    SetUpGrid(ObjectGrid, 1);
    ObjectGrid->setItemDelegate(new TCellPainter(this, false));
    all->addWidget(ObjectGrid);
    SelectionGrid = new THintGrid(this);
    SetUpGrid(SelectionGrid, 1);
    SelectionGrid->setItemDelegate(new TCellPainter(this, true));
    all->addWidget(SelectionGrid);
    SizeGrp = new QWidget(this);
    auto* size = new QHBoxLayout(SizeGrp);
    Size4B = new QLabel(SizeGrp);
    Size4B->setObjectName(QStringLiteral("CdSize"));
    Size1B = new QLineEdit(SizeGrp);
    Size2B = new QLineEdit(SizeGrp);
    Size3B = new QCheckBox(QStringLiteral("/"), SizeGrp);
    for (QWidget* w : {static_cast<QWidget*>(Size4B), static_cast<QWidget*>(Size1B), static_cast<QWidget*>(Size2B),
                       static_cast<QWidget*>(Size3B)})
        size->addWidget(w);
    all->addWidget(SizeGrp);
    all->addStretch();
    all->addLayout(FormButtons::NewRow(this, {&OKBtn, &CancelBtn, &HelpBtn}));
    ObjectGrid->hide();
    SelectionGrid->hide();
    SizeGrp->hide();

    // OK closes the dialog only when FormCloseQuery accepts the code; otherwise the user stays in
    // the code field.
    FormButtons::ConnectOkRejectHelp(this, OKBtn, CancelBtn, HelpBtn, [this] {
        if (FormCloseQuery())
            accept();
    });
    connect(FirstFreeBtn, &QPushButton::clicked, this, [this] { FirstFreeBtnClick(); });
    connect(NextFreeBtn, &QPushButton::clicked, this, [this] { NextFreeBtnClick(); });
    // The code is also drawn in the description row, so each change of the text repaints it.
    connect(CodeB, &QLineEdit::textChanged, this, [this] { ObjectGrid->viewport()->update(); });
    connect(ObjectGrid, &QTableWidget::cellPressed, this, [this](int, int column) { ObjectGridMouseDown(column); });
    connect(SelectionGrid, &QTableWidget::cellPressed, this,
            [this](int row, int column) { SelectionGridMouseDown(column, row); });
    // textEdited comes from typing only, not from setText(). ObjectGridMouseDown can therefore
    // fill the fields without GetDimensionColumnF running and deleting the symbol in field 'f'.
    connect(Size1B, &QLineEdit::textEdited, this, [this] { GetDimensionColumnF(); });
    connect(Size2B, &QLineEdit::textEdited, this, [this] { GetDimensionColumnF(); });
    connect(Size3B, &QCheckBox::clicked, this, [this] { GetDimensionColumnF(); });
    // Shows the description of the cell's symbol, cut to 64 characters. A cell without a readable
    // symbol number gets no hint.
    ObjectGrid->OnGridHint = [this](THintGrid*, int aCol, int, QString& hint) {
        int32_t number = 0;
        const TKmd* kmd = CurrentKmd;
        if (!kmd || !TryStrToSym(GetStrField(CsObjectString, FieldLetter(aCol)), number))
            return;
        if (const TBaseSym* sym = kmd->Symbols->FindSymbol(number))
            hint = sym->GetDescription().left(64);
    };
    // Tab moves the focus when it is pressed, so its release arrives at the next widget and not at
    // the code field. That is why the buttons are watched as well.
    for (QWidget* w : std::initializer_list<QWidget*>{CodeB, FirstFreeBtn, NextFreeBtn, OKBtn, CancelBtn, HelpBtn})
        w->installEventFilter(this);
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ReportInternalErrors("TCsObjectDlg.FormCreate", [this] { SetFormLoader(&FormLoader1); });
}

void TCsObjectDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1337;
    SetFormFontByLanguage(this);
    setWindowTitle(Request ? Caption() : s_CourseObject);
    CodeL->setText(s_Code + QLatin1Char(':'));
    FirstFreeBtn->setToolTip(s_FirstFreeCode);
    NextFreeBtn->setToolTip(s_NextFreeCode);
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// A text block request decides the title whatever the object type is. Otherwise types 0 to 7 index
// the names, so their order must follow the type values. For an unknown type the title of the last
// showing is kept.
QString TCsObjectDlg::Caption() const
{
    if (Request && Request->Use == CsObject::TUse::TextBlock)
        return s_TextBlockCd;
    const QString* kinds[] = {&s_StartType, &s_Control, &s_Finish, &s_MarkedRoute, &s_CdType,
                              &s_CourseTitle, &s_StartNumber, &s_VariantObj};
    if (ObjType >= 0 && ObjType < 8)
        return s_CourseObject + QStringLiteral(": ") + *kinds[ObjType];
    if (ObjType == csTextBlock)
        return s_TextBlockCd;
    return PreviousCaption;
}

// Edits copies of the code and the object string and writes them back only after OK, so Cancel
// leaves both in the request as they were. Request points to the caller's object and is valid only
// during the modal call, hence the reset to null.
bool TCsObjectDlg::ShowRequest(CsObject::TDialogRequest& request)
{
    Request = &request;
    ObjType = request.ObjType;
    CsObjectString = request.CsObjectString;
    CsColSelected = -1;
    CodeB->setText(request.Code);
    ObjectGrid->setVisible(request.DescriptionRow);
    const bool ok = ShowModal() == QDialog::Accepted;
    PreviousCaption = windowTitle();
    Request = nullptr;
    if (!ok)
        return false;
    request.Code = CodeB->text();
    request.CsObjectString = CsObjectString;
    return true;
}

// The pixel sizes must be set before the window is resized, as the size hint depends on the height
// of the grid. Activating the layout makes the hint take in what has just been shown or hidden.
void TCsObjectDlg::FormShow()
{
    SetPixelByDpi();
    ClosePalette();
    const bool row = Request && Request->DescriptionRow;
    ObjectGrid->setVisible(row);
    layout()->activate();
    // Without the description row only the code is asked: the dialog keeps to its few controls.
    if (row)
        resize(std::max(width(), sizeHint().width()), MulDiv(406, logicalDpiY(), 96));
    else
        resize(sizeHint());
    CodeB->selectAll();
    CodeB->setFocus();
}

// Works out cell sizes for the current resolution. At 96 ppi an icon is 23 - 1 = 22 pixels, at 144
// ppi it is 35 - 2 = 33.
void TCsObjectDlg::SetPixelByDpi()
{
    try {
        const int ppi = logicalDpiX();
        DpiAwareIconSize = MulDiv(23, ppi, 96) - MulDiv(1, ppi, 96);
        DpiAwarePx4 = MulDiv(4, ppi, 96);
        DpiAwarePx10 = MulDiv(10, ppi, 96);
        for (THintGrid* g : {ObjectGrid, SelectionGrid}) {
            g->horizontalHeader()->setDefaultSectionSize(DpiAwareIconSize);
            g->verticalHeader()->setDefaultSectionSize(DpiAwareIconSize);
        }
        // Columns 2 and F are slightly wider: no extra pixel at 96 ppi, one at 144.
        ObjectGrid->setColumnWidth(2, DpiAwareIconSize + MulDiv(1, ppi, 96) / 2);
        ObjectGrid->setColumnWidth(ColumnF, ObjectGrid->columnWidth(2));
        ObjectGrid->setFixedHeight(DpiAwareIconSize + 2 * ObjectGrid->frameWidth() + 1);
        // The drawing code has its own icon size, which must match the cells or the symbols would
        // not fill them properly.
        CdSys::ControlDescriptionGrid.IconSize = DpiAwareIconSize;
        CdSys::CdSymbolSelector.IconSize = DpiAwareIconSize;
    } catch (...) {
        SilentErrorLog(objectName() + QStringLiteral(".SetPixelByDpi"));
    }
}

// Lets the dialog close if the code passes CheckCode, or if there is no map to check against.
// After a refusal the text is selected, so that typing replaces it.
bool TCsObjectDlg::FormCloseQuery()
{
    const TCs* cs = ObjectCs();
    if (!cs)
        return true;
    QString message, detail;
    if (CsObject::CheckCode(*cs, CodeB->text(), Request ? Request->OwnListIndex : -1, message, detail))
        return true;
    ErrorMessage(message, detail, HelpContext);
    CodeB->selectAll();
    CodeB->setFocus();
    return false;
}

void TCsObjectDlg::FirstFreeBtnClick()
{
    if (const TCs* cs = ObjectCs())
        CodeB->setText(CsObject::FirstFree(*cs, ObjType));
    ObjectGrid->viewport()->update();
    CodeB->setFocus();
}

// Searches on from the code now in the field, while FirstFreeBtnClick ignores that text.
void TCsObjectDlg::NextFreeBtnClick()
{
    if (const TCs* cs = ObjectCs())
        CodeB->setText(CsObject::NextFree(*cs, ObjType, CodeB->text()));
    ObjectGrid->viewport()->update();
    CodeB->setFocus();
}

// Gives the string from which one cell is drawn. It changes a copy, so the type and the code still
// being typed appear in the row without entering CsObjectString. Columns 0 and 1 of starts and
// controls get the type in field 'Y', and column 1 of a control also the trimmed code in field
// 'a'.
QString TCsObjectDlg::RowString(int aCol) const
{
    QString s = CsObjectString;
    const bool startOrControl = ObjType == csStart || ObjType == csControl;
    if (aCol <= 1 && startOrControl && ObjectCs())
        SetStrField(s, u'Y', QString(ObjectCs()->GetCsTypeIndex(ObjType)));
    if (aCol == 1 && ObjType == csControl && !CodeB->text().trimmed().isEmpty())
        SetStrField(s, u'a', CodeB->text().trimmed());
    return s;
}

void TCsObjectDlg::ClosePalette()
{
    CsColSelected = -1;
    SelectionGrid->hide();
    SizeGrp->hide();
}

// Opens the palette for the pressed column. Column 0 has none, and a second press on the open
// column closes it again.
void TCsObjectDlg::ObjectGridMouseDown(int aCol)
{
    if (Working)
        return;
    try {
        if (aCol <= 0 || aCol >= DescriptionColumns || aCol == CsColSelected) {
            ClosePalette();
            return;
        }
        CsColSelected = aCol;
        const int n = CdSys::CdSymbolSelector.GetSymbolCount(aCol);
        // Rounds up to full rows: 17 symbols in 8 columns give (17 + 7) / 8 = 3 rows. With no
        // symbols one row still remains.
        const int rows = std::max(1, (n + DescriptionColumns - 1) / DescriptionColumns);
        SelectionGrid->setRowCount(rows);
        // showGrid() counts as 1 when grid lines are drawn and so adds a pixel for each row.
        SelectionGrid->setFixedHeight((DpiAwareIconSize + SelectionGrid->showGrid() + 1) * rows + DpiAwarePx4);
        SelectionGrid->show();
        SelectionGrid->viewport()->update();
        if (aCol != ColumnF) {
            SizeGrp->hide();
            return;
        }
        // Splits the dimensions into the two fields. "2/3" gives 2 and 3 with the box ticked,
        // "2;3" the same without the tick, and "2" fills only the first field. The slash is looked
        // for first.
        const QString s = GetStrField(CsObjectString, u's');
        QString first = s, second;
        const bool slash = s.contains(u'/');
        if (slash || s.contains(u';')) {
            const qsizetype at = s.indexOf(slash ? u'/' : u';');
            first = s.left(at);
            second = s.mid(at + 1);
        }
        Size3B->setChecked(slash);
        Size1B->setText(first);
        Size2B->setText(second);
        SizeGrp->show();
    } catch (...) {
        SilentErrorLog(QStringLiteral("CsObjectDlg.ObjectGridMouseDown: ") + CurrentExceptionReason());
    }
}

void TCsObjectDlg::SelectionGridMouseDown(int aCol, int aRow)
{
    if (CsColSelected < 1)
        return;
    try {
        const QChar letter = FieldLetter(CsColSelected);
        const int index = CdSys::CdSymbolSelector.GetSymbolIndex(aCol, aRow, CsColSelected);
        // The old symbol is removed before a new one is appended, so choosing again does not pile
        // up fields. A cell without a symbol just removes the old one and leaves the column empty.
        DeleteField(CsObjectString, letter);
        const TKmd* kmd = CurrentKmd;
        const TBaseSym* sym = index >= 0 && kmd ? kmd->Symbols->SymList.GetSym(index) : nullptr;
        if (sym && sym->SymNum > 0)
            CsObjectString += QLatin1Char('\t') + QString(letter) + SymToStr(sym->SymNum);
        // Column F shows either a symbol or dimensions. Choosing here drops the dimensions, just
        // as GetDimensionColumnF drops the symbol.
        if (CsColSelected == ColumnF) {
            Size1B->clear();
            Size2B->clear();
            Size3B->setChecked(false);
            DeleteField(CsObjectString, u's');
        }
        if (CurrentKmd)
            CurrentKmd->FileChanged = true;
        ClosePalette();
        ObjectGrid->viewport()->update();
        CodeB->setFocus();
    } catch (...) {
        SilentErrorLog(QStringLiteral("CsObjectDlg.SelectionGridMouseDown: ") + CurrentExceptionReason());
    }
}

// Joins the two size fields in the form that ObjectGridMouseDown splits again. 2 and 3 become
// "2/3" with the box ticked and "2;3" without; a single value stands alone. If nothing results,
// field 's' is removed.
void TCsObjectDlg::GetDimensionColumnF()
{
    try {
        const QString first = Size1B->text().trimmed(), second = Size2B->text().trimmed();
        QString s;
        if (Size3B->isChecked())
            s = first + QLatin1Char('/') + second;
        else if (!first.isEmpty() && !second.isEmpty())
            s = first + QLatin1Char(';') + second;
        else
            s = first.isEmpty() ? second : first;
        if (s.isEmpty())
            DeleteField(CsObjectString, u's');
        else
            SetStrField(CsObjectString, u's', s);
        DeleteField(CsObjectString, u'f');
        ObjectGrid->viewport()->update();
    } catch (...) {
        SilentErrorLog(QStringLiteral("CsObjectDlg.GetDimensionColumnF: ") + CurrentExceptionReason());
    }
}

// With automatic control descriptions, each release of Tab puts the next candidate symbol into
// field 'd', which is column 3 of the row.
void TCsObjectDlg::CodeBKeyUp(int key)
{
    const TCs* cs = ObjectCs();
    if (key != Qt::Key_Tab || !cs || !cs->IsAutoControlDescription)
        return;
    try {
        // A reference to the shared counter, so the next showing goes on from the candidate
        // reached last.
        int32_t& counter = CsAutoCd::CsSymbolNumberCounter;
        int32_t c = counter;
        // Skips entries that hold no symbol number. The limit is tested before the array is read,
        // so the search cannot run past its end.
        do
            ++c;
        while (c < CsAutoCd::CandidateCount && CsAutoCd::CsSymbolNumber[size_t(c)] <= 0);
        // After the last candidate it starts again at entry 0, which is taken without the test
        // above; a -1 there empties the column.
        if (c >= CsAutoCd::CandidateCount)
            c = 0;
        counter = c;
        const int32_t number = CsAutoCd::CsSymbolNumber[size_t(c)];
        if (number == -1)
            DeleteField(CsObjectString, u'd');
        else
            SetStrField(CsObjectString, u'd', SymToStr(number));
        ObjectGrid->viewport()->update();
    } catch (...) {
        SilentErrorLog(QStringLiteral("CsObjectDlg.CodeBKeyUp: ") + CurrentExceptionReason());
    }
}

// Only looks at key releases. The event still goes on to the base class, so the watched widgets
// handle it as usual.
bool TCsObjectDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease)
        CodeBKeyUp(static_cast<QKeyEvent*>(event)->key());
    return TOForm::eventFilter(watched, event);
}

// The one dialog object, built at the first call and never deleted, so that PreviousCaption lasts
// from one showing to the next.
TCsObjectDlg& CsObjectDlg()
{
    static TCsObjectDlg* dialog = new TCsObjectDlg;
    return *dialog;
}
