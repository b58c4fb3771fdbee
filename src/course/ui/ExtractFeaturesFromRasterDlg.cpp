// ExtractFeaturesFromRasterDlg.cpp — the feature-extraction window and its
// colour pick (tool 35).
#include "course/ui/ExtractFeaturesFromRasterDlg.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "course/ExtractFeaturesFromRaster.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "forms/Boxes.h"
#include "forms/MessageDialogs.h"
#include "forms/Status.h"
#include "forms/ToolSelector.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformFolders.h"
#include "shell/Config.h"
#include "shell/FeatureMenus.h"
#include "shell/ShortCut.h"
#include "symbols/SymbolSys.h"
#include "terrain/Dem.h"
#include "terrain/DemBmp2Tiff.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace EFR = ExtractFeaturesFromRaster;

namespace {

// Lets the user pick colours from a background map, turn the raster into a yes/no subset, preview
// it, and trace lines or areas from it or features from the height model. Record finds the chosen
// map, EnsureRasterLoaded keeps it loaded, and GetTmpArrayFromBackgroundMap fills EFR::TmpArray,
// which thinning and tracing then read. TmpArray is shared state outside the dialog, so a subset
// has to exist before extraction can run. The free functions at the end form the map tool: a click
// reaches UpdateRgb only after the pick button has set PickColorMode to 1.
constexpr int32_t PickWorkMode = 48, PickTool = 35, PickCursor = 62;
const char* const PickHint = "Pick color from background map";

// The leading sign and digits of a field; 0 when it begins with none ("12a" gives 12).
int32_t LeadingInt(const QString& text)
{
    // Takes at most ten characters, sign included. "12345678901" is cut to 1234567890, while
    // "9999999999" does not fit 32 bits, so the conversion fails and 0 comes back. Empty text or a
    // lone sign also gives 0.
    const QString t = text.trimmed();
    qsizetype n = 0;
    if (n < t.size() && (t[n] == QLatin1Char('-') || t[n] == QLatin1Char('+')))
        ++n;
    while (n < t.size() && t[n].isDigit() && n < 10)
        ++n;
    bool ok = false;
    const int32_t v = t.left(n).toInt(&ok);
    return ok ? v : 0;
}

// A whole number or a refusal.
int32_t WholeNumber(const QLineEdit* edit)
{
    // Unlike LeadingInt, trailing characters are not dropped: "12a", "1.5" and an empty field all
    // throw. The exception carries the field's object name, so the message from the caller's catch
    // tells which field was wrong.
    bool ok = false;
    const int32_t v = edit->text().trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument(edit->objectName().toStdString());
    return v;
}

// The parent owns the field. The object name matters beyond layout, because WholeNumber reports it
// when the text is not a number.
QLineEdit* Edit(QWidget* parent, const char* name, const char* text, int width = 48)
{
    auto* e = new QLineEdit(QString::fromLatin1(text), parent);
    e->setObjectName(QLatin1String(name));
    e->setMaximumWidth(width);
    return e;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLabel* Label(QWidget* parent, const char* name, const char* text)
{
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// A plain widget with no painting of its own; the dialog's event filter fills it through
// PaintSwatch.
QWidget* Swatch(QWidget* parent, const char* name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    w->setFixedSize(24, 24);
    return w;
}

}  // namespace

// Builds the widgets first, then the layouts, then the connections, because the later parts use
// the pointers set by the earlier ones. The strings that depend on the language are set in
// OnLoadStrings, which Command triggers before it shows the window.
TExtractFeaturesFromRasterDlg::TExtractFeaturesFromRasterDlg(QWidget* parent) : TOForm(parent)
{
    setObjectName(QStringLiteral("ExtractFeaturesFromRasterDlg"));
    // The window must not block the map, since a colour is picked by clicking in the map while the
    // dialog stays open.
    setModal(false);
    UpdateStartupProgress();
    RedValMinE = Edit(this, "RedValMinE", "20");
    RedValMaxE = Edit(this, "RedValMaxE", "180");
    GreenValMinE = Edit(this, "GreenValMinE", "0");
    GreenValMaxE = Edit(this, "GreenValMaxE", "255");
    BlueValMinE = Edit(this, "BlueValMinE", "0");
    BlueValMaxE = Edit(this, "BlueValMaxE", "255");
    GrayValMinE = Edit(this, "GrayValMinE", "0");
    GrayValMaxE = Edit(this, "GrayValMaxE", "200");
    RedValE = Edit(this, "RedValE", "20");
    GreenValE = Edit(this, "GreenValE", "0");
    BlueValE = Edit(this, "BlueValE", "0");
    Label1 = Label(this, "Label1", "R:");
    Label2 = Label(this, "Label2", "G:");
    Label3 = Label(this, "Label3", "B:");
    Label4 = Label(this, "Label4", "R:");
    Label6 = Label(this, "Label6", "G:");
    Label5 = Label(this, "Label5", "B:");
    Label7 = Label(this, "Label7", "row / col");
    GrayL = Label(this, "GrayL", "Gray:");
    PickColorValPb = Swatch(this, "PickColorValPb");
    PickColorValMinPb = Swatch(this, "PickColorValMinPb");
    PickColorValMaxPb = Swatch(this, "PickColorValMaxPb");
    // Paint events of the three swatches go through eventFilter, so a new swatch needs an entry
    // here, in eventFilter and in the update loop of UpdateRgb.
    for (QWidget* w : {PickColorValPb, PickColorValMinPb, PickColorValMaxPb})
        w->installEventFilter(this);
    PickColorBtn = new QToolButton(this);
    PickColorBtn->setObjectName(QStringLiteral("PickColorBtn"));
    PickColorBtn->setText(QStringLiteral("Pick"));
    PickColorBtn->setToolTip(QString::fromLatin1(PickHint));
    RgbSubsetBtn = Button(this, "RgbSubsetBtn", "Get RGB subset");
    GraySubsetBtn = Button(this, "GraySubsetBtn", "Get Gray subset");
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setMinimumSize(320, 240);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Image1 is created without a parent; the scroll area takes ownership here. The area does not
    // resize its widget by default, so ShowPreview has to set the label's size itself.
    ScrollBox1->setWidget(Image1);
    ThinningBtn = Button(this, "ThinningBtn", "Thinning");
    ExtractFeaturesBtn = Button(this, "ExtractFeaturesBtn", "Extract features");
    FeatureTypeGb = new QGroupBox(QStringLiteral("Feature Type"), this);
    FeatureTypeGb->setObjectName(QStringLiteral("FeatureTypeGb"));
    ExtractLineFeaturesRb = new QRadioButton(QStringLiteral("Extract line features"), FeatureTypeGb);
    ExtractLineFeaturesRb->setObjectName(QStringLiteral("ExtractLineFeaturesRb"));
    ExtractLineFeaturesRb->setChecked(true);
    ExtractAreaFeaturesRb = new QRadioButton(QStringLiteral("Extract area features"), FeatureTypeGb);
    ExtractAreaFeaturesRb->setObjectName(QStringLiteral("ExtractAreaFeaturesRb"));
    ExtractLineSymbolSelector = new TToolSelector(FeatureTypeGb);
    ExtractLineSymbolSelector->setObjectName(QStringLiteral("ExtractLineSymbolSelector"));
    ExtractAreaSymbolSelector = new TToolSelector(FeatureTypeGb);
    ExtractAreaSymbolSelector->setObjectName(QStringLiteral("ExtractAreaSymbolSelector"));
    LineSymbolNameL = Label(FeatureTypeGb, "LineSymbolNameL", "LineSymbolName");
    AreaSymbolNameL = Label(FeatureTypeGb, "AreaSymbolNameL", "AreaSymbolName");
    FilterByAreaCb = new QCheckBox(QStringLiteral("Filter aras smaller than:"), FeatureTypeGb);
    FilterByAreaCb->setObjectName(QStringLiteral("FilterByAreaCb"));
    FilterAreaE = Edit(FeatureTypeGb, "FilterAreaE", "50");
    m2L = Label(FeatureTypeGb, "m2L", "m2 ");
    SmoothBorderCb = new QCheckBox(QStringLiteral("Smooth borders"), FeatureTypeGb);
    SmoothBorderCb->setObjectName(QStringLiteral("SmoothBorderCb"));
    SmoothToleranceL = Label(FeatureTypeGb, "SmoothToleranceL", "Tolerance:");
    SmoothToleranceE = Edit(FeatureTypeGb, "SmoothToleranceE", "0");
    SmoothToleranceB = new TRealUpDown(FeatureTypeGb);
    SmoothToleranceB->setObjectName(QStringLiteral("SmoothToleranceB"));
    SmoothToleranceB->Increment = 0.1;
    SmoothToleranceB->SetAssociate(SmoothToleranceE);
    mmL = Label(FeatureTypeGb, "mmL", "mm");
    FillPixelGapsCb = new QCheckBox(QStringLiteral("Fill pixel gaps"), this);
    FillPixelGapsCb->setObjectName(QStringLiteral("FillPixelGapsCb"));
    RemoveIsolatedPixelsCb = new QCheckBox(QStringLiteral("Remove isolated pixels"), this);
    RemoveIsolatedPixelsCb->setObjectName(QStringLiteral("RemoveIsolatedPixelsCb"));
    DemLowPassFilterRadiusE = Edit(this, "DemLowPassFilterRadiusE", "1;5");
    TpiRadiusE = Edit(this, "TpiRadiusE", "5");
    FeatureMinHeightE = Edit(this, "FeatureMinHeightE", "4");
    FeatureRadiusE = Edit(this, "FeatureRadiusE", "3;7");
    ChannelDepthE = Edit(this, "ChannelDepthE", "12");
    ExtractPointFeatureFromDemBtn =
        Button(this, "ExtractPointFeatureFromDemBtn", "Extract Max/Min Point Features from DEM (moved to DemWizard)");
    ExtractPointFeatureFromDiffDemBtn = Button(this, "ExtractPointFeatureFromDiffDemBtn", "Extract Point Features from DIFF DEM");
    ExtractChannelsFromDemBtn = Button(this, "ExtractChannelsFromDemBtn", "Extract Channels from DEM");
    CloseBtn = Button(this, "CloseBtn", "Close");
    HelpBtn = Button(this, "HelpBtn", "Help");

    auto* ranges = new QGridLayout;
    ranges->addWidget(Label1, 0, 0);
    ranges->addWidget(RedValMinE, 0, 1);
    ranges->addWidget(RedValMaxE, 0, 2);
    ranges->addWidget(Label2, 1, 0);
    ranges->addWidget(GreenValMinE, 1, 1);
    ranges->addWidget(GreenValMaxE, 1, 2);
    ranges->addWidget(Label3, 2, 0);
    ranges->addWidget(BlueValMinE, 2, 1);
    ranges->addWidget(BlueValMaxE, 2, 2);
    ranges->addWidget(GrayL, 3, 0);
    ranges->addWidget(GrayValMinE, 3, 1);
    ranges->addWidget(GrayValMaxE, 3, 2);
    ranges->addWidget(PickColorValMinPb, 4, 1);
    ranges->addWidget(PickColorValMaxPb, 4, 2);
    ranges->addWidget(Label4, 0, 3);
    ranges->addWidget(RedValE, 0, 4);
    ranges->addWidget(Label6, 1, 3);
    ranges->addWidget(GreenValE, 1, 4);
    ranges->addWidget(Label5, 2, 3);
    ranges->addWidget(BlueValE, 2, 4);
    ranges->addWidget(PickColorValPb, 3, 4);
    ranges->addWidget(PickColorBtn, 4, 4);
    ranges->addWidget(Label7, 5, 3, 1, 2);
    ranges->addWidget(RgbSubsetBtn, 5, 0, 1, 3);
    ranges->addWidget(GraySubsetBtn, 6, 0, 1, 3);

    auto* feature = new QGridLayout(FeatureTypeGb);
    feature->addWidget(ExtractLineFeaturesRb, 0, 0);
    feature->addWidget(ExtractLineSymbolSelector, 0, 1);
    feature->addWidget(LineSymbolNameL, 0, 2, 1, 3);
    feature->addWidget(ExtractAreaFeaturesRb, 1, 0);
    feature->addWidget(ExtractAreaSymbolSelector, 1, 1);
    feature->addWidget(AreaSymbolNameL, 1, 2, 1, 3);
    feature->addWidget(FilterByAreaCb, 2, 0);
    feature->addWidget(FilterAreaE, 2, 1);
    feature->addWidget(m2L, 2, 2);
    feature->addWidget(SmoothBorderCb, 3, 0);
    feature->addWidget(SmoothToleranceL, 3, 1);
    feature->addWidget(SmoothToleranceE, 3, 2);
    feature->addWidget(SmoothToleranceB, 3, 3);
    feature->addWidget(mmL, 3, 4);

    auto* dem = new QGridLayout;
    // The row counter runs on after the loop: the five fields take rows 0 to 4 and the three
    // buttons rows 5 to 7, each across both columns.
    int row = 0;
    for (auto [text, edit] : {std::pair{"Low-pass filter radii:", DemLowPassFilterRadiusE}, {"TPI radius:", TpiRadiusE},
                              {"Feature min height (m):", FeatureMinHeightE}, {"Feature radius (cells):", FeatureRadiusE},
                              {"Channel depth (cm):", ChannelDepthE}}) {
        dem->addWidget(new QLabel(QString::fromLatin1(text), this), row, 0);
        dem->addWidget(edit, row++, 1);
    }
    dem->addWidget(ExtractPointFeatureFromDemBtn, row++, 0, 1, 2);
    dem->addWidget(ExtractPointFeatureFromDiffDemBtn, row++, 0, 1, 2);
    dem->addWidget(ExtractChannelsFromDemBtn, row++, 0, 1, 2);

    auto* left = new QVBoxLayout;
    left->addLayout(ranges);
    left->addWidget(RemoveIsolatedPixelsCb);
    left->addWidget(FillPixelGapsCb);
    left->addWidget(ThinningBtn);
    left->addWidget(FeatureTypeGb);
    left->addWidget(ExtractFeaturesBtn);
    left->addLayout(dem);
    left->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(ScrollBox1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CloseBtn);
    buttons->addWidget(HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    connect(ExtractFeaturesBtn, &QPushButton::clicked, this, [this] { ExtractFeaturesBtnClick(); });
    connect(ThinningBtn, &QPushButton::clicked, this, [this] { ThinningBtnClick(); });
    // Both subset buttons share one routine; the flag chooses between the RGB ranges and the gray
    // range.
    connect(RgbSubsetBtn, &QPushButton::clicked, this, [this] { GetTmpArrayFromBackgroundMap(false); });
    connect(GraySubsetBtn, &QPushButton::clicked, this, [this] { GetTmpArrayFromBackgroundMap(true); });
    connect(PickColorBtn, &QToolButton::clicked, this, [this] { PickColorBtnClick(); });
    // Switching the type toggles both radio buttons, so UpdateEnable runs twice. That does no
    // harm, as it works out each state afresh from the current checks.
    for (QRadioButton* b : {ExtractLineFeaturesRb, ExtractAreaFeaturesRb})
        connect(b, &QRadioButton::toggled, this, [this] { UpdateEnable(); });
    for (QCheckBox* b : {FilterByAreaCb, SmoothBorderCb, FillPixelGapsCb, RemoveIsolatedPixelsCb})
        connect(b, &QCheckBox::toggled, this, [this] { UpdateEnable(); });
    // The three buttons share one handler, which chooses its work by object name. Renaming one of
    // them here without changing the comparison in ExtractFeaturesFromDemBtnClick would leave its
    // click without an extraction.
    for (QPushButton* b : {ExtractPointFeatureFromDemBtn, ExtractPointFeatureFromDiffDemBtn, ExtractChannelsFromDemBtn})
        connect(b, &QPushButton::clicked, this, [this, b] { ExtractFeaturesFromDemBtnClick(b->objectName()); });
    // The index is tested before use because -1 stands for no selection, as
    // LoadDataFromParameterStrings sets it.
    ExtractLineSymbolSelector->OnSelect = [this](TToolSelector* s, int index) {
        if (index >= 0 && size_t(index) < s->Items.size())
            LineSymbolNameL->setText(s->Items[size_t(index)].Caption);
    };
    ExtractAreaSymbolSelector->OnSelect = [this](TToolSelector* s, int index) {
        if (index >= 0 && size_t(index) < s->Items.size())
            AreaSymbolNameL->setText(s->Items[size_t(index)].Caption);
    };
    FormLoader1.OnLoadStrings = [this](TFormLoader*) {
        HelpContext = 1315;
        SetFormFontByLanguage(this);
        setWindowTitle(QStringLiteral("Extract Features (TEST)"));
        ExtractFeaturesBtn->setText(QStringLiteral("Thinning and extract line features"));
        CloseBtn->setText(s_Close);
        HelpBtn->setText(s_Help);
        // The button names the chosen feature type, also after a language load.
        UpdateEnable();
    };
    SetFormLoader(&FormLoader1);
}

// Gives back the window's use of the raster if it still holds one. After CloseBtnClick there is
// nothing left to release and the call only clears empty fields.
TExtractFeaturesFromRasterDlg::~TExtractFeaturesFromRasterDlg() { ReleaseRaster(); }

// Returns the list entry of the chosen background map, or an empty string when there is none, the
// index is out of range, or another document is now current. The raster routines start from this
// result, so an empty string is their common signal to stop.
QString TExtractFeaturesFromRasterDlg::Record() const
{
    const TKmd* kmd = CurrentKmd;
    // The index belongs to the document it was chosen in, not to one activated since.
    if (!kmd || kmd != Document || !kmd->Bm || BackgroundMapIndex < 0 ||
        !kmd->Bm->BackgroundMapList.InRange(BackgroundMapIndex))
        return QString();
    return kmd->Bm->BackgroundMapList.Strings(BackgroundMapIndex);
}

// Returns true with Raster set and ready for use, or false with Raster null. Callers run it before
// touching Raster, because the current document or the map's record may have changed since the
// last call.
bool TExtractFeaturesFromRasterDlg::EnsureRasterLoaded()
{
    TKmd* kmd = CurrentKmd;
    QString record = Record();
    if (!kmd || record.isEmpty())
        return false;
    // All three parts must match. If the record's text has changed, even for the same map, the old
    // raster is released and loaded again.
    if (Raster && LoadedRecord == record && LoadedKmd == kmd)
        return true;
    // Must come before the new values are stored, because the release needs the document and
    // record under which the old use was taken.
    ReleaseRaster();
    // The window keeps one use of the raster: drawing moves CurrentRaster on.
    if (!BackgroundMapOptions::LoadBackgroundMap(*kmd, record, BackgroundMapOptions::lmReload) || !CurrentRaster)
        return false;
    // Kept at once, while CurrentRaster still points to the raster just loaded; the record and
    // document are noted beside it for the later release.
    Raster = CurrentRaster;
    LoadedRecord = record;
    LoadedKmd = kmd;
    return true;
}

void TExtractFeaturesFromRasterDlg::ReleaseRaster()
{
    // The use is given back to the document it was taken from, while that is still open.
    const auto& open = OpenDocumentList();
    // LoadedKmd may point to a document that has since been closed, so its address is only
    // compared with the open ones here and is dereferenced below only after a match.
    const bool stillOpen = std::any_of(open.begin(), open.end(), [this](const TOpenDocument& d) { return d.Kmd == LoadedKmd; });
    if (Raster && LoadedKmd && stillOpen && !LoadedRecord.isEmpty())
        BackgroundMapOptions::UnloadBackgroundMap(*LoadedKmd, LoadedRecord);
    // Cleared even when nothing was unloaded, so a second call cannot give the same use back twice
    // and EnsureRasterLoaded cannot match an old raster.
    Raster = nullptr;
    LoadedKmd = nullptr;
    LoadedRecord.clear();
}

// Starts the dialog for the current document: drops the earlier choice, takes the first suitable
// background map, and shows the window if there is such a map or a loaded height model. Otherwise
// it returns without a message.
void TExtractFeaturesFromRasterDlg::Command()
{
    try {
        TKmd* kmd = CurrentKmd;
        if (!MapIsOpen || !kmd)
            return;
        ReleaseRaster();
        BackgroundMapIndex = -1;
        // Set before the search, because Record, which EnsureRasterLoaded calls below, gives an
        // empty string unless Document is the current document.
        Document = kmd;
        if (kmd->Bm) {
            const TNumStringList& list = kmd->Bm->BackgroundMapList;
            for (int i = 0; i < list.Count(); ++i) {
                const QString s = list.Strings(i);
                // An entry whose field s is absent counts as false and is skipped. Entries that
                // are themselves kmd or ekmd maps are passed over too, since the extraction works
                // on pixels.
                if (s.isEmpty() || !GetBoolField(s, QLatin1Char('s'), false) || BackgroundMapOptions::IsKmdBackgroundMap(s) ||
                    BackgroundMapOptions::IsEkmdBackgroundMap(s))
                    continue;
                BackgroundMapIndex = i;
                if (EnsureRasterLoaded())
                    GetTmpArrayFromBackgroundMap(false);
                // Only the first suitable entry is tried. If its raster cannot be loaded, the
                // index still stays on it and later entries are not looked at.
                break;
            }
        }
        if (BackgroundMapIndex < 0 && !(kmd->Dem && kmd->Dem->Loaded))
            return;
        FormLoader1.LoadStrings();
        show();
        raise();
        activateWindow();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExtractFeaturesFromRasterDlg.Command()"), QString::fromUtf8(e.what()));
    }
}

void TExtractFeaturesFromRasterDlg::FormShow()
{
    try {
        TKmd* kmd = CurrentKmd;
        if (!MapIsOpen || !kmd)
            return;
        // The selectors are filled before LoadDataFromParameterStrings clears their selection and
        // the name labels.
        LoadSymbolsToSelector(ExtractLineSymbolSelector, VirtualLineSymbolIconList, LineSymbolIconCollection, 2);
        LoadSymbolsToSelector(ExtractAreaSymbolSelector, VirtualAreaSymbolIconList, AreaSymbolIconCollection, 3);
        EFR::TmpArray.clear();
        LoadDataFromParameterStrings();
        UpdateEnable();
        if (kmd->Dem && kmd->Dem->Loaded) {
            // Guards the integer division below, which would otherwise divide by zero.
            if (kmd->Dem->Header.Cellsize100 == 0)
                throw std::runtime_error("cell size 0");
            // Replaces the radius text by a single value that depends on the cell size. The
            // division drops the remainder: a Cellsize100 of 50 gives 4, 100 gives 2, 150 gives 1,
            // and above 200 the result is 0.
            FeatureRadiusE->setText(QString::number(200 / kmd->Dem->Header.Cellsize100));
        }
        if (CloseBtn->isVisible() && CloseBtn->isEnabled())
            CloseBtn->setFocus();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemExtractFeaturesDlg.FormShow"), QString::fromUtf8(e.what()));
    }
}

void TExtractFeaturesFromRasterDlg::LoadDataFromParameterStrings()
{
    LineSymbolNameL->clear();
    AreaSymbolNameL->clear();
    // With no selection SelectedSymbol returns -1, and that value is handed to the extraction
    // until the user chooses a symbol.
    ExtractLineSymbolSelector->SetItemIndex(-1);
    ExtractAreaSymbolSelector->SetItemIndex(-1);
}

void TExtractFeaturesFromRasterDlg::CloseBtnClick()
{
    // The pick tool is left before the raster is released. Otherwise a further click in the map
    // would reach UpdateRgb and load the raster again for a hidden window.
    ExtractFeaturesFromRasterClose();
    ReleaseRaster();
    hide();
}

// Derives the enabled states and the button text from the radio buttons, the check boxes, the
// subset and the height model. It keeps no state, so it can be called at any time, and must be
// called after one of these inputs changes in code.
void TExtractFeaturesFromRasterDlg::UpdateEnable()
{
    const bool line = ExtractLineFeaturesRb->isChecked(), area = ExtractAreaFeaturesRb->isChecked();
    ExtractLineSymbolSelector->setEnabled(line);
    LineSymbolNameL->setEnabled(line);
    ExtractAreaSymbolSelector->setEnabled(area);
    AreaSymbolNameL->setEnabled(area);
    FilterByAreaCb->setEnabled(area);
    SmoothBorderCb->setEnabled(area);
    FilterAreaE->setEnabled(FilterByAreaCb->isChecked());
    SmoothToleranceE->setEnabled(SmoothBorderCb->isChecked());
    SmoothToleranceB->setEnabled(SmoothBorderCb->isChecked());
    ExtractFeaturesBtn->setText(line ? QStringLiteral("Thinning and extract line features")
                                     : QStringLiteral("Extract area features"));
    // Extraction needs a subset, so the button stays disabled while TmpArray is empty. This is why
    // GetTmpArrayFromBackgroundMap calls UpdateEnable after filling it.
    ExtractFeaturesBtn->setEnabled(!EFR::TmpArray.empty());
    const bool dem = MapIsOpen && CurrentKmd && CurrentKmd->Dem && CurrentKmd->Dem->Loaded;
    for (QPushButton* b : {ExtractPointFeatureFromDemBtn, ExtractPointFeatureFromDiffDemBtn, ExtractChannelsFromDemBtn})
        b->setEnabled(dem);
}

// Turns the chosen raster into the shared yes/no subset, then into bytes, writes these as a TIFF
// in the temporary folder and shows them. The result replaces the earlier subset, including one
// that was already thinned.
void TExtractFeaturesFromRasterDlg::GetTmpArrayFromBackgroundMap(bool isGray)
{
    // Read outside the try block so that the error message can name the record.
    const QString sTemp = Record();
    if (sTemp.isEmpty())
        return;
    // Set only once the progress display is open, so the code after the catch closes it both on
    // success and after a later exception, but not when loading failed before it was opened.
    bool progress = false;
    try {
        if (!EnsureRasterLoaded())
            throw std::runtime_error("the background map could not be loaded");
        EFR::TSubsetRanges q;
        // The ranges are read leniently: a field that does not begin with a number counts as 0 and
        // does not stop the subset, unlike the strict reading in UpdateRgb.
        q.RMin = LeadingInt(RedValMinE->text());
        q.RMax = LeadingInt(RedValMaxE->text());
        q.GMin = LeadingInt(GreenValMinE->text());
        q.GMax = LeadingInt(GreenValMaxE->text());
        q.BMin = LeadingInt(BlueValMinE->text());
        q.BMax = LeadingInt(BlueValMaxE->text());
        q.GrayMin = LeadingInt(GrayValMinE->text());
        q.GrayMax = LeadingInt(GrayValMaxE->text());
        const int32_t width = Raster->Width, height = Raster->Height;
        LongWork::ShowProgressOnStatusBar(QStringLiteral("Create tmp array..."), QString(), width * height, width, false);
        progress = true;
        // Progress is counted in pixels, a whole row at a time. With 1000 columns and 500 rows,
        // row 0 reports 1000 and row 499 reports 500000, which equals the total given above.
        EFR::CreateSubsetFromRaster(*Raster, q, isGray, EFR::TmpArray,
                                    [width](int32_t row) { LongWork::Progress((row + 1) * width, (row + 1) * width); });
        // Done before the file is written, so a failure in writing the preview still leaves the
        // new subset available for extraction.
        UpdateEnable();
        EFR::BooleanToByteArray(EFR::TmpArray, EFR::TmpByteArray);
        // The name comes from the first field of the record without its folder and last extension:
        // "plan.v2.tif" gives "plan.v2_tmpBmap.tif". Maps with the same base name in different
        // folders therefore share one preview file.
        PreviewFile = Config::GetZelkTemporaryPath() + QFileInfo(GetFirstField(sTemp)).completeBaseName() +
                      QStringLiteral("_tmpBmap.tif");
        DemBmp2Tiff::CopyByteArrayTo8bitGrayscaleTiff(EFR::TmpByteArray, sTemp, PreviewFile);
        ShowPreview();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExtractFeaturesFromRasterDlg.GetTmpArrayFromBackgroundMap\r\n") + sTemp,
                             QString::fromUtf8(e.what()));
    }
    if (progress)
        LongWork::CloseProgress();
}

void TExtractFeaturesFromRasterDlg::ShowPreview()
{
    // The subset itself, not the file: the preview needs no TIFF reader of the widgets.
    const Calc::TByteImageArray& b = EFR::TmpByteArray;
    if (b.empty() || b[0].empty())
        return;
    // The width is taken from the first row, so the rows must all have that length; a longer one
    // would be copied past the end of its scan line.
    QImage image(int(b[0].size()), int(b.size()), QImage::Format_Grayscale8);
    // Copied row by row because QImage pads each scan line to a multiple of four bytes. A row of 5
    // pixels takes 8 bytes, so one copy of the whole block would shift the later rows.
    for (int r = 0; r < image.height(); ++r)
        std::copy(b[size_t(r)].begin(), b[size_t(r)].end(), image.scanLine(r));
    Image1->setPixmap(QPixmap::fromImage(image));
    // Without this the label would keep its former size and the scroll area would show only part
    // of a larger picture.
    Image1->resize(image.size());
}

// Thins the shared subset and previews the result. A later extraction or a second click starts
// from the thinned subset; pressing a subset button brings the full one back.
void TExtractFeaturesFromRasterDlg::ThinningBtnClick()
{
    const QString sTemp = Record();
    if (sTemp.isEmpty() || !EnsureRasterLoaded() || EFR::TmpArray.empty())
        return;
    // The image's own size: a subset of another raster is never read past its edge.
    EFR::RasterThinningWithFiles(EFR::TmpArray, sTemp, nullptr, EFR::ThinningFileBase(sTemp, nullptr), true, true);
    // ShowPreview draws from TmpByteArray, so the bytes must be rebuilt after thinning or the old
    // picture would appear again.
    EFR::BooleanToByteArray(EFR::TmpArray, EFR::TmpByteArray);
    ShowPreview();
}

// Gives the symbol number stored as text in the chosen item, or -1 when nothing is chosen, the
// index is beyond the items, or the text is no symbol. The failing cases return -1 outright,
// whatever the conversion left in sym.
int32_t TExtractFeaturesFromRasterDlg::SelectedSymbol(const TToolSelector* selector)
{
    const int index = selector->ItemIndex();
    int32_t sym = -1;
    if (index < 0 || size_t(index) >= selector->Items.size() ||
        !TryStrToSym(selector->Items[size_t(index)].Value.trimmed(), sym))
        return -1;
    return sym;
}

namespace {

// The template's colours and symbols come in before a tracing; a missing one is said once.
void ImportExtractTemplate()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->Symbols)
        return;
    kmd->Symbols->ImportColorsAndSymbolsFromTemplateFile(
        Platform::ProgramDataFolder() + QStringLiteral("/Templates/Template Extract Features.kmd"), {});
}

}  // namespace

