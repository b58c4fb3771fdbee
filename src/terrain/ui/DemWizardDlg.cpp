/*
 * Runs the ten-page dialog that turns height files into a model and its maps, or makes a single
 * product from the model the document has loaded. Command creates a new parameter record, FormShow
 * loads the stored settings into it and ShowPage finds the next page that applies. SetupPage fills
 * a page from the record when the run first reaches it, and CheckPage writes the controls back
 * before the dialog moves on. Reaching page 9 starts production inside SetupPage, which reports
 * through the listener installed at the end. The record exists only while Command runs, so
 * UpdateEnable and several handlers test for it.
 */
#include "terrain/ui/DemWizardDlg.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QToolTip>
#include <tuple>
#include <QVBoxLayout>

#include "coords/CooSys.h"
#include "coords/CooSystem.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/WorkState.h"
#include "forms/Boxes.h"
#include "forms/FileSys.h"
#include "forms/FormButtons.h"
#include "foundation/Help.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "terrain/DemProductRaster.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformLocale.h"
#include "platform/PlatformModal.h"
#include "platform/PlatformRegistry.h"
#include "settings/Settings.h"
#include "shell/FeatureMenus.h"
#include "shell/HintFm.h"
#include "shell/ShellWindow.h"
#include "symbols/SymbolSys.h"
#include "symbols/ui/ColorPickerDlg.h"
#include "symbols/ui/SymbolDlgParts.h"
#include "terrain/Dem.h"
#include "terrain/DemAnalyzeFiles.h"
#include "terrain/DemImport.h"
#include "terrain/DemImportAscii.h"
#include "terrain/DemLasHeader.h"
#include "terrain/DemWizard.h"
#include "terrain/ui/DemImagePreviewDlg.h"
#include "window/ViewCommands.h"

namespace {

// Indexed by page number 0 to 9; HelpContext() clamps the page before reading here. A page that is
// added or moved needs its entry at the same position.
constexpr int HelpContextOfPageDw[10] = {1308, 1308, 1308, 1312, 1313, 1314, 1315, 1316, 1309, 1308};

// The decimal separator of the locale in a fixed-point text.
QString FixedDw(double value, int decimals)
{
    // QString::number writes a point whatever the locale, so the replacement below is what makes
    // the text match the user's way of writing numbers. With a comma locale, 2.5 at two decimals
    // becomes "2,50".
    QString s = QString::number(value, 'f', decimals);
    return s.replace(QLatin1Char('.'), Platform::FormatSettings().DecimalSeparator);
}

// Surrounding blanks are ignored. The text must parse and the result must be finite, so an
// infinite value or a NaN counts as no number and does not get into the arithmetic of CheckPage.
bool NumberDw(const QString& text, double& value) { return TryTextToFloat(text.trimmed(), value) && std::isfinite(value); }

// Zero and negative input give 0, because the result is unsigned and a negative double has no
// defined conversion to it. Other values go to the nearest whole number, halves to the even one
// under the default rounding mode: 12.5 gives 12, 13.5 gives 14 and 250.4 gives 250. The input
// must be finite, which NumberDw ensures for typed text.
uint32_t RoundedDw(double v) { return v <= 0 ? 0u : uint32_t(std::nearbyint(v)); }

bool IsLasNameDw(const QString& name, bool rar)
{
    // Matched by the ending alone and without regard to case. Archives count only when the caller
    // asks for them: IsDsmInputAllowed does, while the info and view buttons in UpdateEnable do
    // not.
    const QString n = name.toLower();
    return n.endsWith(QLatin1String(".las")) || n.endsWith(QLatin1String(".laz")) ||
           n.endsWith(QLatin1String(".zlas")) || (rar && n.endsWith(QLatin1String(".rar")));
}

QStringList PathsOfDw(const QListWidget* list)
{
    // The rows display bare file names; the full path travels in the item's user data, so the text
    // of a row must not be used to open a file.
    QStringList paths;
    for (int i = 0; i < list->count(); ++i)
        paths << list->item(i)->data(Qt::UserRole).toString();
    return paths;
}

QString StoredFolderDw()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return QString();
    // The folder remembered with the document's model wins, and the map's own folder is the
    // fallback when there is no model or nothing has been stored yet. Without a map the result is
    // a null string.
    if (kmd->Dem) {
        const QString folder = GetStrField(kmd->Dem->ParameterString, QLatin1Char('i'));
        if (!folder.isEmpty())
            return folder;
    }
    return QFileInfo(kmd->FileName).absolutePath();
}

void StoreFolderDw(const QString& firstFile)
{
    // The folder lives in the model's parameter string, so without a model there is nowhere to
    // keep it and the call does nothing. StoredFolderDw reads the same field 'i' back.
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->Dem)
        return;
    SetStrField(kmd->Dem->ParameterString, QLatin1Char('i'), QFileInfo(firstFile).absolutePath());
    kmd->SavePStringType(kmd->Dem->ParameterString, 1045);
}

// The order of these ten classes is shared: rows of both class lists on page 2, the stored flags
// read in LoadDataFromParameterStrings and the flag table in CheckPage use the same index.
// LasChooseDtmBtnClick also relies on Ground being index 1. Reordering one of them without the
// others would assign ticks to the wrong class.
const char* const LasClassTextsDw[10] = {"Unclassified", "Ground",   "Low Vegetation", "Mean Vegetation",
                                         "High vegetation", "Building", "Low Point (Noise)", "Water",
                                         "Overlap Points", "Other"};

QString LasClassTextDw(int i)
{
    // Pointers are taken so that the text is read from the language strings at the time of the
    // call. An empty string falls back to the English text at the same index; i must be 0 to 9.
    const QString* names[10] = {&s_Unclassified, &s_Ground, &s_LowVegetation, &s_MeanVegetation, &s_HighVegetation,
                                &s_Building,     &s_LowPointNoise, &s_Water, &s_OverlapPoints, &s_OtherClassification};
    return names[i]->isEmpty() ? QString::fromLatin1(LasClassTextsDw[i]) : *names[i];
}

QString OrDw(const QString& text, const char* fallback)
{
    // Keeps a caption from coming out blank when the language strings have no text for it.
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

QComboBox* IntervalBoxDw(QWidget* parent, const char* name, const QStringList& items, const QString& text)
{
    // The box is editable, so the items are only suggestions and the text may be no number at all.
    // CheckPage parses it before it is used.
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->addItems(items);
    box->setCurrentText(text);
    return box;
}

QLineEdit* EditDw(QWidget* parent, const char* name, const QString& text = QString())
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QCheckBox* CheckDw(QWidget* parent, const char* name, const QString& text, bool checked)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(checked);
    return c;
}

QRadioButton* RadioDw(QWidget* parent, const char* name, const QString& text)
{
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(QString::fromLatin1(name));
    return r;
}

QPushButton* ButtonDw(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Qt makes push buttons in a dialog auto-default, so Enter could trigger whichever button has
    // the focus. Switching that off leaves Enter to the Next button, which the constructor makes
    // the default.
    b->setAutoDefault(false);
    return b;
}

// Suggestions for contour levels 1, 2 and 3, picked by level index in BuildPage3 for the plain and
// the smoothed group alike.
const QStringList Interval1ItemsDw{"0.1", "0.25", "0.5", "1", "1.25", "2", "2.5", "3", "4", "5"};
const QStringList Interval2ItemsDw{"1", "2", "2.5", "5", "10", "20", "25"};
const QStringList Interval3ItemsDw{"5", "10", "12.5", "25", "50", "100", "200"};

// The selected class's two colours on their panels.
void ShowClassColorsDw(QPushButton* from, QPushButton* to, const TDemVegetationHeightClassList& list, int row)
{
    // The style starts empty for each panel, so a row of -1 or one past the end removes the colour
    // of the class shown before instead of leaving it standing.
    for (QPushButton* panel : {from, to}) {
        QString style;
        if (row >= 0 && size_t(row) < list.size()) {
            const TCmyk& c = panel == from ? list[size_t(row)].fromColor : list[size_t(row)].toColor;
            // The packed colour holds red in the lowest byte, then green, then blue. 0x00C08040 is
            // therefore red 0x40, green 0x80, blue 0xC0 and ends in the style as #4080c0.
            const int32_t rgb = DemClassifyVegetationHeight::ClassRgb(c);
            style = QStringLiteral("background-color: %1; min-width: 48px;")
                        .arg(QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF).name());
        }
        panel->setStyleSheet(style);
    }
}

// "?" buttons: the hint picture when it is installed, else the option's own
// text (the pictures are not shipped yet).
QHBoxLayout* HintRowDw(QWidget* parent, std::initializer_list<std::tuple<const char*, const char*, QString>> hints)
{
    auto* row = new QHBoxLayout;
    for (const auto& [name, image, text] : hints) {
        auto* b = new QToolButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QStringLiteral("?"));
        b->setToolTip(text);
        // The click comes long after the initializer list is gone, so the lambda needs strings of
        // its own. The text is captured by an initializer because a structured binding cannot be
        // captured by plain name in C++17.
        const QString file = QString::fromLatin1(image);
        QObject::connect(b, &QToolButton::clicked, b, [b, file, text = text] {
            if (QFileInfo::exists(THintFm::HelpImagesFolder() + QLatin1Char('/') + file))
                HintFm().Command(file);
            else
                QToolTip::showText(b->mapToGlobal(QPoint(0, b->height())), text, b);
        });
        row->addWidget(b);
        row->addWidget(new QLabel(text, parent));
    }
    row->addStretch(1);
    return row;
}

std::unique_ptr<TDemWizardDlg>& WizardInstanceDw()
{
    // Handing out the pointer itself lets the listener ask whether a wizard exists without
    // creating one. DemWizardDlg() is the place that creates it.
    static std::unique_ptr<TDemWizardDlg> instance;
    return instance;
}

}  // namespace

TDemWizardDlg& DemWizardDlg()
{
    auto& w = WizardInstanceDw();
    // Owned here and parented by the main window only, which outlives it.
    if (!w)
        w = std::make_unique<TDemWizardDlg>(ShellWindow());
    return *w;
}

// The dialog must go before its parent window does: Qt deletes children with their parent, and the
// unique_ptr would then delete the same dialog a second time. A later DemWizardDlg() builds a new
// one.
void DeleteDemWizardDlg() { WizardInstanceDw().reset(); }

QString& TDemWizardDlg::LasViewerProgram()
{
    // No viewer ships with the program: "LasViewer" in the settings names one.
    static QString program = [] {
        // Read once, on the first call, and kept for the rest of the process, so a changed setting
        // takes effect at the next start. An empty result keeps the view button off in
        // UpdateEnable. The reference returned is writable and lets a caller replace the program.
        Platform::TRegistry reg;
        if (reg.OpenKeyReadOnly(Settings::ProgramKey() + QStringLiteral("\\Settings")))
            if (const std::optional<QString> v = reg.ReadString(QStringLiteral("LasViewer")))
                return v->trimmed();
        return QString();
    }();
    return program;
}

TDemWizardDlg::TDemWizardDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DemWizardDlg"));
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    // The pages must be built in number order, because ShowPage passes CurrentPanel directly to
    // the stack as an index. The builders set their initial ticks before connecting signals:
    // UpdateEnable touches controls of many pages and the Back button, which do not exist until
    // this constructor has finished.
    Pages = new QStackedWidget(this);
    layout->addWidget(Pages, 1);
    BuildPage0();
    BuildPage1();
    BuildPage2();
    BuildPage3();
    BuildPage4();
    BuildPage5();
    BuildPage6();
    BuildPage7();
    BuildPage8();
    BuildPage9();
    HelpBtn = ButtonDw(this, "HelpBtn", s_Help);
    BackBtn = ButtonDw(this, "BackBtn", s_BackBtn);
    NextBtn = ButtonDw(this, "NextBtn", s_NextBtn);
    NextBtn->setDefault(true);
    CancelBtn = ButtonDw(this, "CancelBtn", s_Cancel);
    layout->addLayout(FormButtons::Row(HelpBtn, {BackBtn, NextBtn, CancelBtn}));
    // The help page is looked up at the click, so the one button follows whichever page is
    // showing.
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpContextToPageName(this, HelpContext()); });
    connect(BackBtn, &QPushButton::clicked, this, &TDemWizardDlg::BackBtnClick);
    connect(NextBtn, &QPushButton::clicked, this, &TDemWizardDlg::NextBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    resize(660, 552);
}

TDemWizardDlg::~TDemWizardDlg() = default;

// The clamp matters before the first ShowPage, since Command starts CurrentPanel one below the
// wanted page, which is -1 for an import.
int TDemWizardDlg::HelpContext() const { return HelpContextOfPageDw[std::clamp(CurrentPanel, 0, 9)]; }

// ------------------------------------------------------------------ pages

void TDemWizardDlg::BuildPage0()
{
    // The first page collects the input: terrain files, surface files, the grid they are in, unit
    // corrections and an optional extent. Nothing is written to the record here apart from the
    // chosen grid zone; NextBtnClick collects the rest.
    auto* page = new QWidget(Pages);
    auto* grid = new QGridLayout(page);
    DtmImportFilesLb = new QListWidget(page);
    DtmImportFilesLb->setObjectName(QStringLiteral("DtmImportFilesLb"));
    // Several rows can be selected so that RemoveSelected can take them out together. The info and
    // view buttons, in contrast, act on exactly one selected row.
    DtmImportFilesLb->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DsmImportFilesLb = new QListWidget(page);
    DsmImportFilesLb->setObjectName(QStringLiteral("DsmImportFilesLb"));
    DsmImportFilesLb->setSelectionMode(QAbstractItemView::ExtendedSelection);
    AddBtn = ButtonDw(page, "AddBtn", s_Add + QStringLiteral("..."));
    RemoveBtn = ButtonDw(page, "RemoveBtn", s_Remove);
    DsmImportFilesAddBtn = ButtonDw(page, "DsmImportFilesAddBtn", s_Add + QStringLiteral("..."));
    DsmImportFilesRemoveBtn = ButtonDw(page, "DsmImportFilesRemoveBtn", s_Remove);
    LasInfoBtn = ButtonDw(page, "LasInfoBtn", QStringLiteral("LAS Info..."));
    LasViewBtn = ButtonDw(page, "LasViewBtn", QStringLiteral("LAS View..."));
    grid->addWidget(new QLabel(QStringLiteral("DTM:"), page), 0, 0);
    grid->addWidget(DtmImportFilesLb, 1, 0, 4, 1);
    grid->addWidget(AddBtn, 1, 1);
    grid->addWidget(RemoveBtn, 2, 1);
    grid->addWidget(LasInfoBtn, 3, 1);
    grid->addWidget(LasViewBtn, 4, 1);
    grid->addWidget(new QLabel(OrDw(s_DsmImportFiles, "DSM") + QLatin1Char(':'), page), 5, 0);
    grid->addWidget(DsmImportFilesLb, 6, 0, 2, 1);
    grid->addWidget(DsmImportFilesAddBtn, 6, 1);
    grid->addWidget(DsmImportFilesRemoveBtn, 7, 1);

    auto* cs = new QGroupBox(s_CoordinateSystem, page);
    auto* csGrid = new QGridLayout(cs);
    CooSysDemFilesE = new QLabel(cs);
    CooSysMapE = new QLabel(cs);
    csGrid->addWidget(new QLabel(QStringLiteral("DEM:"), cs), 0, 0);
    csGrid->addWidget(CooSysDemFilesE, 0, 1);
    csGrid->addWidget(new QLabel(QStringLiteral("Map:"), cs), 1, 0);
    csGrid->addWidget(CooSysMapE, 1, 1);
    ChooseCooSysBtn = ButtonDw(cs, "ChooseCooSysBtn", QStringLiteral("..."));
    csGrid->addWidget(ChooseCooSysBtn, 0, 2);
    grid->addWidget(cs, 8, 0, 1, 2);
    // The input files' own grid; the import then converts into the map's.
    connect(ChooseCooSysBtn, &QPushButton::clicked, this, [this] {
        if (!DemImportPar || !CooSystem::CommandGetNewCoordinateSystemHook)
            return;
        // The hook gets a copy of the key and the record changes only when it reports success, so
        // a cancelled choice leaves the zone as it was. A new zone also makes the analysis results
        // stale, hence the ResetLabels below.
        int32_t key = DemImportPar->CreateKmdDem->Wizard.iDemFilesGridZone;
        if (!CooSystem::CommandGetNewCoordinateSystemHook(key))
            return;
        DemImportPar->CreateKmdDem->Wizard.iDemFilesGridZone = key;
        CooSysDemFilesE->setText(CooSys::GetGridNameText(key));
        ResetLabels();
    });

    ConvertHeightValuesFromFeetToMetersCb = CheckDw(page, "ConvertHeightValuesFromFeetToMetersCb",
                                                    s_ConvertHeightValuesFromFeetToMeters, false);
    ConvertHeightValuesFromMmToMetersCb =
        CheckDw(page, "ConvertHeightValuesFromMmToMetersCb", s_ConvertHeightValuesFromMmToMeters, false);
    ShiftElevationsBelowSeaLevelCb =
        CheckDw(page, "ShiftElevationsBelowSeaLevelCb", s_ShiftElevationsBelowSeaLevel, false);
    grid->addWidget(ConvertHeightValuesFromFeetToMetersCb, 9, 0, 1, 2);
    grid->addWidget(ConvertHeightValuesFromMmToMetersCb, 10, 0, 1, 2);
    grid->addWidget(ShiftElevationsBelowSeaLevelCb, 11, 0, 1, 2);

    auto* extent = new QGroupBox(OrDw(s_ImportExtent, "Extent"), page);
    auto* eGrid = new QGridLayout(extent);
    ExtentAllPointsRb = RadioDw(extent, "ExtentAllPointsRb", s_AllPoints);
    ExtentAllPointsWithinThisExtentRb =
        RadioDw(extent, "ExtentAllPointsWithinThisExtentRb", s_AllPointsWithinThisExtent);
    ExtentAllPointsRb->setChecked(true);
    ExtentMinimumEastingE = EditDw(extent, "ExtentMinimumEastingE", QStringLiteral("0"));
    ExtentMinimumNorthingE = EditDw(extent, "ExtentMinimumNorthingE", QStringLiteral("0"));
    ExtentMaximumEastingE = EditDw(extent, "ExtentMaximumEastingE", QStringLiteral("0"));
    ExtentMaximumNorthingE = EditDw(extent, "ExtentMaximumNorthingE", QStringLiteral("0"));
    eGrid->addWidget(ExtentAllPointsRb, 0, 0, 1, 4);
    eGrid->addWidget(ExtentAllPointsWithinThisExtentRb, 1, 0, 1, 4);
    eGrid->addWidget(new QLabel(s_MinimumEasting + QLatin1Char(':'), extent), 2, 0);
    eGrid->addWidget(ExtentMinimumEastingE, 2, 1);
    eGrid->addWidget(new QLabel(s_MaximumEasting + QLatin1Char(':'), extent), 2, 2);
    eGrid->addWidget(ExtentMaximumEastingE, 2, 3);
    eGrid->addWidget(new QLabel(s_MinimumNorthing + QLatin1Char(':'), extent), 3, 0);
    eGrid->addWidget(ExtentMinimumNorthingE, 3, 1);
    eGrid->addWidget(new QLabel(s_MaximumNorthing + QLatin1Char(':'), extent), 3, 2);
    eGrid->addWidget(ExtentMaximumNorthingE, 3, 3);
    grid->addWidget(extent, 12, 0, 1, 2);
    Pages->addWidget(page);

    // The open dialog of both lists; the surface list offers the first five kinds.
    const auto choose = [this](int kinds) {
        // The order counts: a caller asks for the first so many kinds, and TIFF is last because
        // the surface list passes 5 and so leaves it out. The first entry is the combined filter
        // for both lists.
        const std::pair<QString, const char*> types[6] = {
            {s_DemImportFiles, "*.asc;*.gml;*.hgt;*.itf;*.las;*.laz;*.rar;*.txt;*.tif;*.tiff;*.xml;*.xyz;*.zLas"},
            {s_EsriAsciiGrid, "*.asc;*.txt"},
            {s_LasFiles, "*.las;*.laz;*.rar;*.zLas"},
            {s_HgtFiles, "*.hgt"},
            {s_GmlFiles, "*.gml;*.xml"},
            {s_TiffFiles, "*.tif;*.tiff"}};
        TFileSysDlg& d = FileSysDlg();
        d.OpenMultipleFileMultiFileFilterInit(s_LoadDemFiles, StoredFolderDw() + QLatin1Char('/'));
        for (int i = 0; i < kinds; ++i) {
            const QString mask = QString::fromLatin1(types[i].second);
            d.OpenMultipleFileAddFileType(types[i].first + QStringLiteral(" (") + mask + QLatin1Char(')'), mask);
        }
        // A cancelled dialog gives an empty list, and both callers then leave their lists
        // untouched.
        return d.OpenMultipleFileDialog.Execute(this) ? d.OpenMultipleFileDialog.Files : QStringList();
    };
    connect(AddBtn, &QPushButton::clicked, this, [this, choose] {
        const QStringList files = choose(6);
        if (!files.isEmpty())
            AddDemFiles(files);
    });
    connect(DsmImportFilesAddBtn, &QPushButton::clicked, this, [this, choose] {
        const QStringList files = choose(5);
        if (!files.isEmpty())
            AddDsmFiles(files);
    });
    // The results on page 1 belong to the files that were listed, so they are cleared on removal.
    // Next is set here because UpdateEnable does not touch that button; with no terrain file left
    // there is nothing to analyse.
    connect(RemoveBtn, &QPushButton::clicked, this, [this] {
        RemoveSelected(DtmImportFilesLb);
        ResetLabels();
        UpdateEnable();
        NextBtn->setEnabled(DtmImportFilesLb->count() > 0);
    });
    connect(DsmImportFilesRemoveBtn, &QPushButton::clicked, this, [this] {
        RemoveSelected(DsmImportFilesLb);
        ResetLabels();
        UpdateEnable();
    });
    // The selection drives the Remove, LAS Info and LAS View buttons, so their state is worked out
    // again whenever it changes.
    connect(DtmImportFilesLb, &QListWidget::itemSelectionChanged, this, &TDemWizardDlg::UpdateEnable);
    connect(DsmImportFilesLb, &QListWidget::itemSelectionChanged, this, &TDemWizardDlg::UpdateEnable);
    connect(ExtentAllPointsRb, &QRadioButton::toggled, this, &TDemWizardDlg::UpdateEnable);
    // Feet and millimetres exclude each other; either changes the analysis.
    connect(ConvertHeightValuesFromFeetToMetersCb, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            ConvertHeightValuesFromMmToMetersCb->setChecked(false);
        ResetLabels();
    });
    connect(ConvertHeightValuesFromMmToMetersCb, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            ConvertHeightValuesFromFeetToMetersCb->setChecked(false);
        ResetLabels();
    });
    connect(LasInfoBtn, &QPushButton::clicked, this, [this] {
        // The button should be off unless one file is selected, but the count is tested again
        // before front() is taken, which has no meaning on an empty list.
        const QList<QListWidgetItem*> sel = DtmImportFilesLb->selectedItems();
        if (sel.size() == 1)
            DemLasHeader::Command(sel.front()->data(Qt::UserRole).toString());
    });
    connect(LasViewBtn, &QPushButton::clicked, this, [this] {
        const QList<QListWidgetItem*> sel = DtmImportFilesLb->selectedItems();
        // Started detached, so the viewer is a process of its own and stays open when the wizard
        // or the program closes.
        if (sel.size() == 1 && !LasViewerProgram().isEmpty())
            QProcess::startDetached(LasViewerProgram(), {sel.front()->data(Qt::UserRole).toString()});
    });
}

