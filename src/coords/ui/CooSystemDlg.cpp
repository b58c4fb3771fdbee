// CooSystemDlg.cpp — the coordinate-system chooser.
#include "coords/ui/CooSystemDlg.h"

#include <exception>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "coords/CooSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "coords/ui/CooFindUtmZoneDlg.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/Boxes.h"
#include "forms/DpiSys.h"
#include "forms/FileSys.h"
#include "forms/FormButtons.h"
#include "forms/Icons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "online/Homepage.h"
#include "platform/PlatformMessages.h"

namespace {

// Lets the user choose a grid key and, for user-defined grids, edit the projection parameters. The
// selection lives in GridZone, a reference to the model's own variable, so each handler changes it
// there at once and then reloads the labels and lists that depend on it. Both entry points set
// GridZone, call RunModal to fill the controls and show the dialog, and after OK pass the key on
// before saving user-defined parameters. FormShow has to fill the datum and projection lists
// before stored parameters can be selected in them. The install function puts the two entry points
// behind hooks in the model.
QString Text(const std::exception& e) { return QString::fromUtf8(e.what()); }

void Fill(QComboBox* box, const std::vector<CooSystem::TListItem>& items, int selected) {
    box->clear();
    for (const CooSystem::TListItem& item : items)
        box->addItem(item.Text, item.Object);
    // A selected index of -1 leaves the box without a choice, which FormShow uses for the datum
    // and projection lists.
    box->setCurrentIndex(selected);
}

QLabel* Label(QWidget* parent) { return new QLabel(parent); }

}

