// CsCanvasDefineExtentDlg.cpp — the named export rectangles of the canvases.
#include "course/ui/CsCanvasDefineExtentDlg.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "background/BackgroundMapOptions.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/ui/CsCanvasDlg.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/ScreenWinState.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "exchange/ExpSetupPartOfMap.h"
#include "forms/Boxes.h"
#include "forms/FormButtons.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"
#include "print/PrinterSys.h"
#include "window/ScrnWin.h"
#include "window/WorkModes.h"

namespace {

// Keeps one rectangle in three places in step: exportRect in map coordinates, the width and height
// boxes in millimetres on paper, and the rubber rectangle on the map, held in ScreenWinRect. A
// change in the form goes to exportRect first and then to the map; a drag on the map comes back
// through ScrnWin::UpdateExtentHook and changes the form only. CommandNonModal has to run first,
// because it fills the window's own list of named rectangles and remembers the work mode.
// CloseBtnClick ends the session: it puts that mode back and reopens the canvases dialog.
constexpr int DefineExtentHelpContext = 1358;
constexpr int32_t CanvasRectangleMode = 36;

// Reads a list entry's edges in the order x1, y1, x2, y2 from its fields l, b, r and t; a field
// that is absent counts as 0.
LRect DefineExtentRectOf(const QString& s) {
    return {GetIntField(s, u'l', 0), GetIntField(s, u'b', 0), GetIntField(s, u'r', 0), GetIntField(s, u't', 0)};
}

// Orders the edges so that width and height never come out negative: x1 = 500 and x2 = 200 become
// 200 and 500.
LRect DefineExtentNormalised(LRect r) {
    if (r.x1 > r.x2)
        std::swap(r.x1, r.x2);
    if (r.y1 > r.y2)
        std::swap(r.y1, r.y2);
    return r;
}

// The listener found at installation. It may be empty, so it is tested before each call.
std::function<void()> DefineExtentChainedHook;

}

// Install once per uninstall. A second call would store this window's own lambda as the earlier
// listener, and the lambda would then call itself without end.
void InstallCsCanvasDefineExtentUi() {
    // The rubber rectangle reports its moves here too, after whoever listened before.
    DefineExtentChainedHook = ScrnWin::UpdateExtentHook;
    ScrnWin::UpdateExtentHook = [] {
        if (DefineExtentChainedHook)
            DefineExtentChainedHook();
        // The first report creates the window if nobody has opened it yet; UpdateExtent then
        // returns at once because it is hidden.
        CsCanvasDefineExtentDlg().UpdateExtent();
    };
}

// Puts the earlier listener back, which also drops a hook set after ours, so hooks have to be
// removed in the reverse order of their installation.
void UninstallCsCanvasDefineExtentUi() {
    ScrnWin::UpdateExtentHook = DefineExtentChainedHook;
    DefineExtentChainedHook = nullptr;
}

