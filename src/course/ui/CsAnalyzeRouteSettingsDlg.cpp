// CsAnalyzeRouteSettingsDlg.cpp — the route-analysis settings dialog.
#include "course/ui/CsAnalyzeRouteSettingsDlg.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "background/GeorefRaster.h"
#include "course/Cs.h"
#include "course/CsClimbing.h"
#include "course/FeaturesRunnability.h"
#include "course/ImpassableFeatures.h"
#include "course/RouteAnalyzer.h"
#include "course/RunningTime.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/Boxes.h"
#include "forms/DpiSys.h"
#include "forms/FormButtons.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "symbols/MapSymbolSemantics.h"
#include "terrain/Dem.h"

namespace {

constexpr int RouteSettingsHelpContext = 1359;
// SaveEdit stores the per-symbol runnability list under this record type, while
// SaveDataToParameterStrings stores the analyzer's parameter string under the next one, so the two
// are written independently of each other.
constexpr int UserDefinedSymbolRunnabilityRecType = 59;
constexpr int RouteAnalyzerRecType = 1088;

// Checks each pointer on the way to the elevation model, so callers such as UpdateEnable and
// UpdateDemStatus may pass a null project and simply get false.
bool RouteSettingsDemLoaded(const TCs* cs) { return cs && cs->o && cs->o->Dem && cs->o->Dem->Loaded; }

// The flags leave out Qt::ItemIsEditable, so the table never opens its own editor; a runnability
// value can be changed only through RunEditPanel, whose range and saving this class controls. The
// grid takes ownership of the item when it is set.
QTableWidgetItem* RouteSettingsCell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}

