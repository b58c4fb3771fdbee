// CsBoxObjectPanel.cpp — the object panel's controls, loading, saving and
// the description grid with its symbol chooser.
#include "course/ui/CsBoxObjectPanel.h"

#include <exception>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QDockWidget>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolTip>

#include "shell/Commands.h"
#include "course/CdSys.h"
#include "course/Cs.h"
#include "course/CsBoxObject.h"
#include "course/CsBoxScheme.h"
#include "course/ui/CsBoxDlg.h"
#include "course/ui/CsOptions.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "window/ViewCommands.h"

namespace {

// Null unless a map is open and a document is current, so callers test the result. It is fetched
// anew in each method, so no pointer is held across a change of document.
TCs* ObjectPanelCs() { return MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr; }

// isHidden tells whether the widget itself was hidden. An editor inside a closed dock still counts
// as shown, which isVisible would deny.
bool Shown(const QWidget* w) { return !w->isHidden(); }

}

// ---- Cell grid ------------------------------------------------------------------------------

TCsCellGrid::TCsCellGrid(QWidget* parent, int columns) : QWidget(parent), Columns(columns)
{
    // A click on a cell leaves the keyboard focus where it was, for instance in the description
    // editor.
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

QRect TCsCellGrid::CellRect(int column, int row) const
{
    // Each cell has a one pixel line before it. With CellSize 22, column 2 starts at 1 + 2 * 23 =
    // 47.
    return QRect(1 + column * (CellSize + 1), 1 + row * (CellSize + 1), CellSize, CellSize);
}

// The extra pixel closes the grid on the right and at the bottom: 8 columns of 22 pixels give 8 *
// 23 + 1 = 185.
QSize TCsCellGrid::GridSize() const { return QSize(Columns * (CellSize + 1) + 1, Rows * (CellSize + 1) + 1); }

bool TCsCellGrid::CellAt(const QPoint& p, int& column, int& row) const
{
    // Tested before dividing, because integer division rounds toward zero: x = 0 would give -1 /
    // 23 = 0 and pass for column 0.
    if (p.x() < 1 || p.y() < 1)
        return false;
    // The line after a cell belongs to that cell. With CellSize 22, x from 1 to 23 is column 0 and
    // 24 is column 1.
    column = (p.x() - 1) / (CellSize + 1);
    row = (p.y() - 1) / (CellSize + 1);
    // When this is false, column and row may hold values past the grid, so callers use them only
    // after a true result.
    return column < Columns && row < Rows;
}

void TCsCellGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The grid lines are this background, left visible between the white cells; no line is drawn.
    p.fillRect(rect(), palette().color(QPalette::Mid));
    for (int row = 0; row < Rows; ++row)
        for (int column = 0; column < Columns; ++column) {
            const QRect cell = CellRect(column, row);
            p.fillRect(cell, Qt::white);
            if (DrawCell) {
                // The callback draws with the same painter, so the brush is set again for each
                // cell. Other state it changes, such as the pen, carries over to the next cell.
                p.setBrush(Qt::white);
                DrawCell(p, cell, column, row);
            }
        }
}

void TCsCellGrid::mousePressEvent(QMouseEvent* e)
{
    int column = 0, row = 0;
    if (e->button() == Qt::LeftButton && MouseDown && CellAt(e->position().toPoint(), column, row))
        MouseDown(column, row);
}

bool TCsCellGrid::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        int column = 0, row = 0;
        // Without a hint callback, or outside the cells, the text is empty and a tip still on
        // screen is taken down.
        const QString text = Hint && CellAt(help->pos(), column, row) ? Hint(column, row) : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this, CellRect(column, row));
        // Handled here even without a text, so QWidget does not go on to show a tip of its own.
        return true;
    }
    return QWidget::event(e);
}

namespace {

// Without an object the panel shows a control's editors, greyed: no two
// editors lie over each other.
CsBoxObject::TPanelView CsBoxNoObjectView()
{
    CsBoxObject::TPanelView v;
    v.Description = v.Grid = v.Classes = true;
    return v;
}

}

// ---- The panel --------------------------------------------------------------------------------

