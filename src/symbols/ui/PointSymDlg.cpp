// PointSymDlg.cpp — the point symbol dialog.
#include "symbols/ui/PointSymDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "shell/HintFm.h"
#include "document/Kmd.h"
#include "forms/Boxes.h"
#include "forms/FormButtons.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "symbols/Config.h"
#include "symbols/SymbolEditFlow.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "symbols/ui/SymEditDlg.h"
#include "symbols/ui/SymbolDlgParts.h"

namespace {

// Edits the number, description, north orientation and course-setting role of a point symbol on an
// editor copy. FormShow fills the controls from that copy and GetData writes them back, but the
// column crosses live in the copy itself: ToggleColumn changes them at once and TCsGrid paints
// them from there. Edit closes the dialog and hands the element bytes to the element editor;
// CloseSymbolEditor later takes them back and either shows the dialog again or saves directly.
// SetPixelByDpi must run before the grid is measured, since the grid reads its cell size and pen
// widths from the dialog.
constexpr int HelpPointSymbol = 1066;
// Bytes of the symbol record in front of its elements. GetData adds 8 bytes for each unit of
// DataSize, so a DataSize of 10 gives a Size of 880, and EditBtnClick finds the first element at
// this offset.
constexpr int FixedPart = 800;
// Modal result of the Edit button. It has to differ from IDOK and IDCANCEL, because ShowAndFinish
// uses it to tell a move to the element editor from a finished edit.
constexpr int PointResultEdit = Platform::IDYES;
// CsObjType of the items of CsObjTypeB.
constexpr uint8_t ObjTypes[] = {0, 1, 2, 4};

TPointSymDlg* ThePointSymDlg = nullptr;

// Fetched anew at each use instead of being kept in a field. A null result means there is nothing
// to edit, and the users of this function test for it.
TPointSym* PointSymCopy() { return SymbolDlgParts::EditorCopyAs<TPointSym>(stPointSym); }

}

// ---- the column grid ----

TCsGrid::TCsGrid(TPointSymDlg* dialog) : QWidget(dialog), Dialog(dialog)
{
    setObjectName(QStringLiteral("CsGrid"));
}

QSize TCsGrid::sizeHint() const
{
    // Seven cells, six lines between them and a margin of 2 pixels on each side: with the default
    // sizes 7 * 22 + 6 * 1 + 4 = 164 wide and 22 + 4 = 26 high.
    const int cell = Dialog->CellSize, line = Dialog->DpiAwarePenWidth;
    return {7 * cell + 6 * line + 4, cell + 4};
}

int TCsGrid::ColumnAt(int x) const
{
    // A cell and the line after it count as one step, so a click on the line belongs to the column
    // on its left. With a step of 23, x = 24 is still column 0 and x = 25 is column 1.
    const int step = Dialog->CellSize + Dialog->DpiAwarePenWidth;
    const int inside = x - 2;
    // Tested before the division, which rounds toward zero: -1 / 23 is 0, and the left margin
    // would count as column B.
    if (inside < 0 || inside >= 7 * step)
        return -1;
    return inside / step;
}

void TCsGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const TPointSym* copy = PointSymCopy();
    const int cell = Dialog->CellSize, line = Dialog->DpiAwarePenWidth, step = cell + line;
    for (int c = 0; c < 7; ++c) {
        const int x = 2 + c * step;
        // Thick lines after C and F part the columns as on the sheet.
        const int width = c == 1 || c == 4 ? Dialog->DpiAwareThickerPenWidth : line;
        // H has no line after it. The step allows only for the thin line, so a thick one reaches
        // into the start of the next cell.
        if (c < 6)
            p.fillRect(x + cell, 2, width, cell, Qt::black);
        // The bits run from 64 for B down to 1 for H. Flags of 65 put crosses into B and H only.
        if (copy && (copy->CsCdFlags & (64 >> c))) {
            p.setPen(QPen(Qt::black, Dialog->DpiAwareThickerPenWidth));
            const int o = Dialog->DpiAwareCsCrossOffset;
            p.drawLine(x + o, 2 + o, x + cell - o, 2 + cell - o);
            p.drawLine(x + cell - o, 2 + o, x + o, 2 + cell - o);
        }
    }
}

void TCsGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // Only x matters, and neither the press position nor the button is looked at. Qt sends no
    // mouse events to a disabled widget, so clicks have no effect while UpdateEnable keeps the
    // grid disabled.
    const int c = ColumnAt(int(event->position().x()));
    if (c >= 0)
        Dialog->ToggleColumn(c);
}

// ---- the dialog ----

TPointSymDlg::TPointSymDlg(QWidget* parent) : TSymbolDlgBase(parent, stPointSym)
{
    try {
        setObjectName(QStringLiteral("PointSymDlg"));
        UpdateStartupProgress();
        auto* layout = new QVBoxLayout(this);
        auto* top = new QGridLayout;
        AddNumberAndDescription(this, top, 1, 1);
        NorthB = new QCheckBox(this);
        HintBtn = new QToolButton(this);
        HintBtn->setText(QStringLiteral("?"));
        // The tooltip is also data: HintClick passes this text to the hint window, so it can't be
        // reworded or translated freely.
        HintBtn->setToolTip(QStringLiteral("11-OrientatedToNorthWhenRotatingTheMap.gif"));
        top->addWidget(NorthB, 2, 1);
        top->addWidget(HintBtn, 2, 2);
        layout->addLayout(top);

        CourseGrp = new QGroupBox(this);
        auto* course = new QGridLayout(CourseGrp);
        NotUsedCourseB = new QRadioButton(CourseGrp);
        CsSymbolB = new QRadioButton(CourseGrp);
        CdSymbolB = new QRadioButton(CourseGrp);
        CsObjTypeB = new QComboBox(CourseGrp);
        course->addWidget(NotUsedCourseB, 0, 0, 1, 2);
        course->addWidget(CsSymbolB, 1, 0);
        course->addWidget(CsObjTypeB, 1, 1);
        course->addWidget(CdSymbolB, 2, 0);
        auto* columns = new QWidget(CourseGrp);
        auto* grid = new QGridLayout(columns);
        grid->setContentsMargins(0, 0, 0, 0);
        static const char* const letters[] = {"B", "C", "D", "E", "F", "G", "H"};
        for (int c = 0; c < 7; ++c) {
            CsColumnL[c] = new QLabel(QString::fromLatin1(letters[c]), columns);
            CsColumnL[c]->setAlignment(Qt::AlignCenter);
            grid->addWidget(CsColumnL[c], 0, c);
        }
        // The layout below moves the grid under the columns widget. It therefore reaches the
        // dialog through its own Dialog pointer and not through its parent.
        CsGrid = new TCsGrid(this);
        grid->addWidget(CsGrid, 1, 0, 1, 7);
        course->addWidget(columns, 2, 1);
        layout->addWidget(CourseGrp);

        auto* buttons = new QHBoxLayout;
        IconBtn = new QPushButton(this);
        EditBtn = new QPushButton(this);
        OkBtn = new QPushButton(this);
        CancelBtn = new QPushButton(this);
        HelpBtn = new QPushButton(this);
        for (QPushButton* b : {IconBtn, EditBtn, OkBtn, CancelBtn, HelpBtn})
            buttons->addWidget(b);
        OkBtn->setDefault(true);
        layout->addLayout(buttons);

        FormButtons::ConnectOkCancelResult(this, OkBtn, CancelBtn, HelpBtn, Platform::IDCANCEL);
        connect(EditBtn, &QPushButton::clicked, this, [this] { EditBtnClick(); });
        connect(IconBtn, &QPushButton::clicked, this, [this] { IconBtnClick(); });
        connect(HintBtn, &QToolButton::clicked, this, [this] { HintClick(); });
        // One change of choice emits toggled twice, once for the button going off and once for the
        // one going on. UpdateEnable only reads the current state, so the repeat does no harm.
        for (QRadioButton* b : {NotUsedCourseB, CsSymbolB, CdSymbolB})
            connect(b, &QRadioButton::toggled, this, [this] { UpdateEnable(); });
        // The activated signal comes from the user's choice alone. With currentIndexChanged,
        // refilling the list or FormShow would switch the dialog to CsSymbolB.
        connect(CsObjTypeB, &QComboBox::activated, this, [this] { CsObjTypeBClick(); });
        // Comes last because loading the strings writes to the widgets made above.
        LoadStringsNowAndOnChange();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TPointSymDlg.FormCreate"), QLatin1Char('\n') + QString::fromUtf8(e.what()));
    }
}