// Only builds and connects the widgets. Captions left empty here come from FormLoader1LoadStrings,
// and the values come from FormShow at each showing, because one dialog object serves whichever
// map is open.
TCsAnalyzeRouteSettingsDlg::TCsAnalyzeRouteSettingsDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("CsAnalyzeRouteSettingsDlg"));
    auto* all = new QVBoxLayout(this);

    ElevationGb = new QGroupBox(this);
    auto* elevation = new QGridLayout(ElevationGb);
    UseElevationCb = new QCheckBox(ElevationGb);
    LoadDemBtn = new QPushButton(QStringLiteral("..."), ElevationGb);
    LoadDemBtn->setToolTip(QStringLiteral("Load DEM..."));
    elevation->addWidget(UseElevationCb, 0, 0, 1, 3);
    elevation->addWidget(LoadDemBtn, 0, 3);
    ClimbImpactCorrectionFactorL = new QLabel(QStringLiteral("Climb impact correction factor:"), ElevationGb);
    ClimbImpactCorrectionFactorE = new QLineEdit(ElevationGb);
    ClimbImpactCorrectionFactorUpDown = new TRealUpDown(ElevationGb);
    ClimbImpactCorrectionFactorUpDown->SetAssociate(ClimbImpactCorrectionFactorE);
    ClimbImpactCorrectionFactorUpDown->MinValue = 0;
    ClimbImpactCorrectionFactorUpDown->MaxValue = 1.0;
    ClimbImpactCorrectionFactorUpDown->Increment = 0.05;
    ClimbImpactCorrectionFactorUpDown->Decimals = 2;
    elevation->addWidget(ClimbImpactCorrectionFactorL, 1, 0);
    elevation->addWidget(ClimbImpactCorrectionFactorE, 1, 1);
    elevation->addWidget(ClimbImpactCorrectionFactorUpDown, 1, 2);
    DecBySlopeAndDirCorrectionFactorL = new QLabel(QStringLiteral("Slope across running direction factor:"), ElevationGb);
    elevation->addWidget(DecBySlopeAndDirCorrectionFactorL, 2, 0);
    // These arrays hold the addresses of the member pointers, so the loop below creates the
    // widgets and assigns the members in one go. Both arrays must keep the same order, or an
    // up-down would be associated with the wrong edit.
    QLineEdit** edits[] = {&DecBySlopeAndDirCorrectionFactorE, &DecBySlopeAndDirExponentE, &DecBySlopeAndDirFactorE,
                           &DecBySlopeAndDirAngleExponentE};
    TIntUpDown** upDowns[] = {&DecBySlopeAndDirCorrectionFactorUpDown, &DecBySlopeAndDirExponentUpDown,
                              &DecBySlopeAndDirFactorUpDown, &DecBySlopeAndDirAngleExponentUpDown};
    for (int i = 0; i < 4; ++i) {
        *edits[i] = new QLineEdit(ElevationGb);
        *upDowns[i] = new TIntUpDown(ElevationGb);
        (*upDowns[i])->SetAssociate(*edits[i]);
        // Each pair takes two grid columns after the label in column 0: i = 0 uses columns 1 and
        // 2, i = 3 uses columns 7 and 8.
        elevation->addWidget(*edits[i], 2, 1 + 2 * i);
        elevation->addWidget(*upDowns[i], 2, 2 + 2 * i);
    }
    all->addWidget(ElevationGb);

    TimeSpeedPanel = new QWidget(this);
    auto* speed = new QHBoxLayout(TimeSpeedPanel);
    BaseSpeedL = new QLabel(TimeSpeedPanel);
    BaseSpeedE = new QLineEdit(TimeSpeedPanel);
    BaseSpeedUpDown = new TIntUpDown(TimeSpeedPanel);
    BaseSpeedUpDown->SetAssociate(BaseSpeedE);
    BaseSpeedUpDown->SetThousands(false);
    BaseSpeedUpDown->SetMin(30);
    BaseSpeedUpDown->SetMax(1200);
    BaseSpeedUpDown->Increment = 5;
    // The same 200 is the fallback in LoadDataFromParameterStrings when the project has no base
    // speed stored; keep both in step.
    BaseSpeedUpDown->SetPosition(200);
    BaseSpeedUnitsL = new QLabel(QStringLiteral("sec/km"), TimeSpeedPanel);
    BaseSpeedHintL = new QLabel(QStringLiteral("Experience Value..."), TimeSpeedPanel);
    for (QWidget* w : std::initializer_list<QWidget*>{BaseSpeedL, BaseSpeedE, BaseSpeedUpDown, BaseSpeedUnitsL,
                                                      BaseSpeedHintL})
        speed->addWidget(w);
    all->addWidget(TimeSpeedPanel);

    Runnability = new QWidget(this);
    auto* runLayout = new QVBoxLayout(Runnability);
    RunnabilityGb = new QGroupBox(Runnability);
    auto* runGroup = new QVBoxLayout(RunnabilityGb);
    UseRunnabilityCb = new QCheckBox(RunnabilityGb);
    runGroup->addWidget(UseRunnabilityCb);
    RunnabilityLayersGrid = new QTableWidget(0, 3, RunnabilityGb);
    RunnabilityLayersGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    RunnabilityLayersGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    RunnabilityLayersGrid->verticalHeader()->hide();
    RunnabilityLayersGrid->setMinimumHeight(240);
    runGroup->addWidget(RunnabilityLayersGrid);
    ResetRunnabilityBtn = new QPushButton(RunnabilityGb);
    runGroup->addWidget(ResetRunnabilityBtn, 0, Qt::AlignLeft);
    runLayout->addWidget(RunnabilityGb);
    all->addWidget(Runnability);
    // The in-place editor lies over the grid's viewport.
    RunEditPanel = new QWidget(RunnabilityLayersGrid->viewport());
    auto* editLayout = new QHBoxLayout(RunEditPanel);
    editLayout->setContentsMargins(0, 0, 0, 0);
    RunE = new QLineEdit(RunEditPanel);
    RunB = new TIntUpDown(RunEditPanel);
    RunB->SetAssociate(RunE);
    RunB->SetMin(0);
    RunB->SetMax(100);
    editLayout->addWidget(RunE);
    editLayout->addWidget(RunB);
    // Stays hidden until ShowEdit places it over a cell of the runnability column.
    RunEditPanel->hide();

    all->addLayout(FormButtons::NewRow(this, {&OkBtn, &CancelBtn, &HelpBtn}));

    FormButtons::ConnectOkRejectHelp(this, OkBtn, CancelBtn, HelpBtn, [this] { accept(); });
    connect(UseElevationCb, &QCheckBox::clicked, this, [this] { UseElevationCbClick(); });
    connect(UseRunnabilityCb, &QCheckBox::clicked, this, [this] { UseRunnabilityCbClick(); });
    connect(LoadDemBtn, &QPushButton::clicked, this, [this] { LoadDemBtnClick(); });
    connect(ResetRunnabilityBtn, &QPushButton::clicked, this, [this] { ResetRunnability(); });
    // Qt reports row and column, both from 0; the handler wants the column first and rows from 1,
    // with 0 for the header. A click on the first data row therefore arrives as row 1.
    connect(RunnabilityLayersGrid, &QTableWidget::cellClicked, this,
            [this](int row, int col) { RunnabilityLayersGridMouseUp(col, row + 1); });
    // Qt sends this signal after the current cell has moved, so a refused move can only be undone
    // by going back to the old cell. A press moves the current cell before the click is reported
    // on release, so SaveEdit still finds the cell being left in actRow.
    connect(RunnabilityLayersGrid, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int oldRow, int oldCol) {
                // A row below 0 means there is no current cell any more, as when
                // LoadRunnabilityToGrid empties the grid; that is not a move by the user and must
                // not trigger a save.
                if (row < 0 || (row == oldRow && col == oldCol))
                    return;
                if (!RunnabilityLayersGridSelectCell(col, row + 1) && oldRow >= 0) {
                    // Without the blocker, setting the old cell again would send the same signal
                    // and run the check and save a second time.
                    const QSignalBlocker block(RunnabilityLayersGrid);
                    RunnabilityLayersGrid->setCurrentCell(oldRow, oldCol);
                }
            });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("CsAnalyzeRouteSettingsDlg.FormCreate"));
}