TCsBoxObjectPanel::TCsBoxObjectPanel(TCsBoxDlg* box) : Box(box)
{
    // The controls are raw pointers because their Qt parents own and delete them. The connections
    // below use Context as receiver, so they end when it is destroyed.
    QGroupBox* group = box->ObjectGrp;
    DescB = new QLineEdit(group);
    TextBlockB = new QLineEdit(group);
    CdBox = new TCsCellGrid(group, 8);
    FunnelB = new QCheckBox(group);
    // The description type and position sit on the right panel, over the group.
    TextCDB = new TCsRadioGroup(box->RightPanel);
    ControlDescriptionPositionRb = new TCsRadioGroup(box->RightPanel);
    ClassesL = new QLabel(group);
    ClassesB = new QPlainTextEdit(group);
    ClassesB->setReadOnly(true);
    ClassesB->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ClassesB->setFrameShape(QFrame::NoFrame);
    RunnersL = new QLabel(group);
    RunnersB = new QLabel(group);
    // The chooser and the dimension editor open over the box's right panel.
    CdSymbolBox = new TCsCellGrid(box->RightPanel, 8);
    CdSymbolBox->hide();
    SizeB = new QWidget(box->RightPanel);
    SizeB->setAutoFillBackground(true);
    Size1B = new QLineEdit(SizeB);
    Size2B = new QLineEdit(SizeB);
    Size3B = new QCheckBox(SizeB);
    Size4B = new QLabel(SizeB);
    SizeB->hide();

    // The cell is drawn from the row as it stands at paint time. After a row or the selection
    // changes, CdBox->update() is enough to show it.
    CdBox->DrawCell = [this](QPainter& p, const QRect& cell, int column, int row) {
        TCs* cs = ObjectPanelCs();
        if (!cs || !IsRowValid())
            return;
        CdSys::ControlDescriptionGrid.DrawCdCell(p, cell, column, row, SelectedRowString(), Box->Ppi);
    };
    CdBox->MouseDown = [this](int column, int) { CdBoxMouseDown(column); };
    CdBox->Hint = [this](int column, int) { return CdBoxHint(column); };
    CdSymbolBox->DrawCell = [this](QPainter& p, const QRect& cell, int column, int row) {
        // CloseSymbolChooser sets the column to -1, and then nothing is drawn into the cells.
        if (Box->iSelectedCdBoxColumn > 0)
            CdSys::CdSymbolSelector.CdSymbolBoxDrawCell(p, cell, column, row, Box->iSelectedCdBoxColumn, Box->Ppi);
    };
    CdSymbolBox->MouseDown = [this](int column, int row) { CdSymbolBoxMouseDown(column, row); };
    CdSymbolBox->Hint = [this](int column, int row) { return CdSymbolBoxHint(column, row); };

    // textChanged also fires when the program calls setText, so DescBChange has to check Loading.
    // The textEdited and clicked signals below come only from the user.
    QObject::connect(DescB, &QLineEdit::textChanged, &Context, [this] { DescBChange(); });
    QObject::connect(Size1B, &QLineEdit::textEdited, &Context, [this] { GetDimensionColumnF(); });
    QObject::connect(Size2B, &QLineEdit::textEdited, &Context, [this] { GetDimensionColumnF(); });
    QObject::connect(Size3B, &QCheckBox::clicked, &Context, [this] { GetDimensionColumnF(); });
    // Both groups offer two choices, ids 0 and 1, so the button with id 2 is hidden.
    for (TCsRadioGroup* g : {TextCDB, ControlDescriptionPositionRb}) {
        g->Buttons->button(2)->hide();
        g->SetItemIndex(0);
    }
    QObject::connect(TextCDB->Buttons, &QButtonGroup::idClicked, &Context, [this] { TextCDBClick(); });
    QObject::connect(ControlDescriptionPositionRb->Buttons, &QButtonGroup::idClicked, &Context,
                     [this] { ControlDescriptionPositionRbClick(); });
    LoadStrings();
    LayOut();
    ShowView(CsBoxNoObjectView());
}

void TCsBoxObjectPanel::LoadStrings()
{
    FunnelB->setText(s_FunnelTapes);
    TextCDB->Box->setTitle(s_Type);
    TextCDB->SetItems({s_Symbols, s_Text});
    ControlDescriptionPositionRb->Box->setTitle(s_Position);
    ControlDescriptionPositionRb->SetItems({s_TopLeft, s_BottomLeft});
    ClassesL->setText(s_Classes + QLatin1Char(':'));
    RunnersL->setText(s_Runners + QLatin1Char(':'));
    Size4B->setText(QStringLiteral("/"));
}