void TDemWizardDlg::BuildPage1()
{
    // The second page shows what the analysis found and asks which products to make. CheckPage(1)
    // later turns these choices into the flags by which ShowPage skips pages.
    auto* page = new QWidget(Pages);
    auto* layout = new QVBoxLayout(page);
    auto* results = new QGroupBox(OrDw(s_AnalyzeFiles, "Analysis"), page);
    auto* rGrid = new QGridLayout(results);
    // These labels are more than display: NextBtnClick fills them from the analysis, and
    // CheckPage(1) parses the extent and the grid cell size back out of their text. Changing how
    // they are written must keep them readable for NumberDw.
    const auto result = [&](const QString& caption, const char* name, int row, int col) {
        auto* value = new QLabel(results);
        value->setObjectName(QString::fromLatin1(name));
        rGrid->addWidget(new QLabel(caption + QLatin1Char(':'), results), row, col);
        rGrid->addWidget(value, row, col + 1);
        return value;
    };
    MinimumEastingB = result(s_MinimumEasting, "MinimumEastingB", 0, 0);
    MaximumEastingB = result(s_MaximumEasting, "MaximumEastingB", 0, 2);
    MinimumNorthingB = result(s_MinimumNorthing, "MinimumNorthingB", 1, 0);
    MaximumNorthingB = result(s_MaximumNorthing, "MaximumNorthingB", 1, 2);
    PointsB = result(s_Points, "PointsB", 2, 0);
    RowsB = result(s_Rows, "RowsB", 3, 0);
    ColumnsB = result(s_Columns, "ColumnsB", 3, 2);
    MinimalHeightValueB = result(s_MinimumHeightValue, "MinimalHeightValueB", 4, 0);
    MaximalHeightValueB = result(s_MaximumHeightValue, "MaximalHeightValueB", 4, 2);
    layout->addWidget(results);

    auto* type = new QGroupBox(OrDw(s_DataTypeGrid, "Grid") + QStringLiteral(" / ") + OrDw(s_DataTypeRaw, "Raw"), page);
    auto* tGrid = new QGridLayout(type);
    DataTypeGridRb = RadioDw(type, "DataTypeGridRb", OrDw(s_DataTypeGrid, "Grid"));
    DataTypeRawRb = RadioDw(type, "DataTypeRawRb", OrDw(s_DataTypeRaw, "Raw (cloud of vector points)"));
    DataTypeGridRb->setChecked(true);
    CellSizeGridL = new QLabel(type);
    CellSizeGridL->setObjectName(QStringLiteral("CellSizeGridL"));
    CellSizeRawB = EditDw(type, "CellSizeRawB");
    tGrid->addWidget(DataTypeGridRb, 0, 0);
    tGrid->addWidget(CellSizeGridL, 0, 1);
    tGrid->addWidget(new QLabel(QStringLiteral("m"), type), 0, 2);
    tGrid->addWidget(DataTypeRawRb, 1, 0);
    tGrid->addWidget(CellSizeRawB, 1, 1);
    tGrid->addWidget(new QLabel(QStringLiteral("m"), type), 1, 2);
    layout->addWidget(type);

    auto* products = new QGroupBox(page);
    auto* pLayout = new QGridLayout(products);
    CreateContourLinesCb = CheckDw(products, "CreateContourLinesCb", s_CreateContourLinesCaption, true);
    CreateHypsometricMapCb = CheckDw(products, "CreateHypsometricMapCb", s_CreateHypsometricMapCaption, false);
    CreateHillshadingCb = CheckDw(products, "CreateHillshadingCb", s_CreateHillshadingCaption, true);
    CreateSlopeGradientCb = CheckDw(products, "CreateSlopeGradientCb", s_CalculateSlopeGradient, true);
    ClassifyVegetationHeightCb = CheckDw(products, "ClassifyVegetationHeightCb", s_ClassifyVegetationHeight, true);
    ExtractFeaturesCb = CheckDw(products, "ExtractFeaturesCb", s_ExtractFeatures, false);
    CreateVegetationBaseMapCb = CheckDw(products, "CreateVegetationBaseMapCb", s_CreateVegetationBaseMap, true);
    CreateRawDataPointsMapCb = CheckDw(products, "CreateRawDataPointsMapCb", s_CreateRawDataPointsMap, false);
    // Raw points apply to scattered data, and Grid is the type ticked at the start. UpdateEnable
    // switches the box on together with the Raw button.
    CreateRawDataPointsMapCb->setEnabled(false);
    // Fills two columns from left to right: box number r goes to row r / 2 and column r % 2, so
    // the sixth box, r = 5, lands in row 2, column 1.
    int r = 0;
    for (QCheckBox* c : {CreateContourLinesCb, CreateHypsometricMapCb, CreateHillshadingCb, CreateSlopeGradientCb,
                         ClassifyVegetationHeightCb, ExtractFeaturesCb, CreateVegetationBaseMapCb,
                         CreateRawDataPointsMapCb})
        pLayout->addWidget(c, r / 2, r % 2), ++r;
    layout->addWidget(products);

    auto* file = new QGroupBox(s_ZelkDem, page);
    auto* fRow = new QHBoxLayout(file);
    FilenameB = new QLabel(file);
    FilenameB->setObjectName(QStringLiteral("FilenameB"));
    BrowseFileBtn = ButtonDw(file, "BrowseFileBtn", QStringLiteral("..."));
    fRow->addWidget(FilenameB, 1);
    fRow->addWidget(BrowseFileBtn);
    layout->addWidget(file);
    layout->addLayout(HintRowDw(page, {{"SettingsHintBtn", "11-DemDataPoints.gif", s_CreateRawDataPointsMap},
                                       {"SpeedButton6", "DEM_Import_ExtractFeatures.gif", s_ExtractFeatures},
                                       {"SpeedButton7", "DEM_VegetationBaseMap.gif", s_CreateVegetationBaseMap}}));
    layout->addStretch(1);
    Pages->addWidget(page);

    // Changes GridType only while the analysis has left the type open, which shows in the enabled
    // radio buttons, and not for point clouds. It is tied to clicked and not to toggled, so the
    // setChecked in NextBtnClick does not overwrite the type that the analysis has just delivered.
    const auto dataType = [this] {
        if (GridType != dgtLas && (DataTypeGridRb->isEnabled() || DataTypeRawRb->isEnabled()))
            GridType = DataTypeGridRb->isChecked() ? dgtRegularXyz : dgtScatteredXyz;
        UpdateEnable();
    };
    connect(DataTypeGridRb, &QRadioButton::clicked, this, dataType);
    connect(DataTypeRawRb, &QRadioButton::clicked, this, dataType);
    connect(BrowseFileBtn, &QPushButton::clicked, this, [this] {
        // The current name is offered, and the record and the label change together only when the
        // dialog is confirmed. The tooltip repeats the name because a long path may not fit into
        // the label.
        QString name = DemImportPar->CreateKmdDem->KmdDemFileName;
        if (FileSysDlg().SaveFileDialog(s_SaveDem, s_DemFiles + QStringLiteral(" (*.kmdDem)"),
                                        QStringLiteral("*.kmdDem"), name, this)) {
            DemImportPar->CreateKmdDem->KmdDemFileName = name;
            FilenameB->setText(name);
            FilenameB->setToolTip(name);
        }
    });
}