void TPointSymDlg::FormLoader1LoadStrings()
{
    HelpContext = HelpPointSymbol;
    setWindowTitle(QStringLiteral("Point Symbol"));
    SymNumL->setText(s_SymbolNumber + QLatin1Char(':'));
    SymbolDescriptionL->setText(s_Description + QLatin1Char(':'));
    NorthB->setText(s_OrientNorth);
    CourseGrp->setTitle(s_CourseSetting);
    NotUsedCourseB->setText(s_NotUsedCourse);
    CsSymbolB->setText(s_CourseSymbol + QLatin1Char(':'));
    CdSymbolB->setText(s_CdSymbol + QLatin1Char(':'));
    // clear() loses the current item, so it is kept across a language change. On the first load it
    // is -1, and the list stays without a choice until FormShow or the user makes one.
    const int item = CsObjTypeB->currentIndex();
    CsObjTypeB->clear();
    // The order must match ObjTypes, which turns the item index into the stored value and back.
    CsObjTypeB->addItems({s_StartType, s_Control, s_Finish, s_CdType});
    CsObjTypeB->setCurrentIndex(item);
    LoadButtonStrings();
    EditBtn->setText(s_Edit + QStringLiteral("..."));
}

void TPointSymDlg::SetPixelByDpi()
{
    try {
        // Never below 1. At 144 dpi the scale is 1.5, which gives pens of 2 and 3 pixels, a cross
        // offset of 11 and cells of 33.
        const double scale = std::max(1.0, logicalDpiX() / 96.0);
        auto scaled = [scale](int px) { return std::max(1, int(std::lround(px * scale))); };
        DpiAwarePenWidth = scaled(1);
        DpiAwareThickerPenWidth = scaled(2);
        DpiAwareCsCrossOffset = scaled(7);
        CellSize = scaled(22);
        // Must follow the assignments, since sizeHint reads CellSize and DpiAwarePenWidth.
        CsGrid->setFixedSize(CsGrid->sizeHint());
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("PointSymDlg.SetPixelByDpi"), QLatin1Char('\n') + QString::fromUtf8(e.what()));
    }
}

void TPointSymDlg::resizeEvent(QResizeEvent* event)
{
    TOForm::resizeEvent(event);
    SetPixelByDpi();
}

void TPointSymDlg::FormShow()
{
    // Clears the result left by an earlier showing of the same dialog.
    setResult(0);
    SetPixelByDpi();
    const TPointSym* copy = PointSymCopy();
    if (!copy)
        return;
    ShowNumberAndDescription(*copy);
    // Bit 0 of Flags has the opposite sense of the box: checked means the bit is clear. GetData
    // turns it round in the same way.
    NorthB->setChecked((copy->Flags & 1) == 0);
    const bool course = SymbolDlgParts::CourseSettingProject();
    CourseGrp->setVisible(course);
    if (course) {
        if (copy->CsMode == 0)
            NotUsedCourseB->setChecked(true);
        else if (copy->CsMode == 1)
            CsSymbolB->setChecked(true);
        else if (copy->CsMode == 2)
            CdSymbolB->setChecked(true);
        for (int i = 0; i < 4; ++i)
            if (copy->CsObjType == ObjTypes[i])
                CsObjTypeB->setCurrentIndex(i);
    }
    SymNumB->selectAll();
    SymNumB->setFocus();
    // Needed although the radio buttons are connected: setChecked on a button that is already
    // checked emits no signal.
    UpdateEnable();
}

void TPointSymDlg::UpdateEnable()
{
    CsObjTypeB->setEnabled(CsSymbolB->isChecked());
    CsGrid->setEnabled(CdSymbolB->isChecked());
    for (QLabel* l : CsColumnL)
        l->setEnabled(CdSymbolB->isChecked());
}

void TPointSymDlg::CsObjTypeBClick() { CsSymbolB->setChecked(true); }