TCsCanvasDefineExtentDlg::TCsCanvasDefineExtentDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("CsCanvasDefineExtentDlg"));
    // The window floats above the map and is not modal, so the rectangle can be dragged while it
    // is open.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::Tool);
    setModal(false);
    auto* all = new QVBoxLayout(this);
    auto* load = new QHBoxLayout;
    load->addWidget(new QLabel(s_Name + QLatin1Char(':'), this));
    SelectCb = new QComboBox(this);
    load->addWidget(SelectCb, 1);
    DeleteBtn = new QPushButton(this);
    load->addWidget(DeleteBtn);
    all->addLayout(load);
    auto* size = new QGroupBox(s_ChangeExtentSize, this);
    auto* g = new QGridLayout(size);
    ExportScaleCb = new QComboBox(size);
    ExportScaleCb->setEditable(true);
    PaperSizeCb = new QComboBox(size);
    EntireMapBtn = new QPushButton(size);
    WidthB = new QDoubleSpinBox(size);
    HeightB = new QDoubleSpinBox(size);
    for (QDoubleSpinBox* b : {WidthB, HeightB}) {
        b->setRange(1, 2147483647.0);
        b->setDecimals(1);
    }
    g->addWidget(new QLabel(s_Scale + QLatin1Char(':'), size), 0, 0);
    g->addWidget(ExportScaleCb, 0, 1);
    g->addWidget(new QLabel(s_SetFromPaperFormat + QLatin1Char(':'), size), 1, 0);
    g->addWidget(PaperSizeCb, 1, 1);
    g->addWidget(EntireMapBtn, 2, 1);
    g->addWidget(new QLabel(s_Width + QLatin1Char(':'), size), 3, 0);
    g->addWidget(WidthB, 3, 1);
    g->addWidget(new QLabel(s_Height + QLatin1Char(':'), size), 4, 0);
    g->addWidget(HeightB, 4, 1);
    all->addWidget(size);
    auto* save = new QGroupBox(s_OverwriteCreateNewExtent, this);
    auto* s = new QHBoxLayout(save);
    s->addWidget(new QLabel(s_Name + QLatin1Char(':'), save));
    SaveNameE = new QLineEdit(save);
    s->addWidget(SaveNameE, 1);
    SaveBtn = new QPushButton(save);
    s->addWidget(SaveBtn);
    all->addWidget(save);
    CloseBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    all->addLayout(FormButtons::Row({CloseBtn, HelpBtn}));

    // The signal activated comes only from a choice by the user. Code that sets the index has to
    // call SelectCbChange itself, as CommandNonModal and DeleteBtnClick do.
    connect(SelectCb, &QComboBox::activated, this, [this] { SelectCbChange(); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
    // Unlike activated, this signal also follows changes made by code, which is why
    // CommandNonModal blocks it while it fills the box.
    connect(ExportScaleCb, &QComboBox::currentTextChanged, this, [this] { ExportScaleCbChange(); });
    connect(PaperSizeCb, &QComboBox::activated, this, [this] { PaperSizeCbChange(); });
    connect(EntireMapBtn, &QPushButton::clicked, this, [this] { EntireMapBtnClick(); });
    // editingFinished waits for Enter or the loss of focus, so a half-typed number does not
    // reshape the rectangle.
    connect(WidthB, &QDoubleSpinBox::editingFinished, this, [this] { SizeChanged(); });
    connect(HeightB, &QDoubleSpinBox::editingFinished, this, [this] { SizeChanged(); });
    connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("CsCanvasDefineExtentDlg.FormCreate"));
}

void TCsCanvasDefineExtentDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = DefineExtentHelpContext;
    SetFormFontByLanguage(this);
    setWindowTitle(s_DefineExtent);
    DeleteBtn->setText(s_Delete);
    EntireMapBtn->setText(s_SetEntireMap);
    SaveBtn->setText(s_Save);
    CloseBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
}

// The document's scale, or 15000 without a document or a positive scale. The result is above zero,
// so it can be divided by.
double TCsCanvasDefineExtentDlg::MapScaleNow() const {
    return CurrentKmd && CurrentKmd->ScaleCs && CurrentKmd->ScaleCs->MapScale > 0 ? CurrentKmd->ScaleCs->MapScale : 15000;
}

// Entries are added in list order, so a combo index is also an index into exportRectangleList;
// selecting and deleting depend on that. A name that is not found leaves nothing selected and the
// delete button off.
void TCsCanvasDefineExtentDlg::FillSelect(const QString& chosen) {
    SelectCb->clear();
    for (int i = 0; i < exportRectangleList.Count(); ++i)
        SelectCb->addItem(GetFirstField(exportRectangleList.Strings(i)));
    SelectCb->setCurrentIndex(SelectCb->findText(chosen));
    UpdateControls();
}

void TCsCanvasDefineExtentDlg::UpdateControls() { DeleteBtn->setEnabled(SelectCb->currentIndex() >= 0); }