void TDemWizardDlg::BuildPage2()
{
    // This page applies to point clouds only; ShowPage steps over it for other inputs. It chooses
    // which point classes and which returns go into the terrain and the surface model.
    auto* page = new QWidget(Pages);
    auto* grid = new QGridLayout(page);
    LasCreateDtmCb = CheckDw(page, "LasCreateDtmCb", QStringLiteral("Create DTM"), true);
    LasCreateDsmCb = CheckDw(page, "LasCreateDsmCb", QStringLiteral("Create DSM"), true);
    const auto classes = [page](const char* name) {
        auto* list = new QListWidget(page);
        list->setObjectName(QString::fromLatin1(name));
        // Row i stands for class i of LasClassTextsDw. The tick is the state that counts here, not
        // the selection of the row.
        for (int i = 0; i < 10; ++i) {
            auto* item = new QListWidgetItem(LasClassTextDw(i), list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        return list;
    };
    LasDtmClassificationClb = classes("LasDtmClassificationClb");
    LasDsmClassificationClb = classes("LasDsmClassificationClb");
    const auto returns = [page](const char* name) {
        auto* box = new QComboBox(page);
        box->setObjectName(QString::fromLatin1(name));
        // The index of the entry is stored as the return type, so the order is part of the saved
        // settings: 0 first, 1 last, 2 all returns.
        box->addItems({s_FirstReturn, s_LastReturn, s_AllReturns});
        return box;
    };
    LasDtmReturnRg = returns("LasDtmReturnRg");
    LasDsmReturnRg = returns("LasDsmReturnRg");
    LasChooseDtmBtn = ButtonDw(page, "LasChooseDtmBtn", OrDw(s_ChooseDtm, "Default"));
    LasChooseDsmBtn = ButtonDw(page, "LasChooseDsmBtn", OrDw(s_ChooseDsm, "Default"));
    LasDsmCreateIntensityMapCb = CheckDw(page, "LasDsmCreateIntensityMapCb", QStringLiteral("Intensity map"), true);
    LasDsmCreateClassificationMapCb =
        CheckDw(page, "LasDsmCreateClassificationMapCb", QStringLiteral("Classification map"), false);
    grid->addWidget(LasCreateDtmCb, 0, 0);
    grid->addWidget(LasCreateDsmCb, 0, 1);
    grid->addWidget(LasDtmClassificationClb, 1, 0);
    grid->addWidget(LasDsmClassificationClb, 1, 1);
    grid->addWidget(LasDtmReturnRg, 2, 0);
    grid->addWidget(LasDsmReturnRg, 2, 1);
    grid->addWidget(LasChooseDtmBtn, 3, 0);
    grid->addWidget(LasChooseDsmBtn, 3, 1);
    grid->addWidget(LasDsmCreateIntensityMapCb, 4, 1);
    grid->addWidget(LasDsmCreateClassificationMapCb, 5, 1);
    Pages->addWidget(page);
    connect(LasChooseDtmBtn, &QPushButton::clicked, this, &TDemWizardDlg::LasChooseDtmBtnClick);
    connect(LasChooseDsmBtn, &QPushButton::clicked, this, &TDemWizardDlg::LasChooseDsmBtnClick);
    // At least one of the two models stays chosen.
    connect(LasCreateDtmCb, &QCheckBox::clicked, this, [this] {
        if (!LasCreateDtmCb->isChecked() && !LasCreateDsmCb->isChecked())
            LasCreateDsmCb->setChecked(true);
        UpdateEnable();
    });
    connect(LasCreateDsmCb, &QCheckBox::clicked, this, [this] {
        if (!LasCreateDtmCb->isChecked() && !LasCreateDsmCb->isChecked())
            LasCreateDtmCb->setChecked(true);
        UpdateEnable();
    });
}

void TDemWizardDlg::BuildPage3()
{
    auto* page = new QWidget(Pages);
    auto* layout = new QVBoxLayout(page);
    // Builds one group of three contour levels, plain or smoothed. The main tick boxes must
    // already exist when it runs, which is why they are created above the two calls; adding them
    // to the group's layout moves them from the page into the group box.
    const auto group = [&](bool tpi) {
        auto* box = new QGroupBox(page);
        auto* g = new QGridLayout(box);
        QCheckBox* main = tpi ? CreateSmoothedContoursUsingTpiCb : CreateNotSmoothedContoursCb;
        g->addWidget(main, 0, 0, 1, 4);
        QComboBox* intervals[3] = {};
        QCheckBox* checks[3] = {};
        const QStringList* items[3] = {&Interval1ItemsDw, &Interval2ItemsDw, &Interval3ItemsDw};
        const char* names[2][3] = {{"ContourInterval1Cob", "ContourInterval2Cob", "ContourInterval3Cob"},
                                   {"TpiContourInterval1Cob", "TpiContourInterval2Cob", "TpiContourInterval3Cob"}};
        const char* defaults[2][3] = {{"1", "5", "25"}, {"2.5", "5", "25"}};
        for (int k = 0; k < 3; ++k) {
            intervals[k] =
                IntervalBoxDw(box, names[tpi][k], *items[k], QString::fromLatin1(defaults[tpi][k]));
            // The plain group has no tick box for level 1: that level is on whenever the group is
            // on. checks[0] stays null there and is not stored.
            if (tpi || k > 0) {
                const QString name = QString::fromLatin1(tpi ? "TpiContourInterval%1Cb" : "ContourInterval%1Cb").arg(k + 1);
                checks[k] = new QCheckBox(box);
                checks[k]->setObjectName(name);
                checks[k]->setChecked(k > 0);
                g->addWidget(checks[k], k + 1, 0);
            }
            g->addWidget(intervals[k], k + 1, 1);
            g->addWidget(new QLabel(QStringLiteral("m"), box), k + 1, 2);
            for (int d = 0; d < 2; ++d) {
                // Numbers the twelve symbol boxes: 0 to 2 plain, 3 to 5 plain depressions, 6 to 8
                // smoothed, 9 to 11 smoothed depressions. The third smoothed level for depressions
                // has d = 1 and k = 2, so 6 + 3 + 2 = 11. A depression box is thus always three
                // after its partner, which UpdateEnable, CheckPage and the symbol tables rely on.
                const int i = (tpi ? 6 : 0) + d * 3 + k;
                ContourSymbolL[i] = new QLabel(box);
                ContourSymbolCb[i] = new QComboBox(box);
                ContourSymbolCb[i]->setObjectName(QStringLiteral("ContourSymbolCb%1").arg(i));
                ContourSymbolCb[i]->setMinimumWidth(160);
                g->addWidget(ContourSymbolL[i], k + 1, 3 + 2 * d);
                g->addWidget(ContourSymbolCb[i], k + 1, 4 + 2 * d);
            }
        }
        if (tpi) {
            TpiContourInterval1Cob = intervals[0], TpiContourInterval2Cob = intervals[1],
            TpiContourInterval3Cob = intervals[2];
            TpiContourInterval1Cb = checks[0], TpiContourInterval2Cb = checks[1], TpiContourInterval3Cb = checks[2];
            g->addWidget(ConvertTpiContoursToBezierCb, 4, 0, 1, 4);
        } else {
            ContourInterval1Cob = intervals[0], ContourInterval2Cob = intervals[1], ContourInterval3Cob = intervals[2];
            ContourInterval2Cb = checks[1], ContourInterval3Cb = checks[2];
        }
        layout->addWidget(box);
    };
    // Created ahead of the two group calls, which place these boxes into their layouts.
    CreateNotSmoothedContoursCb = CheckDw(page, "CreateNotSmoothedContoursCb", s_CreateNotSmoothedContours, true);
    CreateSmoothedContoursUsingTpiCb =
        CheckDw(page, "CreateSmoothedContoursUsingTpiCb", s_CreateSmoothedContoursUsingTpi, false);
    ConvertTpiContoursToBezierCb =
        CheckDw(page, "ConvertTpiContoursToBezierCb", s_ConvertTpiContoursToBezierCurves, true);
    group(false);
    group(true);
    auto* row = new QHBoxLayout;
    UseDiffSymbolsForDepressionsCb =
        CheckDw(page, "UseDiffSymbolsForDepressionsCb", QStringLiteral("Depressions"), false);
    LoadSymbolsFromTemplateBtn = ButtonDw(page, "LoadSymbolsFromTemplateBtn", s_LoadSymbolsFromTemplate);
    row->addWidget(UseDiffSymbolsForDepressionsCb);
    row->addWidget(LoadSymbolsFromTemplateBtn);
    layout->addLayout(row);
    auto* range = new QHBoxLayout;
    MinimalContourB = EditDw(page, "MinimalContourB");
    MaximalContourB = EditDw(page, "MaximalContourB");
    TotalNumberOfContourValuesB = new QLabel(page);
    TotalNumberOfContourValuesB->setObjectName(QStringLiteral("TotalNumberOfContourValuesB"));
    range->addWidget(new QLabel(s_MinimumContour + QLatin1Char(':'), page));
    range->addWidget(MinimalContourB);
    range->addWidget(new QLabel(s_MaximumContour + QLatin1Char(':'), page));
    range->addWidget(MaximalContourB);
    range->addWidget(TotalNumberOfContourValuesB);
    layout->addLayout(range);
    layout->addLayout(
        HintRowDw(page, {{"CreateContourLinesHintBtn", "10-4017.gif", s_CreateSmoothedContoursUsingTpi}}));
    layout->addStretch(1);
    Pages->addWidget(page);
    // Connected after both groups are complete, because UpdateEnable reads the interval and symbol
    // boxes of the two groups together.
    for (QCheckBox* c : {CreateNotSmoothedContoursCb, ContourInterval2Cb, ContourInterval3Cb,
                         CreateSmoothedContoursUsingTpiCb, TpiContourInterval1Cb, TpiContourInterval2Cb,
                         TpiContourInterval3Cb, UseDiffSymbolsForDepressionsCb})
        connect(c, &QCheckBox::toggled, this, &TDemWizardDlg::UpdateEnable);
    // currentTextChanged covers typing as well as picking from the list, so the contour count and
    // the symbol captions follow both.
    for (QComboBox* c : {ContourInterval1Cob, ContourInterval2Cob, ContourInterval3Cob, TpiContourInterval1Cob,
                         TpiContourInterval2Cob, TpiContourInterval3Cob})
        connect(c, &QComboBox::currentTextChanged, this, &TDemWizardDlg::ContourIntervalOnChange);
    connect(MinimalContourB, &QLineEdit::textChanged, this, &TDemWizardDlg::ContourIntervalOnChange);
    connect(MaximalContourB, &QLineEdit::textChanged, this, &TDemWizardDlg::ContourIntervalOnChange);
    connect(LoadSymbolsFromTemplateBtn, &QPushButton::clicked, this, &TDemWizardDlg::LoadSymbolsFromTemplateBtnClick);
}

void TDemWizardDlg::BuildPage4()
{
    auto* page = new QWidget(Pages);
    auto* layout = new QVBoxLayout(page);
    auto* ramps = new QGroupBox(page);
    auto* rLayout = new QVBoxLayout(ramps);
    // The id of each button is the ramp number kept in the record: SetupPage selects by it and
    // CheckPage reads it back with checkedId(). The order of the names therefore fixes the meaning
    // of stored settings.
    HypsometricColorRampRg = new QButtonGroup(this);
    const QString names[8] = {s_Grayscale,          s_Red_Green_Blue, s_Red_Yellow_Green, s_Red_Yellow_Blue,
                              s_Brown_Yellow_Green, s_Brown_Yellow,   s_Red_Yellow,       s_GrayscaleInterval};
    for (int i = 0; i < 8; ++i) {
        auto* r = new QRadioButton(names[i], ramps);
        r->setObjectName(QStringLiteral("HypsometricColorRamp%1").arg(i));
        HypsometricColorRampRg->addButton(r, i);
        rLayout->addWidget(r);
    }
    layout->addWidget(ramps);
    auto* row = new QHBoxLayout;
    GrayScaleIntervalE = EditDw(page, "GrayScaleIntervalE", QStringLiteral("100"));
    row->addWidget(new QLabel(s_GrayscaleInterval + QLatin1Char(':'), page));
    row->addWidget(GrayScaleIntervalE);
    row->addWidget(new QLabel(QStringLiteral("m"), page));
    layout->addLayout(row);
    HypsometricMapUseWhiteColorCb = CheckDw(page, "HypsometricMapUseWhiteColorCb", QStringLiteral("0 m white"), false);
    LoadHypsometricMapAsBackgroundMapCb =
        CheckDw(page, "LoadHypsometricMapAsBackgroundMapCb", s_LoadTheExportedMapAsBackgroundMap, true);
    layout->addWidget(HypsometricMapUseWhiteColorCb);
    layout->addWidget(LoadHypsometricMapAsBackgroundMapCb);
    layout->addLayout(HintRowDw(page, {{"ColoredHintBtn", "10-4013.gif", s_Red_Yellow_Blue},
                                       {"GrayscaleHintBtn", "10-4012.gif", s_Grayscale}}));
    layout->addStretch(1);
    Pages->addWidget(page);
}

void TDemWizardDlg::BuildPage5()
{
    auto* page = new QWidget(Pages);
    auto* grid = new QGridLayout(page);
    Hillshading1Rb = RadioDw(page, "Hillshading1Rb", s_HillshadingslopeShading);
    Hillshading2Rb = RadioDw(page, "Hillshading2Rb", s_HillshadingslopeShadingCombinedWithObliqueLightShading);
    // Radio buttons with the same parent exclude one another, and here three independent choices
    // share one page. A button group for method, resolution and light direction keeps them apart;
    // without the groups, choosing a resolution would clear the method.
    auto* method = new QButtonGroup(this);
    method->addButton(Hillshading1Rb);
    method->addButton(Hillshading2Rb);
    Hillshading1Rb->setChecked(true);
    DemCellSizeRb = RadioDw(page, "DemCellSizeRb", s_DemCellSize);
    InterpolationRb = RadioDw(page, "InterpolationRb", s_Resolution);
    auto* resolution = new QButtonGroup(this);
    resolution->addButton(DemCellSizeRb);
    resolution->addButton(InterpolationRb);
    DemCellSizeRb->setChecked(true);
    ResolutionE = EditDw(page, "ResolutionE");
    InterpolationModeCb = new QComboBox(page);
    InterpolationModeCb->setObjectName(QStringLiteral("InterpolationModeCb"));
    // The index in this list is what the record keeps as the interpolation mode, so the order must
    // not change. The preset 4 is Bicubic.
    InterpolationModeCb->addItems({"Default", "LowQuality", "HighQuality", "Bilinear", "Bicubic", "NearestNeighbor",
                                   "HighQualityBilinear", "HighQualityBicubic"});
    InterpolationModeCb->setCurrentIndex(4);
    HillShadingAzimuthRb = RadioDw(page, "HillShadingAzimuthRb", s_AzimuthLight);
    HillShadingMultiDirectionalRb = RadioDw(page, "HillShadingMultiDirectionalRb", s_MultiDirectional);
    auto* direction = new QButtonGroup(this);
    direction->addButton(HillShadingAzimuthRb);
    direction->addButton(HillShadingMultiDirectionalRb);
    HillShadingAzimuthRb->setChecked(true);
    AzimuthB = EditDw(page, "AzimuthB", QStringLiteral("315"));
    DeclinationB = EditDw(page, "DeclinationB", QStringLiteral("45"));
    ExaggerationCb = new QComboBox(page);
    ExaggerationCb->setObjectName(QStringLiteral("ExaggerationCb"));
    ExaggerationCb->setEditable(true);
    // The box can be edited, yet CheckPage accepts only text that is among these ten entries.
    for (int i = 1; i <= 10; ++i)
        ExaggerationCb->addItem(QString::number(i));
    ExaggerationCb->setCurrentText(QStringLiteral("4"));
    LoadHillShadingMapAsBackgroundMapCb =
        CheckDw(page, "LoadHillShadingMapAsBackgroundMapCb", s_LoadTheExportedMapAsBackgroundMap, true);
    HillShadingPreviewBtn = ButtonDw(page, "HillShadingPreviewBtn", s_Preview + QStringLiteral("..."));
    grid->addWidget(Hillshading1Rb, 0, 0, 1, 3);
    grid->addWidget(Hillshading2Rb, 1, 0, 1, 3);
    grid->addWidget(DemCellSizeRb, 2, 0, 1, 3);
    grid->addWidget(InterpolationRb, 3, 0);
    grid->addWidget(ResolutionE, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("m"), page), 3, 2);
    grid->addWidget(new QLabel(s_DemInterpolationMode + QLatin1Char(':'), page), 4, 0);
    grid->addWidget(InterpolationModeCb, 4, 1);
    grid->addWidget(HillShadingAzimuthRb, 5, 0);
    grid->addWidget(AzimuthB, 5, 1);
    grid->addWidget(new QLabel(s_Degrees, page), 5, 2);
    grid->addWidget(HillShadingMultiDirectionalRb, 6, 0, 1, 3);
    grid->addWidget(new QLabel(s_Declination + QLatin1Char(':'), page), 7, 0);
    grid->addWidget(DeclinationB, 7, 1);
    grid->addWidget(new QLabel(s_Degrees, page), 7, 2);
    grid->addWidget(new QLabel(s_Exaggeration + QLatin1Char(':'), page), 8, 0);
    grid->addWidget(ExaggerationCb, 8, 1);
    grid->addWidget(LoadHillShadingMapAsBackgroundMapCb, 9, 0, 1, 3);
    grid->addWidget(HillShadingPreviewBtn, 10, 0);
    grid->addLayout(HintRowDw(page, {{"SlopeShadingHintBtn", "10-4015.gif", s_HillshadingslopeShading},
                                     {"LightShadingHintBtn", "10-4016.gif", s_HillshadingslopeShadingCombinedWithObliqueLightShading}}),
                    10, 1, 1, 2);
    grid->setRowStretch(11, 1);
    Pages->addWidget(page);
    // The lambda drops the button and state that the signal carries; UpdateEnable reads the radio
    // buttons itself. The signal comes for the button going off as well as for the one going on,
    // so it runs twice per change, which does no harm as it only derives states.
    connect(resolution, &QButtonGroup::buttonToggled, this, [this] { UpdateEnable(); });
    connect(direction, &QButtonGroup::buttonToggled, this, [this] { UpdateEnable(); });
    connect(HillShadingPreviewBtn, &QPushButton::clicked, this, &TDemWizardDlg::HillShadingPreviewBtnClick);
}

void TDemWizardDlg::BuildPage6()
{
    auto* page = new QWidget(Pages);
    auto* grid = new QGridLayout(page);
    SlopeContinuousRb = RadioDw(page, "SlopeContinuousRb", s_SlopeContinuous);
    SlopeBlackWhiteRb = RadioDw(page, "SlopeBlackWhiteRb", s_SlopeBlackWhite);
    // Keeps the two shading methods exclusive and gives a single signal to connect for both.
    auto* method = new QButtonGroup(this);
    method->addButton(SlopeContinuousRb);
    method->addButton(SlopeBlackWhiteRb);
    SlopeContinuousRb->setChecked(true);
    ContinuousB = EditDw(page, "ContinuousB", QStringLiteral("45"));
    BlackWhiteB = EditDw(page, "BlackWhiteB", QStringLiteral("45"));
    LoadSlopeGradientMapAsBackgroundMapCb =
        CheckDw(page, "LoadSlopeGradientMapAsBackgroundMapCb", s_LoadTheExportedMapAsBackgroundMap, true);
    ExtractCliffFeaturesCb = CheckDw(page, "ExtractCliffFeaturesCb", s_ExtractCliffFeaturesFromBlackPixels, false);
    // Sizes in pixels, as whole numbers; CheckPage rejects anything else, even while the cliff
    // option is off.
    CliffMinAreaE = EditDw(page, "CliffMinAreaE", QStringLiteral("3"));
    CliffMinLengthE = EditDw(page, "CliffMinLengthE", QStringLiteral("3"));
    grid->addWidget(SlopeContinuousRb, 0, 0);
    grid->addWidget(ContinuousB, 0, 1);
    grid->addWidget(new QLabel(s_Degrees, page), 0, 2);
    grid->addWidget(SlopeBlackWhiteRb, 1, 0);
    grid->addWidget(BlackWhiteB, 1, 1);
    grid->addWidget(new QLabel(s_Degrees, page), 1, 2);
    grid->addWidget(LoadSlopeGradientMapAsBackgroundMapCb, 2, 0, 1, 3);
    grid->addWidget(ExtractCliffFeaturesCb, 3, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Min. area (pixel):"), page), 4, 0);
    grid->addWidget(CliffMinAreaE, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("Min. length (pixel):"), page), 5, 0);
    grid->addWidget(CliffMinLengthE, 5, 1);
    grid->addLayout(HintRowDw(page, {{"Slope1HintBtn", "DemSlopeGradientContinuous.gif", s_SlopeContinuous},
                                     {"Slope2HintBtn", "DemSlopeGradientBlackWhite.gif", s_SlopeBlackWhite}}),
                    6, 0, 1, 3);
    grid->setRowStretch(7, 1);
    Pages->addWidget(page);
    connect(method, &QButtonGroup::buttonToggled, this, [this] { UpdateEnable(); });
    connect(ExtractCliffFeaturesCb, &QCheckBox::toggled, this, &TDemWizardDlg::UpdateEnable);
}

void TDemWizardDlg::BuildPage7()
{
    // Edits on this page work straight on the class list in the record and do not wait for Next.
    // ShowVegetationClasses redraws the page after a change.
    auto* page = new QWidget(Pages);
    auto* grid = new QGridLayout(page);
    VegetationClassifyHeightColoredB = RadioDw(page, "VegetationClassifyHeightColoredB", s_HeightClasses);
    VegetationClassifyHeightGrayscaleB = RadioDw(page, "VegetationClassifyHeightGrayscaleB", s_Grayscale);
    auto* kind = new QButtonGroup(this);
    kind->addButton(VegetationClassifyHeightColoredB);
    kind->addButton(VegetationClassifyHeightGrayscaleB);
    VegetationClassifyHeightColoredB->setChecked(true);
    VegetationGrayscaleRampB = new QComboBox(page);
    VegetationGrayscaleRampB->setObjectName(QStringLiteral("VegetationGrayscaleRampB"));
    // The index is stored as the kind of grey ramp, so the order belongs to the saved settings.
    VegetationGrayscaleRampB->addItems({s_linear, s_QuadraticNegative, s_QuadraticPositive});
    VegetationClassesB = new QListWidget(page);
    VegetationClassesB->setObjectName(QStringLiteral("VegetationClassesB"));
    VegetationClassFromHeightB = EditDw(page, "VegetationClassFromHeightB");
    VegetationClassToHeightB = EditDw(page, "VegetationClassToHeightB");
    VegetationSplitClassBtn = ButtonDw(page, "VegetationSplitClassBtn", s_SplitClass);
    VegetationRemoveClassBtn = ButtonDw(page, "VegetationRemoveClassBtn", s_Remove);
    VegetationResetClassesToDefaultBtn =
        ButtonDw(page, "VegetationResetClassesToDefaultBtn", s_ResetClassesToDefault);
    LoadVegetationHeightMapAsBackgroundMapCb =
        CheckDw(page, "LoadVegetationHeightMapAsBackgroundMapCb", s_LoadTheExportedMapAsBackgroundMap, true);
    VegetationFromColorPanel = ButtonDw(page, "VegetationFromColorPanel", QString());
    VegetationToColorPanel = ButtonDw(page, "VegetationToColorPanel", QString());
    VegetationLoadClassesBtn = ButtonDw(page, "VegetationLoadClassesBtn", s_Load + QStringLiteral("..."));
    VegetationSaveClassesBtn = ButtonDw(page, "VegetationSaveClassesBtn", s_SaveAs + QStringLiteral("..."));
    auto* colors = new QHBoxLayout;
    colors->addWidget(VegetationFromColorPanel);
    colors->addWidget(VegetationToColorPanel);
    colors->addWidget(VegetationLoadClassesBtn);
    colors->addWidget(VegetationSaveClassesBtn);
    grid->addLayout(colors, 5, 0, 1, 2);
    grid->addWidget(VegetationClassifyHeightColoredB, 0, 0);
    grid->addWidget(VegetationClassifyHeightGrayscaleB, 0, 1);
    grid->addWidget(VegetationGrayscaleRampB, 0, 2);
    grid->addWidget(VegetationClassesB, 1, 0, 4, 2);
    VegetationClassFromHeightB->setPlaceholderText(s_MinimumHeight + QStringLiteral(" (m)"));
    VegetationClassToHeightB->setPlaceholderText(s_MaxHeight + QStringLiteral(" (m)"));
    VegetationClassFromHeightB->setToolTip(VegetationClassFromHeightB->placeholderText());
    VegetationClassToHeightB->setToolTip(VegetationClassToHeightB->placeholderText());
    grid->addWidget(VegetationClassFromHeightB, 1, 2);
    grid->addWidget(VegetationClassToHeightB, 2, 2);
    grid->addWidget(VegetationSplitClassBtn, 3, 2);
    grid->addWidget(VegetationRemoveClassBtn, 4, 2);
    grid->addWidget(VegetationResetClassesToDefaultBtn, 5, 2);
    grid->addWidget(LoadVegetationHeightMapAsBackgroundMapCb, 6, 0, 1, 3);
    grid->addLayout(HintRowDw(page, {{"VegetationColoredClassificationHint", "11-5002_2.gif", s_HeightClasses},
                                     {"VegetationGrayscaleClassificationHint", "11-5002_1.gif", s_Grayscale}}),
                    7, 0, 1, 3);
    Pages->addWidget(page);
    connect(kind, &QButtonGroup::buttonToggled, this, [this] { UpdateEnable(); });
    connect(VegetationClassesB, &QListWidget::currentRowChanged, this, [this](int row) {
        // The conditional yields a temporary copy, which the const reference keeps alive to the
        // end of the handler. Without a parameter record the list simply reads as empty, and the
        // row test below then fails.
        const auto& list = DemImportPar ? DemImportPar->ClassifyVegetationHeight.ClassList
                                        : TDemVegetationHeightClassList();
        if (row >= 0 && size_t(row) < list.size()) {
            const QSignalBlocker b1(VegetationClassFromHeightB), b2(VegetationClassToHeightB);
            // Class limits are kept in hundredths of a metre and shown in metres with one decimal:
            // 250 becomes 2.5.
            VegetationClassFromHeightB->setText(FixedDw(list[size_t(row)].fromHeight100 / 100.0, 1));
            VegetationClassToHeightB->setText(FixedDw(list[size_t(row)].toHeight100 / 100.0, 1));
        }
        ShowClassColorsDw(VegetationFromColorPanel, VegetationToColorPanel, list, row);
        UpdateEnable();
    });
    // Shared by both height edits. Text that is not yet a number, such as a lone minus sign while
    // typing, is ignored and the class stays as it is. The edits are connected through textEdited,
    // which setText does not send, so the rewrite in ShowVegetationClasses does not come back
    // here.
    const auto height = [this](bool from, const QString& text) {
        double metres = 0;
        if (!DemImportPar || !NumberDw(text, metres))
            return;
        TDemClassifyVegetationHeightRecord& r = DemImportPar->ClassifyVegetationHeight;
        const int row = VegetationClassesB->currentRow();
        // The record decides whether the new limit is accepted; the list is redrawn only when it
        // reports a change.
        if (from ? r.ClassFromHeightChange(row, metres) : r.ClassToHeightChange(row, metres))
            ShowVegetationClasses(row);
    };
    connect(VegetationClassFromHeightB, &QLineEdit::textEdited, this, [height](const QString& t) { height(true, t); });
    connect(VegetationClassToHeightB, &QLineEdit::textEdited, this, [height](const QString& t) { height(false, t); });
    connect(VegetationSplitClassBtn, &QPushButton::clicked, this, [this] {
        const int row = VegetationClassesB->currentRow();
        if (DemImportPar && DemImportPar->ClassifyVegetationHeight.SplitClass(row))
            ShowVegetationClasses(row);
    });
    connect(VegetationRemoveClassBtn, &QPushButton::clicked, this, [this] {
        // After a removal the class above becomes the selected one. Row 0 would give -1, so the
        // selection is held at the first row.
        const int row = VegetationClassesB->currentRow();
        if (DemImportPar && DemImportPar->ClassifyVegetationHeight.RemoveClass(row))
            ShowVegetationClasses(std::max(0, row - 1));
    });
    connect(VegetationResetClassesToDefaultBtn, &QPushButton::clicked, this, [this] {
        if (!DemImportPar)
            return;
        DemImportPar->ClassifyVegetationHeight.ResetClassesToDefault(1);
        ShowVegetationClasses(0);
    });
    // A colour of the selected class through the colour picker.
    const auto pick = [this](bool from) {
        try {
            if (!DemImportPar)
                return;
            auto& list = DemImportPar->ClassifyVegetationHeight.ClassList;
            const int row = VegetationClassesB->currentRow();
            if (row < 0 || size_t(row) >= list.size())
                return;
            // The reference points into the class list, while the picker works on a copy. The
            // class takes the new colour only when the picker confirms.
            TCmyk& c = from ? list[size_t(row)].fromColor : list[size_t(row)].toColor;
            TCmyk value = c;
            if (ColorPickerDlg().Command(value, false))
                c = value;
            ShowVegetationClasses(row);
        } catch (const std::exception& e) {
            // The handler runs from a signal, and an exception must not travel through Qt's event
            // loop, so it ends here as a message.
            InternalErrorMessage(QStringLiteral("TDemWizardDlg.VegetationColorPanelMouseDown"), ExceptionText(e));
        }
    };
    connect(VegetationFromColorPanel, &QPushButton::clicked, this, [pick] { pick(true); });
    connect(VegetationToColorPanel, &QPushButton::clicked, this, [pick] { pick(false); });
    connect(VegetationLoadClassesBtn, &QPushButton::clicked, this, [this] {
        if (!DemImportPar)
            return;
        // The dialog starts in the default class folder when that exists, else at the class file
        // used last.
        QString name = QFileInfo::exists(DemClassifyVegetationHeight::DefaultClassFolder())
                           ? DemClassifyVegetationHeight::DefaultClassFolder() + QLatin1Char('/')
                           : DemClassifyVegetationHeight::LastClassFile();
        if (!FileSysDlg().OpenFileDialog(s_Load, s_TextFiles + QStringLiteral(" (*.txt)"), QStringLiteral("*.txt"),
                                         name, this))
            return;
        // The name is remembered, and the list redrawn, only after the file has been read
        // successfully.
        if (DemImportPar->ClassifyVegetationHeight.LoadVegetationHeightClasses(name)) {
            DemClassifyVegetationHeight::LastClassFile() = name;
            ShowVegetationClasses(0);
        }
    });
    connect(VegetationSaveClassesBtn, &QPushButton::clicked, this, [this] {
        if (!DemImportPar)
            return;
        QString name = DemClassifyVegetationHeight::DefaultClassFolder() + QLatin1Char('/') +
                       s_ClassifyVegetationHeight + QStringLiteral(".txt");
        // The order of the conditions does the work: the file is written only after the dialog is
        // confirmed, and the name becomes the last class file only after the writing succeeded.
        if (FileSysDlg().SaveFileDialog(s_SaveAs, s_TextFiles + QStringLiteral(" (*.txt)"), QStringLiteral("*.txt"),
                                        name, this) &&
            DemImportPar->ClassifyVegetationHeight.SaveVegetationClasses(name))
            DemClassifyVegetationHeight::LastClassFile() = name;
    });
}

void TDemWizardDlg::BuildPage8()
{
    auto* page = new QWidget(Pages);
    auto* grid = new QGridLayout(page);
    ExtractLandformFeaturesCb = CheckDw(page, "ExtractLandformFeaturesCb", s_ExtractLandformFeatures, false);
    ExtractVegetationFeaturesCb = CheckDw(page, "ExtractVegetationFeaturesCb", s_ExtractVegetationFeatures, false);
    // The boxes stay empty here, since the symbols come from the open map. SetupPage(8) loads them
    // when the page is first reached in a run.
    const auto symbols = [page](const char* name) {
        auto* box = new QComboBox(page);
        box->setObjectName(QString::fromLatin1(name));
        box->setMinimumWidth(200);
        return box;
    };
    KnollSymbolCb = symbols("KnollSymbolCb");
    SmallDeprSymbolCb = symbols("SmallDeprSymbolCb");
    TreeSymbolCb = symbols("TreeSymbolCb");
    SmallRisingMinHeightB = EditDw(page, "SmallRisingMinHeightB");
    SmallDepressionMinDepthB = EditDw(page, "SmallDepressionMinDepthB");
    TreeMinHeightB = EditDw(page, "TreeMinHeightB");
    grid->addWidget(ExtractLandformFeaturesCb, 0, 0, 1, 3);
    grid->addWidget(new QLabel(s_KnollSymbol + QLatin1Char(':'), page), 1, 0);
    grid->addWidget(KnollSymbolCb, 1, 1);
    grid->addWidget(SmallRisingMinHeightB, 1, 2);
    grid->addWidget(new QLabel(s_SmallDepressionSymbol + QLatin1Char(':'), page), 2, 0);
    grid->addWidget(SmallDeprSymbolCb, 2, 1);
    grid->addWidget(SmallDepressionMinDepthB, 2, 2);
    grid->addWidget(ExtractVegetationFeaturesCb, 3, 0, 1, 3);
    grid->addWidget(new QLabel(s_Symbol + QLatin1Char(':'), page), 4, 0);
    grid->addWidget(TreeSymbolCb, 4, 1);
    grid->addWidget(TreeMinHeightB, 4, 2);
    grid->setRowStretch(5, 1);
    Pages->addWidget(page);
    connect(ExtractLandformFeaturesCb, &QCheckBox::toggled, this, &TDemWizardDlg::UpdateEnable);
    connect(ExtractVegetationFeaturesCb, &QCheckBox::toggled, this, &TDemWizardDlg::UpdateEnable);
}

void TDemWizardDlg::BuildPage9()
{
    auto* page = new QWidget(Pages);
    auto* grid = new QGridLayout(page);
    // Position i is also the number of the progress bar that the listener receives, and the last
    // six follow the order of the product flags in SetupPage(9). A caption moved here without the
    // dwb constants would show progress on the wrong line.
    const QString captions[10] = {QStringLiteral("DTM"),          QStringLiteral("DSM"),
                                  s_CreateKmdLasFileForLidarPointCloudManager, s_CreateVegetationBaseMap,
                                  s_CreateContourLinesCaption,    s_CreateHypsometricMapCaption,
                                  s_CreateHillshadingCaption,     s_CalculateSlopeGradient,
                                  s_ClassifyVegetationHeight,     s_ExtractFeatures};
    for (int i = 0; i < 10; ++i) {
        SummaryL[i] = new QLabel(captions[i], page);
        SummaryL[i]->setObjectName(QStringLiteral("SummaryL%1").arg(i));
        SummaryPb[i] = new QProgressBar(page);
        SummaryPb[i]->setObjectName(QStringLiteral("SummaryPb%1").arg(i));
        SummaryPb[i]->setRange(0, 100);
        grid->addWidget(SummaryL[i], i, 0);
        grid->addWidget(SummaryPb[i], i, 1);
    }
    grid->setRowStretch(10, 1);
    Pages->addWidget(page);
}

// ------------------------------------------------------------------ run

void TDemWizardDlg::Command(const QStringList& files, int panel)
{
    // Every run works on the current map: its folder, coordinate system, symbols and model.
    // Without one the command ends silently.
    if (!MapIsOpen || !CurrentKmd)
        return;
    // The products are made of the document's grid: without one the wizard
    // would run to its end and make nothing.
    if (panel != 0) {
        // A model that is attached but not loaded counts as none, so the check below reports it to
        // the user instead of passing on an empty grid.
        const TDem* dem = CurrentKmd->Dem && CurrentKmd->Dem->Loaded ? CurrentKmd->Dem.get() : nullptr;
        const QString products[] = {s_CreateContourLinesCaption, s_CreateHypsometricMapCaption,
                                    s_CreateHillshadingCaption,  s_CalculateSlopeGradient,
                                    s_ClassifyVegetationHeight,  s_ExtractFeatures};
        // The table starts with the product of page 3, hence the shift: panel 5 gives products[2],
        // the hillshading. Panels outside 3 to 8 use the wizard's general name, which also keeps
        // the index inside the table.
        if (!DemProductRaster::CheckGridLoaded(dem, panel >= 3 && panel <= 8 ? products[panel - 3] : s_DemWizard))
            return;
    }
    TDemWizardDlg& w = DemWizardDlg();
    try {
        // The dialog object is kept between runs, so the record is made anew and the lists are
        // emptied. The record has to come before AddDemFiles, whose call to UpdateEnable reads it.
        w.DemImportPar = std::make_unique<TDemImportParameter>();
        w.DtmImportFilesLb->clear();
        w.DsmImportFilesLb->clear();
        w.DtmPaths.clear();
        w.DsmPaths.clear();
        if (!files.isEmpty())
            w.AddDemFiles(files);
        // Panel 0 means the import through all its pages. Another number names one product page,
        // and the run then consists of that page followed by the production.
        w.isImportCommand = panel == 0;
        TDemImportParameter& p = *w.DemImportPar;
        if (panel != 0) {
            // Sets just the flag of the wanted product, which makes the summary page show, and the
            // production receive, that one alone.
            p.IsCreateContourLines = panel == 3;
            p.IsCreateHypsometricMap = panel == 4;
            p.IsCreateHillshading = panel == 5;
            p.IsCreateSlopeGradient = panel == 6;
            p.IsClassifyVegetationHeight = panel == 7;
            p.IsExtractFeatures = panel == 8;
        }
        w.goToLastPanel = false;
        // One below the wanted page, because ShowPage(true) in FormShow counts up before it shows.
        // As MaxPanel is equally low, the page counts as new and SetupPage fills it: for panel 5
        // both start at 4, and 5 is greater than 4.
        w.CurrentPanel = w.MaxPanel = panel - 1;
        w.FormShow();
        Platform::RunModal(w);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(&w, QStringLiteral("Command"), ExceptionText(e));
    }
    // Stands after the handler so that the record goes away after a failure as well. From here
    // until the next run the handlers find DemImportPar null.
    w.DemImportPar.reset();
}

void TDemWizardDlg::FormShow()
{
    try {
        TKmd* kmd = CurrentKmd;
        // The order in this method matters: the record is tied to the document first, then the
        // stored settings are read, and only then is a page shown, because SetupPage copies the
        // record into the controls.
        setWindowTitle(isImportCommand ? s_DemImportWizard : s_DemWizard);
        TDemImportParameter& p = *DemImportPar;
        if (kmd && kmd->Dem) {
            // The records read and store the document's settings; a product
            // run also works on its model.
            DemWizard::UseDocumentDem(p, *kmd);
            if (isImportCommand) {
                p.CreateKmdDem->KmdDtmFilename.clear();
                // A plain pointer to the document's model, not an owner. The record is dropped at
                // the end of Command while the model stays with the map.
                p.ClassifyVegetationHeight.Dem = kmd->Dem.get();
            } else {
                // The dialog is reused, and an import that ended with an empty file list would
                // have left Next switched off.
                NextBtn->setEnabled(true);
            }
        }
        // The coordinate system of the input files: the map's, when it has one.
        const TScaleAndCooSystem* cs = kmd ? kmd->ScaleCs.get() : nullptr;
        // The input files are taken to be in the map's grid until the user picks another. Without
        // a real-world grid in the map there is no target to convert to, so the choice is switched
        // off, and NextBtnClick takes the disabled button as a sign not to convert.
        const bool grid = cs && cs->IsRealWorldAndGridDefined();
        p.CreateKmdDem->Wizard.iDemFilesGridZone = grid ? cs->GridZone : 1000;
        CooSysDemFilesE->setText(grid ? CooSys::GetGridNameText(cs->GridZone) : QString());
        CooSysMapE->setText(grid ? CooSys::GetGridNameText(cs->GridZone) : QString());
        ChooseCooSysBtn->setEnabled(grid);
        // Clears what the previous run left in the reused dialog, both the analysis results and
        // the extent, before the first page appears.
        ResetLabels();
        InitImportExtent();
        LoadDataFromParameterStrings();
        ShowPage(true);
        // ShowPage sets the page but not the states of the controls, so they are worked out
        // afterwards, when CurrentPanel is final.
        UpdateEnable();
        if (CurrentPanel == 0) {
            // With files given by the caller the user can go on at once and Next gets the focus;
            // otherwise the first thing to do is to add some.
            NextBtn->setEnabled(DtmImportFilesLb->count() > 0);
            (DtmImportFilesLb->count() > 0 ? static_cast<QWidget*>(NextBtn) : AddBtn)->setFocus();
        }
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormShow"), ExceptionText(e));
    }
}

void TDemWizardDlg::done(int result)
{
    // accept() and reject() both end here, so this is the one place for clean-up. A failure is
    // reported but does not stop the call of QDialog::done below; without that call the modal loop
    // would not end.
    try {
        TKmd* kmd = CurrentKmd;
        DemImportAscii::ClearAsciiData();
        // Asked first, so that closing the wizard does not bring a preview window into being just
        // to hide it.
        if (DemImagePreviewDlgExists())
            DemImagePreviewDlg().hide();
        // The document ends with the model it had (or the one the run wrote
        // into that file).
        // Quietly: the placement question belongs to opening a model, not to
        // closing the wizard.
        if (kmd && kmd->Dem && kmd->Dem->Loaded) {
            const QString name = kmd->Dem->Filename;
            kmd->Dem->Filename = name;
            kmd->Dem->LoadKmdDem(false, false);
        }
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormClose"), ExceptionText(e));
    }
    QDialog::done(result);
}

void TDemWizardDlg::InitImportExtent()
{
    TKmd* kmd = CurrentKmd;
    const TScaleAndCooSystem* cs = kmd ? kmd->ScaleCs.get() : nullptr;
    // The object the mapper selected, not the one last read or written: after
    // an import that is the last contour line, and its box would cut the next
    // model down to it.
    if (cs && cs->IsRealWorldCord && kmd && SingleSelectedObject != 0 &&
        kmd->GetObjectIndex(SingleSelectedObject, false) &&
        (MainObjectIndex.ObjType == 2 || MainObjectIndex.ObjType == 3)) {
        // MainObjectIndex is filled by the successful GetObjectIndex in the condition, so it may
        // be read only after that test has passed.
        const LRect rc = MainObjectIndex.rc;
        const TFPoint a = Zelk2RealWorld(*cs, TPoint{rc.x1, rc.y1});
        const TFPoint b = Zelk2RealWorld(*cs, TPoint{rc.x2, rc.y2});
        // Taking the smaller and larger value of the two converted corners puts them in order
        // whichever way the conversion turns the axes. Rounding goes outwards, so the box does not
        // lose a strip at the edge: 1000.3 to 2000.2 becomes 1000 to 2001. The edits hold whole
        // metres, which is also what NextBtnClick parses.
        ExtentMinimumEastingE->setText(QString::number(int64_t(std::floor(std::min(a.x, b.x)))));
        ExtentMinimumNorthingE->setText(QString::number(int64_t(std::floor(std::min(a.y, b.y)))));
        ExtentMaximumEastingE->setText(QString::number(int64_t(std::ceil(std::max(a.x, b.x)))));
        ExtentMaximumNorthingE->setText(QString::number(int64_t(std::ceil(std::max(a.y, b.y)))));
        ExtentAllPointsWithinThisExtentRb->setChecked(true);
    } else {
        // Without a usable object the import takes all points, and the zeros only replace values
        // left over from the run before.
        for (QLineEdit* e : {ExtentMinimumEastingE, ExtentMinimumNorthingE, ExtentMaximumEastingE,
                             ExtentMaximumNorthingE})
            e->setText(QStringLiteral("0"));
        ExtentAllPointsRb->setChecked(true);
    }
}

void TDemWizardDlg::LoadDataFromParameterStrings()
{
    try {
        TDemImportParameter& p = *DemImportPar;
        // The defaults come first and stay in force when the document has no model or no stored
        // point-cloud settings.
        LasChooseDtmBtnClick();
        LasChooseDsmBtnClick();
        TKmd* kmd = CurrentKmd;
        if (!kmd || !kmd->Dem)
            return;
        const Dem::TImportLasSettings las = Dem::LoadDataFromImportLasParameterStrings(kmd->Dem->ImportLasPs);
        // An empty string means that nothing was stored. Its decoded values are then left alone,
        // as they would wipe out the defaults set above.
        if (!kmd->Dem->ImportLasPs.isEmpty()) {
            for (int i = 0; i < 10; ++i) {
                LasDtmClassificationClb->item(i)->setCheckState(las.Dtm[i] ? Qt::Checked : Qt::Unchecked);
                LasDsmClassificationClb->item(i)->setCheckState(las.Dsm[i] ? Qt::Checked : Qt::Unchecked);
            }
            // Stored numbers are held to the three entries of the box, so a strange value in the
            // file still selects something valid.
            LasDtmReturnRg->setCurrentIndex(std::clamp(las.DtmReturn, 0, 2));
            LasDsmReturnRg->setCurrentIndex(std::clamp(las.DsmReturn, 0, 2));
            CreateVegetationBaseMapCb->setChecked(las.CreateVegetationBaseMap);
        }
        // The vegetation record reads its settings through its own model pointer. It is aimed at
        // the document's model for the loading and then gets back the pointer it had, so the model
        // it is meant to work on does not change.
        TDem* own = p.ClassifyVegetationHeight.Dem;
        DemCreateContourLines::LoadDataFromParameterStrings(p.CreateContourLines);
        p.CreateHypsometricMap.LoadDataFromParameterStrings();
        p.CreateHillshading.LoadDataFromParameterStrings();
        p.CreateSlopeGradient.LoadDataFromParameterStrings();
        p.ClassifyVegetationHeight.Dem = kmd->Dem.get();
        p.ClassifyVegetationHeight.LoadDataFromParameterStrings();
        p.ClassifyVegetationHeight.Dem = own;
        DemExtractFeatures::LoadDataFromParameterStrings(p.ExtractFeatures, *kmd->Dem);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDemWizardDlg.LoadDataFromParameterStrings"), ExceptionText(e));
    }
}

// ------------------------------------------------------------------ input page

void TDemWizardDlg::AddDemFiles(const QStringList& files)
{
    try {
        TKmd* kmd = CurrentKmd;
        for (const QString& file : files) {
            // Of the file kinds, this one needs a map with a real-world grid before it may be
            // listed. The user is told, gets the dialog for the coordinate system, and the
            // condition is then tested again.
            if (file.endsWith(QLatin1String(".hgt"), Qt::CaseInsensitive) &&
                !(kmd && kmd->ScaleCs && kmd->ScaleCs->IsRealWorldAndGridDefined())) {
                // A height tile is placed by the map's grid: the user defines one first.
                ErrorMessage(s_NoRealWorldCoordinateAndOrCoordinateSystemError, QString(), 0);
                if (CooSystem::CommandHook)
                    CooSystem::CommandHook(false);
                // Fetched anew after the dialog, since the map's coordinate system may have been
                // changed or created by it.
                TScaleAndCooSystem* cs = kmd ? kmd->ScaleCs.get() : nullptr;
                // Choosing a grid implies real-world coordinates, so the flag is set along with
                // it; otherwise the test below could fail although the user has just defined the
                // grid.
                if (cs && CooSys::GridZoneToGridId(cs->GridZone) != int32_t(TGridId::GRID_UNDEFINED))
                    cs->IsRealWorldCord = true;
                if (!(cs && cs->IsRealWorldAndGridDefined()))
                    return;
            }
            DtmPaths << file;
            auto* item = new QListWidgetItem(QFileInfo(file).fileName(), DtmImportFilesLb);
            // The row shows the bare name, and the path needed to open the file is stored beside
            // it for PathsOfDw.
            item->setData(Qt::UserRole, file);
            item->setSelected(true);
        }
        // The folder of the first file becomes the starting folder of the next open dialog.
        if (!files.isEmpty())
            StoreFolderDw(files.front());
        ResetLabels();
        UpdateEnable();
        NextBtn->setEnabled(DtmImportFilesLb->count() > 0);
        // Command adds files before the dialog is on screen, and FormShow sets the focus for that
        // case.
        if (isVisible())
            (DtmImportFilesLb->count() == 0 ? static_cast<QWidget*>(AddBtn) : NextBtn)->setFocus();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDemWizardDlg.AddDemFiles"), ExceptionText(e));
    }
}

void TDemWizardDlg::AddDsmFiles(const QStringList& files)
{
    try {
        for (const QString& file : files) {
            // Duplicates are found by bare name, without folder or case: after a/Tile1.asc, the
            // file b/tile1.asc is skipped. Names already taken from the same batch count too,
            // since they are in the list by then.
            const QString name = QFileInfo(file).fileName();
            bool listed = false;
            for (int i = 0; i < DsmImportFilesLb->count() && !listed; ++i)
                listed = DsmImportFilesLb->item(i)->text().compare(name, Qt::CaseInsensitive) == 0;
            if (listed)
                continue;
            DsmPaths << file;
            auto* item = new QListWidgetItem(name, DsmImportFilesLb);
            item->setData(Qt::UserRole, file);
            item->setSelected(true);
        }
        if (!files.isEmpty())
            StoreFolderDw(files.front());
        // Next is not touched, because surface files alone do not make an import possible.
        UpdateEnable();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDemWizardDlg.AddDemFiles"), ExceptionText(e));
    }
}

void TDemWizardDlg::RemoveSelected(QListWidget* list)
{
    // A single entry may be removed without being selected first; UpdateEnable keeps the button on
    // for the same case.
    if (list->count() == 1)
        list->item(0)->setSelected(true);
    // Deleting an item takes it out of its list widget. selectedItems() returns a list of its own,
    // so the loop is not disturbed as rows disappear.
    for (QListWidgetItem* item : list->selectedItems())
        delete item;
}

void TDemWizardDlg::dragEnterEvent(QDragEnterEvent* event)
{
    // Any dragged addresses are accepted here; which of them are local files is sorted out at the
    // drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TDemWizardDlg::dropEvent(QDropEvent* event)
{
    // Dropped files go to the terrain list, wherever on the dialog they land. Addresses that are
    // not local files are passed over, and a drop with nothing usable adds no row.
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile().trimmed();
    AddDemFiles(files);
    event->acceptProposedAction();
}

bool TDemWizardDlg::IsDsmInputAllowed() const
{
    // Separate surface files need terrain files to go with them. As soon as one terrain file is a
    // point cloud or an archive they are refused, because the surface model is then chosen by
    // class and return on page 2.
    if (DtmImportFilesLb->count() == 0)
        return false;
    for (int i = 0; i < DtmImportFilesLb->count(); ++i)
        if (IsLasNameDw(DtmImportFilesLb->item(i)->text(), true))
            return false;
    return true;
}

void TDemWizardDlg::ResetLabels()
{
    // Called whenever files, grid zone or units change, since the results no longer describe the
    // input. Disabling the two type buttons also stops the data-type handler on page 1 from
    // changing GridType until a new analysis has run.
    for (QLabel* l : {MinimumEastingB, MaximumEastingB, MinimumNorthingB, MaximumNorthingB, CellSizeGridL, PointsB,
                      RowsB, ColumnsB, MinimalHeightValueB, MaximalHeightValueB})
        l->clear();
    CellSizeRawB->clear();
    DataTypeGridRb->setEnabled(false);
    DataTypeRawRb->setEnabled(false);
}

// ------------------------------------------------------------------ page sequence

void TDemWizardDlg::ShowPage(bool forward)
{
    const TDemImportParameter& p = *DemImportPar;
    // Tells whether a page has work to do. Pages 3 to 8 belong to one product each and follow its
    // flag, which CheckPage(1) sets in an import and Command in a product run; the others have no
    // flag and are accepted here.
    const auto accepted = [&p](int page) {
        switch (page) {
        case 3: return p.IsCreateContourLines;
        case 4: return p.IsCreateHypsometricMap;
        case 5: return p.IsCreateHillshading;
        case 6: return p.IsCreateSlopeGradient;
        case 7: return p.IsClassifyVegetationHeight;
        case 8: return p.IsExtractFeatures;
        default: return true;
        }
    };
    if (forward) {
        // Counts up until a page applies or page 9 is reached. An import of grid files with only
        // hillshading wanted goes from page 1 over 2, which is for point clouds, then past 3 and 4
        // as not accepted, and stops at 5.
        do {
            ++CurrentPanel;
            if (CurrentPanel == 2 && GridType != dgtLas && isImportCommand)
                ++CurrentPanel;
            if (CurrentPanel == 7 && GridType != dgtLas && !p.IsCreateDem && isImportCommand)
                ++CurrentPanel;
            // A product run raises goToLastPanel during its first step. That step still shows the
            // product's own page, and the next one jumps directly to 9.
            if (goToLastPanel)
                CurrentPanel = 9;
            if (!isImportCommand)
                goToLastPanel = true;
        } while (CurrentPanel < 9 && !accepted(CurrentPanel));
    } else {
        // A product run has a single page of settings, so there is nothing to go back to.
        if (!isImportCommand)
            return;
        do {
            --CurrentPanel;
            // Passes over the pages that depend on a point cloud. The product flags are then
            // tested by the loop as on the way forward.
            if ((CurrentPanel == 2 || CurrentPanel == 7) && GridType != dgtLas)
                --CurrentPanel;
        } while (CurrentPanel > 0 && !accepted(CurrentPanel));
    }
    // Keeps the number valid for the page stack and for the help table, whatever the counting
    // above arrived at.
    CurrentPanel = std::clamp(CurrentPanel, 0, 9);
    Pages->setCurrentIndex(CurrentPanel);
    const bool create = CurrentPanel == 9 || (CurrentPanel == 7 && !p.IsExtractFeatures && GridType != dgtLas);
    NextBtn->setText(create ? s_Create : s_NextBtn);
    CancelBtn->setEnabled(true);
    // A page is filled only when it is reached for the first time in a run. Going back and forth
    // below MaxPanel therefore keeps what the user typed. MaxPanel rises after SetupPage, so a
    // page whose set-up threw is filled again at the next attempt.
    if (CurrentPanel > MaxPanel) {
        SetupPage(CurrentPanel);
        MaxPanel = std::max(MaxPanel, CurrentPanel);
    }
    // SetupPage(9) returns only when the products are finished or stopped, so at this point the
    // work is over and the dialog closes itself.
    if (CurrentPanel == 9)
        accept();
}

void TDemWizardDlg::reject()
{
    // The Cancel button and Escape both arrive here. During production the window must stay, since
    // the running code still writes to its progress bars; the request is only noted in UserAbort.
    if (Running) {
        UserAbort = true;
        return;
    }
    QDialog::reject();
}

void TDemWizardDlg::NextBtnClick()
{
    try {
        TDemCreateKmdDem& b = *DemImportPar->CreateKmdDem;
        if (CurrentPanel == 0) {
            // The extent is parsed only when it is to be used, so text left in the disabled edits
            // cannot block the import.
            b.ImportAllPointsWithinExtent = ExtentAllPointsWithinThisExtentRb->isChecked();
            if (b.ImportAllPointsWithinExtent) {
                bool ok[4] = {};
                // toInt accepts whole numbers only, so 12.5 or an empty edit is reported and the
                // page stays. All four are tested together before the extent is stored.
                const int x1 = ExtentMinimumEastingE->text().trimmed().toInt(&ok[0]);
                const int y1 = ExtentMinimumNorthingE->text().trimmed().toInt(&ok[1]);
                const int x2 = ExtentMaximumEastingE->text().trimmed().toInt(&ok[2]);
                const int y2 = ExtentMaximumNorthingE->text().trimmed().toInt(&ok[3]);
                if (!(ok[0] && ok[1] && ok[2] && ok[3])) {
                    ErrorMessage(s_NoNumber, s_Extent, 1308);
                    return;
                }
                b.ImportPointExtent = LRect{x1, y1, x2, y2};
            }
            TDemWizardFields& w = b.Wizard;
            w.ConvertHeightValuesFromFeetToMeters = ConvertHeightValuesFromFeetToMetersCb->isChecked();
            w.ConvertHeightValuesFromMmToMeters = ConvertHeightValuesFromMmToMetersCb->isChecked();
            w.ShiftElevationsBelowSeaLevel = ShiftElevationsBelowSeaLevelCb->isChecked();
            const TScaleAndCooSystem* mapCs = CurrentKmd ? CurrentKmd->ScaleCs.get() : nullptr;
            // Coordinates are converted only if the map has a known grid and the files are in a
            // different zone. The comparison uses the zone chosen on this page, which equals the
            // map's until the user changes it.
            w.DoCooSysTransformation = ChooseCooSysBtn->isEnabled() && mapCs &&
                                       CooSys::GridZoneToGridId(mapCs->GridZone) !=
                                           int32_t(TGridId::GRID_UNDEFINED) &&
                                       mapCs->GridZone != w.iDemFilesGridZone;
            // A failed analysis leaves the wizard on page 0 with the labels as they were. After a
            // successful one the results below are copied into page 1 before it is shown.
            if (!DemAnalyzeFiles::AnalyzeDemFiles(b, PathsOfDw(DtmImportFilesLb), PathsOfDw(DsmImportFilesLb)))
                return;
            GridType = w.GridType;
            MinimumEastingB->setText(w.MinimumEasting);
            MaximumEastingB->setText(w.MaximumEasting);
            MinimumNorthingB->setText(w.MinimumNorthing);
            MaximumNorthingB->setText(w.MaximumNorthing);
            PointsB->setText(w.Points);
            RowsB->setText(w.Rows);
            ColumnsB->setText(w.Columns);
            CellSizeGridL->setText(w.CellSizeGrid);
            CellSizeRawB->setText(w.CellSizeRaw);
            MinimalHeightValueB->setText(w.MinimalHeightValue);
            MaximalHeightValueB->setText(w.MaximalHeightValue);
            (w.DataTypeItem == 0 ? DataTypeGridRb : DataTypeRawRb)->setChecked(true);
            // If the data allow just one reading, the buttons are locked, which also keeps the
            // data-type handler from altering GridType.
            DataTypeGridRb->setEnabled(!w.DataTypeFixed);
            DataTypeRawRb->setEnabled(!w.DataTypeFixed);
            ShowPage(true);
        } else if (CurrentPanel >= 1 && CurrentPanel <= 8) {
            // CheckPage both tests the page and stores it in the record, so it has to come before
            // ShowPage, which decides by the stored flags. On false the user stays on the page.
            if (CheckPage(CurrentPanel, false))
                ShowPage(true);
        } else {
            accept();
        }
        // ShowPage may have ended in accept(), and a closed dialog needs no new button states.
        if (isVisible() || Platform::HasModalAnswerer())
            UpdateEnable();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("NextBtnClick"), ExceptionText(e));
    }
}

void TDemWizardDlg::BackBtnClick()
{
    if (CurrentPanel >= 1 && CurrentPanel <= 9)
        ShowPage(false);
    UpdateEnable();
}

// ------------------------------------------------------------------ enable rules

void TDemWizardDlg::UpdateEnable()
{
    // Derives the state of the controls from the current ticks, selections and record, so it can
    // be called at any time and any number of times. It must not change a control whose signal
    // leads back here, or it would call itself without end; the two boxes it clears have no such
    // connection.
    BackBtn->setEnabled(CurrentPanel > 0 && isImportCommand);
    // Page 0.
    const bool within = ExtentAllPointsWithinThisExtentRb->isChecked();
    for (QLineEdit* e : {ExtentMinimumEastingE, ExtentMinimumNorthingE, ExtentMaximumEastingE, ExtentMaximumNorthingE})
        e->setEnabled(within);
    // A single entry is removed unselected, so its button is on.
    RemoveBtn->setEnabled(DtmImportFilesLb->count() == 1 ||
                          (DtmImportFilesLb->count() > 0 && !DtmImportFilesLb->selectedItems().isEmpty()));
    // The surface list is refused as a whole while the terrain list is empty or holds a point
    // cloud.
    const bool dsm = IsDsmInputAllowed();
    for (QWidget* w : {static_cast<QWidget*>(DsmImportFilesLb), static_cast<QWidget*>(DsmImportFilesAddBtn),
                       static_cast<QWidget*>(DsmImportFilesRemoveBtn)})
        w->setEnabled(dsm);
    const QList<QListWidgetItem*> sel = DtmImportFilesLb->selectedItems();
    const QString one = sel.size() == 1 ? sel.front()->data(Qt::UserRole).toString() : QString();
    // Needs exactly one selected file that is still on disk. Archives are left out here, although
    // they count as point clouds for the import.
    const bool las = !one.isEmpty() && QFileInfo::exists(one) && IsLasNameDw(one, false);
    LasInfoBtn->setEnabled(las);
    // No viewer ships with the program: the button runs the one set up.
    LasViewBtn->setEnabled(las && !LasViewerProgram().isEmpty());
    // What follows reads the parameter record, which is missing outside a run. The rules for page
    // 0 above work without it.
    if (!DemImportPar)
        return;
    const TDemCreateKmdDem& b = *DemImportPar->CreateKmdDem;
    // Page 1.
    CellSizeGridL->setEnabled(DataTypeGridRb->isChecked());
    CellSizeRawB->setEnabled(DataTypeRawRb->isChecked());
    ClassifyVegetationHeightCb->setEnabled(b.LasDtm.Create || b.CreateAsciiDsm);
    CreateRawDataPointsMapCb->setEnabled(DataTypeRawRb->isChecked());
    // An option that does not apply is cleared as well as disabled, so it does not come back
    // ticked by itself when it is available again.
    if (!CreateRawDataPointsMapCb->isEnabled())
        CreateRawDataPointsMapCb->setChecked(false);
    CreateVegetationBaseMapCb->setEnabled(GridType == dgtLas);
    if (!CreateVegetationBaseMapCb->isEnabled())
        CreateVegetationBaseMapCb->setChecked(false);
    // Page 2.
    const bool lasDtm = LasCreateDtmCb->isChecked(), lasDsm = LasCreateDsmCb->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(LasDtmClassificationClb), static_cast<QWidget*>(LasDtmReturnRg),
                       static_cast<QWidget*>(LasChooseDtmBtn)})
        w->setEnabled(lasDtm);
    for (QWidget* w : {static_cast<QWidget*>(LasDsmClassificationClb), static_cast<QWidget*>(LasDsmReturnRg),
                       static_cast<QWidget*>(LasChooseDsmBtn), static_cast<QWidget*>(LasDsmCreateIntensityMapCb),
                       static_cast<QWidget*>(LasDsmCreateClassificationMapCb)})
        w->setEnabled(lasDsm);
    // Page 3.
    const bool ns = CreateNotSmoothedContoursCb->isChecked(), tpi = CreateSmoothedContoursUsingTpiCb->isChecked(),
               dep = UseDiffSymbolsForDepressionsCb->isChecked();
    // Tells for each of the six levels whether it is in use. The first plain level has no tick box
    // and follows its group.
    const bool level[6] = {ns, ns && ContourInterval2Cb->isChecked(), ns && ContourInterval3Cb->isChecked(),
                           tpi && TpiContourInterval1Cb->isChecked(), tpi && TpiContourInterval2Cb->isChecked(),
                           tpi && TpiContourInterval3Cb->isChecked()};
    QComboBox* intervals[6] = {ContourInterval1Cob,    ContourInterval2Cob,    ContourInterval3Cob,
                               TpiContourInterval1Cob, TpiContourInterval2Cob, TpiContourInterval3Cob};
    for (int k = 0; k < 6; ++k) {
        // Turns the level into the number of its symbol box: the second smoothed level, k = 4, has
        // box 6 + 1 = 7 and its depression box is 10.
        const int plain = (k < 3 ? 0 : 6) + k % 3;
        intervals[k]->setEnabled(level[k]);
        ContourSymbolCb[plain]->setEnabled(level[k]);
        ContourSymbolL[plain]->setEnabled(level[k]);
        ContourSymbolCb[plain + 3]->setEnabled(level[k] && dep);
        ContourSymbolL[plain + 3]->setEnabled(level[k] && dep);
    }
    ContourInterval2Cb->setEnabled(ns);
    ContourInterval3Cb->setEnabled(ns);
    for (QCheckBox* c : {TpiContourInterval1Cb, TpiContourInterval2Cb, TpiContourInterval3Cb,
                         ConvertTpiContoursToBezierCb})
        c->setEnabled(tpi);
    LoadSymbolsFromTemplateBtn->setEnabled(ns || tpi);
    UseDiffSymbolsForDepressionsCb->setEnabled(ns || (tpi && (TpiContourInterval1Cb->isChecked() ||
                                                             TpiContourInterval2Cb->isChecked() ||
                                                             TpiContourInterval3Cb->isChecked())));
    // Page 5.
    ResolutionE->setEnabled(InterpolationRb->isChecked());
    InterpolationModeCb->setEnabled(InterpolationRb->isChecked());
    AzimuthB->setEnabled(HillShadingAzimuthRb->isChecked());
    // Page 6.
    ContinuousB->setEnabled(SlopeContinuousRb->isChecked());
    BlackWhiteB->setEnabled(SlopeBlackWhiteRb->isChecked());
    CliffMinAreaE->setEnabled(ExtractCliffFeaturesCb->isChecked());
    CliffMinLengthE->setEnabled(ExtractCliffFeaturesCb->isChecked());
    // Page 7.
    const bool colored = VegetationClassifyHeightColoredB->isChecked();
    // Row 0 is the lowest class: it can be neither split nor removed, and its lower limit is
    // fixed. A row of -1, when nothing is selected, is ruled out by the same comparison. Removing
    // needs more than two classes, so at least two remain.
    const int row = VegetationClassesB->currentRow();
    const size_t classes = DemImportPar->ClassifyVegetationHeight.ClassList.size();
    VegetationGrayscaleRampB->setEnabled(VegetationClassifyHeightGrayscaleB->isChecked());
    VegetationClassesB->setEnabled(colored);
    VegetationClassToHeightB->setEnabled(colored);
    VegetationResetClassesToDefaultBtn->setEnabled(colored);
    VegetationClassFromHeightB->setEnabled(colored && row > 0);
    VegetationSplitClassBtn->setEnabled(colored && row > 0);
    VegetationRemoveClassBtn->setEnabled(colored && classes > 2 && row > 0);
    for (QPushButton* b : {VegetationFromColorPanel, VegetationToColorPanel, VegetationLoadClassesBtn})
        b->setEnabled(colored);
    VegetationSaveClassesBtn->setEnabled(colored && classes > 0);
    // Page 8.
    const bool land = ExtractLandformFeaturesCb->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(KnollSymbolCb), static_cast<QWidget*>(SmallRisingMinHeightB),
                       static_cast<QWidget*>(SmallDeprSymbolCb), static_cast<QWidget*>(SmallDepressionMinDepthB)})
        w->setEnabled(land);
    // Tested with the tick below, because a disabled box may still be ticked; symbol and height
    // are then off too.
    ExtractVegetationFeaturesCb->setEnabled(b.LasDtm.Create || b.CreateAsciiDsm);
    const bool veg = ExtractVegetationFeaturesCb->isEnabled() && ExtractVegetationFeaturesCb->isChecked();
    TreeSymbolCb->setEnabled(veg);
    TreeMinHeightB->setEnabled(veg);
}