TCooSystemDlg::TCooSystemDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("CooSystemDlg"));
    CooSystemB = Label(this);
    CooSystemB->setWordWrap(true);
    CooSystemB->hide();
    CoordinateSystemGB = new QGroupBox(this);
    QWidget* g = CoordinateSystemGB;
    GridL = Label(g);
    GridCB = new QComboBox(g);
    ZoneL = Label(g);
    ZoneCB = new QComboBox(g);
    FindBtn = new QPushButton(g);
    MapDatumL = Label(g);
    MapDatumB = Label(g);
    EllipsoidL = Label(g);
    EllipsoidB = Label(g);
    LocationL = Label(g);
    LocationB = Label(g);
    LocationB->setWordWrap(true);
    EpsgL = new QLabel(QStringLiteral("EPSG:"), g);
    EpsgB = Label(g);
    SpatialReferenceWebsiteL = Label(g);
    SpatialReferenceWebsiteL->setCursor(Qt::PointingHandCursor);
    ZelkIdL = Label(g);
    ZelkIdE = Label(g);
    RemoveBtn = new QPushButton(g);
    FindEpsgCodeE = new QLineEdit(g);
    // The search action gets an empty icon here; FormShow sets the real picture each time it runs.
    FindEpsgCodeSearch = FindEpsgCodeE->addAction(QIcon(), QLineEdit::TrailingPosition);
    ZoneCB->hide();
    ZoneL->hide();
    FindBtn->hide();

    CoordinateSystemParameterGb = new QGroupBox(this);
    QWidget* p = CoordinateSystemParameterGb;
    auto edit = [p](const char* text) { return new QLineEdit(QString::fromLatin1(text), p); };
    CentralMeridianL = Label(p);
    CentralMeridianB = edit("0");
    LongitudeOfOriginL = Label(p);
    LongitudeOfOriginB = edit("0");
    LatitudeOfOriginL = Label(p);
    LatitudeOfOriginB = edit("0");
    StandardParallel1L = Label(p);
    StandardParallel1B = edit("0");
    StandardParallel2L = Label(p);
    StandardParallel2B = edit("0");
    FalseEastingL = Label(p);
    FalseEastingB = edit("0");
    FalseNorthingL = Label(p);
    FalseNorthingB = edit("0");
    ScaleFactorL = Label(p);
    ScaleFactorB = edit("1");
    AzimuthL = Label(p);
    AzimuthB = edit("0");
    LocationUserDefinedL = Label(p);
    LocationUserDefinedB = edit("");
    EpsgUserDefinedL = new QLabel(QStringLiteral("EPSG"), p);
    EpsgUserDefinedE = edit("");
    PrjMapDatumL = Label(p);
    DatumCB = new QComboBox(p);
    ProjectionL = Label(p);
    ProjectionCB = new QComboBox(p);
    DatumCB->hide();
    ProjectionCB->hide();
    LoadFromPrjBtn = new QPushButton(p);
    OkBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);

    auto* left = new QGridLayout(CoordinateSystemGB);
    // row moves on only with the last widget of a line, so label and value share a row. The lines
    // take rows 0 to 7, and the stretch then goes to the empty row 8, which keeps the controls
    // together at the top.
    int row = 0;
    left->addWidget(GridL, row, 0);
    left->addWidget(GridCB, row++, 1, 1, 2);
    left->addWidget(ZoneL, row, 0);
    left->addWidget(ZoneCB, row, 1);
    left->addWidget(FindBtn, row++, 2);
    for (auto [label, value] : {std::pair<QLabel*, QLabel*>{MapDatumL, MapDatumB}, {EllipsoidL, EllipsoidB},
                                {LocationL, LocationB}}) {
        left->addWidget(label, row, 0);
        left->addWidget(value, row++, 1, 1, 2);
    }
    left->addWidget(EpsgL, row, 0);
    left->addWidget(EpsgB, row, 1);
    left->addWidget(SpatialReferenceWebsiteL, row++, 2);
    left->addWidget(ZelkIdL, row, 0);
    left->addWidget(ZelkIdE, row++, 1, 1, 2);
    left->addWidget(RemoveBtn, row, 0);
    left->addWidget(FindEpsgCodeE, row++, 1, 1, 2);
    left->setColumnStretch(1, 1);
    left->setRowStretch(row, 1);

    auto* right = new QGridLayout(CoordinateSystemParameterGb);
    row = 0;
    right->addWidget(PrjMapDatumL, row, 0);
    right->addWidget(DatumCB, row++, 1);
    right->addWidget(ProjectionL, row, 0);
    right->addWidget(ProjectionCB, row++, 1);
    // The eleven label and box pairs follow the two list rows, so they take rows 2 to 12 and the
    // load button lands in row 13.
    for (auto [label, box] : {std::pair<QLabel*, QLineEdit*>{CentralMeridianL, CentralMeridianB},
                              {LongitudeOfOriginL, LongitudeOfOriginB}, {LatitudeOfOriginL, LatitudeOfOriginB},
                              {StandardParallel1L, StandardParallel1B}, {StandardParallel2L, StandardParallel2B},
                              {FalseEastingL, FalseEastingB}, {FalseNorthingL, FalseNorthingB},
                              {ScaleFactorL, ScaleFactorB}, {AzimuthL, AzimuthB},
                              {LocationUserDefinedL, LocationUserDefinedB}, {EpsgUserDefinedL, EpsgUserDefinedE}}) {
        right->addWidget(label, row, 0);
        right->addWidget(box, row++, 1);
    }
    right->addWidget(LoadFromPrjBtn, row++, 1, Qt::AlignRight);

    auto* parts = new QHBoxLayout;
    parts->addWidget(CoordinateSystemGB, 1);
    parts->addWidget(CoordinateSystemParameterGb, 1);
    auto* all = new QVBoxLayout(this);
    all->addWidget(CooSystemB);
    all->addLayout(parts, 1);
    all->addLayout(FormButtons::Row({OkBtn, CancelBtn, HelpBtn}));

    FormButtons::ConnectOkCancelHelp(this, OkBtn, CancelBtn, HelpBtn, [this] { done(Platform::IDOK); });
    // activated fires for a choice made by the user, not for setCurrentIndex, so filling the boxes
    // in Fill does not run these handlers. With currentIndexChanged, every LoadGrids would set off
    // GridCBChange and change GridZone again.
    QObject::connect(GridCB, &QComboBox::activated, this, [this] { GridCBChange(); });
    QObject::connect(ZoneCB, &QComboBox::activated, this, [this] { ZoneCBChange(); });
    QObject::connect(RemoveBtn, &QPushButton::clicked, this, [this] { RemoveBtnClick(); });
    QObject::connect(FindBtn, &QPushButton::clicked, this, [this] { FindBtnClick(); });
    QObject::connect(FindEpsgCodeSearch, &QAction::triggered, this, [this] { FindEpsgCodeEClickBtn(); });
    QObject::connect(SpatialReferenceWebsiteL, &QLabel::linkActivated, this, [this] { SpatialReferenceWebsiteLClick(); });
    QObject::connect(LoadFromPrjBtn, &QPushButton::clicked, this, [this] { LoadFromPrjBtnClick(); });
    // Enter in the search box searches instead of closing the dialog.
    FindEpsgCodeE->installEventFilter(this);
    // Set before FormCreate, which passes the loader to SetFormLoader, so the texts have their
    // handler by then.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TCooSystemDlg::FormCreate() {
    try {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
        // The reference points start at zero with the program; made at first
        // use, the dialog must not wipe a position converted before.
        for (QLabel* l : {MapDatumB, EllipsoidB, LocationB, EpsgB, SpatialReferenceWebsiteL, ZelkIdE})
            l->clear();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormCreate"), Text(e));
    }
}

void TCooSystemDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1222;
    SetFormFontByLanguage(this);
    setWindowTitle(s_CoordinateSystem);
    CoordinateSystemGB->setTitle(s_CoordinateSystem);
    GridL->setText(s_CoordinateSystem + ":");
    MapDatumL->setText(s_MapDatum + ":");
    PrjMapDatumL->setText(s_MapDatum + ":");
    ZoneL->setText(s_Zone + ":");
    EllipsoidL->setText(s_Ellipsoid + ":");
    LocationL->setText(s_Location + ":");
    LocationUserDefinedL->setText(s_Location + ":");
    ZelkIdL->setText(s_Id + ":");
    CoordinateSystemParameterGb->setTitle(s_CoordinateSystemParameter + ":");
    CentralMeridianL->setText(s_CentralMeridian + ":");
    LongitudeOfOriginL->setText(s_LongitudeOfOrigin + ":");
    LatitudeOfOriginL->setText(s_LatitudeOfOrigin + ":");
    StandardParallel1L->setText(s_StandardParallel1 + ":");
    StandardParallel2L->setText(s_StandardParallel2 + ":");
    FalseEastingL->setText(s_FalseEasting + ":");
    FalseNorthingL->setText(s_FalseNorthing + ":");
    ScaleFactorL->setText(s_PrjScaleFactor + ":");
    AzimuthL->setText(s_PrjAzimuth + ":");
    ProjectionL->setText(s_MapProjection + ":");
    FindBtn->setText(s_DbFind + "...");
    LoadFromPrjBtn->setText(s_LoadFromPrjFile + "...");
    RemoveBtn->setText(s_Remove);
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
    FindEpsgCodeE->setPlaceholderText(s_FindByEpsgCode);
}

void TCooSystemDlg::SetDefaultGridZone() { CooSystem::SetDefaultGridZone(); }

void TCooSystemDlg::LoadGrids(int32_t key) {
    // The items and the index to select come from the model together, so the index always belongs
    // to this very list.
    const CooSystem::TChoiceList list = CooSystem::LoadGrids(key);
    Fill(GridCB, list.Items, list.Selected);
    FindBtn->setVisible(CooSystem::IsUtmGridFamily(CooSys::GetGrid(GridZone).Key));
}

void TCooSystemDlg::LoadZones(int32_t key) {
    try {
        // LoadZones in the model decides through this flag whether the zone row is shown; label
        // and box follow it together. If the call throws, both keep their earlier state.
        bool visible = false;
        const CooSystem::TChoiceList list = CooSystem::LoadZones(key, visible);
        Fill(ZoneCB, list.Items, list.Selected);
        ZoneCB->setVisible(visible);
        ZoneL->setVisible(visible);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("LoadZones (GridZone: ") + QString::number(key) + ")", Text(e));
    }
}