void TPointSymDlg::ToggleColumn(int column)
{
    TPointSym* copy = PointSymCopy();
    if (!copy || column < 0 || column > 6)
        return;
    // Goes straight to the copy because no control holds these bits, which is why GetData leaves
    // CsCdFlags alone. For column 2 (D) the bit is 64 >> 2 = 16, so flags of 80 become 64.
    copy->CsCdFlags ^= uint8_t(64 >> column);
    if (copy->CsCdFlags & (64 >> column))
        CdSymbolB->setChecked(true);
    CsGrid->update();
}

bool TPointSymDlg::CheckBoxes()
{
    return CheckSymbolNumber();
}

void TPointSymDlg::GetData()
{
    TPointSym* copy = PointSymCopy();
    if (!copy)
        return;
    copy->Size = FixedPart + 8 * copy->DataSize;
    GetNumberAndDescription(*copy);
    if (NorthB->isChecked())
        copy->Flags &= uint8_t(~1);
    else
        copy->Flags |= 1;
    if (SymbolDlgParts::CourseSettingProject()) {
        if (NotUsedCourseB->isChecked())
            copy->CsMode = 0;
        else if (CsSymbolB->isChecked())
            copy->CsMode = 1;
        else if (CdSymbolB->isChecked())
            copy->CsMode = 2;
    } else {
        // The group is hidden here and its buttons may still show another symbol's mode, so they
        // are not read.
        copy->CsMode = 0;
    }
    const int item = CsObjTypeB->currentIndex();
    // An index of -1, when no item is chosen, must not reach the table; the copy then keeps its
    // type.
    if (item >= 0 && item < 4)
        copy->CsObjType = ObjTypes[item];
    Symbols::CheckSymbol(copy);
}

void TPointSymDlg::EditBtnClick()
{
    if (!CheckBoxes())
        return;
    setResult(PointResultEdit);
    TPointSym* copy = PointSymCopy();
    // The element editor gets the address just past the fixed part together with the element count
    // from the copy.
    if (copy)
        TSymEditDlg::Command(copy->Bytes() + FixedPart, copy->DataSize);
    TOForm::done(PointResultEdit);
}

void TPointSymDlg::HintClick() { HintFm().Command(HintBtn->toolTip()); }

bool TPointSymDlg::ShowAndFinish(bool afterElementEditor)
{
    TSymbols* s = SymbolDlgParts::CurrentSymbols();
    if (!s)
        return false;
    const int r = ShowModal();
    // The edit is still going on in the element editor, so FinishEdit must not end it here.
    // CloseSymbolEditor resumes it.
    if (r == PointResultEdit)
        return false;
    const bool stored = FinishEdit(r);
    if (r != Platform::IDOK && afterElementEditor)
        RedrawScreen();
    return stored;
}

bool TPointSymDlg::Command(bool New)
{
    if (!SymbolDlgParts::CurrentSymbols())
        return false;
    // A failed start is reported as an internal error for an existing symbol only; for a new one
    // the command just ends with false.
    if (!StartCopy(New)) {
        if (!New)
            InternalErrorMessage(QStringLiteral("PointSym.Command.PointSymbolSize"));
        return false;
    }
    return ShowAndFinish(false);
}

void TPointSymDlg::CloseSymbolEditor(bool ShowDialog, bool& hasMadeScreenshot)
{
    // The elements must be back in the copy before it is shown or saved. If that fails, neither
    // happens.
    if (!TakeBackElements(hasMadeScreenshot, SymbolEditFlow::ReplaceElements))
        return;
    if (ShowDialog) {
        ShowAndFinish(true);
        return;
    }
    // Saves without showing the dialog, so the boxes are not read and the copy goes as it stands.
    SymbolDlgParts::SaveEditedSymbol(false, OriginalSymNum);
}

TPointSymDlg& PointSymDlg() { return SymbolDlgInstance(ThePointSymDlg); }

void FreePointSymDlg() { FreeSymbolDlg(ThePointSymDlg); }

void InstallPointSymDlg() { InstallSymbolDlg(stPointSym, PointSymDlg); }

void UninstallPointSymDlg() { UninstallSymbolDlg(stPointSym); }