// Returns a non-owning pointer, or null when no map is open or it has no course part. Each method
// asks anew instead of keeping the pointer, since the dialog object outlives a single map.
TCs* TCsAnalyzeRouteSettingsDlg::Project() const
{
    return MapIsOpen && CurrentKmd && CurrentKmd->Cs ? CurrentKmd->Cs.get() : nullptr;
}

void TCsAnalyzeRouteSettingsDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = RouteSettingsHelpContext;
    SetFormFontByLanguage(this);
    setWindowTitle(s_RouteAnalyzerSettings);
    ElevationGb->setTitle(s_Elevation);
    // The status suffix is appended here as well, so loading the strings again does not drop what
    // UpdateDemStatus found out about the elevation model.
    UseElevationCb->setText(s_UseElevation + sLoadedDemFile);
    UseElevationCb->setToolTip(QString());
    RunnabilityGb->setTitle(s_Runnability);
    UseRunnabilityCb->setText(s_UseRunnability);
    ResetRunnabilityBtn->setText(s_Reset);
    BaseSpeedL->setText(s_BaseSpeed);
    BaseSpeedHintL->setText(s_BaseSpeedHint);
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// Prepares a showing in a fixed order: the elevation model and the default climb factor first,
// because the defaults used while loading depend on them, then the values, then the enabled states
// derived from those values. Without a project it leaves the dialog as it is.
void TCsAnalyzeRouteSettingsDlg::FormShow()
{
    TCs* cs = Project();
    if (!cs)
        return;
    try {
        // Hidden, but not all of it idle: the climb factor is still loaded into its up-down and
        // written back by SaveDataToParameterStrings while elevation is in use.
        ClimbImpactCorrectionFactorL->hide();
        ClimbImpactCorrectionFactorE->hide();
        ClimbImpactCorrectionFactorUpDown->hide();
        DecBySlopeAndDirCorrectionFactorL->hide();
        for (QWidget* w : std::initializer_list<QWidget*>{
                 DecBySlopeAndDirCorrectionFactorE, DecBySlopeAndDirCorrectionFactorUpDown, DecBySlopeAndDirExponentE,
                 DecBySlopeAndDirExponentUpDown, DecBySlopeAndDirFactorE, DecBySlopeAndDirFactorUpDown,
                 DecBySlopeAndDirAngleExponentE, DecBySlopeAndDirAngleExponentUpDown})
            w->hide();
        // Drops an editor left open by an earlier showing, so that its row and value cannot be
        // saved into the newly loaded list.
        HideEdit();
        SetPixelByDpi();
        cs->RouteAnalyzer->InitDem(true);
        // Must precede the load: the resulting ClimbImpactCorrectionFactor is the fallback when
        // the parameter string has no 'c' field.
        cs->RouteAnalyzer->Settings.SetDefaultClimbImpactCorrectionFactorBySpecification(cs);
        LoadDataFromParameterStrings();
        UpdateDemStatus();
        UpdateEnable();
        // Set last, so that cell moves during the filling are refused. If a step above throws, it
        // stays false and the grid accepts no moves.
        Showing = true;
    } catch (...) {
        FormInternalErrorMessage(this, QStringLiteral("FormShow"), CurrentExceptionReason());
    }
}

