// NewMapWizardDlg.cpp — the new-map wizard's four pages.
#include "exchange/ui/NewMapWizardDlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "coords/CooSys.h"
#include "coords/MagneticDeclination.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "coords/ui/CooSystemDlg.h"
#include "coords/ui/WebMapView.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/NewFile.h"
#include "document/ui/NewFileDlg.h"
#include "exchange/GeodataProcessingData.h"
#include "exchange/GeodataSweden.h"
#include "exchange/GeodataSwitzerland.h"
#include "forms/DpiSys.h"
#include "forms/FileSys.h"
#include "forms/FormButtons.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformAbort.h"
#include "platform/PlatformFolders.h"
#include "settings/Settings.h"
#include "shell/Commands.h"
#include "shell/Config.h"
#include "shell/FeatureMenus.h"
#include "symbols/SymbolSetTranslation.h"
#include "symbols/Symbols.h"
#include "symbols/ui/SymbolSetTranslationUi.h"
#include "window/Work.h"

using namespace GeodataProcessingData;

namespace {

// Leads the user through four panels that create a map, place it and fill it with geodata.
// NextBtnClick drives them: NextPage0 to NextPage2 check the current panel and advance
// CurrentPanel, LoadData fills the panel reached, and ShowCurrentPanel derives what is visible and
// enabled. MapType, fixed on the first panel, steers the template, table, grid and import options
// later on. The second panel creates and saves the map that CurrentKmd then points to, the third
// georeferences it, and the fourth goes straight on to Process. One dialog object serves all runs,
// so FormShow resets this state.
constexpr int WorldwideIndex = 0, FinlandIndex = 1, GreatBritainIndex = 2, SpainIndex = 3, SwedenIndex = 4,
              SwitzerlandIndex = 5;

// Builds the text shown where an option is off for lack of a host. SettingHint("GeodataServer")
// starts with "Needs the setting Geodata\GeodataServer (registry.ini)", so the argument has to be
// the key just as the user must write it.
QString SettingHint(const char* name)
{
    return QStringLiteral("Needs the setting Geodata\\") + QString::fromLatin1(name) +
           QStringLiteral(" (registry.ini): the host of this data.");
}

// Compares the end of the name, not a parsed extension, and ignores case: "A.LAZ" matches the tail
// "laz". Callers pass the tails without a dot.
bool EndsWithIgnoringCase(const QString& name, std::initializer_list<const char*> tails)
{
    for (const char* t : tails)
        if (name.endsWith(QLatin1String(t), Qt::CaseInsensitive))
            return true;
    return false;
}

}  // namespace