// ------------------------------------------------------------------ set-up and checks

double TDemWizardDlg::DtmCellSize() const
{
    // A product run measures by the document's model. An import uses the grid being set up, whose
    // cell size CheckPage(1) stores, so the value holds only from there on. It is kept in
    // hundredths: 250 means 2.5 m.
    const TDemCreateKmdDem& b = *DemImportPar->CreateKmdDem;
    if (!isImportCommand && CurrentKmd && CurrentKmd->Dem)
        return CurrentKmd->Dem->Header.Cellsize100 / 100.0;
    return b.Dtm->Header.Cellsize100 / 100.0;
}

QString TDemWizardDlg::IntervalText(uint32_t level, double original)
{
    // level is the interval rounded to hundredths and original the unrounded value in the same
    // unit. If they agree, two decimals suffice: 125 and 125 give 1.25. An interval of 0.125 m was
    // stored as 12 with 12.5 beside it; 125 differs from 120, so the finer value is shown as
    // 0.125. An original of 0 means that none was kept.
    if (original > 0 && std::nearbyint(original * 10) != double(level) * 10)
        return FixedDw(original / 100, 3);
    return FixedDw(level / 100.0, 2);
}

void TDemWizardDlg::SetupPage(int page)
{
    // A preview belongs to the settings of the page just left, so it is put away before another
    // page is filled.
    if (DemImagePreviewDlgExists())
        DemImagePreviewDlg().hide();
    TDemImportParameter& p = *DemImportPar;
    TDemCreateKmdDem& b = *p.CreateKmdDem;
    TKmd* kmd = CurrentKmd;
    switch (page) {
    case 1: {
        const QFileInfo map(kmd ? kmd->FileName : QString());
        // A map not yet saved has no folder of its own: the model goes beside
        // its first input, not into the folder the program was started from.
        const QString folder = map.isAbsolute() || DtmPaths.empty() ? map.absolutePath()
                                                                     : QFileInfo(DtmPaths.front()).absolutePath();
        // The model is named after the map, or after the input if there is just one. For the map
        // /m/town.kmd, two inputs give /m/town.kmdDem, while tile7.asc alone gives
        // /m/tile7.kmdDem.
        QString name = folder + QLatin1Char('/') + map.completeBaseName() + QStringLiteral(".kmdDem");
        if (DtmPaths.size() == 1)
            name = folder + QLatin1Char('/') + QFileInfo(DtmPaths.front()).completeBaseName() + QStringLiteral(".kmdDem");
        b.KmdDemFileName = name;
        FilenameB->setText(name);
        FilenameB->setToolTip(name);
        break;
    }
    case 3: {
        const TDemCreateContourLinesRecord& r = p.CreateContourLines;
        const auto two = [](uint32_t v) { return FixedDw(v / 100.0, 2); };
        // A first level of 0 means that the document holds no contour settings, and the defaults
        // in the else branch apply. For the other levels 0 means off: the box is cleared and a
        // usual interval is put in as a suggestion.
        if (r.EquidistanceLevel1 != 0) {
            CreateNotSmoothedContoursCb->setChecked(r.CreateNotSmoothedContours);
            ContourInterval1Cob->setCurrentText(IntervalText(r.EquidistanceLevel1, r.EquidistanceOriginal));
            ContourInterval2Cob->setCurrentText(r.EquidistanceLevel2 ? two(r.EquidistanceLevel2) : QStringLiteral("5"));
            ContourInterval2Cb->setChecked(r.EquidistanceLevel2 != 0);
            ContourInterval3Cob->setCurrentText(r.EquidistanceLevel3 ? two(r.EquidistanceLevel3) : QStringLiteral("25"));
            ContourInterval3Cb->setChecked(r.EquidistanceLevel3 != 0);
            CreateSmoothedContoursUsingTpiCb->setChecked(r.CreateSmoothedContoursUsingTpi);
            // One unrounded value is kept for the smoothed contours, that of the first level
            // switched on. So only the first non-zero level is shown through it, and the levels
            // after it appear with two decimals.
            const double o = r.EquidistanceTpiOriginal;
            TpiContourInterval1Cob->setCurrentText(
                r.EquidistanceTpiLevel1 ? IntervalText(r.EquidistanceTpiLevel1, o)
                                        : (o > 0 ? FixedDw(o / 100, 3) : QStringLiteral("2.5")));
            TpiContourInterval2Cob->setCurrentText(
                r.EquidistanceTpiLevel2 == 0 ? QStringLiteral("5")
                : r.EquidistanceTpiLevel1 == 0 ? IntervalText(r.EquidistanceTpiLevel2, o)
                                               : two(r.EquidistanceTpiLevel2));
            TpiContourInterval3Cob->setCurrentText(
                r.EquidistanceTpiLevel3 == 0 ? QStringLiteral("25")
                : (r.EquidistanceTpiLevel1 == 0 && r.EquidistanceTpiLevel2 == 0)
                    ? IntervalText(r.EquidistanceTpiLevel3, o)
                    : two(r.EquidistanceTpiLevel3));
            TpiContourInterval1Cb->setChecked(r.EquidistanceTpiLevel1 != 0);
            TpiContourInterval2Cb->setChecked(r.EquidistanceTpiLevel2 != 0);
            TpiContourInterval3Cb->setChecked(r.EquidistanceTpiLevel3 != 0);
            ConvertTpiContoursToBezierCb->setChecked(r.ConvertTpiContoursToBezier);
        } else {
            ContourInterval1Cob->setCurrentText(QStringLiteral("1"));
            ContourInterval2Cob->setCurrentText(QStringLiteral("5"));
            ContourInterval3Cob->setCurrentText(QStringLiteral("25"));
            ContourInterval2Cb->setChecked(true);
            ContourInterval3Cb->setChecked(true);
            CreateNotSmoothedContoursCb->setChecked(true);
            TpiContourInterval1Cob->setCurrentText(QStringLiteral("2.5"));
            TpiContourInterval2Cob->setCurrentText(QStringLiteral("5"));
            TpiContourInterval3Cob->setCurrentText(QStringLiteral("25"));
            TpiContourInterval1Cb->setChecked(false);
            TpiContourInterval2Cb->setChecked(true);
            TpiContourInterval3Cb->setChecked(true);
            CreateSmoothedContoursUsingTpiCb->setChecked(false);
            ConvertTpiContoursToBezierCb->setChecked(true);
        }
        // Runs after the group boxes are set, because it reads them to decide on its fallback
        // symbols.
        ReloadContourSymbolsGroup();
        TDemHeader& h = (isImportCommand || !kmd || !kmd->Dem) ? b.Dtm->Header : kmd->Dem->Header;
        if (h.HeightMin100 < 0)
            h.HeightMin100 = 0;
        // Heights are whole numbers in units of 1/scale metre, with 100 assumed where the header
        // names no scale. The division drops the fraction: 123456 at scale 100 gives 1234.
        const int scale = h.Scale > 0 ? int(h.Scale) : 100;
        MinimalContourB->setText(QString::number(h.HeightMin100 / scale));
        MaximalContourB->setText(QString::number(h.HeightMax100 / scale));
        // Called directly because a text that is set to the value it already has sends no signal,
        // and the captions would then keep old intervals.
        ContourIntervalOnChange();
        break;
    }
    case 4: {
        const TDemCreateHypsometricMapRecord& r = p.CreateHypsometricMap;
        if (QAbstractButton* button = HypsometricColorRampRg->button(std::clamp(r.ColorRampType, 0, 7)))
            button->setChecked(true);
        GrayScaleIntervalE->setText(QString::number(r.GrayScaleInterval));
        HypsometricMapUseWhiteColorCb->setChecked(r.UseWhiteColor);
        LoadHypsometricMapAsBackgroundMapCb->setChecked(r.LoadAsBackgroundMap);
        break;
    }
    case 5: {
        TDemCreateHillShadingRecord& r = p.CreateHillshading;
        DemCellSizeRb->setText(s_DemCellSize + QStringLiteral(" (") + FixedDw(DtmCellSize(), 2) +
                               QStringLiteral(" m)"));
        // A resolution of 0 means that none has been stored, and the cell size of the model is the
        // natural start.
        if (r.Resolution == 0)
            r.Resolution = DtmCellSize();
        ResolutionE->setText(FixedDw(r.Resolution, 2));
        (r.IsShadingMethode1 ? Hillshading1Rb : Hillshading2Rb)->setChecked(true);
        InterpolationModeCb->setCurrentIndex(std::clamp(r.InterpolationMode, 0, 7));
        (r.IsDirectionAzimuth ? HillShadingAzimuthRb : HillShadingMultiDirectionalRb)->setChecked(true);
        AzimuthB->setText(QString::number(r.Azimuth));
        DeclinationB->setText(QString::number(r.Declination));
        ExaggerationCb->setCurrentText(QString::number(r.Exaggeration));
        LoadHillShadingMapAsBackgroundMapCb->setChecked(r.LoadAsBackgroundMap);
        // The preview shades a finished model. An import has none at this point, as its model is
        // made on page 9.
        HillShadingPreviewBtn->setEnabled(!isImportCommand);
        break;
    }
    case 6: {
        const TDemCreateSlopeGradientRecord& r = p.CreateSlopeGradient;
        (r.IsContinuousMethode ? SlopeContinuousRb : SlopeBlackWhiteRb)->setChecked(true);
        ContinuousB->setText(QString::number(r.ContinuousDeg));
        BlackWhiteB->setText(QString::number(r.BlackAndWhiteDeg));
        LoadSlopeGradientMapAsBackgroundMapCb->setChecked(r.LoadAsBackgroundMap);
        ExtractCliffFeaturesCb->setChecked(r.ExtractCliffFeatures);
        CliffMinAreaE->setText(QString::number(r.CliffMinArea));
        CliffMinLengthE->setText(QString::number(r.CliffMinLength));
        break;
    }
    case 7: {
        TDemClassifyVegetationHeightRecord& r = p.ClassifyVegetationHeight;
        (r.IsGrayScale ? VegetationClassifyHeightGrayscaleB : VegetationClassifyHeightColoredB)->setChecked(true);
        VegetationGrayscaleRampB->setCurrentIndex(std::clamp(r.GrayScaleClassificationType, 0, 2));
        LoadVegetationHeightMapAsBackgroundMapCb->setChecked(r.LoadAsBackgroundMap);
        r.ResetClassesToDefault(0);
        // Fills the list, the limits and the colours from the record and selects the lowest class.
        ShowVegetationClasses(0);
        break;
    }
    case 8: {
        const TDemExtractFeaturesRecord& r = p.ExtractFeatures;
        ExtractLandformFeaturesCb->setChecked(r.ExtractLandformFeatures);
        // Vegetation features depend on the models chosen earlier, so a stored tick is taken over
        // only when they are available.
        const bool veg = b.LasDtm.Create || b.CreateAsciiDsm;
        ExtractVegetationFeaturesCb->setEnabled(veg);
        ExtractVegetationFeaturesCb->setChecked(veg && r.ExtractVegetationFeatures);
        const std::pair<QComboBox*, int32_t> boxes[3] = {{KnollSymbolCb, r.SmallRisingSymbolNumber},
                                                         {SmallDeprSymbolCb, r.SmallDepressionSymbolNumber},
                                                         {TreeSymbolCb, r.TreeSymbolNumber}};
        for (const auto& [box, symbol] : boxes) {
            SymbolDlgParts::LoadSymbolsOfType(box, 1);
            // Loading may leave an entry selected. The box is emptied first, so that what shows
            // afterwards comes from the stored symbol number.
            box->setCurrentIndex(-1);
            SymbolDlgParts::SelectSymbolItem(box, symbol);
        }
        SmallRisingMinHeightB->setText(FixedDw(r.SmallRisingMinHeight100 / 100.0, 1));
        SmallDepressionMinDepthB->setText(FixedDw(r.SmallDepressionMinDepth100 / 100.0, 1));
        // Tree heights are shown in whole metres, unlike the two limits above with their one
        // decimal: 300 becomes 3.
        TreeMinHeightB->setText(QString::number(std::nearbyint(r.TreeMinHeight100 / 100.0)));
        break;
    }
    case 9: {
        // The bars keep the values of the last run in the reused dialog. The labels below are
        // enabled as a plan of this run: a grey line marks a part that will not be made.
        for (QProgressBar* bar : SummaryPb)
            bar->setValue(0);
        SummaryL[dwbDtm]->setEnabled(b.CreateAsciiDtm || b.LasDtm.Create);
        SummaryL[dwbDsm]->setEnabled(b.CreateAsciiDsm || b.LasDsm.Create);
        SummaryL[dwbVegetationBaseMap]->setEnabled(isImportCommand && GridType == dgtLas &&
                                                   CreateVegetationBaseMapCb->isChecked());
        // The point-cloud file is written only from a point cloud.
        SummaryL[dwbKmdLas]->setEnabled(isImportCommand && GridType == dgtLas && b.CreateKmdLas);
        const bool flags[6] = {p.IsCreateContourLines,   p.IsCreateHypsometricMap,     p.IsCreateHillshading,
                               p.IsCreateSlopeGradient, p.IsClassifyVegetationHeight, p.IsExtractFeatures};
        // The six flags stand in the order of the summary lines that begin at dwbContourLines.
        for (int i = 0; i < 6; ++i)
            SummaryL[dwbContourLines + i]->setEnabled(flags[i]);
        // The production below holds up this method, so the page is painted now; otherwise the
        // user would first see it after the work had started.
        repaint();
        if (kmd) {
            const TDemHeader& h = (isImportCommand || !kmd->Dem) ? b.Dtm->Header : kmd->Dem->Header;
            DemWizard::CentreEmptyMapOnDem(*kmd, h);
        }
        // Does the whole work before it returns. Progress, the lock on the buttons and the abort
        // reach the dialog through the listener set in InstallDemWizardDlg.
        DemWizard::CreateAll(p);
        break;
    }
    default:
        break;
    }
}