void TCsBoxObjectPanel::LayOut()
{
    // Sizes are written for 96 dpi and scaled to the box's Ppi: at 144, px(40) is 40 * 144 / 96 =
    // 60.
    auto px = [this](int n) { return CsBox::MulDiv(n, Box->Ppi, 96); };
    const int groupWidth = Box->ObjectGrp->width();
    // Set before the geometry below, since GridSize computes the grid's width and height from
    // CellSize.
    CdBox->CellSize = CdSymbolBox->CellSize = Box->DpiAwareIconSize;
    DescB->setGeometry(px(4), px(41), px(189), px(21));
    CdBox->setGeometry(QRect(QPoint(px(4), px(64)), CdBox->GridSize()));
    ClassesL->setGeometry(px(8), px(95), px(80), px(14));
    RunnersL->setGeometry(px(92), px(95), px(66), px(14));
    RunnersB->setGeometry(px(160), px(95), px(33), px(14));
    RunnersB->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The list follows the group's width but never gets narrower than 40 scaled pixels. At 96 dpi
    // a group 200 wide gives 184, one 30 wide gives 40.
    ClassesB->setGeometry(px(3), px(111), std::max(px(40), groupWidth - px(16)), px(54));
    // This overlaps DescB: at 96 dpi they span 46 to 67 and 41 to 62. The view passed to ShowView
    // decides which one is seen.
    TextBlockB->setGeometry(px(4), px(46), px(189), px(21));
    FunnelB->setGeometry(TextBlockB->x(), px(72), px(150), px(17));
    TextCDB->setGeometry(px(10), px(44), px(195), px(55));
    ControlDescriptionPositionRb->setGeometry(TextCDB->x(), px(104), px(195), px(55));
    Size1B->setGeometry(px(24), px(8), px(41), px(21));
    Size2B->setGeometry(px(60), px(36), px(41), px(21));
    Size3B->setGeometry(px(8), px(38), px(16), px(16));
    Size4B->setGeometry(px(24), px(36), px(20), px(20));
}

// Visibility is more than looks: SaveDataToParamaterStrings writes the fields of those editors
// that are shown. A change of view therefore also changes what is saved.
void TCsBoxObjectPanel::ShowView(const CsBoxObject::TPanelView& v)
{
    DescB->setVisible(v.Description);
    CdBox->setVisible(v.Grid);
    FunnelB->setVisible(v.Funnel);
    TextCDB->setVisible(v.TypeAndPosition);
    ControlDescriptionPositionRb->setVisible(v.TypeAndPosition);
    for (QWidget* w : {static_cast<QWidget*>(ClassesL), static_cast<QWidget*>(ClassesB),
                       static_cast<QWidget*>(RunnersL), static_cast<QWidget*>(RunnersB)})
        w->setVisible(v.Classes);
    TextBlockB->setVisible(v.TextBlock);
}

bool TCsBoxObjectPanel::IsRowValid() const
{
    // The box's selected index can be left over from another list or be -1, so it is checked
    // against the current document each time before use.
    const TCs* cs = ObjectPanelCs();
    return cs && cs->ObjectList.InRange(Box->SelectedItemInListBox);
}

QString TCsBoxObjectPanel::SelectedRowString() const
{
    const TCs* cs = ObjectPanelCs();
    // Empty without a valid row. The saving methods edit their own QString and hand it to
    // StoreRow; changing the result alone stores nothing.
    return IsRowValid() ? cs->ObjectList.Strings(Box->SelectedItemInListBox) : QString();
}

