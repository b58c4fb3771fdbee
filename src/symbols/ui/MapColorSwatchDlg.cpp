/*
 * Edits a working copy of the current map's colours beside a swatch read from a text file.
 * FormShow fills ColorRows from the map and SwatchRows from the file; replacing all or dropping an
 * entry changes ColorRows alone, and Repaint then rebuilds both grids from the two vectors. OK
 * writes ColorRows back to the map, while cancelling leaves it untouched. A grid row number is
 * also the index into its vector, so the grids must not be sorted. The dragged row travels between
 * the two grid classes in iDragAndDropColorSwatchIndex.
 */
#include "symbols/ui/MapColorSwatchDlg.h"

#include <exception>
#include <QCheckBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/FileSys.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "render/GraphSys.h"
#include "settings/Settings.h"
#include "symbols/ColorPicker.h"
#include "symbols/ui/ColorsDlg.h"

using namespace MapColorSwatch;

namespace {

// Serves as a tag only: the drop checks that this format is present but takes the row from the
// dialog, not from the data.
const QString SwatchMime = QStringLiteral("application/x-zelk-color-swatch-entry");

// The colour list takes swatch entries dragged from the swatch grid.
class TColorListGrid : public QTableWidget {
public:
    TColorListGrid(TMapColorSwatchDlg* dlg, QWidget* parent) : QTableWidget(parent), Dlg(dlg)
    {
        setAcceptDrops(true);
        // An item view gets its drag events through the viewport, so that has to accept drops too.
        viewport()->setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DropOnly);
    }

protected:
    // All three tests must hold. source() is null for a drag from another program, which rules
    // those out, and the index is -1 except while a swatch row is being dragged.
    bool Accepts(const QDropEvent* e) const
    {
        return e->source() == Dlg->ColorSwatchG && e->mimeData()->hasFormat(SwatchMime)
            && Dlg->iDragAndDropColorSwatchIndex >= 0;
    }
    void dragEnterEvent(QDragEnterEvent* e) override
    {
        if (Accepts(e))
            e->acceptProposedAction();
        else
            e->ignore();
    }
    // Repeats the test instead of calling the base class, which would judge the position by the
    // table model's own drop rules and could refuse it.
    void dragMoveEvent(QDragMoveEvent* e) override
    {
        if (Accepts(e))
            e->acceptProposedAction();
        else
            e->ignore();
    }
    void dropEvent(QDropEvent* e) override
    {
        if (!Accepts(e)) {
            e->ignore();
            return;
        }
        // Blank space below the last row gives -1, which ColorListGDragDrop turns away.
        Dlg->ColorListGDragDrop(rowAt(e->position().toPoint().y()));
        e->acceptProposedAction();
    }

private:
    TMapColorSwatchDlg* Dlg;
};

// A press on a swatch row starts dragging its entry.
class TSwatchGrid : public QTableWidget {
public:
    TSwatchGrid(TMapColorSwatchDlg* dlg, QWidget* parent) : QTableWidget(parent), Dlg(dlg) {}

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        // The base class goes first so that the pressed row is selected before the drag takes over
        // the mouse.
        QTableWidget::mousePressEvent(e);
        const int row = rowAt(int(e->position().y()));
        if (e->button() != Qt::LeftButton || row < 0)
            return;
        // Must be set before exec, which returns only when the drag has ended: dropEvent of the
        // other grid runs inside that call and reads this index. It goes back to -1 afterwards, so
        // no later drop can use an old row.
        Dlg->iDragAndDropColorSwatchIndex = row;
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setData(SwatchMime, QByteArray::number(row));
        // The drag takes ownership of the data.
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
        Dlg->iDragAndDropColorSwatchIndex = -1;
    }

private:
    TMapColorSwatchDlg* Dlg;
};

}