void TDemWizardDlg::ShowVegetationClasses(int select)
{
    const TDemVegetationHeightClassList& list = DemImportPar->ClassifyVegetationHeight.ClassList;
    // Clearing and refilling the list would send currentRowChanged several times, with rows of a
    // half-built list. It is silenced, and for that reason the limits, colours and button states
    // are set by hand below.
    const QSignalBlocker block(VegetationClassesB);
    VegetationClassesB->clear();
    for (const TDemVegetationHeightClass& c : list)
        VegetationClassesB->addItem(DemClassifyVegetationHeight::ClassListLine(c));
    // The wanted row is held inside the list, so callers may pass a row that has just vanished:
    // with four classes left, 4 selects row 3. An empty list gives -1.
    const int row = list.empty() ? -1 : std::clamp(select, 0, int(list.size()) - 1);
    VegetationClassesB->setCurrentRow(row);
    if (row >= 0) {
        VegetationClassFromHeightB->setText(FixedDw(list[size_t(row)].fromHeight100 / 100.0, 1));
        VegetationClassToHeightB->setText(FixedDw(list[size_t(row)].toHeight100 / 100.0, 1));
    }
    ShowClassColorsDw(VegetationFromColorPanel, VegetationToColorPanel, list, row);
    UpdateEnable();
}