// Checks the input, brings in the template's symbols, and traces the subset as areas or lines. The
// checks that can return early come before the wait cursor is set, so a refused field does not
// leave it showing.
void TExtractFeaturesFromRasterDlg::ExtractFeaturesBtnClick()
{
    try {
        ExtractFeaturesFromRasterClose();
        const QString sTemp = Record();
        if (sTemp.isEmpty() || !EnsureRasterLoaded() || EFR::TmpArray.empty())
            return;
        const bool area = ExtractAreaFeaturesRb->isChecked();
        // -1 means that the option is off. It stays so for line features even when a box is
        // checked, because both options are read only for areas.
        int32_t minArea = -1, smooth100 = -1;
        if (area && FilterByAreaCb->isChecked()) {
            if (!CheckIntEdit(FilterAreaE, FilterByAreaCb->text(), QStringLiteral("m2"), 0, 0, false))
                return;
            minArea = WholeNumber(FilterAreaE);
        }
        if (area && SmoothBorderCb->isChecked()) {
            if (!CheckRealEdit(SmoothToleranceE, SmoothToleranceL->text(), QStringLiteral("mm"), 0, 100, 2))
                return;
            double mm = 0;
            TryTextToFloatNoThousands(SmoothToleranceE->text().trimmed(), mm);
            // The tolerance is passed in hundredths of a millimetre. Rounding matters: 0.29 * 100
            // comes out slightly below 29 in floating point, and a plain cast would give 28.
            smooth100 = int32_t(std::lround(mm * 100));
        }
        ImportExtractTemplate();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (area) {
            EFR::TraceAreaVectors(EFR::TmpArray, sTemp, SelectedSymbol(ExtractAreaSymbolSelector), minArea, smooth100);
        } else {
            // Lines are traced from the thinned subset, while areas above use it as it stands. The
            // thinning works on TmpArray itself, so switching to areas afterwards needs a new
            // subset for full shapes.
            EFR::RasterThinningWithFiles(EFR::TmpArray, sTemp, nullptr, EFR::ThinningFileBase(sTemp, nullptr), true, true);
            EFR::TraceLineVectors(EFR::TmpArray, sTemp, EFR::RasterLineSymbol, nullptr, {});
        }
        QApplication::restoreOverrideCursor();
    } catch (const std::exception& e) {
        // An exception may arrive before the cursor was set; Qt ignores a restore when there is no
        // override cursor.
        QApplication::restoreOverrideCursor();
        InternalErrorMessage(QStringLiteral("ExtractFeaturesFromRasterDlg.ExtractFeaturesBtnClick"), QString::fromUtf8(e.what()));
    }
}