// Builds all four pages at once; later steps only show, hide and fill them. Captions are mostly
// left empty here, because FormLoader1LoadStrings sets those that depend on the language. Widgets
// are created in the order in which they are to appear, since the layouts append.
TNewMapWizardDlg::TNewMapWizardDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("NewMapWizardDlg"));
    HelpContext = 1104;
    UpdateStartupProgress();
    auto* top = new QVBoxLayout(this);
    // Each page carries its number as "Tag", which ShowCurrentPanel compares with CurrentPanel.
    // Each also has its own copy of the four titles with its own one in bold, so changing the page
    // needs no update of the titles.
    for (int p = 0; p < 4; ++p) {
        Panels[p] = new QWidget(this);
        Panels[p]->setProperty("Tag", p);
        auto* titles = new QHBoxLayout;
        for (int t = 0; t < 4; ++t) {
            PageTitles[p][t] = new QLabel(Panels[p]);
            QFont f = PageTitles[p][t]->font();
            f.setBold(t == p);
            PageTitles[p][t]->setFont(f);
            titles->addWidget(PageTitles[p][t]);
        }
        auto* v = new QVBoxLayout(Panels[p]);
        v->addLayout(titles);
        top->addWidget(Panels[p], 1);
    }

    // Page 0
    {
        auto* row = new QHBoxLayout;
        CountryLb = new QListWidget(Panels[0]);
        CountryLb->setMaximumWidth(200);
        // The order has to match the index constants at the top: the row number is compared with
        // the "Tag" of the country boxes. Row 4, Sweden, shows the box whose tag is SwedenIndex,
        // 4.
        for (const char* c : {"Worldwide", "Finland", "Great Britain", "Spain", "Sweden", "Switzerland"})
            CountryLb->addItem(QString::fromLatin1(c));
        // The handler reaches into group boxes that are created further down, so no row may be
        // selected before the constructor is through. FormShow makes the first selection.
        connect(CountryLb, &QListWidget::currentRowChanged, this, [this] { CountryLbClick(); });
        row->addWidget(CountryLb);
        auto* boxes = new QGridLayout;
        // Puts the country boxes all into the same grid cell; CountryLbClick leaves one of them
        // visible. The tag is both the list row and the index into DataSourceL. The returned
        // layout is where the lines after each call append their widgets.
        const auto box = [&](QGroupBox*& gb, int tag, const char* title) {
            gb = new QGroupBox(QString::fromLatin1(title), Panels[0]);
            gb->setProperty("Tag", tag);
            auto* l = new QVBoxLayout(gb);
            DataSourceL[tag] = new QLabel(gb);
            l->addWidget(DataSourceL[tag]);
            boxes->addWidget(gb, 0, 0);
            return l;
        };
        // Connects clicked, not toggled, so only the user's clicks reach UpdateEnableClick and a
        // setChecked in code does not call it again. Tag 0 matches none of its special map types
        // and just refreshes the enabled states.
        const auto check = [this](QGroupBox* gb, QVBoxLayout* l, QCheckBox*& cb, bool checked) {
            cb = new QCheckBox(gb);
            cb->setChecked(checked);
            l->addWidget(cb);
            connect(cb, &QCheckBox::clicked, this, [this] { UpdateEnableClick(0); });
        };
        QVBoxLayout* l = box(OpenStreetMapGb, WorldwideIndex, "Worldwide");
        // The second argument is the map type that ends up in MapType. Process sorts these numbers
        // by country, for example 20 to 22 for Switzerland and 30 to 32 for Finland, so a new type
        // has to fit the tests there and in ShowCurrentPanel.
        AddMapType(OpenStreetMapGb, 10, false)->setText(QStringLiteral("Open Street Map"));
        AddMapType(OpenStreetMapGb, 11, true)->setText(QStringLiteral("ISOM 2017"));
        AddMapType(OpenStreetMapGb, 12, false)->setText(QStringLiteral("ISSprOM 2019"));
        check(OpenStreetMapGb, l, ImportOsmDataCb, true);
        check(OpenStreetMapGb, l, CreateContoursFromGoogleMapsApiCb, false);
        l->addStretch();

        l = box(FinlandGb, FinlandIndex, "Finland");
        AddMapType(FinlandGb, 30, true)->setText(QStringLiteral("ISOM 2017"));
        AddMapType(FinlandGb, 31, false)->setText(QStringLiteral("ISSprOM 2019"));
        AddMapType(FinlandGb, 32, false)->setText(QStringLiteral("Maastokartta"));
        check(FinlandGb, l, FI_CreateContoursFromLidarCb, true);
        check(FinlandGb, l, FI_CreateVegetationBaseMapCb, true);
        check(FinlandGb, l, FI_CreateVegetationHeightMapCb, true);
        check(FinlandGb, l, FI_KeepDownloadedGeodataCb, false);
        l->addStretch();

        l = box(GreatBritainGb, GreatBritainIndex, "Great Britain");
        DataSourceL[GreatBritainIndex]->setText(QStringLiteral("Data source: Ordnance Survey"));
        AddMapType(GreatBritainGb, 40, true)->setText(QStringLiteral("ISOM 2017"));
        AddMapType(GreatBritainGb, 41, false)->setText(QStringLiteral("ISSprOM 2019"));
        check(GreatBritainGb, l, GB_ImportOsOpenMapLocalDataCb, true);
        check(GreatBritainGb, l, GB_CreateContoursFromDtmCb, false);
        check(GreatBritainGb, l, GB_KeepDownloadedGeodataCb, false);
        l->addStretch();

        l = box(SpainGb, SpainIndex, "Spain");
        DataSourceL[SpainIndex]->setText(QStringLiteral("Data source: map features from national LiDAR"));
        AddMapType(SpainGb, 60, true)->setText(QStringLiteral("ISOM 2017"));
        AddMapType(SpainGb, 61, false)->setText(QStringLiteral("ISSprOM 2019"));
        SpainHintL = new QLabel(SpainGb);
        SpainHintL->setWordWrap(true);
        l->addWidget(SpainHintL);
        l->addStretch();

        l = box(SwedenGb, SwedenIndex, "Sweden");
        AddMapType(SwedenGb, 50, true)->setText(QStringLiteral("ISOM 2017"));
        AddMapType(SwedenGb, 51, false)->setText(QStringLiteral("ISSprOM 2019"));
        // Builds one file list with its two buttons. The tag, 0 for laser data and 1 for
        // topographic data, is captured by the click handlers and tells them which list box and
        // which list of full paths to work on.
        const auto fileList = [&](QLabel*& label, QListWidget*& lb, QPushButton*& add, QPushButton*& remove, int tag) {
            label = new QLabel(SwedenGb);
            lb = new QListWidget(SwedenGb);
            lb->setSelectionMode(QAbstractItemView::ExtendedSelection);
            add = new QPushButton(SwedenGb);
            remove = new QPushButton(SwedenGb);
            add->setProperty("Tag", tag);
            remove->setProperty("Tag", tag);
            connect(add, &QPushButton::clicked, this, [this, tag] { AddBtnClick(tag); });
            connect(remove, &QPushButton::clicked, this, [this, tag] { SE_FilesRemoveBtnClick(tag); });
            auto* buttons = new QHBoxLayout;
            buttons->addWidget(add);
            buttons->addWidget(remove);
            buttons->addStretch();
            l->addWidget(label);
            l->addWidget(lb);
            l->addLayout(buttons);
        };
        fileList(SE_LidarL, SE_LidarLb, SE_LidarFilesAddBtn, SE_LidarFilesRemoveBtn, 0);
        fileList(SE_TopodataL, SE_TopodataLb, SE_TopoDataFilesAddBtn, SE_TopoDataFilesRemoveBtn, 1);

        l = box(SwitzerlandGb, SwitzerlandIndex, "Switzerland");
        AddMapType(SwitzerlandGb, 20, true)->setText(QStringLiteral("ISOM 2017"));
        AddMapType(SwitzerlandGb, 21, false)->setText(QStringLiteral("ISSprOM 2019"));
        AddMapType(SwitzerlandGb, 22, false)->setText(QStringLiteral("AV Basisplan"));
        check(SwitzerlandGb, l, CH_ImportSwissTLM3DAmtlicheVermessungCb, true);
        CH_SelectGb = new QGroupBox(SwitzerlandGb);
        auto* sel = new QGridLayout(CH_SelectGb);
        const auto level = [&](QRadioButton*& rb, QComboBox*& cb, int row) {
            rb = new QRadioButton(CH_SelectGb);
            cb = new QComboBox(CH_SelectGb);
            sel->addWidget(rb, row, 0);
            sel->addWidget(cb, row, 1);
            connect(rb, &QRadioButton::clicked, this, [this] { ShowCurrentPanel(); });
            connect(cb, &QComboBox::currentIndexChanged, this, [this] { CrtFilenameCbChange(); });
        };
        level(CH_KantonRb, CH_KantonCb, 0);
        level(CH_BezirkRb, CH_BezirkCb, 1);
        level(CH_GemeindeRb, CH_GemeindeCb, 2);
        CH_KantonRb->setText(QStringLiteral("Kanton"));
        CH_BezirkRb->setText(QStringLiteral("Bezirk"));
        CH_GemeindeRb->setText(QStringLiteral("Gemeinde"));
        CH_GemeindeRb->setChecked(true);
        l->addWidget(CH_SelectGb);
        check(SwitzerlandGb, l, CH_ImportSwissALTI3DCb, false);
        check(SwitzerlandGb, l, CH_ImportSwissSURFACE3DRb, true);
        check(SwitzerlandGb, l, CH_LoadSWISSIMAGECb, true);
        check(SwitzerlandGb, l, CH_CreateVegetationHeightMapCb, true);
        check(SwitzerlandGb, l, CH_CreateVegetationBaseMapCb, true);
        check(SwitzerlandGb, l, CH_CreateHillShadingCb, false);
        check(SwitzerlandGb, l, CH_KeepDownloadedGeodataCb, false);
        l->addStretch();
        row->addLayout(boxes, 1);
        static_cast<QVBoxLayout*>(Panels[0]->layout())->addLayout(row, 1);
    }
    // Page 1
    {
        auto* g = new QGridLayout;
        int r = 0;
        ChooseYourSymbolSetL = new QLabel(Panels[1]);
        g->addWidget(ChooseYourSymbolSetL, r++, 0, 1, 3);
        DefaultSymbolFolderL = new QLabel(Panels[1]);
        DefaultSymbolFolderE = new QLabel(Panels[1]);
        g->addWidget(DefaultSymbolFolderL, r, 0);
        g->addWidget(DefaultSymbolFolderE, r++, 1, 1, 2);
        LoadSymbolSetFromL = new QLabel(Panels[1]);
        LoadSymbolSetFromLB = new QListWidget(Panels[1]);
        connect(LoadSymbolSetFromLB, &QListWidget::itemClicked, this, [this] { LoadSymbolSetFromLBClick(); });
        g->addWidget(LoadSymbolSetFromL, r, 0, Qt::AlignTop);
        g->addWidget(LoadSymbolSetFromLB, r++, 1, 1, 2);
        MapNotesL = new QLabel(Panels[1]);
        MapNotesMemo = new QPlainTextEdit(Panels[1]);
        MapNotesMemo->setReadOnly(true);
        MapNotesMemo->setEnabled(false);
        MapNotesMemo->setMaximumHeight(80);
        g->addWidget(MapNotesL, r, 0, Qt::AlignTop);
        g->addWidget(MapNotesMemo, r++, 1, 1, 2);
        FileNameL = new QLabel(Panels[1]);
        FileNameE = new QLineEdit(Panels[1]);
        BrowseBtn = new QPushButton(Panels[1]);
        connect(BrowseBtn, &QPushButton::clicked, this, [this] { BrowseBtnClick(); });
        g->addWidget(FileNameL, r, 0);
        g->addWidget(FileNameE, r, 1);
        g->addWidget(BrowseBtn, r++, 2);
        MapScaleL = new QLabel(Panels[1]);
        MapScaleE = new QLineEdit(QStringLiteral("1000"), Panels[1]);
        // Up to nine digits keep the number at 999999999 at most. The validator does not stop the
        // user from leaving the field empty or at 0, which is why NextPage1 tests the value again.
        MapScaleE->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,9}")), MapScaleE));
        g->addWidget(MapScaleL, r, 0);
        g->addWidget(MapScaleE, r++, 1);
        LanguageL = new QLabel(Panels[1]);
        LanguageCb = new QComboBox(Panels[1]);
        g->addWidget(LanguageL, r, 0);
        g->addWidget(LanguageCb, r++, 1);
        UseCrtFileCb = new QCheckBox(Panels[1]);
        UseCrtFileCb->setChecked(true);
        CrtFilenameCb = new QComboBox(Panels[1]);
        connect(CrtFilenameCb, &QComboBox::currentIndexChanged, this, [this] { CrtFilenameCbChange(); });
        ChooseCrtFileBtn = new QPushButton(QStringLiteral("..."), Panels[1]);
        connect(ChooseCrtFileBtn, &QPushButton::clicked, this, [this] { ChooseCrtFileBtnClick(); });
        g->addWidget(UseCrtFileCb, r, 0);
        g->addWidget(CrtFilenameCb, r, 1);
        g->addWidget(ChooseCrtFileBtn, r++, 2);
        static_cast<QVBoxLayout*>(Panels[1]->layout())->addLayout(g, 1);
    }
    // Page 2
    {
        auto* v = static_cast<QVBoxLayout*>(Panels[2]->layout());
        ChooseTheLocationOfTheMapL = new QLabel(Panels[2]);
        v->addWidget(ChooseTheLocationOfTheMapL);
        Panel4 = new QWidget(Panels[2]);
        Panel4->setMinimumSize(400, 300);
        v->addWidget(Panel4, 1);
        eb = new TWebMapView(Panel4);
        // The map's place is read from the page's address: each reported change runs through
        // ebSourceChanged, which updates Position and the extent fields.
        eb->UrlChanged = [this](const QString& url) { ebSourceChanged(url); };
        auto* cs = new QHBoxLayout;
        CoordinateSystemL = new QLabel(Panels[2]);
        ChangeCooSysBtn = new QPushButton(Panels[2]);
        connect(ChangeCooSysBtn, &QPushButton::clicked, this, [this] { ChangeCooSysBtnClick(); });
        RotateMapToMagneticNorthAngleCb = new QCheckBox(Panels[2]);
        connect(RotateMapToMagneticNorthAngleCb, &QCheckBox::clicked, this, [this] { ShowCurrentPanel(); });
        RotateMapToMagneticNorthAngleE = new QLineEdit(QStringLiteral("0.0"), Panels[2]);
        RotateMapToMagneticNorthAngleE->setMaximumWidth(70);
        RotateMapToMagneticNorthAngleL = new QLabel(QStringLiteral("°"), Panels[2]);
        cs->addWidget(CoordinateSystemL, 1);
        cs->addWidget(ChangeCooSysBtn);
        cs->addWidget(RotateMapToMagneticNorthAngleCb);
        cs->addWidget(RotateMapToMagneticNorthAngleE);
        cs->addWidget(RotateMapToMagneticNorthAngleL);
        v->addLayout(cs);
        ImportExtentGb = new QGroupBox(Panels[2]);
        auto* ex = new QHBoxLayout(ImportExtentGb);
        // Pointers to the members let one loop create the four fields. Their order, minimum and
        // maximum easting, then minimum and maximum northing, has to match the caption array in
        // FormLoader1LoadStrings. The pattern below allows a minus sign and up to ten digits.
        QLineEdit** edits[4] = {&ExtentMinimumEastingE, &ExtentMaximumEastingE, &ExtentMinimumNorthingE,
                                &ExtentMaximumNorthingE};
        for (int i = 0; i < 4; ++i) {
            ExtentLabels[i] = new QLabel(ImportExtentGb);
            *edits[i] = new QLineEdit(QStringLiteral("0"), ImportExtentGb);
            (*edits[i])->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,10}")), *edits[i]));
            ex->addWidget(ExtentLabels[i]);
            ex->addWidget(*edits[i]);
        }
        v->addWidget(ImportExtentGb);
    }
    // Page 3
    {
        auto* v = static_cast<QVBoxLayout*>(Panels[3]->layout());
        StatusL = new QLabel(Panels[3]);
        StatusE = new QLabel(Panels[3]);
        StatusE->setWordWrap(true);
        v->addWidget(StatusL);
        v->addWidget(StatusE);
        v->addStretch();
    }
    HelpBtn = new QPushButton(this);
    NextBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    connect(NextBtn, &QPushButton::clicked, this, [this] { NextBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    NextBtn->setDefault(true);
    top->addLayout(FormButtons::Row(HelpBtn, {NextBtn, CancelBtn}));
    // Set up after all the pages, because the callback writes captions to widgets on each of them
    // and needs them to exist.
    FormLoader1.OnLoadStrings = [this](TFormLoader*) { FormLoader1LoadStrings(); };
    SetFormLoader(&FormLoader1);
}

// Returns null for an unknown type. find is used since the method is const and operator[] on the
// map would insert an empty entry.
QRadioButton* TNewMapWizardDlg::MapTypeButton(int mapType) const
{
    const auto it = MapTypeRb.find(mapType);
    return it == MapTypeRb.end() ? nullptr : it->second;
}

// Radio buttons with the same parent exclude one another, so each country box keeps its own
// checked button even while hidden. That is why a reader of MapTypeRb also has to look at the
// parent, as NextPage0 does.
QRadioButton* TNewMapWizardDlg::AddMapType(QGroupBox* box, int mapType, bool isDefault)
{
    auto* rb = new QRadioButton(box);
    rb->setProperty("Tag", mapType);
    rb->setChecked(isDefault);
    MapTypeRb[mapType] = rb;
    static_cast<QVBoxLayout*>(box->layout())->addWidget(rb);
    connect(rb, &QRadioButton::clicked, this, [this, mapType] { UpdateEnableClick(mapType); });
    return rb;
}

void TNewMapWizardDlg::Report(const QString& handler, const QString& detail)
{
    FormInternalErrorMessage(this, handler, detail);
}

// The file lists are emptied before and after the run, so no paths of one run reach the next or
// stay in memory. The inner block ends the painting helper as soon as ShowModal returns, before
// the browser is closed.
void TNewMapWizardDlg::Command()
{
    try {
        SE_LidarFullFilenameSl.clear();
        SE_TopodataFullFilenameSl.clear();
        {
            // The new map opens behind the wizard: painted while it waits.
            Work::TPaintWhileDialogWaits paint;
            ShowModal();
        }
        // The wizard lives to the program's end; its page and browser go now.
        eb->CloseBrowser();
        SE_LidarFullFilenameSl.clear();
        SE_TopodataFullFilenameSl.clear();
    } catch (const std::exception& e) {
        Report(QStringLiteral("Command"), QLatin1Char('\n') + ExceptionText(e));
    }
}

// Process works inside the click handler, so the event loop does not get to paint in between.
// repaint draws the new text at once instead of waiting for it.
void TNewMapWizardDlg::SetStatus(const QString& sFunction, const QString& sStatus)
{
    StatusL->setText(sFunction);
    StatusE->setText(sStatus);
    repaint();
}

void TNewMapWizardDlg::FormShow()
{
    try {
        CountryLb->setCurrentRow(0);
        // setCurrentRow signals only when the row changes. On a later run that starts with row 0
        // still selected, this direct call is what refreshes the boxes.
        CountryLbClick();
        SE_LidarLb->clear();
        SE_TopodataLb->clear();
        SE_LidarFullFilenameSl.clear();
        SE_TopodataFullFilenameSl.clear();
        SymbolSetTranslationList.Clear();
        CurrentPanel = 0;
        MapType = 0;
        Position = {};
        LastUrl.clear();
        LoadData();
        // The size is set on the first showing only, so one the user gives the window later is
        // kept for the next run.
        if (FirstShow)
            resize(866, 690);
        FirstShow = false;
        // CountryLbClick above ran while CurrentPanel still had its value from the last run. Only
        // this call, after the reset, shows page 0.
        ShowCurrentPanel();
        UserChangedCoordinateSystem = false;
        // Undoes what the last run left on the button: Process disabled it and NextPage1 changed
        // its caption to s_Create.
        NextBtn->setEnabled(true);
        NextBtn->setText(s_NextBtn);
    } catch (const std::exception& e) {
        Report(QStringLiteral("FormShow"), QLatin1Char('\n') + ExceptionText(e));
    }
}

// Sets the captions and also refills the combo with the cross-reference tables. The titles are
// numbered from 1, so panel 2 reads "3. " followed by s_GeoReference, and all four copies of the
// title row are written.
void TNewMapWizardDlg::FormLoader1LoadStrings()
{
    setWindowTitle(s_NewMapWizard);
    const QString titles[4] = {s_DataSourceAndMapType, s_SymbolSet, s_GeoReference, s_ProcessData};
    for (auto& row : PageTitles)
        for (int t = 0; t < 4; ++t)
            row[t]->setText(QString::number(t + 1) + QStringLiteral(". ") + titles[t]);
    CountryLb->item(0)->setText(s_WorldWide);
    OpenStreetMapGb->setTitle(s_WorldWide);
    for (int i : {WorldwideIndex, FinlandIndex, SwitzerlandIndex})
        DataSourceL[i]->setText(s_DataSource + QLatin1Char(':'));
    DataSourceL[SwedenIndex]->setText(s_DataSource);
    ChooseYourSymbolSetL->setText(s_ChooseYourSymbolSet);
    DefaultSymbolFolderL->setText(s_DefaultSymbolFolder + QLatin1Char(':'));
    LoadSymbolSetFromL->setText(s_LoadSymbolSetFrom + QLatin1Char(':'));
    MapNotesL->setText(s_MapNotes + QLatin1Char(':'));
    MapScaleL->setText(s_MapScale + QLatin1Char(':'));
    FileNameL->setText(s_FileName + QLatin1Char(':'));
    LanguageL->setText(s_Language + QLatin1Char(':'));
    SE_LidarL->setText(s_LasFiles + QLatin1Char(':'));
    SE_TopodataL->setText(s_GpkgFiles + QLatin1Char(':'));
    BrowseBtn->setText(s_Browse + QStringLiteral("..."));
    ChooseTheLocationOfTheMapL->setText(s_ChooseTheLocationOfTheMap);
    CoordinateSystemL->setText(s_CoordinateSystem + QLatin1Char(':'));
    ChangeCooSysBtn->setText(s_Change);
    RotateMapToMagneticNorthAngleCb->setText(s_RotateMapToMagneticNorthAngle);
    ImportExtentGb->setTitle(s_ImportExtent);
    const QString extent[4] = {s_MinimumEasting, s_MaximumEasting, s_MinimumNorthing, s_MaximumNorthing};
    for (int i = 0; i < 4; ++i)
        ExtentLabels[i]->setText(extent[i] + QLatin1Char(':'));
    for (QLineEdit* e : {ExtentMinimumEastingE, ExtentMaximumEastingE, ExtentMinimumNorthingE, ExtentMaximumNorthingE})
        e->setText(QStringLiteral("0"));
    CH_SelectGb->setTitle(s_Select);
    CH_ImportSwissALTI3DCb->setText(MergeMessageParts(s_ImportGeodata, QStringLiteral("swissALTI3D")));
    CH_ImportSwissSURFACE3DRb->setText(MergeMessageParts(s_ImportGeodata, QStringLiteral("swissSURFACE3D")));
    CH_LoadSWISSIMAGECb->setText(MergeMessageParts(s_LoadDataAsBackgroundMap, QStringLiteral("SWISSIMAGE")));
    for (QCheckBox* c : {CH_CreateVegetationBaseMapCb, FI_CreateVegetationBaseMapCb})
        c->setText(s_CreateVegetationBaseMap);
    for (QCheckBox* c : {CH_CreateVegetationHeightMapCb, FI_CreateVegetationHeightMapCb})
        c->setText(s_CreateVegetationHeightMap);
    CH_CreateHillShadingCb->setText(s_CreateHillshadingCaption);
    for (QCheckBox* c : {CH_KeepDownloadedGeodataCb, FI_KeepDownloadedGeodataCb, GB_KeepDownloadedGeodataCb})
        c->setText(s_KeepDownloadedGeodata);
    FI_CreateContoursFromLidarCb->setText(s_CreateContoursFromLidar);
    GB_ImportOsOpenMapLocalDataCb->setText(s_ImportOSOpenMapLocalData);
    GB_CreateContoursFromDtmCb->setText(s_CreateContoursFromDtmWalesOnly);
    for (QPushButton* b : {SE_LidarFilesAddBtn, SE_TopoDataFilesAddBtn})
        b->setText(s_Add + QStringLiteral("..."));
    for (QPushButton* b : {SE_LidarFilesRemoveBtn, SE_TopoDataFilesRemoveBtn})
        b->setText(s_Remove + QStringLiteral("..."));
    UseCrtFileCb->setText(s_UseCrtFile);
    ImportOsmDataCb->setText(s_ImportOSMData);
    CreateContoursFromGoogleMapsApiCb->setText(s_CreateContoursFromGoogleMapsApi);
    NextBtn->setText(s_NextBtn);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
    ChooseCrtFileBtn->setToolTip(s_Choose);
    SetStatus(QString(), QString());
    // The tables of the program's "crt" folder, each item with its index.
    const QString selected = CrtFilenameCb->currentText();
    // Without blocking, clearing and refilling would fire CrtFilenameCbChange and overwrite the
    // tool tip, which holds the path of the table that Process uses.
    CrtFilenameCb->blockSignals(true);
    CrtFilenameCb->clear();
    const QStringList crts = NewMapWizard::ListCrtFiles(NewMapWizard::CrtFolder());
    for (int i = 0; i < crts.size(); ++i)
        CrtFilenameCb->addItem(crts[i], i);
    CrtFilenameCb->setCurrentIndex(CrtFilenameCb->findText(selected));
    CrtFilenameCb->blockSignals(false);
}

// Shows the box of the selected country and hides the others. It is called both by the list's
// signal and directly by FormShow, so it has to stand being run twice for the same row.
void TNewMapWizardDlg::CountryLbClick()
{
    const int index = CountryLb->currentRow();
    for (QGroupBox* gb : {OpenStreetMapGb, FinlandGb, GreatBritainGb, SpainGb, SwedenGb, SwitzerlandGb})
        gb->setVisible(gb->property("Tag").toInt() == index);
    // The Swiss area lists are fetched when the country is first selected and a server is set. The
    // count keeps them from being fetched again; if the call throws, the combo is still empty and
    // the next selection of Switzerland tries once more.
    if (index == SwitzerlandIndex && CH_GemeindeCb->count() == 0 && !Servers().GeodataServer.trimmed().isEmpty()) {
        try {
            QStringList g, b, k;
            GeodataSwitzerland::GetGemeindeIndex(g, b, k);
            const auto fill = [](QComboBox* cb, const QStringList& items) {
                QStringList sorted = items;
                sorted.sort(Qt::CaseInsensitive);
                // The signals stay blocked while filling, so the handler connected to the combo
                // does not run for each intermediate selection.
                cb->blockSignals(true);
                cb->clear();
                cb->addItems(sorted);
                cb->blockSignals(false);
            };
            fill(CH_GemeindeCb, g);
            fill(CH_BezirkCb, b);
            fill(CH_KantonCb, k);
            CH_GemeindeCb->setCurrentIndex(CH_GemeindeCb->count() > 0 ? 0 : -1);
        } catch (const std::exception& e) {
            Report(QStringLiteral("CountryLbClick: Cannot load data!"), QLatin1Char('\n') + ExceptionText(e));
        }
    }
    // Files can be dropped only where the Swedish file lists are visible. dragEnterEvent reads
    // this flag again, and NextPage0 clears it on leaving the page.
    setAcceptDrops(index == SwedenIndex && CurrentPanel == 0);
    ShowCurrentPanel();
}

// Derives visibility, enabled states and hints from the present choices and does not touch any
// tick, so it can be called after any change. A disabled box may therefore still be ticked:
// whoever reads these options has to test isEnabled as well, as Process does with its helper "on".
void TNewMapWizardDlg::ShowCurrentPanel()
{
    for (QWidget* p : Panels)
        p->setVisible(p->property("Tag").toInt() == CurrentPanel);
    const bool rotate = RotateMapToMagneticNorthAngleCb->isChecked();
    RotateMapToMagneticNorthAngleE->setEnabled(rotate);
    RotateMapToMagneticNorthAngleL->setEnabled(rotate);
    CreateContoursFromGoogleMapsApiCb->setEnabled(!GoogleApiKey.isEmpty());
    // Data from hosts the user names: without the setting the option is off.
    const bool server = !Servers().GeodataServer.trimmed().isEmpty();
    const bool spanish = !Servers().SpanishServer.trimmed().isEmpty();
    GB_ImportOsOpenMapLocalDataCb->setEnabled(server);
    GB_ImportOsOpenMapLocalDataCb->setToolTip(server ? QString() : SettingHint("GeodataServer"));
    // With these buttons disabled NextPage0 finds no valid type in the Spanish box and refuses to
    // go on. The tool tip and the label give the missing setting as the reason.
    for (int type : {60, 61}) {
        MapTypeRb[type]->setEnabled(spanish);
        MapTypeRb[type]->setToolTip(spanish ? QString() : SettingHint("SpanishGeodataServer"));
    }
    SpainHintL->setText(spanish ? QString() : SettingHint("SpanishGeodataServer"));
    SpainHintL->setVisible(!spanish);
    // Looks at the button alone, not at the selected country. checked(21) can be true while
    // another country is shown, which only affects widgets in the hidden Swiss box.
    const auto checked = [this](int type) {
        const QRadioButton* b = MapTypeButton(type);
        return b && b->isChecked();
    };
    // An area is picked only for the map types 21 and 22 with their import ticked, and its lists
    // come from the server. If one of these is missing the whole group is greyed, and otherwise
    // just the combo beside the checked radio button is open.
    const bool cadastral = (checked(21) || checked(22)) && CH_ImportSwissTLM3DAmtlicheVermessungCb->isChecked();
    CH_SelectGb->setEnabled(cadastral && server);
    CH_SelectGb->setToolTip(server ? QString() : SettingHint("GeodataServer"));
    for (QRadioButton* rb : {CH_KantonRb, CH_BezirkRb, CH_GemeindeRb})
        rb->setEnabled(CH_SelectGb->isEnabled());
    CH_KantonCb->setEnabled(CH_SelectGb->isEnabled() && CH_KantonRb->isChecked());
    CH_BezirkCb->setEnabled(CH_SelectGb->isEnabled() && CH_BezirkRb->isChecked());
    CH_GemeindeCb->setEnabled(CH_SelectGb->isEnabled() && CH_GemeindeRb->isChecked());
    for (QCheckBox* c : {CH_ImportSwissALTI3DCb, CH_ImportSwissSURFACE3DRb, CH_LoadSWISSIMAGECb}) {
        c->setEnabled(server);
        c->setToolTip(server ? QString() : SettingHint("GeodataServer"));
    }
    // These lines have to follow the loop above, since they read the enabled states it sets.
    // Without a server both values are false, so the vegetation and hill shading boxes go off too,
    // even if their sources are still ticked.
    const bool surface = CH_ImportSwissSURFACE3DRb->isChecked() && CH_ImportSwissSURFACE3DRb->isEnabled();
    const bool alti = CH_ImportSwissALTI3DCb->isChecked() && CH_ImportSwissALTI3DCb->isEnabled();
    CH_CreateVegetationBaseMapCb->setEnabled(surface);
    CH_CreateVegetationHeightMapCb->setEnabled(surface);
    CH_CreateHillShadingCb->setEnabled(alti || surface);
    CH_ImportSwissTLM3DAmtlicheVermessungCb->setText(
        MergeMessageParts(s_ImportGeodata, checked(20) ? QStringLiteral("swissTLM3D") : QStringLiteral("Amtliche Vermessung")));
    SE_LidarFilesRemoveBtn->setEnabled(SE_LidarLb->count() > 0);
    SE_TopoDataFilesRemoveBtn->setEnabled(SE_TopodataLb->count() > 0);
    // The delay of 0 puts the call behind the pending events, so the page that has just become
    // visible can be laid out before the browser is fitted to the panel's size.
    if (CurrentPanel == 2)
        QTimer::singleShot(0, this, [this] { SetPixelByDpi(); });
    // The laser options go with map types 30 and 31; for 32 they are greyed, and UpdateEnableClick
    // has also unticked them.
    const bool fiLidar = checked(30) || checked(31);
    for (QCheckBox* c : {FI_CreateContoursFromLidarCb, FI_CreateVegetationBaseMapCb, FI_CreateVegetationHeightMapCb})
        c->setEnabled(fiLidar);
}

// The tag is the map type just clicked, or 0 from a check box. Types 22 and 32 bring their own
// preset of ticks, which is applied once at the click; for 22 the user can tick the boxes again
// where they are enabled. setChecked does not emit clicked, so this does not call itself.
void TNewMapWizardDlg::UpdateEnableClick(int tag)
{
    if (tag == 22) {
        CH_ImportSwissTLM3DAmtlicheVermessungCb->setChecked(true);
        for (QCheckBox* c : {CH_ImportSwissALTI3DCb, CH_ImportSwissSURFACE3DRb, CH_LoadSWISSIMAGECb, CH_CreateHillShadingCb})
            c->setChecked(false);
    } else if (tag == 32) {
        for (QCheckBox* c : {FI_CreateContoursFromLidarCb, FI_CreateVegetationBaseMapCb, FI_CreateVegetationHeightMapCb})
            c->setChecked(false);
    }
    ShowCurrentPanel();
}

void TNewMapWizardDlg::AddBtnClick(int tag)
{
    TFileSysDlg& d = FileSysDlg();
    const bool topo = tag == 1;
    d.OpenMultipleFileMultiFileFilterInit(s_Add, QString());
    if (topo)
        d.OpenMultipleFileAddFileType(s_GpkgFiles + QStringLiteral(" (*.gpkg)"), QStringLiteral("*.gpkg"));
    else
        d.OpenMultipleFileAddFileType(s_LasFiles + QStringLiteral(" (*.las;*.laz)"), QStringLiteral("*.las;*.laz"));
    if (!d.OpenMultipleFileDialog.Execute(this))
        return;
    // The list box shows the bare name while the string list keeps the full path at the same
    // index. Both are appended to together, because SE_FilesRemoveBtnClick removes by that shared
    // index. Files whose names do not end as expected are skipped without a message.
    for (const QString& f : d.OpenMultipleFileDialog.Files) {
        if (topo ? !EndsWithIgnoringCase(f, {"gpkg"}) : !EndsWithIgnoringCase(f, {"las", "laz"}))
            continue;
        (topo ? SE_TopodataLb : SE_LidarLb)->addItem(QFileInfo(f).fileName());
        (topo ? SE_TopodataFullFilenameSl : SE_LidarFullFilenameSl) << f;
    }
    ShowCurrentPanel();
}

// One drop may mix both kinds of file: each goes to its list by the end of its name, and others
// are ignored. As in AddBtnClick, the name and the full path are added as a pair.
void TNewMapWizardDlg::DropFiles(const QStringList& files)
{
    try {
        for (const QString& f : files) {
            if (EndsWithIgnoringCase(f, {"las", "laz"})) {
                SE_LidarLb->addItem(QFileInfo(f).fileName());
                SE_LidarFullFilenameSl << f;
            } else if (EndsWithIgnoringCase(f, {"gpkg"})) {
                SE_TopodataLb->addItem(QFileInfo(f).fileName());
                SE_TopodataFullFilenameSl << f;
            }
        }
        ShowCurrentPanel();
    } catch (const std::exception& e) {
        Report(QStringLiteral("WMDropFiles"), QLatin1Char('\n') + ExceptionText(e));
    }
}

void TNewMapWizardDlg::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptDrops() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TNewMapWizardDlg::dropEvent(QDropEvent* event)
{
    QStringList files;
    // Only addresses of local files are taken, because the lists hold paths in the file system. A
    // drop without one passes an empty list on, which changes nothing.
    for (const QUrl& u : event->mimeData()->urls())
        if (u.isLocalFile())
            files << u.toLocalFile();
    DropFiles(files);
    event->acceptProposedAction();
}

void TNewMapWizardDlg::SE_FilesRemoveBtnClick(int tag)
{
    QListWidget* lb = tag == 1 ? SE_TopodataLb : SE_LidarLb;
    QStringList& full = tag == 1 ? SE_TopodataFullFilenameSl : SE_LidarFullFilenameSl;
    // Goes from the last row to the first, so a removal does not shift the rows still to be
    // visited. With rows 1 and 3 selected, row 3 goes first and row 1 is still row 1.
    for (int i = lb->count() - 1; i >= 0; --i)
        if (lb->item(i)->isSelected()) {
            // takeItem gives the item to the caller, so it has to be deleted here. The path at the
            // same index goes with it, which keeps the two lists in step.
            delete lb->takeItem(i);
            if (i < full.size())
                full.removeAt(i);
        }
    ShowCurrentPanel();
}

// Fills the page that CurrentPanel has just reached. It overwrites the file name, template and
// table choice or loads the web map anew, so NextBtnClick calls it only when the page has changed.
// Page 3 has nothing to load.
void TNewMapWizardDlg::LoadData()
{
    try {
        if (CurrentPanel == 0) {
            NextBtn->setEnabled(true);
        } else if (CurrentPanel == 1) {
            FileNameE->setText(Config::GetUniqueTemporaryFileName(QStringLiteral(".kmd")));
            LoadSymbolSetFromLB->clear();
            SymbolFolder = NewFile::SymbolFolder();
            DefaultSymbolFolderE->setText(SymbolFolder);
            bool unreadable = false;
            // The callback is run for a template that cannot be read; it is reported, and the
            // listing then gives the names to offer.
            const QStringList templates = NewMapWizard::ListTemplates(SymbolFolder, [&](const QString& f) {
                unreadable = true;
                Report(QStringLiteral("LoadData: Error reading symbol file!"), QLatin1Char('\n') + f);
            });
            (void)unreadable;
            LoadSymbolSetFromLB->addItems(templates);
            // The map type picks the template to start from. An empty result means that it is not
            // in the folder, which is reported below along with the path that was expected.
            const QString tpl = NewMapWizard::PreselectedTemplate(MapType, templates);
            for (int i = 0; i < LoadSymbolSetFromLB->count(); ++i)
                if (LoadSymbolSetFromLB->item(i)->text() == tpl)
                    LoadSymbolSetFromLB->setCurrentRow(i);
            QStringList crts;
            for (int i = 0; i < CrtFilenameCb->count(); ++i)
                crts << CrtFilenameCb->itemText(i);
            const NewMapWizard::TMapTypeEntry* entry = NewMapWizard::MapTypeEntry(MapType);
            const QString crt = NewMapWizard::PreselectedCrt(MapType, crts);
            if (!crt.isEmpty())
                CrtFilenameCb->setCurrentIndex(CrtFilenameCb->findText(crt));
            // ChooseCrtFileBtnClick disables the combo to hold on to a file from elsewhere. It has
            // to be enabled before the next call, because CrtFilenameCbChange does nothing while
            // it is disabled.
            CrtFilenameCb->setEnabled(true);
            // Called directly since setCurrentIndex signals only a change. When the right table
            // was already selected, the tool tip would otherwise keep an old path.
            CrtFilenameCbChange();
            if (MapType == 60 || MapType == 61)
                UseCrtFileCb->setChecked(false);
            // Templates and tables come with the installation: say which one is missing.
            if (tpl.isEmpty()) {
                ErrorMessage(QStringLiteral("LoadData: Template file not found!"),
                             SymbolFolder + QString::fromLatin1(entry ? entry->Template : ""), 0);
            } else {
                ShowTemplateInfo(SymbolFolder + tpl);
            }
            // The entry's Crt is tested for its first character: a map type with an empty name has
            // no table of its own and gives no warning.
            if (entry && *entry->Crt && crt.isEmpty())
                WarningMessage(QStringLiteral("Cross-reference table not found"),
                               NewMapWizard::CrtFolder() + QString::fromLatin1(entry->Crt), 0);
        } else if (CurrentPanel == 2) {
            const int32_t grid = CurrentKmd && CurrentKmd->ScaleCs ? CurrentKmd->ScaleCs->GridZone : 1000;
            CoordinateSystemL->setText(s_CoordinateSystem + QStringLiteral(": ") + CooSys::GetGridNameText(grid));
            // The scaling factor is rounded to a whole number for the address: 1.25 gives 1 and
            // 1.5 gives 2.
            const int r = int(std::lround(TDpiAware::GetMonitorScalingFactor(this)));
            // For the map types 21 and 22 with their import ticked, NextPage0 has deselected the
            // two levels that were not chosen. Their texts are empty, so joining the three yields
            // just the one chosen name.
            const QString place = CH_GemeindeCb->currentText() + CH_BezirkCb->currentText() + CH_KantonCb->currentText();
            const QString part = NewMapWizard::StartAddressPart(
                MapType, r,
                GeodataSweden::GetOsmQueryFromData(int(SE_LidarFullFilenameSl.size()), SE_LidarFullFilenameSl,
                                                   int(SE_TopodataFullFilenameSl.size()), SE_TopodataFullFilenameSl),
                place);
            const QString site = Servers().WebMapSite.trimmed();
            // Without a site there is nothing to navigate to, so a built-in page names the setting
            // that is needed. Position then stays empty, as it is filled from the addresses of the
            // web map.
            if (site.isEmpty())
                ShowLocalPage();
            else
                eb->Navigate(site + QLatin1Char('/') + part);
        }
    } catch (const std::exception& e) {
        Report(QStringLiteral("LoadData"), QLatin1Char('\n') + ExceptionText(e));
    }
}

void TNewMapWizardDlg::ShowLocalPage()
{
    eb->ShowHtml(QStringLiteral("<html><body style=\"font-family:sans-serif\"><h3>No web map</h3>"
                               "<p>The web map site is a setting: enter its address (https://host) as "
                               "<b>Geodata\\WebMapSite</b> in registry.ini. Without it the wizard cannot "
                               "place the new map.</p></body></html>"));
}

void TNewMapWizardDlg::ShowTemplateInfo(const QString& fileName)
{
    try {
        // Cleared before the file is looked at, so a missing or unreadable template leaves no
        // notes or languages of the one selected before.
        MapNotesMemo->clear();
        LanguageCb->clear();
        if (!QFileInfo(fileName).isFile())
            return;
        SymbolSetTranslationList.Clear();
        QStringList info, translation;
        QString scale;
        if (!Files::GetFileInfo(fileName, info, translation, scale))
            return;
        MapNotesMemo->setPlainText(info.join(QLatin1Char('\n')));
        // A template without a usable scale, empty or "0", leaves the field as it is.
        if (!scale.isEmpty() && scale != QLatin1String("0"))
            MapScaleE->setText(scale);
        for (const QString& t : translation)
            SymbolSetTranslationList.Add(t);
        // The items carry indexes into SymbolSetTranslationList as their data, which NextPage1
        // reads back. The list therefore must not be changed between filling the combo and leaving
        // the page.
        SymbolSetTranslation::LoadLanguagesInCombobox(LanguageCb, SymbolSetTranslationList);
        // A single language leaves nothing to choose. The disabled combo also tells NextPage1 to
        // skip the translation step.
        LanguageCb->setEnabled(LanguageCb->count() > 1);
    } catch (const std::exception& e) {
        Report(QStringLiteral("GetFileInfo"), QLatin1Char('\n') + fileName);
    }
}

// The folder and the name are joined without a separator, here as in NextPage1 and LoadData, so
// SymbolFolder has to end with one.
void TNewMapWizardDlg::LoadSymbolSetFromLBClick()
{
    if (QListWidgetItem* it = LoadSymbolSetFromLB->currentItem())
        ShowTemplateInfo(SymbolFolder + it->text());
}

// Choosing a file here writes it into the name field. NextPage1 reads KmdFileName from that field
// again, so a name typed afterwards wins over the one picked.
void TNewMapWizardDlg::BrowseBtnClick()
{
    QString name = Config::GetDefaultFileName(QStringLiteral(".kmd"), false, QString(), false);
    try {
        if (FileSysDlg().SaveKmdFileDialog(s_SaveAs, name, this)) {
            FileNameE->setText(name);
            FileNameE->setToolTip(name);
            KmdFileName = name;
        }
    } catch (const std::exception& e) {
        Report(QStringLiteral("ChooseFileNameBtnClick"), QLatin1Char('\n') + name + QLatin1Char('\n') + ExceptionText(e));
    }
}

// The tool tip is more than a hint: it holds the full path that Process passes on as CrtFilename.
// While the combo is disabled a table from another folder is in use, and its path must not be
// replaced by one built from the combo's text.
void TNewMapWizardDlg::CrtFilenameCbChange()
{
    if (CrtFilenameCb->isEnabled())
        CrtFilenameCb->setToolTip(CrtFilenameCb->currentText().isEmpty()
                                      ? QString()
                                      : NewMapWizard::CrtFolder() + CrtFilenameCb->currentText());
}

// Takes a table from any folder. The combo cannot show such a file, so it is disabled and the path
// is kept in its tool tip alone. Cancelling clears that path and unticks the box, which means no
// table is used.
void TNewMapWizardDlg::ChooseCrtFileBtnClick()
{
    QString file = CrtFilenameCb->toolTip();
    if (FileSysDlg().OpenFileDialog(s_LoadCrtFile, s_CrtFiles + QStringLiteral(" (*.crt;*.kmdCrt)"),
                                    QStringLiteral("*.crt;*.kmdCrt"), file, this)) {
        CrtFilenameCb->setEnabled(false);
        CrtFilenameCb->setToolTip(file);
    } else {
        CrtFilenameCb->setToolTip(QString());
        UseCrtFileCb->setChecked(false);
    }
}

// Goes by the selected row instead of the widgets' visibility, so the result is right even while
// the page itself is hidden. It is null when no row is selected.
QGroupBox* TNewMapWizardDlg::VisibleCountry() const
{
    for (QGroupBox* gb : {OpenStreetMapGb, FinlandGb, GreatBritainGb, SpainGb, SwedenGb, SwitzerlandGb})
        if (gb->property("Tag").toInt() == CountryLb->currentRow())
            return gb;
    return nullptr;
}

bool TNewMapWizardDlg::NextPage0()
{
    MapType = 0;
    QGroupBox* gb = VisibleCountry();
    // Each country box keeps a checked button of its own, so only a button inside the selected box
    // counts. A disabled one does not: Spain without its server leaves MapType at 0 and ends in
    // the message below.
    for (const auto& [type, b] : MapTypeRb)
        if (b->parent() == gb && b->isChecked() && b->isEnabled())
            MapType = type;
    if (MapType == 0) {
        ErrorMessage(QStringLiteral("NextBtnClick: MapType not found!"), QString(), 0);
        return false;
    }
    // Deselecting the levels that were not chosen empties their texts, so LoadData and Process can
    // take all three and still get one area. If all are empty afterwards, for instance because the
    // lists could not be loaded, the page is refused.
    if ((MapType == 21 || MapType == 22) && CH_ImportSwissTLM3DAmtlicheVermessungCb->isChecked()) {
        if (!CH_KantonRb->isChecked())
            CH_KantonCb->setCurrentIndex(-1);
        if (!CH_BezirkRb->isChecked())
            CH_BezirkCb->setCurrentIndex(-1);
        if (!CH_GemeindeRb->isChecked())
            CH_GemeindeCb->setCurrentIndex(-1);
        if (CH_KantonCb->currentText().isEmpty() && CH_BezirkCb->currentText().isEmpty() &&
            CH_GemeindeCb->currentText().isEmpty()) {
            ErrorMessage(QStringLiteral("NextBtnClick: Please select an item!"), QString(), 0);
            return false;
        }
    }
    setAcceptDrops(false);
    CurrentPanel = 1;
    return true;
}

// Creates the map from the chosen template, applies the page's values to it and saves it. The
// order matters: CommandXml has to come first because CurrentKmd is the new map only after it, and
// the grid, scale and language have to be set before SaveFileWithName so that they are in the
// file. The page advances only after the save has succeeded.
bool TNewMapWizardDlg::NextPage1()
{
    QListWidgetItem* it = LoadSymbolSetFromLB->currentItem();
    const QString templateName = it ? SymbolFolder + it->text() : QString();
    KmdFileName = FileNameE->text().trimmed();
    try {
        if (templateName.isEmpty() || !NewFileDlg().CommandXml(templateName)) {
            ErrorMessage(QStringLiteral("NextBtnClick.CommandXml: Creating new file failed! "), templateName, 0);
            return false;
        }
        TKmd* kmd = CurrentKmd;
        if (!kmd || !kmd->ScaleCs)
            return false;
        const int32_t key = NewMapWizard::GridKeyOfMapType(MapType);
        // A key of 0 means that the map type prescribes no grid, and the one from the template
        // stays.
        if (key != 0)
            kmd->ScaleCs->GridZone = key;
        double scale = 0;
        // An empty, unreadable or zero scale is passed over and the template's own scale stays.
        if (TryTextToFloat(MapScaleE->text(), scale) && scale > 0)
            kmd->ScaleCs->MapScale = scale;
        // Carries the changed grid and scale over into the parameter strings; this has to happen
        // before the file is saved below.
        kmd->ScaleCs->SaveDataInParameterStrings();
        // A grid other than 1000 counts as already chosen. ebSourceChanged passes this flag on
        // when a new position is worked out from the web map.
        UserChangedCoordinateSystem = kmd->ScaleCs->GridZone != 1000;
        if (LanguageCb->isEnabled() && LanguageCb->currentIndex() >= 0) {
            const int t = LanguageCb->currentData().toInt();
            // The item's data is an index into the list, and toInt gives 0 when there is none, so
            // the range is tested before the entry is used.
            if (SymbolSetTranslationList.InRange(t)) {
                TSymbolSetTranslation translation(kmd);
                translation.CurrentLanguagePs = SymbolSetTranslationList.Strings(t);
                translation.UpdateSymbolsFromParameterStringWhenOpeningNewFile();
                translation.SaveSymbolsSymTreeSpotColorsAndColorsToFile();
            }
        }
        if (!Files::SaveFileWithName(KmdFileName)) {
            ErrorMessage(QStringLiteral("NextBtnClick.CommandXml: Saving new file failed!"), KmdFileName, 0);
            return false;
        }
        CurrentPanel = 2;
        // The next click leaves page 2 and starts the processing without another stop, so the
        // caption changes here already.
        NextBtn->setText(s_Create);
        return true;
    } catch (const std::exception& e) {
        Report(QStringLiteral("NextBtnClick.Cannot create a new file!"), QLatin1Char('\n') + KmdFileName);
    }
    return false;
}

// Gathers the raw texts of the fields; reading them as numbers is left to the functions that take
// them. NextPage2 and Process both use it, so the map is georeferenced and the data is fetched
// from the same input.
NewMapWizard::TGeoreferenceInput TNewMapWizardDlg::ExtentInput() const
{
    return {ExtentMinimumEastingE->text(), ExtentMaximumEastingE->text(), ExtentMinimumNorthingE->text(),
            ExtentMaximumNorthingE->text(), MapScaleE->text(), RotateMapToMagneticNorthAngleCb->isChecked(),
            RotateMapToMagneticNorthAngleE->text()};
}

bool TNewMapWizardDlg::NextPage2()
{
    if (!CurrentKmd)
        return false;
    try {
        // Works on the open map with the position last read from the web map. Only Saved lets the
        // wizard go on. NoPosition is refused without a message, while an invalid extent or an
        // unsupported grid is named; in all these cases the user stays on the page and can correct
        // the input.
        switch (NewMapWizard::Georeference(*CurrentKmd, Position, MapType, ExtentInput())) {
        case NewMapWizard::TGeoreference::NoPosition:
            return false;
        case NewMapWizard::TGeoreference::InvalidExtent:
            ErrorMessage(QStringLiteral("NextBtnClick: invalid extent!"), QString(), 0);
            return false;
        case NewMapWizard::TGeoreference::GridNotSupported:
            ErrorMessage(QStringLiteral("NextBtnClick: Only UTM 84 zones 28, 29, 30 and 31 supported!"),
                         CooSys::GetGridNameText(CurrentKmd->ScaleCs->GridZone), 0);
            return false;
        case NewMapWizard::TGeoreference::Saved:
            break;
        }
    } catch (const std::exception& e) {
        Report(QStringLiteral("NextBtnClick: Cannot save the parameter strings!"), QLatin1Char('\n') + ExceptionText(e));
        return false;
    }
    CurrentPanel = 3;
    return true;
}

// Handles one step per click, except at the end: reaching page 3 calls this method again, so the
// click on page 2 both georeferences the map and runs Process. ShowCurrentPanel comes before that
// call, so the status page is visible when the work starts.
void TNewMapWizardDlg::NextBtnClick()
{
    if (CurrentPanel == 3) {
        Process();
        return;
    }
    // The return values of the page methods are not used. Whether a page was accepted shows in
    // CurrentPanel, which they advance only on success.
    const int before = CurrentPanel;
    if (CurrentPanel == 0)
        NextPage0();
    else if (CurrentPanel == 1)
        NextPage1();
    else
        NextPage2();
    // A refused page keeps what the user entered (and the web map its place).
    if (CurrentPanel != before)
        LoadData();
    ShowCurrentPanel();
    if (CurrentPanel == 3)
        NextBtnClick();
}

void TNewMapWizardDlg::Process()
{
    // Process lets events through while it works, so the button is disabled to keep a second click
    // from starting it again. FormShow enables it for the next run.
    NextBtn->setEnabled(false);
    TKmd* kmd = CurrentKmd;
    if (!kmd) {
        accept();
        return;
    }
    TNewMapSettings s;
    s.Init();
    const int t = MapType;
    s.MapType = t;
    if (kmd->Symbols)
        s.IofSpecification = kmd->Symbols->GetIofSpecification(false);
    // The map type decides the country. Ticks in the boxes of other countries survive from earlier
    // choices, so each option below is tied to its flag.
    const bool gb = t == 40 || t == 41, fi = t >= 30 && t <= 32, ch = t >= 20 && t <= 22, se = t == 50 || t == 51;
    s.GB_ImportOsOpenMapLocalData = gb && GB_ImportOsOpenMapLocalDataCb->isChecked() && GB_ImportOsOpenMapLocalDataCb->isEnabled();
    s.CreateContoursFromDtm = gb && GB_CreateContoursFromDtmCb->isChecked();
    // Sweden has no check boxes for these options: map types 50 and 51 always create contours from
    // the laser data and, on the next line, always keep the geodata.
    s.CreateContoursFromLidar = (fi && FI_CreateContoursFromLidarCb->isChecked() && FI_CreateContoursFromLidarCb->isEnabled()) || se;
    s.KeepDownloadedGeodata = (fi && FI_KeepDownloadedGeodataCb->isChecked()) || (ch && CH_KeepDownloadedGeodataCb->isChecked()) ||
                              (gb && GB_KeepDownloadedGeodataCb->isChecked()) || se;
    // A greyed box can still be ticked, so an option counts only when its box is also enabled.
    const auto on = [](QCheckBox* c) { return c->isEnabled() && c->isChecked(); };
    if (ch) {
        s.CH_ImportSwissTlm3DAmtlicheVermessung = CH_ImportSwissTLM3DAmtlicheVermessungCb->isChecked();
        s.CH_ImportSwissAlti3D = on(CH_ImportSwissALTI3DCb);
        s.CH_ImportSwissSurface3D = on(CH_ImportSwissSURFACE3DRb);
        s.CH_LoadSwissImage = on(CH_LoadSWISSIMAGECb);
        s.CreateVegetationBaseMap = on(CH_CreateVegetationBaseMapCb);
        s.CreateVegetationHeightMap = on(CH_CreateVegetationHeightMapCb);
        s.CreateHillShading = on(CH_CreateHillShadingCb);
        if ((t == 21 || t == 22) && s.CH_ImportSwissTlm3DAmtlicheVermessung) {
            s.CH_Gemeinde = CH_GemeindeCb->currentText();
            s.CH_Berirk = CH_BezirkCb->currentText();
            s.CH_Kanton = CH_KantonCb->currentText();
        }
    }
    // The path comes from the tool tip, because the combo's text is just a file name and does not
    // show a table picked from another folder.
    s.CrtFilename = UseCrtFileCb->isChecked() ? CrtFilenameCb->toolTip() : QString();
    s.OSM_ImportOsmData = ImportOsmDataCb->isChecked();
    s.OSM_CreatingContoursFromGoogleMapsApi = on(CreateContoursFromGoogleMapsApiCb);
    if (se) {
        s.LasFileList = SE_LidarFullFilenameSl;
        s.GpkgFileList = SE_TopodataFullFilenameSl;
        // The Swedish vegetation maps and the hill shading are made when at least one laser file
        // was given; with topographic files alone all three stay off.
        s.CreateVegetationBaseMap = s.CreateVegetationHeightMap = s.CreateHillShading = !SE_LidarFullFilenameSl.isEmpty();
    }
    // Type 32 is left out, so its vegetation options stay as Init set them.
    if (t == 30 || t == 31) {
        s.CreateVegetationBaseMap = on(FI_CreateVegetationBaseMapCb);
        s.CreateVegetationHeightMap = on(FI_CreateVegetationHeightMapCb);
    }
    NewMapWizard::FillExtent(s, ExtentInput(), kmd->ScaleCs ? kmd->ScaleCs->GridZone : 1000);

    // The chain reports on this page, and Escape ends it.
    TGeodataHooks& hooks = Hooks();
    // The hooks are shared with the rest of the program and are replaced only for this run. The
    // previous ones are kept, so they can be put back when the chain has ended.
    const auto savedStatus = hooks.SetStatus;
    const auto savedAborted = hooks.Aborted;
    EscapePressed = false;
    hooks.SetStatus = [this](const QString& f, const QString& d) { SetStatus(f, d); };
    // The chain asks this in between its work. Handling the pending events here lets a key press
    // arrive and the window repaint, and the answer then reflects an Escape pressed since the last
    // call.
    hooks.Aborted = [this] {
        QCoreApplication::processEvents();
        return EscapePressed;
    };
    Platform::WatchEscape([this] { EscapePressed = true; });
    try {
        GeodataProcessingData::Command(s);
    } catch (const std::exception& e) {
        Report(QStringLiteral("NextBtnClick"), QLatin1Char('\n') + ExceptionText(e));
    }
    // Runs after a std::exception too, since that is caught above. The watcher and both hooks hold
    // the wizard's this pointer and belong to this run, so they are taken out before the dialog
    // closes.
    Platform::StopWatchingEscape();
    hooks.SetStatus = savedStatus;
    hooks.Aborted = savedAborted;
    if (FeatureMenus::ResizeSymbolBoxHook)
        FeatureMenus::ResizeSymbolBoxHook();
    s.FreeLists();
    // The wizard closes whether the chain succeeded, was stopped or failed; the map itself was
    // already saved on the second page.
    accept();
}

void TNewMapWizardDlg::CancelBtnClick()
{
    reject();
}

// Turns an address reported by the web map into the map's position and shows the extent and angle
// that result. Position is passed in and updated, and NextPage2 later georeferences from it.
// Fields for which the result holds no value keep what they show.
void TNewMapWizardDlg::ebSourceChanged(const QString& url)
{
    // Stored before the tests below, so the address is known to ChangeCooSysBtnClick even when it
    // cannot be used yet.
    LastUrl = url;
    if (!MapIsOpen || !CurrentKmd)
        return;
    try {
        NewMapWizard::TPositionInput in;
        // Width and height are those SetPixelByDpi last gave the browser, the height with its
        // hidden top part included.
        in.BrowserWidth = BrowserWidth;
        in.BrowserHeight = BrowserHeight;
        in.ScalingFactor = TDpiAware::GetMonitorScalingFactor(this);
        in.UserChangedCoordinateSystem = UserChangedCoordinateSystem;
        in.Rotate = RotateMapToMagneticNorthAngleCb->isChecked();
        in.AngleText = RotateMapToMagneticNorthAngleE->text();
        const NewMapWizard::TPositionResult r = NewMapWizard::UpdatePositionFromUrl(url, Position, in);
        CoordinateSystemL->setText(r.CoordinateSystemText);
        if (r.HasExtent) {
            ExtentMinimumEastingE->setText(QString::number(r.MinimumEasting));
            ExtentMaximumEastingE->setText(QString::number(r.MaximumEasting));
            ExtentMinimumNorthingE->setText(QString::number(r.MinimumNorthing));
            ExtentMaximumNorthingE->setText(QString::number(r.MaximumNorthing));
        }
        if (r.HasAngle)
            RotateMapToMagneticNorthAngleE->setText(r.AngleText);
    } catch (const std::exception& e) {
        Report(QStringLiteral("UpdatePositionFromUrl"), QLatin1Char('\n') + url);
    }
}

void TNewMapWizardDlg::ChangeCooSysBtnClick()
{
    try {
        CooSystemDlg().Command(false);
        const int32_t grid = CurrentKmd && CurrentKmd->ScaleCs ? CurrentKmd->ScaleCs->GridZone : 1000;
        CoordinateSystemL->setText(s_CoordinateSystem + QStringLiteral(": ") + CooSys::GetGridNameText(grid));
        // Set before the last address is run again, so that UpdatePositionFromUrl sees the grid as
        // the user's choice. The rerun converts the same place to the new system without the map
        // having to be moved.
        UserChangedCoordinateSystem = true;
        if (!LastUrl.isEmpty())
            ebSourceChanged(LastUrl);
    } catch (const std::exception& e) {
        Report(QStringLiteral("ChangeCooSysBtn"), QLatin1Char('\n') + ExceptionText(e));
    }
}

// Fits the browser to the panel but not below 400 by 300 scaled pixels. With a factor of 1.5 and a
// panel of 500 by 400 it gets 600 by 450 plus the hidden top. It is moved up by that same amount,
// so the panel, its parent, cuts off the top strip.
void TNewMapWizardDlg::SetPixelByDpi()
{
    const double f = TDpiAware::GetMonitorScalingFactor(this);
    const int top = NewMapWizard::HiddenBrowserTop;
    // The site's own header sits in the 62 pixels above the panel.
    // The panel's own size, at least what the page needs to show its map.
    const int w = std::max(Panel4->width(), int(std::lround(400 * f)));
    const int h = std::max(Panel4->height(), int(std::lround(300 * f))) + top;
    eb->setGeometry(0, -top, w, h);
    BrowserWidth = w;
    BrowserHeight = h;
}

void TNewMapWizardDlg::resizeEvent(QResizeEvent* event)
{
    TOForm::resizeEvent(event);
    // After the layout has given the panel its new size.
    QTimer::singleShot(0, this, [this] { SetPixelByDpi(); });
}

// The dialog is built on the first call, not when the command is installed, so starting the
// program does not pay for it. Later calls return the same object with its state, which is why
// FormShow has to reset it.
TNewMapWizardDlg& NewMapWizardDlg()
{
    static TNewMapWizardDlg* d = new TNewMapWizardDlg(QApplication::activeWindow());
    return *d;
}

// Ties the wizard to its menu item by name. The key has to be the same string in
// UninstallNewMapWizardDlg, or the command would stay registered.
void InstallNewMapWizardDlg()
{
    Commands::FeatureCommands()[QStringLiteral("FileNewMapWizardMenuItem")] = [] { NewMapWizardDlg().Command(); };
}

void UninstallNewMapWizardDlg()
{
    Commands::FeatureCommands().erase(QStringLiteral("FileNewMapWizardMenuItem"));
}