void TDemWizardDlg::ReloadContourSymbolsGroup()
{
    try {
        const TDemCreateContourLinesRecord& r = DemImportPar->CreateContourLines;
        // The user's selections survive a reload (the template keeps them).
        int32_t selected[12];
        // Filling a box discards its selection, so the number chosen is noted first, with 0 for
        // none.
        for (int i = 0; i < 12; ++i) {
            selected[i] = ContourSymbolCb[i]->currentIndex() >= 0 ? ContourSymbolCb[i]->currentData().toInt() : 0;
            SymbolDlgParts::LoadSymbolsOfType(ContourSymbolCb[i], 2);
            ContourSymbolCb[i]->setCurrentIndex(-1);
        }
        // Logged only: the template button right below gives the map its symbols.
        if (ContourSymbolCb[0]->count() == 0)
            SilentErrorMessage(QStringLiteral("TDemWizardDlg.SetupPage(): The map has no line symbol!"), QString(), 0);
        UseDiffSymbolsForDepressionsCb->setChecked(r.UseDifferentSymbolsForDepressions);
        // Listed in the order of the symbol boxes: plain levels, their depressions, smoothed
        // levels, their depressions. The loops below use the same index for both.
        const int32_t stored[12] = {r.SymbolNumberLevel1,        r.SymbolNumberLevel2,        r.SymbolNumberLevel3,
                                    r.SymbolNumberLevel1Depr,    r.SymbolNumberLevel2Depr,    r.SymbolNumberLevel3Depr,
                                    r.SymbolNumberTpiLevel1,     r.SymbolNumberTpiLevel2,     r.SymbolNumberTpiLevel3,
                                    r.SymbolNumberTpiLevel1Depr, r.SymbolNumberTpiLevel2Depr, r.SymbolNumberTpiLevel3Depr};
        const bool ns = CreateNotSmoothedContoursCb->isChecked(), tpi = CreateSmoothedContoursUsingTpiCb->isChecked();
        // If the map lacks the stored symbol of level 1, the whole stored set is passed over.
        // Fallback symbols are then tried, but only when this group is the one in use; otherwise
        // the boxes stay empty.
        if (ContourSymbolCb[0]->findData(r.SymbolNumberLevel1) < 0) {
            if (ns && !tpi) {
                SymbolDlgParts::SelectSymbolItem(ContourSymbolCb[0], 103000);
                SymbolDlgParts::SelectSymbolItem(ContourSymbolCb[1], 101000);
                SymbolDlgParts::SelectSymbolItem(ContourSymbolCb[2], 102000);
            }
        } else {
            for (int i = 0; i < 6; ++i)
                SymbolDlgParts::SelectSymbolItem(ContourSymbolCb[i], stored[i]);
        }
        // The smoothed group is judged by its first two levels, since level 1 can be switched off
        // there and then has no symbol stored.
        if (ContourSymbolCb[6]->findData(r.SymbolNumberTpiLevel1) < 0 &&
            ContourSymbolCb[7]->findData(r.SymbolNumberTpiLevel2) < 0) {
            if (tpi && !ns) {
                SymbolDlgParts::SelectSymbolItem(ContourSymbolCb[6], 103000);
                SymbolDlgParts::SelectSymbolItem(ContourSymbolCb[7], 101000);
                SymbolDlgParts::SelectSymbolItem(ContourSymbolCb[8], 102000);
            }
        } else {
            for (int i = 6; i < 12; ++i)
                SymbolDlgParts::SelectSymbolItem(ContourSymbolCb[i], stored[i]);
        }
        // Earlier choices fill only the boxes that are still empty, so a stored symbol found in
        // the map takes precedence over them.
        for (int i = 0; i < 12; ++i)
            if (selected[i] != 0 && ContourSymbolCb[i]->currentIndex() < 0)
                SymbolDlgParts::SelectSymbolItem(ContourSymbolCb[i], selected[i]);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDemWizardDlg.ReloadContourSymbolsGroup\r\n") + ExceptionText(e));
    }
}