// Runs the extraction that belongs to the button's object name on the current document's height
// model. It needs no background map, so Record and the raster are not involved.
void TExtractFeaturesFromRasterDlg::ExtractFeaturesFromDemBtnClick(const QString& name)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->Dem || !kmd->Dem->Loaded)
        return;
    try {
        const TDem& dem = *kmd->Dem;
        int32_t first = 0, last = 0;
        // Parsed before the branches, so an unreadable radius field stops each of the three
        // buttons. The focus goes back to the field so it can be corrected.
        if (!EFR::ParseFeatureRadii(FeatureRadiusE->text().trimmed(), dem.Header.Cellsize100, first, last)) {
            ErrorMessage(s_NoNumber, QStringLiteral("\r\n") + FeatureRadiusE->text(), 0);
            FeatureRadiusE->setFocus();
            return;
        }
        if (name == QLatin1String("ExtractChannelsFromDemBtn")) {
            if (!CheckIntEdit(ChannelDepthE, QStringLiteral("Channel depth"), QStringLiteral("cm"), 1, 100000, false))
                return;
            ImportExtractTemplate();
            EFR::TChannelResult result;
            // The depth goes on in centimetres as typed, so 12 stays 12, whereas the heights in
            // the other branches are converted from metres.
            EFR::CalculateChannels(*kmd, dem, WholeNumber(ChannelDepthE), SelectedSymbol(ExtractLineSymbolSelector), true,
                                   result);
            ExtractFeaturesFromRasterClose();
        } else if (name == QLatin1String("ExtractPointFeatureFromDemBtn")) {
            if (!CheckFloatEdit(FeatureMinHeightE, QStringLiteral("Feature min height"), QStringLiteral("m"), 0, 0, 2, false))
                return;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // The height is read as a decimal number of metres and passed in hundredths: 1.5
            // becomes 150.
            EFR::ExtractFeaturesFromDem(*kmd, dem, int32_t(Calc::RoundEven(TextToFloat(FeatureMinHeightE->text()) * 100)),
                                        first, last);
            QApplication::restoreOverrideCursor();
        } else if (name == QLatin1String("ExtractPointFeatureFromDiffDemBtn")) {
            if (!CheckIntEdit(FeatureMinHeightE, QStringLiteral("Feature min height"), QStringLiteral("m"), 0, 0, false))
                return;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // Here the height must be a whole number of metres: 4 becomes 400, while "1.5" is not
            // accepted by WholeNumber.
            EFR::GetDemLocalMaxFeature(*kmd, dem, WholeNumber(FeatureMinHeightE) * 100, first, 3, last, 13);
            QApplication::restoreOverrideCursor();
        }
        // Reached only after the chosen work has finished; a refused field returns earlier and an
        // exception skips it.
        SaveDataToParameterStrings();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        InternalErrorMessage(objectName() + QStringLiteral(".ExtractPointFeatureFromDemBtnClick"), QString::fromUtf8(e.what()));
    }
}