void TCooSystemDlg::LoadEllipsoidAndMapDatum(int32_t key) {
    try {
        CooSys::EnsureCooSysTables();
        bool familyHasRow = false;
        // The family is looked up from the key without its sign, so a key and its negative lead to
        // the same grid row.
        const int32_t family = CooSys::GridZoneToGridId(key < 0 ? -key : key);
        // Blank rows are skipped, so a blank entry in the table cannot count as a match. Once a
        // match is found the rest of the condition is no longer evaluated, though the loop runs to
        // its end.
        for (const TGridItem& row : GridTable)
            familyHasRow = familyHasRow || (row.Id != TGridId::G_BLANK && int32_t(row.Id) == family);
        // For a family without a table row the labels keep their earlier text, and the lookups
        // below are not called.
        if (!familyHasRow)
            return;
        EllipsoidB->setText(CooSys::GetGridEllipsoidName(key));
        MapDatumB->setText(CooSys::GetGridDatumName(key));
        EpsgB->setText(QString::number(CooSys::GetGrid(key).Epsg));
        // A grid without a code has no page in the registry.
        const QString page = CooSystem::EpsgPageAddress(EpsgB->text());
        SpatialReferenceWebsiteL->setVisible(!page.isEmpty());
        // The label shows rich text, so address and name are escaped before they go into the link;
        // a character such as & or a quote would otherwise break the markup. Without a page the
        // text is emptied as well as hidden.
        SpatialReferenceWebsiteL->setText(page.isEmpty() ? QString()
                                                         : QStringLiteral("<a href=\"%1\">%2</a>")
                                                               .arg(page.toHtmlEscaped(),
                                                                    CooSystem::EpsgRegistryName().toHtmlEscaped()));
        ZelkIdE->setText(QString::number(key));
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("LoadEllipsoidAndMapDatum (GridZone: ") + QString::number(key) + ")",
                                 Text(e));
    }
}

void TCooSystemDlg::LoadLoacation(int32_t key) {
    try {
        const QString location = CooSys::GetGridLocation(key);
        LocationB->setText(location);
        // The full text is repeated as a tooltip; RemoveBtnClick therefore has to clear the
        // tooltip too.
        LocationB->setToolTip(location);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("LoadLoacation (GridZone: ") + QString::number(key) + ")", Text(e));
    }
}

// Refreshes everything that depends on the key except the parameter group. Callers that may switch
// to or from a user-defined grid also need ShowUserDefinedParameters, as FindEpsgCodeEClickBtn
// does; on opening, FormShow takes care of it.
void TCooSystemDlg::LoadAll() {
    LoadGrids(GridZone);
    LoadZones(GridZone);
    LoadEllipsoidAndMapDatum(GridZone);
    LoadLoacation(GridZone);
}

void TCooSystemDlg::GridCBChange() {
    if (GridCB->currentIndex() < 0)
        return;
    // The item's data is the grid key, stored by Fill. GridZone is the model's variable, so it
    // changes with the selection and not first on OK.
    GridZone = GridCB->currentData().toInt();
    // The UTM list opens on the zone of the last position.
    if (CooSys::GridZoneToGridId(GridZone) == int32_t(TGridId::UTM_GRID))
        GridZone = CooSys::GetUtmZone(CooSystem::GpsRefPtWgs.Y, CooSystem::GpsRefPtWgs.X);
    FindBtn->setVisible(CooSystem::IsUtmGridFamily(GridZone));
    // This must come after the UTM replacement above: LoadZones picks its selected entry from the
    // key, so the zone of the last position comes up already chosen.
    LoadZones(GridZone);
    LoadEllipsoidAndMapDatum(GridZone);
    LoadLoacation(GridZone);
    ShowUserDefinedParameters();
}

// A change of zone reloads the descriptive labels only; the grid list, the Find button and the
// parameter group are left as they are.
void TCooSystemDlg::ZoneCBChange() {
    if (ZoneCB->currentIndex() < 0)
        return;
    GridZone = ZoneCB->currentData().toInt();
    LoadEllipsoidAndMapDatum(GridZone);
    LoadLoacation(GridZone);
    ZoneCB->setFocus();
}

void TCooSystemDlg::RemoveBtnClick() {
    // Clearing the key here empties the model's selection at once. While UseGps is set,
    // FormCloseQuery then refuses OK until another grid is picked.
    GridZone = GRID_KEY_UNDEFINED;
    GridCB->setCurrentIndex(0);
    LoadZones(GRID_KEY_UNDEFINED);
    for (QLabel* l : {EllipsoidB, MapDatumB, LocationB, EpsgB, SpatialReferenceWebsiteL, ZelkIdE})
        l->clear();
    // clear() on a label empties its text but not its tooltip, so the location's tooltip is reset
    // separately.
    LocationB->setToolTip(QString());
    GridCB->setFocus();
}