void TCsCanvasDefineExtentDlg::CommandNonModal(int32_t form, const QString& defaultExtentName, int32_t defaultMapScale) {
    ReportInternalErrors("CsCanvasDefineExtentDlg.CommandNonModal", [&] {
        TKmd* kmd = MapIsOpen ? CurrentKmd : nullptr;
        if (!kmd)
            return;
        NonModalForm = form;
        exportRectangleList = kmd->PrintAndExportRectangleList;
        // If the rectangle mode is already active, going back to it on close would leave the
        // rubber rectangle in use, so plain selection and vertex editing is remembered instead.
        BackupWorkMode = WorkMode == CanvasRectangleMode ? int32_t(wmSelectObjectAndEditVertex) : WorkMode;
        FillSelect(QString());
        exportRect = ExpSetupPartOfMap::InitialRectangle(ScreenWinRect, kmd->GetCurrentView(5));
        if (exportRect.IsEmpty())
            exportRect = kmd->GetCurrentView(5);
        PaperSizeCb->clear();
        for (const TPaperFormat& f : PrinterSys::PaperFormats)
            PaperSizeCb->addItem(f.Name, f.Id);
        PaperSizeCb->setCurrentIndex(-1);
        show();
        raise();
        // Filling the list and the text would run the scale handler on unfinished values. It is
        // called once below, when the text is final, and then sets the factor, the size boxes and
        // the map.
        ExportScaleCb->blockSignals(true);
        SetScale(ExportScaleCb, defaultMapScale > 0 ? defaultMapScale : MapScaleNow());
        ExportScaleCb->setEditText(IntToThousandsStr(defaultMapScale > 0 ? defaultMapScale : int32_t(MapScaleNow())));
        ExportScaleCb->blockSignals(false);
        ExportScaleCbChange();
        SaveNameE->setText(defaultExtentName);
        // A known name loads its stored rectangle. An unknown one stays in the name field only,
        // and the starting rectangle is kept.
        const int at = SelectCb->findText(defaultExtentName);
        if (at >= 0) {
            SelectCb->setCurrentIndex(at);
            SelectCbChange();
        }
    });
}

void TCsCanvasDefineExtentDlg::UpdateExtent() {
    // While the window is hidden, moves of the rubber rectangle belong to others and must not
    // change exportRect.
    if (!isVisible())
        return;
    exportRect = ScreenWinRect;
    UpdateDataFromRectangleToForm();
}

void TCsCanvasDefineExtentDlg::UpdateDataFromRectangleToForm() {
    exportRect = DefineExtentNormalised(exportRect);
    for (QDoubleSpinBox* b : {WidthB, HeightB})
        b->blockSignals(true);
    // One millimetre on the map is 25600 units. A width of 2560000 units is 100 mm at the map
    // scale; with a map at 15000 and an export at 10000 the factor is 1.5 and the box shows 150.
    WidthB->setValue((exportRect.x2 - exportRect.x1) / 25600.0 * ScalingFactor);
    HeightB->setValue((exportRect.y2 - exportRect.y1) / 25600.0 * ScalingFactor);
    for (QDoubleSpinBox* b : {WidthB, HeightB})
        b->blockSignals(false);
}

// A size typed past the drawing area ends at the coordinates' limit, where the
// close check refuses it, instead of wrapping round to a small rectangle.
static int32_t ExtentEdge(int32_t start, double millimetres) {
    // The sum is made in double because int32_t could overflow. 100 mm give 10000 hundredths,
    // times 256 makes 2560000 units.
    const double end = double(start) + std::round(millimetres * 100) * 256;
    return int32_t(std::clamp(end, double(std::numeric_limits<int32_t>::min()),
                              double(std::numeric_limits<int32_t>::max())));
}

// The left and bottom edges stay fixed and the right and top edges move. The boxes hold paper
// sizes, so 150 at a factor of 1.5 becomes 100 mm on the map. They keep one decimal, so an edge
// can shift slightly when it is read back.
void TCsCanvasDefineExtentDlg::UpdateDataFromFormToRectangle() {
    exportRect.x2 = ExtentEdge(exportRect.x1, WidthB->value() / ScalingFactor);
    exportRect.y2 = ExtentEdge(exportRect.y1, HeightB->value() / ScalingFactor);
}