void TDemWizardDlg::LoadSymbolsFromTemplateBtnClick()
{
    try {
        TKmd* kmd = CurrentKmd;
        if (!kmd || !kmd->Symbols)
            return;
        const QString file = Platform::ProgramDataFolder() + QStringLiteral("/Templates/Template DEM Contour Lines.kmd");
        // The symbols must be in the map before the boxes are reloaded, because the boxes list
        // what the map contains.
        kmd->Symbols->ImportColorsAndSymbolsFromTemplateFile(file, {});
        ReloadContourSymbolsGroup();
        // The template's own symbols, in the order of the twelve boxes. They go only into boxes
        // that the reload left empty, so choices already made are not replaced.
        const int32_t symbols[12] = {10050000, 10051000, 10052000, 10050001, 10051001, 10052001,
                                     10060000, 10061000, 10062000, 10060001, 10061001, 10062001};
        for (int i = 0; i < 12; ++i)
            if (ContourSymbolCb[i]->currentIndex() < 0)
                SymbolDlgParts::SelectSymbolItem(ContourSymbolCb[i], symbols[i]);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDemWizardDlg.LoadSymbolsFromTemplateBtnClick"), ExceptionText(e));
    }
}

void TDemWizardDlg::ContourIntervalOnChange()
{
    // Interval texts can change while no run is active, and the count below needs the record.
    if (!DemImportPar)
        return;
    // Counted from the first plain interval over the range typed in. The texts are passed as they
    // are, even half typed.
    TotalNumberOfContourValuesB->setText(QString::number(DemCreateContourLines::GetTotalNumberOfContourValues(
        DemImportPar->CreateContourLines, MinimalContourB->text(), MaximalContourB->text(),
        ContourInterval1Cob->currentText())));
    QComboBox* intervals[6] = {ContourInterval1Cob,    ContourInterval2Cob,    ContourInterval3Cob,
                               TpiContourInterval1Cob, TpiContourInterval2Cob, TpiContourInterval3Cob};
    for (int k = 0; k < 6; ++k) {
        const int plain = (k < 3 ? 0 : 6) + k % 3;
        // Both captions of a level, normal and depression, carry its interval, for example "Symbol
        // (2.5m)", so the user sees which line a symbol is for.
        const QString text = s_Symbol + QStringLiteral(" (") + intervals[k]->currentText() + QStringLiteral("m)");
        ContourSymbolL[plain]->setText(text);
        ContourSymbolL[plain + 3]->setText(text);
    }
}

void TDemWizardDlg::LasChooseDtmBtnClick()
{
    // Terrain is taken from the ground class alone and from the last return, index 1 in both
    // lists, that being the echo from farthest down.
    for (int i = 0; i < 10; ++i)
        LasDtmClassificationClb->item(i)->setCheckState(i == 1 ? Qt::Checked : Qt::Unchecked);
    LasDtmReturnRg->setCurrentIndex(1);
}

void TDemWizardDlg::LasChooseDsmBtnClick()
{
    // The surface uses all classes and the first return, index 0, which comes from whatever the
    // beam met first.
    for (int i = 0; i < 10; ++i)
        LasDsmClassificationClb->item(i)->setCheckState(Qt::Checked);
    LasDsmReturnRg->setCurrentIndex(0);
}

bool TDemWizardDlg::OutputName(QString& name, const QString& product, const QString& extension,
                               const QString& filter)
{
    const TDemCreateKmdDem& b = *DemImportPar->CreateKmdDem;
    QString base = b.KmdDtmFilename;
    // A dot counts as the start of an extension only behind the last slash, so a folder such as
    // /a.b keeps its name. /m/tile7_DTM.kmdDem with the product Slope and .tif gives
    // /m/tile7_DTM_Slope.tif.
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot > base.lastIndexOf(QLatin1Char('/')))
        base.truncate(dot);
    name = base + QLatin1Char('_') + product + extension;
    // An import takes the derived name without asking, so it can run through its pages. A product
    // run lets the user confirm or change it, and false means that the dialog was cancelled.
    if (isImportCommand)
        return true;
    return FileSysDlg().SaveFileDialog(product, filter, QLatin1Char('*') + extension, name, this);
}