void TCsAnalyzeRouteSettingsDlg::SetPixelByDpi()
{
    try {
        const int ppi = TDpiAware::PixelsPerInch(this);
        dpiAwarePx1 = TDpiAware::ScalePixels(1, ppi);
        dpiAwarePx4 = TDpiAware::ScalePixels(4, ppi);
        dpiAwarePx8 = TDpiAware::ScalePixels(8, ppi);
        // Column 0 keeps the symbol number but is not shown. Column indexes still count it, which
        // is why the name is column 1 and the editable runnability is column 2 throughout.
        RunnabilityLayersGrid->setColumnWidth(0, 0);
        RunnabilityLayersGrid->setColumnHidden(0, true);
        RunnabilityLayersGrid->setColumnWidth(1, TDpiAware::ScalePixels(300, ppi));
        RunnabilityLayersGrid->setColumnWidth(2, TDpiAware::ScalePixels(100, ppi));
    } catch (...) {
        FormInternalErrorMessage(this, QStringLiteral("SetPixelByDpi"), CurrentExceptionReason());
    }
}

// Reads the fields 'e' (elevation), 'c' (climb factor), 'r' (runnability) and 'b' (base speed). A
// missing field falls back to a default: runnability is on for an ISOM project, elevation only if
// a model is loaded too. Setting a check box from code does not send clicked(), so the caller has
// to run UpdateEnable afterwards, as FormShow does.
void TCsAnalyzeRouteSettingsDlg::LoadDataFromParameterStrings()
{
    TCs* cs = Project();
    if (!cs)
        return;
    const QString& ps = cs->RouteAnalyzer->ParameterString;
    const bool isom = cs->IsIofSpecificationISOM();
    UseElevationCb->setChecked(GetBoolField(ps, QLatin1Char('e'), isom && RouteSettingsDemLoaded(cs)));
    ClimbImpactCorrectionFactorUpDown->SetValue(
        GetFloatField(ps, QLatin1Char('c'), cs->RouteAnalyzer->Settings.ClimbImpactCorrectionFactor));
    UseRunnabilityCb->setChecked(GetBoolField(ps, QLatin1Char('r'), isom));
    LoadRunnabilityToGrid();
    BaseSpeedUpDown->SetPosition(GetIntField(ps, QLatin1Char('b'), 200));
}