void TExtractFeaturesFromRasterDlg::PickColorBtnClick() { ExtractFeaturesFromRasterInitPickColor(); }

// Reads the raster pixel under map point P, shows its values and sets the ranges for the next
// subset. With isShift the ranges grow to include the pixel, without it they are set anew around
// it. Its exceptions are caught in ExtractFeaturesFromRasterLDown.
void TExtractFeaturesFromRasterDlg::UpdateRgb(const TPoint& P, bool isShift)
{
    if (!EnsureRasterLoaded())
        throw std::runtime_error("no raster background map");
    int32_t row = 0, col = 0;
    // A click outside the raster leaves the fields and ranges as they were; the pick mode stays on
    // for another try.
    if (!EFR::GetBackgroundPixelFromCoord(Record(), *Raster, P, row, col)) {
        InternalErrorMessage(QStringLiteral("Click is out of raster background map extent"));
        return;
    }
    const EFR::TRasterPixel px = EFR::GetRasterPixel(*Raster, row, col);
    auto widen = [isShift](QLineEdit* minE, QLineEdit* maxE, int32_t v) {
        if (isShift) {
            // With a range of 20 to 180, picking 200 moves only the upper end to 200, and picking
            // 100 changes nothing. Both fields must hold whole numbers here, otherwise WholeNumber
            // throws.
            if (v < WholeNumber(minE))
                minE->setText(QString::number(v));
            if (v > WholeNumber(maxE))
                maxE->setText(QString::number(v));
        } else {
            // The new range is the value plus and minus a tenth, in whole numbers and kept within
            // 0 to 255. 200 gives 180 to 220, 240 gives 216 to 255, and a value below 10 gives a
            // range of just that value.
            minE->setText(QString::number(std::max(v - v / 10, 0)));
            maxE->setText(QString::number(std::min(v + v / 10, 255)));
        }
    };
    // For rasters of 1 or 4 bits per pixel the value is only shown; neither the RGB nor the gray
    // range changes.
    if (Raster->BitCount == 1 || Raster->BitCount == 4) {
        // The dash is also a signal: PaintSwatch takes it to mean that the blue field holds a
        // single gray value.
        RedValE->setText(QStringLiteral("-"));
        GreenValE->setText(QStringLiteral("-"));
        BlueValE->setText(QString::number(px.Gray));
        Label5->setText(QStringLiteral("Black:"));
    } else if (px.IsGray) {
        RedValE->setText(QStringLiteral("-"));
        GreenValE->setText(QStringLiteral("-"));
        BlueValE->setText(QString::number(px.Gray));
        Label5->setText(QStringLiteral("Gray:"));
        widen(GrayValMinE, GrayValMaxE, px.Gray);
    } else {
        RedValE->setText(QString::number(px.R));
        GreenValE->setText(QString::number(px.G));
        BlueValE->setText(QString::number(px.B));
        Label5->setText(QStringLiteral("Blue:"));
        widen(RedValMinE, RedValMaxE, px.R);
        widen(GreenValMinE, GreenValMaxE, px.G);
        widen(BlueValMinE, BlueValMaxE, px.B);
    }
    Label7->setText(QStringLiteral("%1|%2").arg(row).arg(col));
    // The swatches take their colours from the fields only when painted, so changed text does not
    // show until a repaint is requested.
    for (QWidget* w : {PickColorValPb, PickColorValMinPb, PickColorValMaxPb})
        w->update();
    update();
}