bool TDemWizardDlg::CheckPage(int page, bool preview)
{
    // Tests one page and, when it is in order, stores it in the record. False keeps the wizard on
    // the page. Pages build on one another: the file name base and model names set for pages 1 and
    // 2 are used by the later ones. With preview, page 5 stops before asking for a file name.
    TDemImportParameter& p = *DemImportPar;
    TDemCreateKmdDem& b = *p.CreateKmdDem;
    const QString tiffFilter = s_TiffFiles + QStringLiteral(" (*.tif)");
    switch (page) {
    case 1: {
        // A cell size has to be typed only where the points are to be turned into a grid; regular
        // grids bring their own.
        if ((GridType == dgtScatteredXyz || GridType == dgtGeoTiffGeographic) &&
            !CheckFloatEdit(CellSizeRawB, s_CellSize, QStringLiteral("m"), 0.1, 1000.0, 2, false))
            return false;
        // Looks for the terrain model under its _DTM name, so tile7.kmdDem is tested as
        // tile7_DTM.kmdDem. If that exists the user confirms or picks another name, and the suffix
        // is taken off again, because the code below adds it where it is needed.
        QString dtmName = b.KmdDemFileName;
        if (dtmName.endsWith(QLatin1String(".kmdDem")))
            dtmName = dtmName.left(dtmName.size() - 7) + QStringLiteral("_DTM.kmdDem");
        if (QFileInfo::exists(dtmName)) {
            if (!FileSysDlg().SaveFileDialog(s_SaveDem, s_DemFiles + QStringLiteral(" (*.kmdDem)"),
                                             QStringLiteral("*.kmdDem"), dtmName, this))
                return false;
            b.KmdDemFileName = dtmName.replace(QStringLiteral("_DTM.kmdDem"), QStringLiteral(".kmdDem"));
            FilenameB->setText(b.KmdDemFileName);
            FilenameB->setToolTip(b.KmdDemFileName);
        }
        TDemHeader& h = b.Dtm->Header;
        // For a projected GeoTIFF the extent in the header is left as it is. For the other kinds
        // it is read from the analysis labels and stored in hundredths: 1000.25 becomes 100025.
        if (GridType != dgtGeoTiffProjected) {
            double v[4] = {};
            const QLabel* captions[4] = {MinimumEastingB, MaximumEastingB, MinimumNorthingB, MaximumNorthingB};
            for (int i = 0; i < 4; ++i)
                if (!NumberDw(captions[i]->text(), v[i]))
                    return false;
            h.EastingMin100 = int32_t(std::nearbyint(v[0] * 100));
            h.EastingMax100 = int32_t(std::nearbyint(v[1] * 100));
            h.NorthingMin100 = int32_t(std::nearbyint(v[2] * 100));
            h.NorthingMax100 = int32_t(std::nearbyint(v[3] * 100));
        }
        // From here on the two GeoTIFF kinds are treated like regular and scattered points. The
        // extent step above has to come first, as it still needs to tell them apart.
        if (GridType == dgtGeoTiffProjected)
            GridType = dgtRegularXyz;
        else if (GridType == dgtGeoTiffGeographic)
            GridType = dgtScatteredXyz;
        double cell = 0;
        if (!NumberDw(DataTypeRawRb->isChecked() ? CellSizeRawB->text() : CellSizeGridL->text(), cell))
            return false;
        // Kept as hundredths of a metre in 16 bits, so 2.5 m is 250. The clamp stops the
        // conversion from leaving the range of the type.
        h.Cellsize100 = uint16_t(std::clamp<double>(std::nearbyint(cell * 100), 0, 65535));
        const int dot = b.KmdDemFileName.lastIndexOf(QLatin1Char('.'));
        b.FileNameBase = dot > b.KmdDemFileName.lastIndexOf(QLatin1Char('/')) ? b.KmdDemFileName.left(dot)
                                                                               : b.KmdDemFileName;
        // The plain name is the starting point. Two separate models replace it at the end of this
        // case, and a point cloud replaces it on page 2.
        b.KmdDtmFilename = b.KmdDemFileName;
        b.GridTypeDtm = uint8_t(GridType);
        b.IsGrid = DataTypeGridRb->isChecked();
        b.doDemRawDataPoints = DataTypeRawRb->isChecked() && CreateRawDataPointsMapCb->isEnabled() &&
                               CreateRawDataPointsMapCb->isChecked();
        p.IsCreateDem = b.CreateAsciiDtm || b.LasDtm.Create;
        p.IsCreateContourLines = CreateContourLinesCb->isChecked();
        p.IsCreateHypsometricMap = CreateHypsometricMapCb->isChecked();
        p.IsCreateHillshading = CreateHillshadingCb->isChecked();
        p.IsCreateSlopeGradient = CreateSlopeGradientCb->isChecked();
        p.IsExtractFeatures = ExtractFeaturesCb->isChecked();
        // Vegetation heights need a surface model, which comes either from a point cloud or from
        // surface files. The enabled state is tested too, because a disabled box can still be
        // ticked.
        p.IsClassifyVegetationHeight =
            ClassifyVegetationHeightCb->isChecked() && ClassifyVegetationHeightCb->isEnabled() &&
            (GridType == dgtLas || b.CreateAsciiDsm);
        // One tick box drives both the vegetation base map and the point-cloud file.
        b.CreateVegetationBaseMap = b.CreateKmdLas =
            CreateVegetationBaseMapCb->isEnabled() && CreateVegetationBaseMapCb->isChecked();
        b.kmdLasFileName = b.FileNameBase + QStringLiteral(".kmdLas");
        // With terrain and surface files, three models are named from one base: tile7_DSM,
        // tile7_DTM and tile7_Diff. Point clouds are left out here because page 2 names their
        // models.
        if (b.GridTypeDtm != dgtLas && b.CreateAsciiDsm && b.CreateAsciiDtm) {
            b.KmdDsmFilename = b.FileNameBase + QStringLiteral("_DSM.kmdDem");
            b.KmdDtmFilename = b.FileNameBase + QStringLiteral("_DTM.kmdDem");
            b.FileNameDiff = b.FileNameBase + QStringLiteral("_Diff.kmdDem");
        }
        return true;
    }
    case 2: {
        if (!LasCreateDtmCb->isChecked() && !LasCreateDsmCb->isChecked()) {
            InternalErrorMessage(QStringLiteral("TDemWizardDlg.CheckPage: 'Create DTM' or 'Create DSM' must be checked!"));
            return false;
        }
        // Takes one half of the page into its settings. The flag pointers follow the row order of
        // the class list, so row i writes class i. Both map options are reset here and afterwards
        // set for the surface model only.
        const auto read = [](TLasSettings& s, bool create, const QListWidget* list, const QComboBox* ret) {
            DemCreateKmdDem::ClearLasClassification(s.Classification);
            s.Create = create;
            bool* flags[10] = {&s.Classification.Unclassified,  &s.Classification.Ground,
                               &s.Classification.LowVegetation, &s.Classification.MeanVegetation,
                               &s.Classification.HighVegetation, &s.Classification.Building,
                               &s.Classification.LowPoint,      &s.Classification.Water,
                               &s.Classification.OverlapPoints, &s.Classification.Other};
            for (int i = 0; i < 10; ++i)
                *flags[i] = list->item(i)->checkState() == Qt::Checked;
            s.ReturnType = uint8_t(ret->currentIndex());
            s.CreateIntensityMap = s.CreateClassificationMap = false;
        };
        read(b.LasDtm, LasCreateDtmCb->isChecked(), LasDtmClassificationClb, LasDtmReturnRg);
        read(b.LasDsm, LasCreateDsmCb->isChecked(), LasDsmClassificationClb, LasDsmReturnRg);
        b.LasDsm.CreateIntensityMap = LasDsmCreateIntensityMapCb->isChecked();
        b.LasDsm.CreateClassificationMap = LasDsmCreateClassificationMapCb->isChecked();
        // Both models together get their own names and a difference file. A single model, even a
        // surface model, is named in KmdDtmFilename, because that is the field from which
        // OutputName derives the product names.
        if (b.LasDtm.Create && b.LasDsm.Create) {
            b.KmdDtmFilename = b.FileNameBase + QStringLiteral("_DTM.kmdDem");
            b.KmdDsmFilename = b.FileNameBase + QStringLiteral("_DSM.kmdDem");
            b.FileNameDiff = b.FileNameBase + QStringLiteral("_Diff.kmdDem");
        } else {
            b.KmdDtmFilename = b.FileNameBase + (b.LasDsm.Create ? QStringLiteral("_DSM.kmdDem")
                                                                 : QStringLiteral("_DTM.kmdDem"));
        }
        return true;
    }
    case 3: {
        TDemCreateContourLinesRecord& r = p.CreateContourLines;
        const bool ns = CreateNotSmoothedContoursCb->isChecked(), tpi = CreateSmoothedContoursUsingTpiCb->isChecked(),
                   dep = UseDiffSymbolsForDepressionsCb->isChecked();
        const double scale = (CurrentKmd && CurrentKmd->Dem && CurrentKmd->Dem->Header.Scale > 0)
                                 ? double(CurrentKmd->Dem->Header.Scale)
                                 : 100.0;
        // Delivers the symbol number of a box and fails when nothing is selected, as 0 stands for
        // no symbol.
        const auto symbol = [this](int i, int32_t& out) {
            if (!CheckSymbolNumberComboBox(ContourSymbolCb[i]))
                return false;
            out = ContourSymbolCb[i]->currentIndex() >= 0 ? ContourSymbolCb[i]->currentData().toInt() : 0;
            return out != 0;
        };
        // One level of either kind: interval, symbol and depression symbol.
        const auto level = [&](int k, bool on, uint32_t& interval, int32_t& sym, int32_t& depr, double* exact) {
            if (!on) {
                // Zeros are the mark for a level that is off; SetupPage reads them the same way. A
                // level that is off cannot fail the page, whatever its boxes contain.
                interval = 0, sym = 0, depr = 0;
                return true;
            }
            QComboBox* boxes[6] = {ContourInterval1Cob,    ContourInterval2Cob,    ContourInterval3Cob,
                                   TpiContourInterval1Cob, TpiContourInterval2Cob, TpiContourInterval3Cob};
            double metres = 0;
            if (!NumberDw(boxes[k]->currentText(), metres) || metres <= 0)
                return false;
            const int plain = (k < 3 ? 0 : 6) + k % 3;
            if (!symbol(plain, sym) || (dep && !symbol(plain + 3, depr)))
                return false;
            if (!dep)
                depr = 0;
            // 2.5 m at a scale of 100 is stored as 250. 0.125 m gives 12.5 and is rounded to 12,
            // so the unrounded product is also handed out where wanted, and IntervalText can show
            // the interval as it was typed.
            interval = RoundedDw(metres * scale);
            if (exact)
                *exact = metres * scale;
            return true;
        };
        // A map without line symbols: said once, pointing at the template button,
        // not as a wrong number in each box.
        if ((ns || tpi) && ContourSymbolCb[0]->count() == 0) {
            ErrorMessage(s_SymbolNotFound, s_LineSymbols, 0);
            LoadSymbolsFromTemplateBtn->setFocus();
            return false;
        }
        // The work is done on a copy that replaces the record only at the very end, so a page
        // refused halfway leaves the earlier settings whole.
        TDemCreateContourLinesRecord n = r;
        n.CreateNotSmoothedContours = ns;
        n.UseDifferentSymbolsForDepressions = dep;
        // The levels are joined by &&, so checking stops at the first one that fails. Level 1 is
        // passed as on, since it has no tick box of its own.
        if (ns && !(level(0, true, n.EquidistanceLevel1, n.SymbolNumberLevel1, n.SymbolNumberLevel1Depr,
                          &n.EquidistanceOriginal) &&
                    level(1, ContourInterval2Cb->isChecked(), n.EquidistanceLevel2, n.SymbolNumberLevel2,
                          n.SymbolNumberLevel2Depr, nullptr) &&
                    level(2, ContourInterval3Cb->isChecked(), n.EquidistanceLevel3, n.SymbolNumberLevel3,
                          n.SymbolNumberLevel3Depr, nullptr)))
            return false;
        n.CreateSmoothedContoursUsingTpi = tpi;
        if (tpi) {
            double exact[3] = {};
            const bool on[3] = {TpiContourInterval1Cb->isChecked(), TpiContourInterval2Cb->isChecked(),
                                TpiContourInterval3Cb->isChecked()};
            if (!(level(3, on[0], n.EquidistanceTpiLevel1, n.SymbolNumberTpiLevel1, n.SymbolNumberTpiLevel1Depr,
                        &exact[0]) &&
                  level(4, on[1], n.EquidistanceTpiLevel2, n.SymbolNumberTpiLevel2, n.SymbolNumberTpiLevel2Depr,
                        &exact[1]) &&
                  level(5, on[2], n.EquidistanceTpiLevel3, n.SymbolNumberTpiLevel3, n.SymbolNumberTpiLevel3Depr,
                        &exact[2])))
                return false;
            // Keeps the unrounded interval of the first level in use, which is the one SetupPage
            // displays with it.
            for (int k = 0; k < 3; ++k)
                if (on[k]) {
                    n.EquidistanceTpiOriginal = exact[k];
                    break;
                }
            n.ConvertTpiContoursToBezier = ConvertTpiContoursToBezierCb->isChecked();
        }
        double minimal = 0, maximal = 0;
        if (!NumberDw(MinimalContourB->text(), minimal) || !NumberDw(MaximalContourB->text(), maximal))
            return false;
        // Negative limits become 0 through RoundedDw; 12.5 m is kept as 1250.
        n.MinimumContourValue = RoundedDw(minimal * 100);
        n.MaximumContourValue = RoundedDw(maximal * 100);
        n.IsMaxContourLength = false;
        r = n;
        return true;
    }
    case 4: {
        TDemCreateHypsometricMapRecord& r = p.CreateHypsometricMap;
        bool ok = false;
        // The interval must be a whole number even if another ramp is chosen, because it is stored
        // with the settings in each case.
        const int interval = GrayScaleIntervalE->text().trimmed().toInt(&ok);
        if (!ok) {
            ErrorMessage(s_NoNumber, s_GrayscaleInterval, 1313);
            return false;
        }
        QString name;
        // Asked before anything is written, so a cancelled file dialog leaves the record as it
        // was.
        if (!OutputName(name, s_HypsometricMap, QStringLiteral(".tif"), tiffFilter))
            return false;
        // checkedId() gives -1 when no button is checked, which the maximum turns into the first
        // ramp.
        r.ColorRampType = std::max(0, HypsometricColorRampRg->checkedId());
        r.GrayScaleInterval = interval;
        r.UseWhiteColor = HypsometricMapUseWhiteColorCb->isChecked();
        r.LoadAsBackgroundMap = LoadHypsometricMapAsBackgroundMapCb->isChecked();
        r.Filename = name;
        return true;
    }
    case 5: {
        TDemCreateHillShadingRecord& r = p.CreateHillshading;
        if (!CheckRealEdit(AzimuthB, s_AzimuthLight, s_Degrees, -360, 360, 0) ||
            !CheckRealEdit(DeclinationB, s_Declination, s_Degrees, 0, 90, 0))
            return false;
        // The resolution edit is tested only when it is the chosen source; with the cell size
        // chosen its text does not matter.
        if (InterpolationRb->isChecked() &&
            !CheckFloatEdit(ResolutionE, s_Resolution, QStringLiteral("m"), 0.01, 100000.0, 2, false))
            return false;
        bool ok = false;
        const int exaggeration = ExaggerationCb->currentText().trimmed().toInt(&ok);
        // The number must also be one of the listed entries, so 12 is refused although it is a
        // valid whole number.
        if (!ok || ExaggerationCb->findText(ExaggerationCb->currentText().trimmed()) < 0) {
            ErrorMessage(s_NoNumber, s_Exaggeration, 1314);
            return false;
        }
        double azimuth = 0, declination = 0, resolution = 0;
        // The results are not tested, since both edits have passed their range checks above.
        NumberDw(AzimuthB->text(), azimuth);
        NumberDw(DeclinationB->text(), declination);
        r.IsShadingMethode1 = Hillshading1Rb->isChecked();
        r.IsResolutionCellSize = DemCellSizeRb->isChecked();
        // Taken from the model again and not from the edit, which shows the size rounded to two
        // decimals and may have been changed.
        if (r.IsResolutionCellSize)
            r.Resolution = DtmCellSize();
        else if (NumberDw(ResolutionE->text(), resolution))
            r.Resolution = resolution;
        r.InterpolationMode = InterpolationModeCb->currentIndex();
        r.IsDirectionAzimuth = HillShadingAzimuthRb->isChecked();
        r.Azimuth = int32_t(std::nearbyint(azimuth));
        r.Declination = int32_t(std::nearbyint(declination));
        r.Exaggeration = exaggeration;
        r.LoadAsBackgroundMap = LoadHillShadingMapAsBackgroundMapCb->isChecked();
        // The preview needs the settings in the record but writes no file, so it leaves before a
        // name is asked for.
        if (preview)
            return true;
        QString name;
        // At the model's own cell size the output is a TIFF, at a chosen resolution a JPEG;
        // extension and dialog filter must change together.
        const bool tif = r.IsResolutionCellSize;
        if (!OutputName(name, s_HillShading, tif ? QStringLiteral(".tif") : QStringLiteral(".jpg"),
                        tif ? tiffFilter : s_JpgFiles + QStringLiteral(" (*.jpg)")))
            return false;
        r.Filename = name;
        return true;
    }
    case 6: {
        TDemCreateSlopeGradientRecord& r = p.CreateSlopeGradient;
        // Both angles are tested, not just the one in use, because both are stored.
        if (!CheckIntEdit(ContinuousB, s_SlopeContinuous, s_Degrees, 0, 90, false) ||
            !CheckIntEdit(BlackWhiteB, s_SlopeBlackWhite, s_Degrees, 0, 90, false))
            return false;
        bool ok1 = false, ok2 = false;
        const int area = CliffMinAreaE->text().trimmed().toInt(&ok1);
        const int length = CliffMinLengthE->text().trimmed().toInt(&ok2);
        if (!ok1 || !ok2) {
            ErrorMessage(s_NoNumber, QString(), 1315);
            return false;
        }
        QString name;
        // The last step that can fail comes before the first write to the record.
        if (!OutputName(name, s_SlopeGradient, QStringLiteral(".tif"), tiffFilter))
            return false;
        r.IsContinuousMethode = SlopeContinuousRb->isChecked();
        r.ContinuousDeg = ContinuousB->text().trimmed().toInt();
        r.BlackAndWhiteDeg = BlackWhiteB->text().trimmed().toInt();
        r.LoadAsBackgroundMap = LoadSlopeGradientMapAsBackgroundMapCb->isChecked();
        r.ExtractCliffFeatures = ExtractCliffFeaturesCb->isChecked();
        r.CliffMinArea = area;
        r.CliffMinLength = length;
        r.Filename = name;
        return true;
    }
    case 7: {
        TDemClassifyVegetationHeightRecord& r = p.ClassifyVegetationHeight;
        QString name;
        // An import builds the name from the common base, so it carries no _DTM or _DSM suffix.
        // Otherwise the name comes from OutputName, and with it the question to the user in a
        // product run.
        if (!b.FileNameBase.isEmpty() && isImportCommand) {
            name = b.FileNameBase + QLatin1Char('_') + s_ClassifyVegetationHeight + QStringLiteral(".tif");
        } else if (!OutputName(name, s_ClassifyVegetationHeight, QStringLiteral(".tif"), tiffFilter)) {
            return false;
        }
        // The classes do not appear here because the page edits them in the record directly.
        r.Filename = name;
        r.LoadAsBackgroundMap = LoadVegetationHeightMapAsBackgroundMapCb->isChecked();
        r.IsGrayScale = VegetationClassifyHeightGrayscaleB->isChecked();
        r.GrayScaleClassificationType = VegetationGrayscaleRampB->currentIndex();
        // In a product run the document's loaded model takes the place of the difference file that
        // an import would have made.
        if (!isImportCommand && r.Dem)
            b.FileNameDiff = r.Dem->Filename;
        return true;
    }
    case 8: {
        TDemExtractFeaturesRecord& r = p.ExtractFeatures;
        r.ExtractLandformFeatures = ExtractLandformFeaturesCb->isChecked();
        // Symbols and limits are tested and stored only for the options that are ticked; values of
        // an unticked one stay as they were.
        if (r.ExtractLandformFeatures) {
            if (!CheckSymbolNumberComboBox(KnollSymbolCb) || !CheckSymbolNumberComboBox(SmallDeprSymbolCb))
                return false;
            double rising = 0, depth = 0;
            // Both limits are parsed before the first is stored. They are kept in hundredths: 1.5
            // m becomes 150.
            if (!NumberDw(SmallRisingMinHeightB->text(), rising) || !NumberDw(SmallDepressionMinDepthB->text(), depth))
                return false;
            r.SmallRisingSymbolNumber = KnollSymbolCb->currentData().toInt();
            r.SmallDepressionSymbolNumber = SmallDeprSymbolCb->currentData().toInt();
            r.SmallRisingMinHeight100 = int32_t(RoundedDw(rising * 100));
            r.SmallDepressionMinDepth100 = int32_t(RoundedDw(depth * 100));
        }
        // The enabled state is part of the answer, since the box may be ticked from before while
        // the models it needs are missing.
        r.ExtractVegetationFeatures = ExtractVegetationFeaturesCb->isEnabled() && ExtractVegetationFeaturesCb->isChecked();
        if (r.ExtractVegetationFeatures) {
            double tree = 0;
            if (!CheckSymbolNumberComboBox(TreeSymbolCb) || !NumberDw(TreeMinHeightB->text(), tree))
                return false;
            r.TreeSymbolNumber = TreeSymbolCb->currentData().toInt();
            r.TreeMinHeight100 = int32_t(RoundedDw(tree * 100));
        }
        return true;
    }
    default:
        return true;
    }
}

void TDemWizardDlg::HillShadingPreviewBtnClick()
{
    try {
        // Override cursors are stacked in Qt, so this one must be taken off exactly once on each
        // way out, including the exception path; otherwise the wait cursor would stay on the whole
        // program.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Stores the page's settings as Next would, so the preview shows what is typed now. A page
        // that does not pass gives no preview.
        if (CheckPage(5, true)) {
            QImage bitmap;
            if (DemImportPar->CreateHillshading.CalculateHillshading(bitmap))
                DemImagePreviewDlg().Command(bitmap);
        }
        QApplication::restoreOverrideCursor();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        InternalErrorMessage(QStringLiteral("DemWizardDlg.HillShadingPreviewBtnClick"), ExceptionText(e));
    }
}

// ------------------------------------------------------------------ installation

void InstallDemWizardDlg()
{
    FeatureMenus::Routines()[QStringLiteral("TDemWizardDlg.Command")] = [](const QVariantList& args) {
        // value() returns an empty variant for a missing argument, so a call without arguments
        // becomes an empty file list and panel 0, the import.
        TDemWizardDlg::Command(args.value(0).toStringList(), args.value(1).toInt());
    };
    // The production code calls the dialog only through these callbacks, which keeps it free of
    // any knowledge of the window.
    TDemWizardListener& l = DemWizardListener();
    // Looks up the instance without creating it. It may be null, which is why the callbacks that
    // use it test it first.
    const auto wizard = []() -> TDemWizardDlg* { return WizardInstanceDw().get(); };
    // Cancel stays on while the products are made: it stops the step that
    // runs (the contour lines at once, with nothing of them kept).
    l.DisableButtons = [wizard] {
        if (TDemWizardDlg* w = wizard()) {
            for (QPushButton* b : {w->BackBtn, w->NextBtn, w->HelpBtn})
                b->setEnabled(false);
            w->CancelBtn->setEnabled(true);
            // From here on reject() asks for an abort instead of closing the window.
            w->Running = true;
        }
        // Cleared at the start, so that an abort left over from earlier work does not stop this
        // run at once.
        UserAbort = false;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    };
    l.Finish = [wizard] {
        // Takes off the cursor set by DisableButtons, so the two callbacks must come in pairs.
        QApplication::restoreOverrideCursor();
        UserAbort = false;
        if (TDemWizardDlg* w = wizard()) {
            // Gives reject() its normal effect back; as long as this is true the dialog cannot be
            // cancelled.
            w->Running = false;
            w->CancelBtn->setEnabled(false);
            w->BackBtn->setEnabled(true);
            w->NextBtn->setEnabled(true);
            w->NextBtn->setText(s_Close);
            w->HelpBtn->setEnabled(true);
        }
    };
    l.BringToFront = [wizard] {
        if (TDemWizardDlg* w = wizard(); w && w->isVisible())
            w->raise();
    };
    l.Progress = [wizard](int32_t bar, int32_t percent) {
        TDemWizardDlg* w = wizard();
        // Bar numbers outside the summary are ignored, as is progress reported while no wizard
        // exists.
        if (!w || bar < 0 || bar >= dwbCount)
            return;
        // The bars run from 0 to 100, so the percentage is set as it comes. The event processing
        // below is what lets the bar repaint and Cancel be heard while the production occupies the
        // main thread.
        w->SummaryPb[bar]->setValue(percent);
        // While the products are made only Cancel takes input: a click on it
        // or Escape reaches the wizard between two steps of the bar.
        QCoreApplication::processEvents(w->Running ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    };
    l.ShowEntireMap = [] { View::ShowEntireMap(); };
    l.RedrawScreen = [] { View::RedrawScreen(); };
}

void UninstallDemWizardDlg()
{
    // The entries go before the dialog does: first the menu routine that could open it, then the
    // callbacks, which are replaced by an empty set, and last the window itself.
    FeatureMenus::Routines().erase(QStringLiteral("TDemWizardDlg.Command"));
    DemWizardListener() = TDemWizardListener();
    DeleteDemWizardDlg();
}