TMapColorSwatchDlg::TMapColorSwatchDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("MapColorSwatchDlg"));
    ColorListG = new TColorListGrid(this, this);
    ColorListG->setObjectName(QStringLiteral("ColorListG"));
    ColorSwatchG = new TSwatchGrid(this, this);
    ColorSwatchG->setObjectName(QStringLiteral("ColorSwatchG"));
    for (QTableWidget* g : {ColorListG, ColorSwatchG}) {
        // The number nine recurs in the titles and in FillGrid, so a new column has to be added in
        // all these places.
        g->setColumnCount(9);
        g->verticalHeader()->hide();
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        // The grids only display the vectors; text typed into a cell would never reach ColorRows.
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    FilenameColorListL = new QLabel(this);
    FilenameColorListB = new QLabel(this);
    FilenameColorSwatchL = new QLabel(this);
    FilenameColorSwatchB = new QLabel(this);
    LoadColorSwatchBtn = new QPushButton(this);
    ReplaceAllBtn = new QPushButton(this);
    OKBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    OverwriteColorNameCb = new QCheckBox(this);
    OverwriteOverprintCb = new QCheckBox(this);
    OverwriteOpacityCb = new QCheckBox(this);
    for (QCheckBox* c : {OverwriteColorNameCb, OverwriteOverprintCb, OverwriteOpacityCb})
        c->setChecked(true);

    auto* listFile = new QHBoxLayout;
    listFile->addWidget(FilenameColorListL);
    listFile->addWidget(FilenameColorListB, 1);
    auto* swatchFile = new QHBoxLayout;
    swatchFile->addWidget(FilenameColorSwatchL);
    swatchFile->addWidget(FilenameColorSwatchB, 1);
    swatchFile->addWidget(LoadColorSwatchBtn);
    auto* left = new QVBoxLayout;
    left->addLayout(listFile);
    left->addWidget(ColorListG, 1);
    auto* right = new QVBoxLayout;
    right->addLayout(swatchFile);
    right->addWidget(ColorSwatchG, 1);
    auto* grids = new QHBoxLayout;
    grids->addLayout(left);
    grids->addLayout(right);
    auto* bottom = FormButtons::RowAfterControls(
        {ReplaceAllBtn, OverwriteColorNameCb, OverwriteOverprintCb, OverwriteOpacityCb}, {OKBtn, CancelBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addLayout(grids, 1);
    all->addLayout(bottom);
    setFixedWidth(957);
    setMinimumHeight(500);

    QObject::connect(LoadColorSwatchBtn, &QPushButton::clicked, this, [this] { LoadColorSwatchBtnClick(); });
    QObject::connect(ReplaceAllBtn, &QPushButton::clicked, this, [this] { ReplaceAllBtnClick(); });
    FormButtons::ConnectOkCancelResult(this, OKBtn, CancelBtn, HelpBtn, Platform::IDCANCEL);
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TMapColorSwatchDlg::FormCreate()
{
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TMapColorSwatchDlg.FormCreate"));
}

void TMapColorSwatchDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1256;
    setWindowTitle(s_ColorSwatchCaption);
    FilenameColorListL->setText(s_ColorList + QStringLiteral(" - ") + s_FileName + QLatin1Char(':'));
    FilenameColorSwatchL->setText(s_ColorSwatch + QStringLiteral(" - ") + s_FileName + QLatin1Char(':'));
    LoadColorSwatchBtn->setText(s_LoadColorSwatch + QStringLiteral("..."));
    ReplaceAllBtn->setText(s_ReplaceAll);
    OverwriteColorNameCb->setText(s_OverwriteColorName);
    OverwriteOverprintCb->setText(s_OverwriteOverprint);
    OverwriteOpacityCb->setText(s_OverwriteOpacity);
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
    const QStringList titles = {QString(), s_Number, s_Name, s_Cyan, s_Magenta, s_Yellow, s_Black, s_Overprint, s_Opacity};
    for (QTableWidget* g : {ColorListG, ColorSwatchG}) {
        g->setHorizontalHeaderLabels(titles);
        // Column 2, the name, gets 140 pixels and the other eight get 32 each: 140 + 8 * 32 = 396
        // for one grid, so the two take 792 of the fixed width of 957.
        for (int c = 0; c < 9; ++c)
            g->setColumnWidth(c, c == 2 ? 140 : 32);
    }
}

// The values are matched by position, so their order must follow the fields of TOverwrite.
MapColorSwatch::TOverwrite TMapColorSwatchDlg::Options() const
{
    return {OverwriteColorNameCb->isChecked(), OverwriteOverprintCb->isChecked(), OverwriteOpacityCb->isChecked()};
}

// Rebuilds the grid from rows. The vector of the other side is needed only to mark the rows that
// agree, so both must be up to date before the call.
void TMapColorSwatchDlg::FillGrid(QTableWidget* grid, const std::vector<TSwatchRow>& rows,
                                  const std::vector<TSwatchRow>& other)
{
    const QColor tints[4] = {QColor(175, 255, 255), QColor(255, 175, 255), QColor(255, 255, 175), QColor(175, 175, 175)};
    grid->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const TSwatchRow& r = rows[size_t(i)];
        // Zeroed first because the result of TryTextToFloat is ignored, and the sample colour
        // below uses all four values.
        double p[4] = {};
        for (int c = 0; c < 4; ++c)
            TryTextToFloat(r.Cmyk[c], p[c]);
        // Same order as the titles. An overprint of "1" shows as a tick, and any other text leaves
        // the cell blank.
        const QString cells[9] = {QString(), r.Number, r.Name, r.Cmyk[0], r.Cmyk[1], r.Cmyk[2], r.Cmyk[3],
                                  r.Overprint == QLatin1String("1") ? QStringLiteral("\u2713") : QString(), r.Opacity};
        for (int c = 0; c < 9; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
            // Columns 3 to 6 hold the four ink values, so yellow in column 5 takes tints[2].
            if (c >= 3 && c <= 6)
                item->setBackground(tints[c - 3]);
            // The table owns the item and deletes the one it replaces.
            grid->setItem(i, c, item);
        }
        // Column 0 has no text and shows the mixed colour. The item exists, as the loop above has
        // just filled the row.
        grid->item(i, 0)->setBackground(
            QColor::fromRgb(GraphSys::CmykToQRgb(ColorPicker::PercentsToCmyk(p[0], p[1], p[2], p[3]), true)));
        // Light green: the row agrees with one on the other side already.
        if (HasTwin(r, other))
            grid->item(i, 2)->setBackground(QColor(177, 255, 177));
    }
}

// Both grids are redrawn even if one vector changed, because the green marks on each side depend
// on the other.
void TMapColorSwatchDlg::Repaint()
{
    FillGrid(ColorListG, ColorRows, SwatchRows);
    FillGrid(ColorSwatchG, SwatchRows, ColorRows);
}

void TMapColorSwatchDlg::LoadDataFromParameterStrings()
{
    // The qualified name is needed: inside the class, ColorRows alone means the member. Without a
    // map the list is empty.
    ColorRows = CurrentKmd ? MapColorSwatch::ColorRows(*CurrentKmd) : std::vector<TSwatchRow>();
}

bool TMapColorSwatchDlg::SaveDataToParamaterStrings()
{
    if (CurrentKmd)
        MapColorSwatch::SaveDataToParamaterStrings(*CurrentKmd, ColorRows);
    // True without a map as well, so the result of Command then rests on OK alone.
    return true;
}

// Fills ColorSwatchList only; the grid changes once SetColorSwatchIntoGrid has been called.
void TMapColorSwatchDlg::LoadColorSwatchFromFile(const QString& fileName)
{
    MapColorSwatch::LoadColorSwatchFromFile(fileName, ColorSwatchList);
}

void TMapColorSwatchDlg::SetColorSwatchIntoGrid()
{
    SwatchRows.clear();
    // Rows keep the order of the list, so the entry at index 3 becomes grid row 3 and drag index
    // 3.
    for (int i = 0; i < ColorSwatchList.Count(); ++i)
        SwatchRows.push_back(RowFromColorString(ColorSwatchList.Strings(i)));
    Repaint();
}

void TMapColorSwatchDlg::ShowSwatchFileName(const QString& fileName)
{
    FilenameColorSwatchB->setText(QFileInfo(fileName).fileName());
    FilenameColorSwatchB->setToolTip(fileName);
}

void TMapColorSwatchDlg::FormShow()
{
    try {
        // Has to precede SetColorSwatchIntoGrid, whose Repaint draws the map's colours too.
        LoadDataFromParameterStrings();
        FilenameColorListB->setText(CurrentKmd && !CurrentKmd->FileName.isEmpty()
                                        ? QFileInfo(CurrentKmd->FileName).fileName()
                                        : s_Untitled);
        // The remembered file counts only if it still exists; otherwise the default swatch is
        // taken.
        const QString file = !DefaultColorSwatchFile.isEmpty() && QFileInfo(DefaultColorSwatchFile).isFile()
            ? DefaultColorSwatchFile
            : DefaultColorSwatch();
        ShowSwatchFileName(file);
        LoadColorSwatchFromFile(file);
        SetColorSwatchIntoGrid();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TMapColorSwatchDlg.FormShow"), QString::fromUtf8(e.what()));
    }
}

void TMapColorSwatchDlg::LoadColorSwatchBtnClick()
{
    QString fileName = ColorSwatchFolder() + QLatin1Char('/');
    if (!FileSysDlg().OpenFileDialog(s_LoadColorSwatch, s_ColorSwatch + QStringLiteral(" (*.txt)"),
                                     QStringLiteral("*.txt"), fileName, this))
        return;
    LoadColorSwatchFromFile(fileName);
    SetColorSwatchIntoGrid();
    // Set after the load has returned, so an exception there leaves the remembered file as it was.
    DefaultColorSwatchFile = fileName;
    ShowSwatchFileName(fileName);
}

void TMapColorSwatchDlg::ReplaceAllBtnClick()
{
    ReplaceAll(ColorRows, SwatchRows, Options());
    Repaint();
}

// Both indexes are checked before use. With 5 colours, rows 0 to 4 are valid; a drop below them
// arrives as -1 and changes nothing.
void TMapColorSwatchDlg::ColorListGDragDrop(int colorRow)
{
    const int entry = iDragAndDropColorSwatchIndex;
    if (entry < 0 || entry >= int(SwatchRows.size()) || colorRow < 0 || colorRow >= int(ColorRows.size()))
        return;
    CarryOver(ColorRows[size_t(colorRow)], SwatchRows[size_t(entry)], Options());
    Repaint();
}

bool TMapColorSwatchDlg::Command()
{
    try {
        TMapColorSwatchDlg& dlg = MapColorSwatchDlg();
        // The list is emptied before and after the showing, so its entries do not outlive the
        // dialog; FormShow reads the file anew each time.
        dlg.ColorSwatchList.Clear();
        // The && keeps the map unchanged unless the dialog was closed with OK.
        const bool ok = dlg.ShowModal() == Platform::IDOK && dlg.SaveDataToParamaterStrings();
        dlg.ColorSwatchList.Clear();
        return ok;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TMapColorSwatchDlg.Command"), QString::fromUtf8(e.what()));
        return false;
    }
}

TMapColorSwatchDlg& MapColorSwatchDlg()
{
    return MessageDialogs::Instance<TMapColorSwatchDlg>();
}