void TCsBoxObjectPanel::LoadDataFromParameterStrings()
{
    try {
        TCs* cs = ObjectPanelCs();
        const int row = cs ? cs->GetSelectedItemIndexFromListBox() : -1;
        // Raised before any editor is filled, because setText on DescB fires DescBChange, which
        // would otherwise treat the loaded text as the user's edit.
        Loading = true;
        QWidget* const editors[] = {Box->ChangeCodeBtn, Box->TextBlockBtn, Box->ObjectsLockBtn, TextCDB,
                                    ControlDescriptionPositionRb, FunnelB, ClassesL, ClassesB, RunnersL,
                                    RunnersB, DescB, CdBox, TextBlockB};
        if (!cs || !cs->ObjectList.InRange(row)) {
            Box->ObjectGrp->setEnabled(false);
            Box->ObjectGrp->setTitle(s_Object);
            ShowView(CsBoxNoObjectView());
            for (QWidget* w : editors)
                w->setEnabled(false);
            DescB->clear();
            // Nothing of another object, or of the project open before, stays shown.
            RunnersB->clear();
            ClassesB->clear();
            ClassesB->setToolTip(QString());
            CdBox->update();
            CdSymbolBox->hide();
            SizeB->hide();
            Box->CsObjectBoxB->clearSelection();
            // This branch returns before the reset at the end of the method, so it clears the flag
            // itself.
            Loading = false;
            return;
        }
        Box->ObjectGrp->setEnabled(true);
        for (QWidget* w : editors)
            w->setEnabled(true);
        const QString s = cs->ObjectList.Strings(row);
        const QString code = GetStrField(s, u'a');
        Box->ObjectGrp->setTitle(s_Object + QStringLiteral(": ") + code);
        const CsBoxObject::TPanelView v = CsBoxObject::PanelViewOf(s);
        ShowView(v);
        if (v.Description)
            DescB->setText(GetStrField(s, u't'));
        if (v.TypeAndPosition) {
            // Only "t" in field o selects the text type. A missing field means symbols, which
            // matches saving, where the field is deleted for symbols.
            TextCDB->SetItemIndex(GetStrField(s, u'o') == QLatin1String("t") ? 1 : 0);
            // Any nonzero p selects the second position, bottom left; a missing field counts as 0,
            // top left.
            ControlDescriptionPositionRb->SetItemIndex(GetIntField(s, u'p', 0) != 0 ? 1 : 0);
        }
        if (v.Funnel)
            FunnelB->setChecked(GetStrField(s, u'm') == QLatin1String("f"));
        if (v.TextBlock)
            TextBlockB->setText(GetStrField(s, u't'));
        CdBox->update();
        if (v.ClassesFilled) {
            int32_t runners = 0;
            QString classes;
            CsBoxObject::RunnersAndClasses(*cs, code, runners, classes);
            RunnersB->setText(QString::number(runners));
            ClassesB->setPlainText(classes);
            // The list has no scroll bar, so the tip gives the same classes a second way to be
            // read.
            ClassesB->setToolTip(CsBoxObject::ClassLines(classes));
        } else {
            RunnersB->clear();
            ClassesB->clear();
            ClassesB->setToolTip(QString());
        }
        // Painting, hints and saving all work on this index. update() only queues a repaint, so
        // the grid is drawn after this assignment and shows the new row.
        Box->SelectedItemInListBox = row;
        CdBox->update();
        Box->CoursePaintB->update();
    } catch (...) {
        // Loading ignores its failures.
    }
    // Also reached after a swallowed exception; a flag left raised would make DescBChange and
    // GetDimensionColumnF ignore all later edits.
    Loading = false;
}

void TCsBoxObjectPanel::SaveDataToParamaterStrings()
{
    TCs* cs = ObjectPanelCs();
    const bool visible = Box->CSBoxDockPanel ? Box->CSBoxDockPanel->isVisible() : Box->isVisible();
    // Nothing is written while the panel is out of sight, outside course setting or without a
    // valid row, as the editors may then not belong to the selected object.
    if (!cs || !visible || !cs->IsCourseSetting || !IsRowValid())
        return;
    QString s = SelectedRowString();
    // DescB and TextBlockB both write field t, the latter trimmed. If both were shown, the text
    // block, written later, would win.
    if (Shown(DescB))
        SetStrField(s, u't', DescB->text());
    if (Shown(FunnelB)) {
        // The unchecked state is stored as a missing field, not as another value; loading reads it
        // back that way.
        if (FunnelB->isChecked())
            SetStrField(s, u'm', QStringLiteral("f"));
        else
            DeleteField(s, u'm');
    }
    if (Shown(TextCDB)) {
        if (TextCDB->ItemIndex() == 1)
            SetStrField(s, u'o', QStringLiteral("t"));
        else
            DeleteField(s, u'o');
    }
    if (Shown(ControlDescriptionPositionRb))
        SetIntField(s, u'p', ControlDescriptionPositionRb->ItemIndex() == 1 ? 1 : 0);
    if (Shown(TextBlockB))
        SetStrField(s, u't', TextBlockB->text().trimmed());
    // With both sizes blank the column is left alone, so a symbol chosen there survives a save
    // while the editor is open. The slope box alone does not cause a write.
    if (Shown(SizeB) && (!Size1B->text().trimmed().isEmpty() || !Size2B->text().trimmed().isEmpty()))
        CsBoxObject::SetColumnFDimensions(s, {Size1B->text(), Size2B->text(), Size3B->isChecked()});
    CsBoxObject::StoreRow(*cs, Box->SelectedItemInListBox, s);
    // Hidden only after the sizes were read, since the test above depends on SizeB being shown.
    // The selected column is kept, and CdBoxMouseDown relies on that.
    SizeB->hide();
    CdSymbolBox->hide();
}