// Fills one swatch from the texts of its three fields: the picked colour, the lower ends or the
// upper ends. It must run inside the swatch's paint event, as it opens a QPainter on the widget.
void TExtractFeaturesFromRasterDlg::PaintSwatch(QWidget* box)
{
    if (!MapIsOpen)
        return;
    QLineEdit *r = RedValE, *g = GreenValE, *b = BlueValE;
    if (box == PickColorValMinPb) {
        r = RedValMinE;
        g = GreenValMinE;
        b = BlueValMinE;
    } else if (box == PickColorValMaxPb) {
        r = RedValMaxE;
        g = GreenValMaxE;
        b = BlueValMaxE;
    }
    bool ok = true;
    auto number = [&ok](const QLineEdit* e) {
        bool good = false;
        const int32_t v = e->text().trimmed().toInt(&good);
        // Remembers a failure across the calls, so one unreadable field is enough to leave the
        // swatch unpainted.
        ok = ok && good;
        // Keeps the low eight bits so that QColor gets a component from 0 to 255; 300 is drawn as
        // 44.
        return v & 0xFF;
    };
    QColor colour;
    // A gray or black-and-white pixel shows its value as a gray.
    if (r->text() == QLatin1String("-")) {
        const int32_t v = number(b);
        colour = QColor(v, v, v);
    } else {
        colour = QColor(number(r), number(g), number(b));
    }
    if (!ok)
        return;
    QPainter painter(box);
    painter.fillRect(box->rect(), colour);
}

bool TExtractFeaturesFromRasterDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint &&
        (watched == PickColorValPb || watched == PickColorValMinPb || watched == PickColorValMaxPb)) {
        PaintSwatch(static_cast<QWidget*>(watched));
        // Returning true ends the event here, so the swatch's own paint handler does not run
        // afterwards.
        return true;
    }
    return TOForm::eventFilter(watched, event);
}

void TExtractFeaturesFromRasterDlg::changeEvent(QEvent* event)
{
    TOForm::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // The edit fields get Ctrl+X, C and V while the window is active.
    if (isActiveWindow())
        ShortCut::DeleteCutCopyPasteShortCuts();
    else
        ShortCut::SetCutCopyPasteShortCuts();
}

TExtractFeaturesFromRasterDlg& ExtractFeaturesFromRasterDlg()
{
    return MessageDialogs::Instance<TExtractFeaturesFromRasterDlg>();
}

// Lets the tool routines find out whether there is a dialog before they ask for it, so that a map
// click or a tool change does not depend on one.
bool ExtractFeaturesFromRasterDlgExists() { return MessageDialogs::Existing<TExtractFeaturesFromRasterDlg>() != nullptr; }

// ---- Work mode 48

void ExtractFeaturesFromRasterInit()
{
    try {
        WorkMode = PickWorkMode;
        ActTool = PickTool;
        if (ExtractFeaturesFromRasterDlgExists())
            ExtractFeaturesFromRasterDlg().PickColorMode = 0;
        ClearHintOnStatusBar();
        Work::WorkCursor(0);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExtractFeaturesFromRasterInit"), QString::fromUtf8(e.what()));
    }
}