// Merges the symbols of the map into the project's own runnability list and then shows that list.
// Entries already in the list win over the defaults, so opening the dialog repeatedly neither
// duplicates symbols nor overwrites values set by the user.
void TCsAnalyzeRouteSettingsDlg::LoadRunnabilityToGrid()
{
    TCs* cs = Project();
    if (!cs)
        return;
    try {
        cs->FeaturesRunnability->isWeightedGraphRouteAnalyzer = true;
        RunnabilityLayersGrid->setRowCount(0);
        symbolSemanticIndexList.clear();
        RunnabilityLayersGrid->setHorizontalHeaderLabels(
            {QString(), s_Symbol, s_Runnability + QStringLiteral(" [%]")});
        // On failure the grid stays empty, because its rows were removed above; UpdateEnable then
        // disables the reset button, which needs at least one row.
        if (!cs->FeaturesRunnability->PrepareSymbolRunnability(symbolSemanticIndexList))
            return;
        // The forest is always offered, in string order of the IOF numbers.
        const QString key = QString::number(MapSymbolSemantics::GetForestSymbolNumber());
        // Walking from the end to the start leaves insertAt at the first line that sorts after the
        // key. With key "405" and lines "401", "406", "408" it becomes 2, then 1, and the new line
        // goes between "401" and "406". It stays -1 if no line sorts after the key.
        qsizetype insertAt = -1;
        bool found = false;
        for (qsizetype i = symbolSemanticIndexList.size() - 1; i >= 0; --i) {
            const QString& line = symbolSemanticIndexList[i];
            if (line.startsWith(key)) {
                found = true;
                break;
            }
            // This compares text, not numbers: "1001" sorts before "405" because '1' comes before
            // '4'.
            if (line.section(QLatin1Char('\t'), 0, 0) > key)
                insertAt = i;
        }
        if (!found) {
            const auto& table = MapSymbolSemantics::IofSymbolList();
            const int row = MapSymbolSemantics::GetIofSymbolIndexBySymNumIof(MapSymbolSemantics::GetForestSymbolNumber());
            // If the table has no row for the forest symbol, the list is left without it instead
            // of reading outside the table.
            if (row >= 0 && row < int(table.size())) {
                const TIofSymbolRecord& r = table[size_t(row)];
                // Tab-separated order: IOF number, IOF name, map symbol number, map symbol name,
                // default runnability. The loop below relies on these positions, above all on
                // index 4 for the runnability.
                const QString line = QString::number(r.IofSymNum) + QLatin1Char('\t') + r.IofSymName +
                                     QLatin1Char('\t') + QString::number(r.ZelkSymNum) + QLatin1Char('\t') +
                                     r.ZelkSymName + QLatin1Char('\t') +
                                     QString::number(r.routeAnalyzerDefaultRunnability);
                // With insertAt at -1 the line goes to the end of the list.
                symbolSemanticIndexList.insert(insertAt < 0 ? symbolSemanticIndexList.size() : insertAt, line);
            }
        }
        // A reference, so symbols added below become part of the project's list at once and not
        // only of the grid.
        TNumStringList& list = cs->UserDefinedSymbolRunnabilityList;
        for (const QString& line : symbolSemanticIndexList) {
            const QStringList parts = line.split(QLatin1Char('\t'));
            const QString part0 = parts.value(0);
            if (parts.value(4) == QLatin1String("9999"))
                continue;
            // A runnability of 0 keeps a symbol out of the list, except for symbol "0" itself,
            // which is let through with that value.
            if (parts.value(4) == QLatin1String("0") && part0 != QLatin1String("0"))
                continue;
            // Lines too short to describe a symbol are skipped. QStringList::value() returns an
            // empty string for a missing index, so reading index 4 of a short line above does no
            // harm.
            if (parts.size() < 3 && part0 != QLatin1String("0"))
                continue;
            bool known = false;
            // Compares the whole first field, the symbol number; a match keeps the stored entry
            // with its value untouched.
            for (int i = 0; i < list.Count() && !known; ++i)
                known = GetFirstField(list.Strings(i)) == part0;
            if (known)
                continue;
            QString item = part0;
            // Symbol "0" takes its name from the map symbol name at index 3, the others from the
            // IOF name at index 1.
            SetStrField(item, QLatin1Char('n'), part0 == QLatin1String("0") ? parts.value(3) : parts.value(1));
            bool ok = false;
            const int r = parts.value(4).toInt(&ok);
            // Text that is no number leaves the entry without an 'r' field; ShowEdit then starts
            // editing at 0.
            if (ok)
                SetIntField(item, QLatin1Char('r'), r);
            list.Add(item);
        }
        // Grid row i shows list entry i. ShowEdit and SaveEdit use actRow - 1 as the index for
        // both, so sorting or filtering only the grid would make them change the wrong symbol.
        RunnabilityLayersGrid->setRowCount(list.Count());
        for (int i = 0; i < list.Count(); ++i) {
            const QString& s = list.Strings(i);
            RunnabilityLayersGrid->setItem(i, 0, RouteSettingsCell(GetFirstField(s)));
            RunnabilityLayersGrid->setItem(i, 1, RouteSettingsCell(GetStrField(s, u'n')));
            RunnabilityLayersGrid->setItem(i, 2, RouteSettingsCell(GetStrField(s, u'r')));
        }
    } catch (...) {
        FormInternalErrorMessage(this, QStringLiteral("LoadRunnabilityToGrid"), CurrentExceptionReason());
    }
}

// Clearing the list is what brings the defaults back: LoadRunnabilityToGrid then finds no known
// symbol and adds each with its default. The editor is closed first, so a value still being typed
// is not put into the refilled list.
void TCsAnalyzeRouteSettingsDlg::ResetRunnability()
{
    TCs* cs = Project();
    if (!cs)
        return;
    try {
        HideEdit();
        cs->UserDefinedSymbolRunnabilityList.Clear();
        LoadRunnabilityToGrid();
    } catch (...) {
        FormInternalErrorMessage(this, QStringLiteral("ResetRunnability"), CurrentExceptionReason());
    }
}