void TCooSystemDlg::FindBtnClick() {
    const int32_t before = GridZone;
    const int32_t found = CooFindUtmZoneDlg().Command(CooSystem::GpsRefPtWgs);
    // The finder returns 0 after Cancel, which must not replace the current key.
    if (found != 0)
        GridZone = found;
    // When the finder was cancelled or gave the same key, nothing needs reloading, and the
    // parameter boxes keep what was typed, because FormShow would load them afresh.
    if (GridZone == before)
        return;
    FormShow();
    LoadAll();
}

void TCooSystemDlg::FindEpsgCodeEClickBtn() {
    const QString code = FindEpsgCodeE->text().trimmed();
    // The search works on a copy that is taken over only when a grid was found; after an invalid
    // or unknown code the selection stays as it was.
    int32_t key = GridZone;
    switch (CooSystem::FindGridZoneByEpsgText(code, key)) {
    case CooSystem::TEpsgSearch::Invalid:
        FormInternalErrorMessage(this, QStringLiteral("FindEpsgCodeEClickBtn\r\nInvalid EPGS Code ! ( ") + code + ")");
        return;
    case CooSystem::TEpsgSearch::NotFound:
        FormInternalErrorMessage(this, QStringLiteral("FindEpsgCodeEClickBtn\r\nEPGS Code ! ( ") + code + ") not found !");
        return;
    case CooSystem::TEpsgSearch::Found:
        break;
    }
    GridZone = key;
    LoadAll();
    ShowUserDefinedParameters();
}

void TCooSystemDlg::SpatialReferenceWebsiteLClick() {
    if (EpsgB->isHidden())
        return;
    const QString page = CooSystem::EpsgPageAddress(EpsgB->text());
    if (!page.isEmpty())
        OpenUrlInBrowser(page);
}

// Shows or hides the parameter group to match the grid family and sizes the form accordingly. For
// a user-defined grid the stored values are loaded on each call, so text typed but not yet saved
// is replaced.
void TCooSystemDlg::ShowUserDefinedParameters() {
    const bool userDefined = CooSystem::IsUserDefinedGridFamily(GridZone);
    if (userDefined)
        LoadUserDefinedParameters();
    DatumCB->setVisible(userDefined);
    ProjectionCB->setVisible(userDefined);
    CoordinateSystemParameterGb->setVisible(userDefined);
    if (userDefined)
        TDpiAware::ScaleForm(this, 876, 452);
    else
        TDpiAware::ScaleForm(this, 520, CoordinateSystemGB->geometry().top() + 314);
}

// Fills the boxes that a projection file and the stored parameters have in common. The location
// text and the two lists are not touched; LoadUserDefinedParameters sets those itself.
void TCooSystemDlg::ShowParameters(const CooSystem::TUserDefinedParameters& p) {
    CentralMeridianB->setText(p.CentralMeridian);
    LongitudeOfOriginB->setText(p.LongitudeOfOrigin);
    LatitudeOfOriginB->setText(p.LatitudeOfOrigin);
    StandardParallel1B->setText(p.StandardParallel1);
    StandardParallel2B->setText(p.StandardParallel2);
    FalseEastingB->setText(p.FalseEasting);
    FalseNorthingB->setText(p.FalseNorthing);
    ScaleFactorB->setText(p.ScaleFactor);
    AzimuthB->setText(p.Azimuth);
    EpsgUserDefinedE->setText(p.Epsg);
}

void TCooSystemDlg::LoadUserDefinedParameters() {
    const CooSystem::TUserDefinedParameters p = CooSystem::LoadUserDefinedParameters();
    ShowParameters(p);
    LocationUserDefinedB->setText(p.Location);
    // An id of 0 means that nothing was chosen, so the list keeps its current selection. Right
    // after FormShow has filled it with index -1, that is no selection at all.
    if (p.DatumId != 0)
        SelectComboItemByNumber(DatumCB, p.DatumId);
    if (p.ProjectionId != 0)
        SelectComboItemByNumber(ProjectionCB, p.ProjectionId);
}