void ExtractFeaturesFromRasterInitPickColor()
{
    try {
        // Another active tool is closed first, while WorkMode and ActTool still describe it. If
        // this tool is already active, picking is simply switched on again.
        if (ActTool != PickTool)
            Work::CloseWorkMode();
        WorkMode = PickWorkMode;
        ActTool = PickTool;
        ExtractFeaturesFromRasterDlg().PickColorMode = 1;
        ShowHintOnStatusBar(QString::fromLatin1(PickHint));
        Work::WorkCursor(PickCursor);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExtractFeaturesFromRasterInitPickColor"), QString::fromUtf8(e.what()));
    }
}

void ExtractFeaturesFromRasterLDown()
{
    try {
        if (!ExtractFeaturesFromRasterDlgExists())
            return;
        TExtractFeaturesFromRasterDlg& dlg = ExtractFeaturesFromRasterDlg();
        // PickColorMode is not reset after a click, so several pixels can be picked in a row, and
        // holding or toggling Shift gathers them into one range.
        if (dlg.PickColorMode == 1)
            dlg.UpdateRgb(Calc::GetPointWithoutFlags(CursorPosMap), ShiftDown || ShiftToggle);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExtractFeaturesFromRasterLDown"), QString::fromUtf8(e.what()));
    }
}