void TCsBoxObjectPanel::StoreChangedRow(const QString& objectString)
{
    TCs* cs = ObjectPanelCs();
    if (!cs || !IsRowValid())
        return;
    // Compared before storing, because SelectedRowString reads the list and would return the new
    // text afterwards. An unchanged row is still stored but does not rebuild the preview.
    const bool changed = objectString != SelectedRowString();
    CsBoxObject::StoreRow(*cs, Box->SelectedItemInListBox, objectString);
    CdBox->update();
    if (changed && cs->IsPreview)
        UpdateCsPreview();
}

void TCsBoxObjectPanel::GetDimensionColumnF()
{
    if (Loading || !IsRowValid())
        return;
    // Runs on each edit of a size or the slope box. Unlike the save, it passes blank sizes on too,
    // so emptying the editors reaches the object.
    QString s = SelectedRowString();
    CsBoxObject::SetColumnFDimensions(s, {Size1B->text(), Size2B->text(), Size3B->isChecked()});
    StoreChangedRow(s);
}

void TCsBoxObjectPanel::DescBChange()
{
    TCs* cs = ObjectPanelCs();
    if (Loading || !cs || cs->ObjectList.Count() == 0 || !IsRowValid())
        return;
    CsBoxObject::DescriptionChanged(*cs, Box->SelectedItemInListBox, DescB->text());
}

void TCsBoxObjectPanel::CloseSymbolChooser()
{
    // With -1 the chooser's drawing, hints and clicks all do nothing, since each asks for a column
    // above 0.
    Box->iSelectedCdBoxColumn = -1;
    CdSymbolBox->hide();
    SizeB->hide();
}

void TCsBoxObjectPanel::CdBoxMouseDown(int column)
{
    if (Main::IsBusy())
        return;
    // Pending edits go into the row before the column changes. This also hides the chooser and the
    // size editor; OpenSymbolChooser shows what is needed again.
    SaveDataToParamaterStrings();
    // The first column has no chooser; clicking it only closes an open one.
    if (column <= 0) {
        CloseSymbolChooser();
        return;
    }
    // A second click on the open column closes it: clicking 3, 3 opens and closes, while 3, 5
    // moves the chooser to column 5.
    if (column == Box->iSelectedCdBoxColumn) {
        CloseSymbolChooser();
        CdBox->update();
        return;
    }
    Box->iSelectedCdBoxColumn = column;
    CdBox->update();
    OpenSymbolChooser(column);
}