// Rebuilds the suffix of the elevation check box from the model's present state: green text with
// the source of the model, or red text when none is loaded. It accepts a missing project, which
// counts as no model. A model from "/maps/north.asc" gives " (/.../north.asc)".
void TCsAnalyzeRouteSettingsDlg::UpdateDemStatus()
{
    TCs* cs = Project();
    try {
        sLoadedDemFile.clear();
        UseElevationCb->setToolTip(QString());
        // Works on a copy of the palette and changes only the text colour, so the box keeps its
        // other colours when the copy is set back at the end.
        QPalette palette = UseElevationCb->palette();
        if (RouteSettingsDemLoaded(cs)) {
            palette.setColor(QPalette::WindowText, Qt::darkGreen);
            const TDem& dem = *cs->o->Dem;
            const QString name = QFileInfo(dem.Filename).fileName();
            if (dem.IsEmbeddedDem())
                sLoadedDemFile = QStringLiteral(" (") + s_EmbeddedDem + QLatin1Char(')');
            else if (dem.IsEmbeddedOrBackgroundMapDemLoaded())
                sLoadedDemFile = QStringLiteral(" (") + s_EmbeddedDem + QStringLiteral(": ") + name + QLatin1Char(')');
            else {
                // The model file's name with its folders shortened; the whole name as the hint.
                sLoadedDemFile = QStringLiteral(" (/.../") + name + QLatin1Char(')');
                UseElevationCb->setToolTip(dem.Filename);
            }
        } else {
            palette.setColor(QPalette::WindowText, Qt::red);
            sLoadedDemFile = QStringLiteral(" (") + s_NoDemLoaded + QLatin1Char(')');
        }
        UseElevationCb->setPalette(palette);
        UseElevationCb->setText(s_UseElevation + sLoadedDemFile);
    } catch (...) {
        FormInternalErrorMessage(this, QStringLiteral("UpdateDemStatus"), CurrentExceptionReason());
    }
}

// Derives the enabled states from the check boxes and the loaded model; call it after each change
// to one of these.
void TCsAnalyzeRouteSettingsDlg::UpdateEnable()
{
    try {
        const bool dem = RouteSettingsDemLoaded(Project());
        UseElevationCb->setEnabled(dem);
        // Done before TimeSpeedPanel is decided below, so an elevation choice without a model does
        // not keep the base speed enabled. It sends no clicked(), so UseElevationCbClick is not
        // entered from here.
        if (!dem)
            UseElevationCb->setChecked(false);
        // The box and the button are opposites: a model can be loaded here only while none is
        // present.
        LoadDemBtn->setEnabled(!UseElevationCb->isEnabled());
        const bool run = UseRunnabilityCb->isChecked();
        RunnabilityLayersGrid->setEnabled(run);
        ResetRunnabilityBtn->setEnabled(run && RunnabilityLayersGrid->rowCount() > 0);
        // The base speed can be edited as soon as either elevation or runnability is in use.
        TimeSpeedPanel->setEnabled(run || UseElevationCb->isChecked());
    } catch (...) {
        FormInternalErrorMessage(this, QStringLiteral("UpdateEnable"), CurrentExceptionReason());
    }
}

void TCsAnalyzeRouteSettingsDlg::UseRunnabilityCbClick() { UpdateEnable(); }

void TCsAnalyzeRouteSettingsDlg::UseElevationCbClick()
{
    TCs* cs = Project();
    // Ticking the box tries to get a model first. If there is still none afterwards, UpdateEnable
    // takes the tick away again.
    if (cs && UseElevationCb->isChecked() && !RouteSettingsDemLoaded(cs))
        cs->RouteAnalyzer->InitDem(true);
    UpdateDemStatus();
    UpdateEnable();
}

void TCsAnalyzeRouteSettingsDlg::LoadDemBtnClick()
{
    TCs* cs = Project();
    if (!cs)
        return;
    try {
        cs->o->Dem->CommandOpen();
        // Brings this dialog back to the front after the open command.
        activateWindow();
        // Judged by the model's state and not by a result of the command, so an open that loaded
        // nothing leaves the box unticked.
        if (RouteSettingsDemLoaded(cs)) {
            UseElevationCb->setEnabled(true);
            UseElevationCb->setChecked(true);
        }
        UpdateDemStatus();
        UpdateEnable();
    } catch (...) {
        FormInternalErrorMessage(this, QStringLiteral("LoadDemBtnClick"), CurrentExceptionReason());
    }
}

void TCsAnalyzeRouteSettingsDlg::RunnabilityLayersGridMouseUp(int ACol, int ARow)
{
    try {
        if (ARow <= 0)
            return;
        // Remembers the clicked cell for CheckEdit and SaveEdit. In a column other than 2 no
        // editor opens, CheckEdit accepts at once and SaveEdit changes no value.
        actEditCol = ACol;
        actRow = ARow;
        if (ACol == 2)
            ShowEdit();
    } catch (...) {
        FormInternalErrorMessage(this, QStringLiteral("RunnabilityLayersGridMouseUp"), CurrentExceptionReason());
    }
}