// The work mode is left and entered again around the change of ScreenWinRect, so that it starts on
// the new rectangle.
void TCsCanvasDefineExtentDlg::UpdateRectangleOnDrawingArea() {
    ReportInternalErrors("CsCanvasDefineExtentDlg.UpdateRectangleOnDrawingArea", [this] {
        Work::CloseWorkMode();
        ScreenWinRect = exportRect;
        WorkMode = CanvasRectangleMode;
        Work::InitWorkMode();
        RedrawScreen();
    });
}

void TCsCanvasDefineExtentDlg::SelectCbChange() {
    LRect r;
    // When no entry can be loaded, for example at index -1, the rectangle, the map and the name
    // field stay as they are.
    if (ExpSetupPartOfMap::LoadNamed(exportRectangleList, SelectCb->currentIndex(), r)) {
        exportRect = r;
        UpdateDataFromRectangleToForm();
        UpdateRectangleOnDrawingArea();
        SaveNameE->setText(SelectCb->currentText());
    }
    UpdateControls();
    CloseBtn->setFocus();
}

void TCsCanvasDefineExtentDlg::ExportScaleCbChange() {
    // A paper's rectangle depends on the scale, so the earlier choice no longer describes what is
    // shown.
    PaperSizeCb->setCurrentIndex(-1);
    double scale = 0;
    // Text that is no number, or not above zero, falls back to the map scale and so to a factor of
    // 1. The rectangle on the map keeps its size here; only its size on paper changes.
    ExportScale = TryTextToFloatNoThousands(ExportScaleCb->currentText(), scale) && scale > 0 ? scale : MapScaleNow();
    ScalingFactor = MapScaleNow() / ExportScale;
    UpdateDataFromRectangleToForm();
    UpdateRectangleOnDrawingArea();
}

void TCsCanvasDefineExtentDlg::PaperSizeCbChange() {
    ReportInternalErrors("CsCanvasDefineExtentDlg.PaperSizeCbChange", [this] {
        if (PaperSizeCb->currentIndex() < 0 || !CurrentKmd || !CurrentKmd->View)
            return;
        TPaperFormat paper;
        PrinterSys::GetPaperFormat(PaperSizeCb->currentData().toInt(), paper);
        // Paper sizes are turned into map millimetres: 297 mm at a factor of 1.5 cover 198 mm of
        // the map. The view's offset decides the position.
        exportRect = ExpSetupPartOfMap::PaperFormatRectangle(paper.Width / ScalingFactor, paper.Height / ScalingFactor,
                                                             CurrentKmd->View->Offset);
        UpdateDataFromRectangleToForm();
        UpdateRectangleOnDrawingArea();
    });
}

void TCsCanvasDefineExtentDlg::EntireMapBtnClick() {
    if (!CurrentKmd)
        return;
    LRect r;
    // Without an extent to take, the current rectangle stays and is just shown again.
    if (BackgroundMapOptions::BackgroundMapExtent(*CurrentKmd, r))
        exportRect = r;
    UpdateDataFromRectangleToForm();
    UpdateRectangleOnDrawingArea();
}

void TCsCanvasDefineExtentDlg::SizeChanged() {
    UpdateDataFromFormToRectangle();
    UpdateRectangleOnDrawingArea();
}