void TCsBoxObjectPanel::OpenSymbolChooser(int column)
{
    const int symbols = CdSys::CdSymbolSelector.GetSymbolCount(column);
    CdSymbolBox->Rows = CsBoxObject::ChooserRows(symbols);
    // CdBox lies in the group but the chooser lies in the right panel, so the position is
    // converted to the panel's coordinates.
    const QPoint grid = CdBox->mapTo(Box->RightPanel, QPoint(0, 0));
    // A little taller than the cells need: with 22 pixel icons and 3 rows at 96 dpi, 24 * 3 + 4 =
    // 76, against 70 for the grid itself.
    const int height = (Box->DpiAwareIconSize + 1 + 1) * CdSymbolBox->Rows + Box->DpiAwarePx4;
    CdSymbolBox->setGeometry(grid.x(), grid.y() + CdBox->height() + Box->DpiAwarePx4, CdSymbolBox->GridSize().width(),
                             height);
    CdSymbolBox->show();
    CdSymbolBox->raise();
    CdSymbolBox->update();
    if (column != CsBoxObject::ColumnF) {
        SizeB->hide();
        return;
    }
    // QRect::bottom() is the last row inside the rectangle, so adding 1 puts the editor directly
    // under the chooser.
    SizeB->setGeometry(CdSymbolBox->x(), CdSymbolBox->geometry().bottom() + 1, CsBox::MulDiv(109, Box->Ppi, 96),
                       CsBox::MulDiv(67, Box->Ppi, 96));
    // Filling the editors is no edit: nothing goes into the object.
    const CsBoxObject::TDimensions d = CsBoxObject::SplitColumnF(GetStrField(SelectedRowString(), u's'));
    Loading = true;
    Size3B->setChecked(d.Slope);
    Size1B->setText(d.First);
    Size2B->setText(d.Second);
    Loading = false;
    SizeB->show();
    SizeB->raise();
}

void TCsBoxObjectPanel::CdSymbolBoxMouseDown(int column, int row)
{
    try {
        TCs* cs = ObjectPanelCs();
        const int open = Box->iSelectedCdBoxColumn;
        if (!cs || open <= 0 || !IsRowValid())
            return;
        const int index = CdSys::CdSymbolSelector.GetSymbolIndex(column, row, open);
        // A cell without a symbol gives a negative index and passes number 0 on to
        // SetColumnSymbol.
        const int32_t number = index >= 0 ? CurrentKmd->Symbols->SymList.GetSym(index)->SymNum : 0;
        QString s = SelectedRowString();
        CsBoxObject::SetColumnSymbol(s, open, number);
        // The old sizes are emptied so that they cannot be written over the newly chosen symbol.
        // Loading keeps these changes from counting as edits.
        if (open == CsBoxObject::ColumnF) {
            Loading = true;
            Size1B->clear();
            Size2B->clear();
            Size3B->setChecked(false);
            Loading = false;
        }
        CsBoxObject::StoreRow(*cs, Box->SelectedItemInListBox, s);
        CurrentKmd->FileChanged = true;
        CloseSymbolChooser();
        CdBox->update();
        // The preview is rebuilt for any pick, even of the symbol already set; there is no
        // comparison as in StoreChangedRow.
        if (cs->IsPreview)
            UpdateCsPreview();
    } catch (...) {
        // The chooser ignores its failures.
    }
}

QString TCsBoxObjectPanel::CdBoxHint(int column) const
{
    return column > 0 && IsRowValid() ? CsBoxObject::ColumnHint(SelectedRowString(), column) : QString();
}

QString TCsBoxObjectPanel::CdSymbolBoxHint(int column, int row) const
{
    const int open = Box->iSelectedCdBoxColumn;
    const int index = open > 0 ? CdSys::CdSymbolSelector.GetSymbolIndex(column, row, open) : -1;
    // Long symbol descriptions are cut to 64 characters. An empty result makes the grid hide its
    // tip.
    return index >= 0 ? CurrentKmd->Symbols->SymList.GetSym(index)->GetDescription().left(64) : QString();
}

// The click itself writes nothing here; field o is set from this group in
// SaveDataToParamaterStrings.
void TCsBoxObjectPanel::TextCDBClick() { Box->UpdateControls(); }

void TCsBoxObjectPanel::ControlDescriptionPositionRbClick()
{
    TCs* cs = ObjectPanelCs();
    if (!cs || !IsRowValid())
        return;
    // Unlike the type, the position goes into the object at once, and the map is redrawn to show
    // it.
    CsBoxObject::SetDescriptionPosition(*cs, Box->SelectedItemInListBox, ControlDescriptionPositionRb->ItemIndex() == 1);
    ::RedrawScreen();
}

void TCsBoxObjectPanel::UpdateControls()
{
    const TCs* cs = ObjectPanelCs();
    const bool preview = cs && cs->IsPreview;
    // Loading a valid object enables both groups without regard to the preview, so this has to run
    // after a load to keep them locked while the preview is on.
    TextCDB->setEnabled(!preview && IsRowValid());
    ControlDescriptionPositionRb->setEnabled(!preview && IsRowValid());
}