void TCsAnalyzeRouteSettingsDlg::ShowEdit()
{
    TCs* cs = Project();
    if (!cs || actRow <= 0 || actEditCol != 2 || actRow > cs->UserDefinedSymbolRunnabilityList.Count())
        return;
    try {
        // The rectangle is in viewport coordinates and RunEditPanel is a child of the viewport, so
        // it can be used without conversion.
        const QRect cell = RunnabilityLayersGrid->visualRect(
            RunnabilityLayersGrid->model()->index(actRow - 1, actEditCol));
        // Leaves a margin at both sides: with the unscaled sizes a cell 100 wide gives a panel 92
        // wide, starting 4 to the right. The lower limit of 1 keeps the size positive in a very
        // narrow column.
        RunEditPanel->setGeometry(cell.left() + dpiAwarePx4, cell.top() + dpiAwarePx1,
                                  std::max(1, cell.width() - dpiAwarePx8), std::max(1, cell.height()));
        RunEditPanel->layout()->setSpacing(dpiAwarePx4);
        RunEditPanel->show();
        RunEditPanel->raise();
        // The starting value comes from the project's list, not from the cell's text, with 0 when
        // the entry has no runnability.
        RunB->SetPosition(GetIntField(cs->UserDefinedSymbolRunnabilityList.Strings(actRow - 1), QLatin1Char('r'), 0));
        RunE->setFocus();
    } catch (...) {
        FormInternalErrorMessage(this, QStringLiteral("ShowEdit"), CurrentExceptionReason());
    }
}

// Accepts at once unless the runnability column is being edited. An exception counts as invalid
// too, so the move to another cell is refused.
bool TCsAnalyzeRouteSettingsDlg::CheckEdit()
{
    try {
        if (actEditCol != 2)
            return true;
        return CheckIntUpDownText(RunB, s_Runnability, QString());
    } catch (...) {
        FormInternalErrorMessage(this, QStringLiteral("CheckEdit"), CurrentExceptionReason());
        return false;
    }
}

// Checks before saving, since SaveEdit takes the up-down's position without testing the typed text
// again.
bool TCsAnalyzeRouteSettingsDlg::RunnabilityLayersGridSelectCell(int /*ACol*/, int /*ARow*/)
{
    if (!Showing || !CheckEdit())
        return false;
    SaveEdit();
    return true;
}

void TCsAnalyzeRouteSettingsDlg::SaveEdit()
{
    TCs* cs = Project();
    try {
        TNumStringList* list = cs ? &cs->UserDefinedSymbolRunnabilityList : nullptr;
        // Writes nothing without a project, without an active cell, or when grid and list differ
        // in length, since a row number would then no longer point to the same symbol in both.
        if (!list || actRow <= 0 || actEditCol < 0 || RunnabilityLayersGrid->rowCount() != list->Count() ||
            actRow > list->Count())
            return;
        if (actEditCol == 2) {
            const int value = RunB->Position();
            RunnabilityLayersGrid->setItem(actRow - 1, 2, RouteSettingsCell(QString::number(value)));
            QString item = list->Strings(actRow - 1);
            // Only the 'r' field is replaced; the symbol number and name in the entry stay as they
            // are.
            SetIntField(item, QLatin1Char('r'), value);
            list->SetStrings(actRow - 1, item);
        }
        // Every edit reaches the map file at once.
        cs->o->SavePStringList(*list, UserDefinedSymbolRunnabilityRecType);
        HideEdit();
    } catch (...) {
        FormInternalErrorMessage(this, QStringLiteral("SaveEdit"), CurrentExceptionReason());
    }
}

void TCsAnalyzeRouteSettingsDlg::HideEdit()
{
    RunEditPanel->hide();
    // With -1, CheckEdit accepts and SaveEdit returns at once, so a finished edit is not stored
    // twice.
    actEditCol = -1;
}

void TCsAnalyzeRouteSettingsDlg::SelectRow(int ARow)
{
    if (RunnabilityLayersGrid->rowCount() <= 0)
        return;
    // Selecting from code must not count as leaving a cell, which would check and save an edit. As
    // the handlers do not run, actRow is set by hand below. Column 1 is used because column 0 is
    // hidden.
    const QSignalBlocker block(RunnabilityLayersGrid);
    RunnabilityLayersGrid->setCurrentCell(ARow - 1, 1);
    actRow = ARow;
}