// The counterpart of LoadUserDefinedParameters: it collects the boxes as plain text without
// converting them. The number check is made earlier, in FormCloseQuery.
CooSystem::TUserDefinedParameters TCooSystemDlg::Parameters() const {
    CooSystem::TUserDefinedParameters p;
    p.CentralMeridian = CentralMeridianB->text();
    p.LongitudeOfOrigin = LongitudeOfOriginB->text();
    p.LatitudeOfOrigin = LatitudeOfOriginB->text();
    p.StandardParallel1 = StandardParallel1B->text();
    p.StandardParallel2 = StandardParallel2B->text();
    p.Location = LocationUserDefinedB->text();
    p.Epsg = EpsgUserDefinedE->text();
    p.FalseEasting = FalseEastingB->text();
    p.FalseNorthing = FalseNorthingB->text();
    p.ScaleFactor = ScaleFactorB->text();
    p.Azimuth = AzimuthB->text();
    // A list without a selection gives 0, the same value that is skipped on loading, so an unset
    // datum stays unset through a save and a load.
    p.DatumId = DatumCB->currentIndex() >= 0 ? DatumCB->currentData().toInt() : 0;
    p.ProjectionId = ProjectionCB->currentIndex() >= 0 ? ProjectionCB->currentData().toInt() : 0;
    return p;
}

void TCooSystemDlg::SaveUserDefinedParameters() {
    try {
        // Saving comes first because the labels reloaded next describe the grid just redefined. An
        // exception ends in a message here and does not reach the callers, so
        // CommandGetNewCoordinateSystem still returns true.
        CooSystem::SaveUserDefinedParameters(GridZone, Parameters());
        LoadEllipsoidAndMapDatum(GridZone);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("SaveUserDefinedParameters"), Text(e));
    }
}

void TCooSystemDlg::LoadFromPrjBtnClick() {
    if (PrjFileName.isEmpty()) {
        const QString mapFile = CurrentKmd ? CurrentKmd->FileName : QString();
        const QString folder = mapFile.isEmpty() ? QDir::homePath() : QFileInfo(mapFile).absolutePath();
        PrjFileName = QDir(folder).filePath(QStringLiteral("*.prj"));
    }
    // The dialog works on a copy, so cancelling leaves the remembered name unchanged.
    QString fileName = PrjFileName;
    if (!FileSysDlg().OpenFileDialog(s_LoadProjectionFile, s_ProjectionFiles + " (*.prj)", QStringLiteral("*.prj"),
                                     fileName, this))
        return;
    PrjFileName = fileName;
    LoadPrj2Zelk();
}

void TCooSystemDlg::LoadPrj2Zelk() {
    // When the file cannot be loaded, the boxes keep their contents.
    if (!CooSystem::LoadPrj2Zelk(PrjFileName))
        return;
    CooSystem::TUserDefinedParameters p;
    CooSystem::PrjGridToParameters(p);
    // The values are only displayed at this point; they are stored by SaveUserDefinedParameters
    // after OK.
    ShowParameters(p);
}

void TCooSystemDlg::FormShow() {
    FindEpsgCodeSearch->setIcon(Icons::Picture(QStringLiteral("Buttons25x25"), QStringLiteral("Search")));
    // The notice looks at the key stored in the document, not at GridZone, because Command has
    // already put a default into GridZone before the dialog opens. It needs an open map and a call
    // made for GPS use.
    const bool noGrid = MapIsOpen && CurrentScaleCs().GridZone == GRID_KEY_UNDEFINED && UseGps;
    CooSystemB->setText(noGrid ? s_NoGridMsg : QString());
    CooSystemB->setVisible(noGrid);
    // Both lists are refilled without a selection before ShowUserDefinedParameters, which selects
    // the stored datum and projection in them. In the reverse order the ids would be looked up in
    // old or empty lists and the selection then lost.
    Fill(DatumCB, CooSystem::DatumList(), -1);
    Fill(ProjectionCB, CooSystem::ProjectionList(), -1);
    ShowUserDefinedParameters();
}

bool TCooSystemDlg::eventFilter(QObject* watched, QEvent* event) {
    // Handles both the main Enter key and the one on the keypad. Returning true stops the key
    // press here; all other events go on to the base class.
    if (watched == FindEpsgCodeE && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            FindEpsgCodeEClickBtn();
            return true;
        }
    }
    return TOForm::eventFilter(watched, event);
}