// The result tells CloseBtnClick whether it may go on. It stays false without an open map, when no
// name is given, when the rectangle is refused, or when an error ends the block early.
bool TCsCanvasDefineExtentDlg::SaveBtnClick() {
    bool saved = false;
    ReportInternalErrors("CsCanvasDefineExtentDlg.SaveBtnClick", [&] {
        TKmd* kmd = MapIsOpen ? CurrentKmd : nullptr;
        if (!kmd)
            return;
        QString name = SaveNameE->text().trimmed();
        if (name.isEmpty()) {
            int i = 0;
            auto taken = [this](const QString& n) {
                for (int k = 0; k < exportRectangleList.Count(); ++k)
                    if (GetFirstField(exportRectangleList.Strings(k)) == n)
                        return true;
                return false;
            };
            // Looks for the first free number to propose: with 0 and 1 taken it offers 2. The
            // search stops at 10000.
            while (i < 10000 && taken(s_Extent + QLatin1Char(' ') + QString::number(i)))
                ++i;
            name = QInputDialog::getText(this, s_Extent, s_PleaseEnterTheNewExtentName + QLatin1Char(':'), QLineEdit::Normal,
                                         s_Extent + QLatin1Char(' ') + QString::number(i))
                       .trimmed();
            if (name.isEmpty())
                return;
        }
        const ExpSetupPartOfMap::TSaveResult r = ExpSetupPartOfMap::SaveNamed(exportRectangleList, name, exportRect);
        if (r != ExpSetupPartOfMap::TSaveResult::Saved && r != ExpSetupPartOfMap::TSaveResult::Replaced)
            return;
        // Left for the canvases dialog, which gives this rectangle to the canvas that asked for
        // it.
        ChangedExtentWhenDefiningCanvas = name;
        FillSelect(name);
        SaveNameE->setText(name);
        // This hands the window's list to the document. Until then changes to it, deletions
        // included, exist in the window only. Field r is read from the document and passed on
        // unchanged.
        ExpSetupPartOfMap::SaveDataToParamaterStrings(*kmd, exportRect, GetIntField(kmd->ExportPartOfMapPar, u'r', 0),
                                                      exportRectangleList);
        saved = true;
    });
    UpdateControls();
    return saved;
}

void TCsCanvasDefineExtentDlg::DeleteBtnClick() {
    const int at = SelectCb->currentIndex();
    if (at < 0 || at >= exportRectangleList.Count())
        return;
    exportRectangleList.Delete(at);
    FillSelect(QString());
    // The first remaining entry is loaded at once. With none left, the rectangle on the map stays.
    if (SelectCb->count() > 0) {
        SelectCb->setCurrentIndex(0);
        SelectCbChange();
        SelectCb->setFocus();
    }
    UpdateControls();
}

// Compares edges, not names, against the document's own list, so an equal rectangle stored under
// another name counts as saved.
bool TCsCanvasDefineExtentDlg::IsCurrentRectSaved() const {
    if (!CurrentKmd)
        return false;
    const TNumStringList& stored = CurrentKmd->PrintAndExportRectangleList;
    for (int i = 0; i < stored.Count() && i < SelectCb->count(); ++i)
        if (DefineExtentRectOf(stored.Strings(i)) == DefineExtentNormalised(exportRect))
            return true;
    return false;
}

// Cancel, a save that did not happen and a refused rectangle each keep the window open with
// nothing torn down. Answering No goes on without storing.
bool TCsCanvasDefineExtentDlg::CloseBtnClick() {
    if (!IsCurrentRectSaved()) {
        const int answer = AskYesNoCancel(s_TheCurrentExtentHasBeenChangedDoYouWantToSaveIt, QString(), DefineExtentHelpContext);
        if (answer == Platform::IDCANCEL)
            return false;
        if (answer == Platform::IDYES && !SaveBtnClick())
            return false;
    }
    // A rectangle the export cannot take keeps the window open.
    UpdateDataFromFormToRectangle();
    if (!ExpSetupPartOfMap::CheckExportRectangle(exportRect))
        return false;
    // Hidden before the mode changes, so that UpdateExtent ignores any move reported on the way
    // out.
    hide();
    exportRectangleList.Clear();
    Work::CloseWorkMode();
    WorkMode = BackupWorkMode;
    Work::InitWorkMode();
    RedrawScreen();
    // Command shows the canvases dialog modally, so this call returns only after that dialog has
    // ended.
    if (NonModalForm == 1)
        CsCanvasDlg().Command();
    else
        FormInternalErrorMessage(this, QStringLiteral("CloseBtnClick: Invalid dialog form ") + QString::number(NonModalForm));
    return true;
}

// Created on first use and kept until the program ends, so its fields survive from one opening to
// the next.
TCsCanvasDefineExtentDlg& CsCanvasDefineExtentDlg() {
    static TCsCanvasDefineExtentDlg* dialog = new TCsCanvasDefineExtentDlg;
    return *dialog;
}