void ExtractFeaturesFromRasterClose()
{
    try {
        // Closing the dialog and starting an extraction call this without knowing which tool is
        // active; the test keeps them from ending a different one.
        if (ActTool != PickTool)
            return;
        Work::LeaveTool();
        if (ExtractFeaturesFromRasterDlgExists())
            ExtractFeaturesFromRasterDlg().PickColorMode = 0;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExtractFeaturesFromRasterClose"), QString::fromUtf8(e.what()));
    }
}

void InstallExtractFeaturesFromRasterDlg()
{
    FeatureMenus::Routines()[QStringLiteral("TExtractFeaturesFromRasterDlg.Command")] = [](const QVariantList&) {
        ExtractFeaturesFromRasterDlg().Command();
    };
    // A reference into the tool table, so the assignments below change the entry itself. The
    // handlers without work get empty functions.
    Work::TTool& t = Work::Tools()[PickTool];
    t.Init = [](int32_t, bool) { ExtractFeaturesFromRasterInit(); };
    t.Close = ExtractFeaturesFromRasterClose;
    t.LDown = ExtractFeaturesFromRasterLDown;
    t.Move1 = [] {};
    t.Move2 = [] {};
    t.LUp = [] {};
}

void UninstallExtractFeaturesFromRasterDlg()
{
    // The key must be spelled as in InstallExtractFeaturesFromRasterDlg, otherwise the menu
    // routine would stay registered.
    FeatureMenus::Routines().erase(QStringLiteral("TExtractFeaturesFromRasterDlg.Command"));
    Work::ResetTool(PickTool);
}