bool TCooSystemDlg::FormCloseQuery() {
    // For GPS use a grid is required; without UseGps an undefined key is accepted, so a removed
    // coordinate system can be confirmed.
    if (UseGps && GridZone == GRID_KEY_UNDEFINED) {
        FormInternalErrorMessage(this, QStringLiteral("FormCloseQuery\r\nUndefined grid"));
        return false;
    }
    // An index of -1 in either list is enough to refuse: a datum without a projection does not
    // define a grid. This test is for one particular key, while the number check below covers the
    // whole user-defined family.
    if (GridZone == GRID_KEY_USER_DEFINED && (DatumCB->currentIndex() < 0 || ProjectionCB->currentIndex() < 0)) {
        FormInternalErrorMessage(this, QStringLiteral("FormCloseQuery\r\nNo projection and no map datum"));
        return false;
    }
    // The parameters are stored as numbers: a box that holds none is named.
    if (CooSystem::IsUserDefinedGridFamily(GridZone))
        for (auto [box, label] : {std::pair<QLineEdit*, QLabel*>{CentralMeridianB, CentralMeridianL},
                                  {LongitudeOfOriginB, LongitudeOfOriginL}, {LatitudeOfOriginB, LatitudeOfOriginL},
                                  {StandardParallel1B, StandardParallel1L}, {StandardParallel2B, StandardParallel2L},
                                  {FalseEastingB, FalseEastingL}, {FalseNorthingB, FalseNorthingL},
                                  {ScaleFactorB, ScaleFactorL}, {AzimuthB, AzimuthL}})
            if (!CheckFloatEdit(box, label->text(), QString(), 0, 0, 0, true))
                return false;
    return true;
}

void TCooSystemDlg::done(int result) {
    // Only OK is checked. A refused OK returns without calling the base class, so the dialog stays
    // open with its entries; Cancel passes straight through.
    if (result == Platform::IDOK && !FormCloseQuery())
        return;
    TOForm::done(result);
}

bool TCooSystemDlg::RunModal() {
    // The grid-dependent controls are filled before the form is shown; FormShow adds the parameter
    // lists and the notice. GridZone must therefore be set before this call.
    LoadAll();
    return ShowModal() == Platform::IDOK;
}

void TCooSystemDlg::Command(bool bUseGps) {
    UseGps = bUseGps;
    // Called before RunModal, which reads GridZone for its lists and labels.
    SetDefaultGridZone();
    if (!RunModal())
        return;
    TScaleAndCooSystem& cs = CurrentScaleCs();
    cs.GridZone = GridZone;
    // Writes the record out after the new key is in it. The user-defined parameters are saved
    // separately below, and only when the chosen grid belongs to that family.
    cs.SaveDataInParameterStrings();
    if (CooSystem::IsUserDefinedGridFamily(GridZone))
        SaveUserDefinedParameters();
}

bool TCooSystemDlg::CommandGetNewCoordinateSystem(int32_t& NewGridZone) {
    // The argument serves both ways: a defined key is preselected, an undefined one is replaced by
    // the default.
    if (NewGridZone == GRID_KEY_UNDEFINED)
        SetDefaultGridZone();
    else
        GridZone = NewGridZone;
    // After Cancel the caller's key is untouched and false is returned, so the caller can tell a
    // cancelled choice from a confirmed one with the same key.
    if (!RunModal())
        return false;
    NewGridZone = GridZone;
    if (CooSystem::IsUserDefinedGridFamily(GridZone))
        SaveUserDefinedParameters();
    return true;
}

TCooSystemDlg& CooSystemDlg() { return MessageDialogs::Instance<TCooSystemDlg>(); }

// The model calls the chooser through these hooks and so needs no dependency on the dialog class.
// CooSystemDlg() stands inside the lambdas, so installing them does not create the dialog; the
// first call does.
void InstallCooSystemDlg() {
    CooSystem::CommandHook = [](bool bUseGps) { CooSystemDlg().Command(bUseGps); };
    CooSystem::CommandGetNewCoordinateSystemHook = [](int32_t& key) {
        return CooSystemDlg().CommandGetNewCoordinateSystem(key);
    };
}

// Empties both hooks, so the model no longer leads to the dialog after this call.
void UninstallCooSystemDlg() {
    CooSystem::CommandHook = nullptr;
    CooSystem::CommandGetNewCoordinateSystemHook = nullptr;
}