void TCsAnalyzeRouteSettingsDlg::SaveDataToParameterStrings()
{
    TCs* cs = Project();
    if (!cs)
        return;
    try {
        QString& ps = cs->RouteAnalyzer->ParameterString;
        SetIntField(ps, QLatin1Char('b'), BaseSpeedUpDown->Position());
        SetBoolField(ps, QLatin1Char('r'), UseRunnabilityCb->isChecked());
        if (RouteSettingsDemLoaded(cs)) {
            SetBoolField(ps, QLatin1Char('e'), UseElevationCb->isChecked());
            // While elevation is switched off, a climb factor stored earlier stays in the string
            // unchanged.
            if (UseElevationCb->isChecked())
                SetFloatField(ps, QLatin1Char('c'), ClimbImpactCorrectionFactorUpDown->Value(), 2);
        } else {
            // Without a model the fields are removed instead of being stored as false. The next
            // load then uses the defaults, so an ISOM project starts with elevation on once a
            // model is loaded.
            DeleteField(ps, QLatin1Char('e'));
            DeleteField(ps, QLatin1Char('c'));
        }
        cs->o->SavePStringType(ps, RouteAnalyzerRecType);
    } catch (...) {
        FormInternalErrorMessage(this, QStringLiteral("SaveDataToParameterStrings"), CurrentExceptionReason());
    }
}

// Runs one showing: ShowModal presents the dialog, FormShow loads it, and OK stores the result.
// Cancel leaves the parameter string alone, but runnability values already saved by SaveEdit while
// the dialog was open remain.
bool TCsAnalyzeRouteSettingsDlg::Command()
{
    TCs* cs = Project();
    if (!cs)
        return false;
    try {
        const int answer = ShowModal();
        Showing = false;
        if (answer != QDialog::Accepted)
            return false;
        // Takes over a value still being edited when OK was pressed; if it is not valid, it is
        // left out and the other settings are still stored.
        if (CheckEdit())
            SaveEdit();
        // Reset runs before the dialog's values are written into the analyzer's ParameterString,
        // so what the user chose is what stands there afterwards.
        cs->RouteAnalyzer->Reset(false);
        SaveDataToParameterStrings();
        return true;
    } catch (...) {
        FormInternalErrorMessage(this, QStringLiteral("Command"), CurrentExceptionReason());
        return false;
    }
}

TCsAnalyzeRouteSettingsDlg& CsAnalyzeRouteSettingsDlg()
{
    // Created on first use, without a parent, and kept for the rest of the program, so the widgets
    // survive from one showing to the next.
    static TCsAnalyzeRouteSettingsDlg* dialog = new TCsAnalyzeRouteSettingsDlg;
    return *dialog;
}

void InstallCsAnalyzeRouteSettingsDlg()
{
    CsAnalyzeRoute::Hooks().GetDemClimbing = [](int32_t courseIndex) {
        return RunningTime::RoundToInt(CsClimbing::GetDemClimbing(courseIndex));
    };
    CsAnalyzeRoute::Hooks().SettingsCommand = [] { return CsAnalyzeRouteSettingsDlg().Command(); };
    // The runnability images open as background maps with their world files, unasked.
    GeorefRaster::TmpRunnabilityPathHook = [] {
        // Looks up the current map at each call, so the hook follows a change of map; without a
        // project it returns an empty path.
        const TKmd* kmd = CurrentKmd;
        return kmd && kmd->Cs && kmd->Cs->FeaturesRunnability ? kmd->Cs->FeaturesRunnability->GetTmpRunnabilityPath()
                                                              : QString();
    };
    FeaturesRunnabilityImages::InstallRenderingHooks();
    // Asked while an image or a graph is being made: the dialog, which resets
    // the analyzer, opens once that work has returned to the event loop.
    ImpassableFeatures::OpenRouteAnalyzerSettingsLaterHook = [] {
        QTimer::singleShot(0, QCoreApplication::instance(), [] { CsAnalyzeRouteSettingsDlg().Command(); });
    };
}

// Counterpart of InstallCsAnalyzeRouteSettingsDlg; a hook added there needs its reset here, or it
// would go on calling into this dialog.
void UninstallCsAnalyzeRouteSettingsDlg()
{
    CsAnalyzeRoute::Hooks().GetDemClimbing = nullptr;
    CsAnalyzeRoute::Hooks().SettingsCommand = nullptr;
    GeorefRaster::TmpRunnabilityPathHook = nullptr;
    ImpassableFeatures::OpenRouteAnalyzerSettingsLaterHook = nullptr;
    FeaturesRunnabilityImages::UninstallRenderingHooks();
}
