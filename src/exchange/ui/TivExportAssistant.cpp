// TivExportAssistant.cpp — the dormant internet-map wizard and points-of-
// interest dialog.
#include "exchange/ui/TivExportAssistant.h"

#include <exception>
#include <memory>
#include <algorithm>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "background/ui/BackgroundMapOptionsDlg.h"
#include "document/Kmd.h"
#include "forms/FileSys.h"
#include "forms/FormButtons.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "reports/Db.h"

namespace TivExport {

// The static lives inside the function, so it exists from the first call, whatever the start-up
// order. The reference is not const: a caller fills a member to answer in place of a dialog, and
// an empty member leaves the real dialog in use.
THooks& Hooks() {
    static THooks hooks;
    return hooks;
}

// Feeds the relink dialog its list of folders. The first spelling found is kept: "C:/Maps/a.x"
// followed by "c:/maps/b.x" gives the single entry "C:/Maps/". An empty map list gives an empty
// result.
QStringList MapFolders(const TNumStringList& mapFiles) {
    QStringList folders;
    for (int i = 0; i < mapFiles.Count(); ++i) {
        const QString file = GetFirstField(mapFiles.Strings(i));
        const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
        // A file name without "/" has no folder part to offer, so it adds nothing.
        if (slash < 0)
            continue;
        // The slash stays in the folder, so the old folder chosen from this list carries its own
        // "/" and RelinkMapFiles cuts at a folder boundary.
        const QString folder = file.left(slash + 1);
        if (!folders.contains(folder, Qt::CaseInsensitive))
            folders << folder;
    }
    return folders;
}

// With old folder "C:/Maps/" and new folder "D:/gis/", the file "c:/maps/town.x" becomes
// "D:/gis/town.x". The result tells whether the pass ran through without an exception; it is true
// as well when no entry matched.
bool RelinkMapFiles(TNumStringList& mapFiles, const QString& oldFolder, const QString& newFolder) {
    try {
        for (int i = 0; i < mapFiles.Count(); ++i) {
            QString entry = mapFiles.Strings(i);
            QString file = GetFirstField(entry);
            const qsizetype at = file.indexOf(oldFolder, 0, Qt::CaseInsensitive);
            // QString finds an empty text at position 0, so without the second test an empty old
            // folder would put the new folder in front of every file name.
            if (at < 0 || oldFolder.isEmpty())
                continue;
            file.replace(at, oldFolder.size(), newFolder);
            // The entry holds further fields behind the file name, such as the zoom range shown by
            // FillMapTable. Putting back just the first field keeps them.
            SetFirstField(entry, file);
            // Entries are written back one at a time. After an exception the earlier ones keep
            // their new folder, so the caller has to redraw its table on failure too.
            mapFiles.SetStrings(i, entry);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace TivExport

namespace {

// Names a new widget and hands back the same pointer with its own type, so that creating, naming
// and assigning to a member fit in one expression. The name must be Latin-1 text.
template <class W>
W* TivNamed(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A digit key changed the edit: the value read, or nothing.
bool TivEditValue(QLineEdit* e, int& value) { return TryTextToInt(e->text().trimmed(), value); }

// The colour reaches the style sheet as "#rrggbb": QColor(255, 120, 0) is written as "#ff7800". An
// alpha value is lost on this path, as name() leaves it out.
void TivPaintSwatch(QPushButton* b, const QColor& c) {
    b->setStyleSheet(QStringLiteral("background-color: %1").arg(c.name()));
}

// The colour is both the start value and the result. When the dialog is cancelled it stays
// untouched, and callers rely on the result to skip the repaint.
bool TivChooseColour(QColor& c) {
    if (TivExport::Hooks().ChooseColour)
        return TivExport::Hooks().ChooseColour(c);
    // The parent is the window active at the moment of the click, so the colour dialog opens above
    // whichever of the two forms asked for it.
    QColorDialog dialog(c, QApplication::activeWindow());
    if (Platform::RunModal(dialog) != QDialog::Accepted)
        return false;
    c = dialog.currentColor();
    return true;
}

// Takes the present name in and gives the chosen one out through the same argument. Callers pass a
// copy of the edit's text and write it back on true, so a cancelled choice leaves the edit alone.
bool TivChooseImage(QWidget* parent, QString& fileName) {
    if (TivExport::Hooks().ChooseImageFile)
        return TivExport::Hooks().ChooseImageFile(fileName);
    return FileSysDlg().OpenFileDialog(QString(),
                                       QStringLiteral("GIF (*.gif);;JPEG (*.jpg *.jpeg);;PNG (*.png)"),
                                       QStringLiteral("*.gif;*.jpg;*.jpeg;*.png"), fileName, parent);
}

// These pointers own the two forms. A form created with the main window as parent is also a Qt
// child of it, so the pointers must be reset while that window still exists; otherwise both would
// delete the form.
std::unique_ptr<TTivExportAssistantFormDlg> TheTivWizard;
std::unique_ptr<TTivPoiSelectorDlg> TheTivPoiSelector;

}  // namespace

// ---- Points of interest ------------------------------------------------------------------------

TTivPoiSelectorDlg::TTivPoiSelectorDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    // The form is built inside a try block so that a failure is reported under the form's name and
    // does not travel on to InstallTivExportForms, which creates the forms one after the other.
    try {
        FormCreate();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(QStringLiteral("TTivPoiSelectorDlg"), QStringLiteral("FormCreate"), ExceptionText(e));
    }
}

bool TTivPoiSelectorDlg::IsFunctionEnabled() { return CurrentKmd != nullptr; }

void TTivPoiSelectorDlg::FormCreate() {
    setObjectName(QStringLiteral("TivPoiSelectorDlg"));
    setWindowTitle(QStringLiteral("POI Selector"));
    auto* form = new QFormLayout;
    // Each call creates an edit, stores it in the member passed by reference and adds its row, so
    // the order of the calls is the order of the rows on the form.
    const auto edit = [this, form](QLineEdit*& e, const char* name, const QString& label, const QString& text = {}) {
        e = TivNamed(new QLineEdit(text, this), name);
        form->addRow(label, e);
    };
    edit(TitleE, "TitleE", QStringLiteral("Title"));
    DatasetCb = TivNamed(new QComboBox(this), "DatasetCb");
    form->addRow(QStringLiteral("Dataset"), DatasetCb);
    edit(ConditionE, "ConditionE", QStringLiteral("Condition"));
    edit(LocationFieldE, "LocationFieldE", QStringLiteral("Location field"));
    TypeCb = TivNamed(new QComboBox(this), "TypeCb");
    TypeCb->addItems({QStringLiteral("Point"), QStringLiteral("Icon")});
    form->addRow(QStringLiteral("Type"), TypeCb);
    edit(IconFileE, "IconFileE", QStringLiteral("Icon file"));
    IconFileBtn = TivNamed(new QPushButton(QStringLiteral("..."), this), "IconFileBtn");
    form->addRow(QString(), IconFileBtn);
    edit(IconOffsetE, "IconOffsetE", QStringLiteral("Icon offset"));
    edit(IconSizeE, "IconSizeE", QStringLiteral("Icon size"));
    edit(LinkTargetE, "LinkTargetE", QStringLiteral("Link target"));
    edit(LinkNameE, "LinkNameE", QStringLiteral("Link name"));
    edit(UrlFieldE, "UrlFieldE", QStringLiteral("URL field"));
    edit(DescriptionE, "DescriptionE", QStringLiteral("Description"));
    edit(ShortDescriptionE, "ShortDescriptionE", QStringLiteral("Short description"));
    edit(VisibleFromZoomE, "VisibleFromZoomE", QStringLiteral("Visible from zoom level"), QStringLiteral("0"));
    FillColourBtn = TivNamed(new QPushButton(this), "FillColourBtn");
    StrokeColourBtn = TivNamed(new QPushButton(this), "StrokeColourBtn");
    form->addRow(QStringLiteral("Fill colour"), FillColourBtn);
    form->addRow(QStringLiteral("Stroke colour"), StrokeColourBtn);
    edit(FillOpacityE, "FillOpacityE", QStringLiteral("Fill opacity"), QStringLiteral("40"));
    edit(StrokeOpacityE, "StrokeOpacityE", QStringLiteral("Stroke opacity"), QStringLiteral("40"));
    edit(RadiusE, "RadiusE", QStringLiteral("Radius"), QStringLiteral("6"));
    HoverTitleCb = TivNamed(new QCheckBox(QStringLiteral("Hover title on mouse over"), this), "HoverTitleCb");
    HighlightCb = TivNamed(new QCheckBox(QStringLiteral("Hightlight POI through Search result"), this), "HighlightCb");
    form->addRow(HoverTitleCb);
    form->addRow(HighlightCb);
    // The swatches take their first colour from the members' default values. This must follow the
    // creation of both buttons.
    TivPaintSwatch(FillColourBtn, FillColour);
    TivPaintSwatch(StrokeColourBtn, StrokeColour);
    // The three buttons start without a caption; FormLoader1LoadStrings supplies it in the current
    // language.
    OkBtn = TivNamed(new QPushButton(this), "OkBtn");
    CancelBtn = TivNamed(new QPushButton(this), "CancelBtn");
    HelpBtn = TivNamed(new QPushButton(this), "HelpBtn");
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addLayout(FormButtons::Row({OkBtn, CancelBtn, HelpBtn}));
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    // textEdited reports typing but not setText, so a handler that replaces the text does not call
    // itself again. With textChanged it would.
    connect(FillOpacityE, &QLineEdit::textEdited, this, [this] { FillOpacityEChange(); });
    connect(StrokeOpacityE, &QLineEdit::textEdited, this, [this] { StrokeOpacityEChange(); });
    connect(RadiusE, &QLineEdit::textEdited, this, [this] { RadiusEChange(); });
    // The member colour goes in by reference, so ColourBtnClick updates the button and the stored
    // value together.
    connect(FillColourBtn, &QPushButton::clicked, this, [this] { ColourBtnClick(FillColourBtn, FillColour); });
    connect(StrokeColourBtn, &QPushButton::clicked, this, [this] { ColourBtnClick(StrokeColourBtn, StrokeColour); });
    connect(IconFileBtn, &QPushButton::clicked, this, [this] {
        QString name = IconFileE->text();
        if (TivChooseImage(this, name))
            IconFileE->setText(name);
    });
    // The handler is in place before the loader is handed to the base form, so captions can be set
    // from the loader's first use on.
    FormLoader1.OnLoadStrings = [this](TFormLoader* s) { FormLoader1LoadStrings(s); };
    SetFormLoader(&FormLoader1);
}

void TTivPoiSelectorDlg::FormLoader1LoadStrings(TFormLoader*) {
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// Runs on each keystroke. A number outside 0 to 100 goes back to 40, the value the edit starts
// with: typing "101" gives "40" as soon as the last digit is in. Text that does not parse is left
// alone, so the user can clear the edit and type anew.
void TTivPoiSelectorDlg::FillOpacityEChange() {
    int v = 0;
    if (TivEditValue(FillOpacityE, v) && (v < 0 || v > 100))
        FillOpacityE->setText(QStringLiteral("40"));
}

void TTivPoiSelectorDlg::StrokeOpacityEChange() {
    int v = 0;
    if (TivEditValue(StrokeOpacityE, v) && (v < 0 || v > 100))
        StrokeOpacityE->setText(QStringLiteral("40"));
}

// The radius runs from 3 to 6, both included. Typing "2" or "7" gives "6" at once; an edit holding
// no number is left as it is.
void TTivPoiSelectorDlg::RadiusEChange() {
    int v = 0;
    if (TivEditValue(RadiusE, v) && (v > 6 || v < 3))
        RadiusE->setText(QStringLiteral("6"));
}

void TTivPoiSelectorDlg::ColourBtnClick(QPushButton* button, QColor& colour) {
    // The dialog works on a copy, so the form's colour changes only after the choice was
    // confirmed.
    QColor c = colour;
    if (!TivChooseColour(c))
        return;
    colour = c;
    TivPaintSwatch(button, colour);
}

// ---- The wizard ---------------------------------------------------------------------------------

TTivExportAssistantFormDlg::TTivExportAssistantFormDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    try {
        FormCreate();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(QStringLiteral("TTivExportAssistantFormDlg"), QStringLiteral("FormCreate"),
                                 ExceptionText(e));
    }
}

// The document is read from the global at each call and not kept, since the form outlives a single
// document. The result can be null, and the methods here test for that before they use it.
TKmd* TTivExportAssistantFormDlg::Document() const { return CurrentKmd; }

void TTivExportAssistantFormDlg::FormCreate() {
    setObjectName(QStringLiteral("TivExportAssistantFormDlg"));
    setWindowTitle(QStringLiteral("TIV Export Assistant"));
    TitleL = TivNamed(new QLabel(this), "TitleL");
    Pages = TivNamed(new QStackedWidget(this), "Pages");
    // The three helpers take the page as parent and store the new widget in the member passed by
    // reference. They capture nothing, so the page and its layout have to be given in each call.
    const auto line = [](QWidget* page, QFormLayout* f, QLineEdit*& e, const char* name, const QString& label,
                         const QString& text = {}) {
        e = TivNamed(new QLineEdit(text, page), name);
        f->addRow(label, e);
    };
    const auto box = [](QWidget* page, QFormLayout* f, QCheckBox*& c, const char* name, const QString& text) {
        c = TivNamed(new QCheckBox(text, page), name);
        f->addRow(c);
    };
    // Returns the button as well as storing it, so that the call can stand directly inside
    // addWidget or addRow.
    const auto button = [](QWidget* page, QPushButton*& b, const char* name, const QString& text) {
        b = TivNamed(new QPushButton(text, page), name);
        return b;
    };

    // The pages are numbered from 2. They are added to the stack in the order 2, 3, 4, 5 and so
    // get the indexes 0 to 3; SelectPage subtracts 2 and depends on that order.
    auto* p2 = new QWidget(Pages);
    auto* f2 = new QFormLayout(p2);
    line(p2, f2, MapTitleE, "MapTitleE", QStringLiteral("Title"));
    line(p2, f2, MapSubtitleE, "MapSubtitleE", QStringLiteral("Subtitle"));
    TitleAlignCb = TivNamed(new QComboBox(p2), "TitleAlignCb");
    TitleAlignCb->addItems({QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")});
    f2->addRow(QStringLiteral("Alignment"), TitleAlignCb);
    line(p2, f2, BaseLayerNameE, "BaseLayerNameE", QStringLiteral("Base layer name"));
    line(p2, f2, PoiHintE, "PoiHintE", QStringLiteral("POI selection hint"));
    line(p2, f2, SearchHeadingE, "SearchHeadingE", QStringLiteral("Search box heading"));
    line(p2, f2, SearchButtonE, "SearchButtonE", QStringLiteral("Search button"));
    box(p2, f2, GlobalSearchCb, "GlobalSearchCb", QStringLiteral("Global searchbox"));
    box(p2, f2, EditLayerCb, "EditLayerCb", QStringLiteral("Edit layer enable"));
    box(p2, f2, SearchWithSelectionCb, "SearchWithSelectionCb", QStringLiteral("Search with selection"));
    box(p2, f2, ClassicLayoutCb, "ClassicLayoutCb", QStringLiteral("Classic layout"));
    box(p2, f2, SloganCb, "SloganCb", QStringLiteral("ZELK Slogan"));
    line(p2, f2, ZoomE, "ZoomE", QStringLiteral("Zoom"));
    box(p2, f2, CreateTilesCb, "CreateTilesCb", QStringLiteral("Create tiles"));
    Pages->addWidget(p2);

    auto* p3 = new QWidget(Pages);
    auto* v3 = new QVBoxLayout(p3);
    auto* f3 = new QFormLayout;
    line(p3, f3, ZoomFromE, "ZoomFromE", QStringLiteral("Zoom from:"), QStringLiteral("0"));
    // The upper edit starts at the highest level, so the untouched pair covers the whole range
    // from 0 to 20.
    line(p3, f3, ZoomToE, "ZoomToE", QStringLiteral("Zoom to:"), QString::number(TivExport::MaxZoomLevel));
    v3->addLayout(f3);
    MapTable = TivNamed(new QTableWidget(0, 2, p3), "MapTable");
    MapTable->setHorizontalHeaderLabels({QStringLiteral("Zoom"), QStringLiteral("File")});
    MapTable->horizontalHeader()->setStretchLastSection(true);
    v3->addWidget(MapTable);
    auto* b3 = new QHBoxLayout;
    b3->addWidget(button(p3, RelinkBtn, "RelinkBtn", QStringLiteral("Relink...")));
    b3->addWidget(button(p3, ChangeBtn, "ChangeBtn", QStringLiteral("Change...")));
    b3->addWidget(button(p3, ResetBtn, "ResetBtn", QStringLiteral("Reset all to Current File")));
    v3->addLayout(b3);
    Pages->addWidget(p3);

    auto* p4 = new QWidget(Pages);
    auto* f4 = new QFormLayout(p4);
    box(p4, f4, ShowCoordinatesCb, "ShowCoordinatesCb", QStringLiteral("Show coordinates"));
    box(p4, f4, LayerSelectorCb, "LayerSelectorCb", QStringLiteral("Layer selector"));
    box(p4, f4, OverviewMapCb, "OverviewMapCb", QStringLiteral("Show overview map"));
    box(p4, f4, MaximizeOverviewCb, "MaximizeOverviewCb", QStringLiteral("Maximize overview map"));
    box(p4, f4, PermalinkCb, "PermalinkCb", QStringLiteral("Permalink"));
    box(p4, f4, LegendCb, "LegendCb", QStringLiteral("Map legend"));
    line(p4, f4, LegendE, "LegendE", QStringLiteral("Legend image"));
    f4->addRow(QString(), button(p4, LegendBtn, "LegendBtn", QStringLiteral("...")));
    box(p4, f4, AdvertCb, "AdvertCb", QStringLiteral("Advertisement"));
    line(p4, f4, AdvertE, "AdvertE", QStringLiteral("Advertisement image"));
    f4->addRow(QString(), button(p4, AdvertBtn, "AdvertBtn", QStringLiteral("...")));
    f4->addRow(QStringLiteral("Header font colour"), button(p4, HeaderFontColourBtn, "HeaderFontColourBtn", {}));
    f4->addRow(QStringLiteral("Header background"), button(p4, HeaderBackColourBtn, "HeaderBackColourBtn", {}));
    f4->addRow(QStringLiteral("Subheader font colour"), button(p4, SubheaderFontColourBtn, "SubheaderFontColourBtn", {}));
    f4->addRow(QStringLiteral("Subheader background"), button(p4, SubheaderBackColourBtn, "SubheaderBackColourBtn", {}));
    f4->addRow(QStringLiteral("Site background"), button(p4, SiteBackColourBtn, "SiteBackColourBtn", {}));
    f4->addRow(QStringLiteral("Border colour"), button(p4, BorderColourBtn, "BorderColourBtn", {}));
    line(p4, f4, BorderWidthE, "BorderWidthE", QStringLiteral("Border width (pixel)"), QStringLiteral("1"));
    line(p4, f4, SubheaderFontSizeE, "SubheaderFontSizeE", QStringLiteral("Subheader font size (point)"),
         QStringLiteral("10"));
    line(p4, f4, FontSizeE, "FontSizeE", QStringLiteral("Font size (point)"), QStringLiteral("20"));
    Pages->addWidget(p4);

    auto* p5 = new QWidget(Pages);
    auto* v5 = new QVBoxLayout(p5);
    FinishL = TivNamed(new QLabel(p5), "FinishL");
    FinishL->setWordWrap(true);
    v5->addWidget(FinishL);
    PoiTable = TivNamed(new QTableWidget(0, 1, p5), "PoiTable");
    PoiTable->horizontalHeader()->setStretchLastSection(true);
    PoiTable->setHorizontalHeaderLabels({QStringLiteral("Points of interest")});
    v5->addWidget(PoiTable);
    auto* b5 = new QHBoxLayout;
    b5->addWidget(button(p5, AddBtn, "AddBtn", QStringLiteral("Add...")));
    b5->addWidget(button(p5, EditBtn, "EditBtn", QStringLiteral("Edit...")));
    b5->addWidget(button(p5, RemoveBtn, "RemoveBtn", QStringLiteral("Remove")));
    b5->addWidget(button(p5, UpBtn, "UpBtn", QStringLiteral("\u2191")));
    b5->addWidget(button(p5, DownBtn, "DownBtn", QStringLiteral("\u2193")));
    v5->addLayout(b5);
    Pages->addWidget(p5);

    BackBtn = TivNamed(new QPushButton(this), "BackBtn");
    NextBtn = TivNamed(new QPushButton(this), "NextBtn");
    CancelBtn = TivNamed(new QPushButton(this), "CancelBtn");
    HelpBtn = TivNamed(new QPushButton(this), "HelpBtn");
    auto* all = new QVBoxLayout(this);
    all->addWidget(TitleL);
    all->addWidget(Pages);
    all->addLayout(FormButtons::Row({BackBtn, NextBtn, CancelBtn, HelpBtn}));

    connect(BackBtn, &QPushButton::clicked, this, [this] { BackBtnClick(); });
    connect(NextBtn, &QPushButton::clicked, this, [this] { NextBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    // editingFinished comes when the edit loses the focus or Return is pressed. Only then is an
    // empty edit filled, while textEdited checks the range during typing.
    connect(ZoomFromE, &QLineEdit::editingFinished, this, [this] { ZoomFromEExit(); });
    connect(ZoomFromE, &QLineEdit::textEdited, this, [this] { ZoomFromEChange(); });
    connect(ZoomToE, &QLineEdit::editingFinished, this, [this] { ZoomToEExit(); });
    connect(ZoomToE, &QLineEdit::textEdited, this, [this] { ZoomToEChange(); });
    // clicked comes from the user alone, not from setChecked. Code that changes this box has to
    // call ClassicLayoutCbClick itself to bring the dependent controls into line.
    connect(ClassicLayoutCb, &QCheckBox::clicked, this, [this] { ClassicLayoutCbClick(); });
    // These boxes use toggled, which also follows setChecked, so the controls depending on them
    // are right however the state changed.
    for (QCheckBox* c : {OverviewMapCb, LegendCb, AdvertCb})
        connect(c, &QCheckBox::toggled, this, [this] { UpdateStates(); });
    connect(RelinkBtn, &QPushButton::clicked, this, [this] { RelinkBtnClick(); });
    connect(ResetBtn, &QPushButton::clicked, this, [this] { ResetBtnClick(); });
    connect(RemoveBtn, &QPushButton::clicked, this, [this] { RemoveBtnClick(); });
    // The dialog is fetched when the button is clicked, not here, so the wizard can be built
    // before the points-of-interest form exists.
    connect(AddBtn, &QPushButton::clicked, this, [] { TivPoiSelectorDlg().Command(-1); });
    connect(EditBtn, &QPushButton::clicked, this, [this] { TivPoiSelectorDlg().Command(PoiTable->currentRow()); });
    // The lambda copies the edit's pointer into e. The pair it comes from belongs to the loop and
    // is gone by the time of a click.
    for (auto [b, c] : {std::pair{LegendBtn, LegendE}, std::pair{AdvertBtn, AdvertE}})
        connect(b, &QPushButton::clicked, this, [this, e = c] {
            QString name = e->text();
            if (TivChooseImage(this, name))
                e->setText(name);
        });
    for (QPushButton* b : {HeaderFontColourBtn, HeaderBackColourBtn, SubheaderFontColourBtn, SubheaderBackColourBtn,
                           SiteBackColourBtn, BorderColourBtn}) {
        // A button's chosen colour is kept in its "colour" property, as the form has no members
        // for these six. The style sheet shows just a picture of it, so both have to be set
        // together.
        b->setProperty("colour", QColor(Qt::white));
        TivPaintSwatch(b, Qt::white);
        connect(b, &QPushButton::clicked, this, [b] {
            QColor c = b->property("colour").value<QColor>();
            if (!TivChooseColour(c))
                return;
            b->setProperty("colour", c);
            TivPaintSwatch(b, c);
        });
    }
    FormLoader1.OnLoadStrings = [this](TFormLoader* s) { FormLoader1LoadStrings(s); };
    SetFormLoader(&FormLoader1);
}

void TTivExportAssistantFormDlg::FormLoader1LoadStrings(TFormLoader*) {
    BackBtn->setText(s_BackBtn);
    // On page 5 this button carries the finish caption. Loading the strings again there must not
    // turn it back into the next caption.
    if (CurrentPage != 5)
        NextBtn->setText(s_NextBtn);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// The tables are read from the document at each showing, and the wizard starts at page 2 again.
// SelectPage comes last because it ends in UpdateStates.
void TTivExportAssistantFormDlg::FormShow() {
    FillMapTable();
    FillPoiTable();
    SelectPage(2);
}

// Accept and reject both end here. The form object is used again, so a wizard left on page 5
// without finishing gets its next caption back.
void TTivExportAssistantFormDlg::done(int result) {
    if (result != QDialog::Accepted)
        NextBtn->setText(s_NextBtn);
    TOForm::done(result);
}

void TTivExportAssistantFormDlg::SelectPage(int page) {
    // Any number is allowed: 0 shows page 2 and 9 shows page 5. This also keeps the index page - 2
    // within the four stack pages and titles.
    page = std::clamp(page, 2, 5);
    // Page 4 is opened only if each map file in the table exists on disk. One missing file shows
    // page 3 instead, where the files can be relinked or reset. Without a document, or with an
    // empty list, page 4 opens.
    if (page == 4)
        if (TKmd* kmd = Document())
            for (int i = 0; i < kmd->TivMapFileList.Count(); ++i)
                if (!QFileInfo::exists(GetFirstField(kmd->TivMapFileList.Strings(i)))) {
                    page = 3;
                    break;
                }
    // The field is set before the rest, after any redirection, since UpdateStates and the button
    // handlers decide by it and not by the page that was asked for.
    CurrentPage = page;
    Pages->setCurrentIndex(page - 2);
    static const char* titles[] = {"General project settings", "Zoom level settings",
                                   "Layout and functionality settings", "Points of interest (POI)"};
    TitleL->setText(QString::fromLatin1(titles[page - 2]));
    if (page == 5) {
        FinishL->setText(s_ToCreateTheTiv_ClickFinish);
        NextBtn->setText(s_FinishBtn);
    } else {
        NextBtn->setText(s_NextBtn);
    }
    UpdateStates();
}

// Works out the enabled states anew from the document and the check boxes, so it can be called at
// any time and in any order. GlobalSearchCb is not covered; ClassicLayoutCbClick looks after it.
void TTivExportAssistantFormDlg::UpdateStates() {
    TKmd* kmd = Document();
    BackBtn->setEnabled(CurrentPage >= 3);
    // A point of interest needs a dataset to refer to, so adding requires a document whose
    // database lists at least one. The tests run from left to right and guard the pointers that
    // follow.
    AddBtn->setEnabled(kmd && kmd->Db && kmd->Db->DatasetList.Count() > 0);
    const bool entries = kmd && kmd->TivFindList.Count() > 0;
    EditBtn->setEnabled(entries);
    RemoveBtn->setEnabled(entries);
    const bool classic = ClassicLayoutCb->isChecked();
    AdvertCb->setEnabled(classic);
    LegendCb->setEnabled(classic);
    // Two conditions count here: an advertisement box that is checked but disabled by the modern
    // layout must not leave its image edit open.
    AdvertE->setEnabled(classic && AdvertCb->isChecked());
    AdvertBtn->setEnabled(classic && AdvertCb->isChecked());
    LegendE->setEnabled(classic && LegendCb->isChecked());
    LegendBtn->setEnabled(classic && LegendCb->isChecked());
    MaximizeOverviewCb->setEnabled(OverviewMapCb->isChecked());
}

void TTivExportAssistantFormDlg::BackBtnClick() {
    if (CurrentPage >= 3)
        SelectPage(CurrentPage - 1);
}

void TTivExportAssistantFormDlg::NextBtnClick() {
    // Only the finishing button does something.
    if (CurrentPage == 5)
        accept();
}

// Fills an edit the user left empty with the lowest level. ZoomFromEChange lets an empty text pass
// during typing, so this is where it gets its value.
void TTivExportAssistantFormDlg::ZoomFromEExit() {
    if (ZoomFromE->text().trimmed().isEmpty())
        ZoomFromE->setText(QStringLiteral("0"));
}

void TTivExportAssistantFormDlg::ZoomFromEChange() {
    // The upper limit is preset to 20 and stands if ZoomToE holds no number. With "10" in ZoomToE,
    // typing "12" here goes back to "0", while "10" is accepted because the two may be equal.
    int from = 0, to = TivExport::MaxZoomLevel;
    if (!TivEditValue(ZoomFromE, from))
        return;
    TivEditValue(ZoomToE, to);
    if (from > to || from < 0)
        ZoomFromE->setText(QStringLiteral("0"));
}

void TTivExportAssistantFormDlg::ZoomToEExit() {
    if (ZoomToE->text().trimmed().isEmpty())
        ZoomToE->setText(QString::number(TivExport::MaxZoomLevel));
}

void TTivExportAssistantFormDlg::ZoomToEChange() {
    // The lower limit falls back to 0 when ZoomFromE holds no number. With "5" there, a typed "3"
    // or "21" becomes "20". There is no separate test for negative values, as a lower limit of 0
    // already refuses them.
    int from = 0, to = 0;
    if (!TivEditValue(ZoomToE, to))
        return;
    TivEditValue(ZoomFromE, from);
    if (to < from || to > TivExport::MaxZoomLevel)
        ZoomToE->setText(QString::number(TivExport::MaxZoomLevel));
}

void TTivExportAssistantFormDlg::ClassicLayoutCbClick() {
    if (ClassicLayoutCb->isChecked()) {
        // The classic layout excludes the global search box, so its check mark is taken away along
        // with its use. Going back enables the box but does not restore the mark.
        GlobalSearchCb->setChecked(false);
        GlobalSearchCb->setEnabled(false);
    } else {
        GlobalSearchCb->setEnabled(true);
    }
    UpdateStates();
}

void TTivExportAssistantFormDlg::FillMapTable() {
    // The rows are cleared before the document is tested, so that without a document the table is
    // empty and shows nothing of an earlier one.
    MapTable->setRowCount(0);
    TKmd* kmd = Document();
    if (!kmd)
        return;
    for (int i = 0; i < kmd->TivMapFileList.Count(); ++i) {
        const QString& entry = kmd->TivMapFileList.Strings(i);
        MapTable->insertRow(i);
        // The zoom column joins the fields f and t of the entry: values 0 and 12 are shown as "0 -
        // 12". The table takes ownership of the items.
        MapTable->setItem(i, 0, new QTableWidgetItem(GetStrField(entry, QLatin1Char('f')) + QStringLiteral(" - ") +
                                                     GetStrField(entry, QLatin1Char('t'))));
        MapTable->setItem(i, 1, new QTableWidgetItem(GetFirstField(entry)));
    }
}

void TTivExportAssistantFormDlg::FillPoiTable() {
    PoiTable->setRowCount(0);
    TKmd* kmd = Document();
    if (!kmd)
        return;
    for (int i = 0; i < kmd->TivFindList.Count(); ++i) {
        // Row i stands for entry i of TivFindList. RemoveBtnClick uses the row as the list index,
        // so the table must not be sorted or filtered by itself.
        PoiTable->insertRow(i);
        PoiTable->setItem(i, 0, new QTableWidgetItem(GetFirstField(kmd->TivFindList.Strings(i))));
    }
}

void TTivExportAssistantFormDlg::RelinkBtnClick() {
    TKmd* kmd = Document();
    const QString where = QStringLiteral("TivExportAssistantFormDlg.RelinkBtnClick");
    if (!kmd || MapTable->rowCount() == 0) {
        InternalErrorMessage(where, QStringLiteral("\r\nNo itmes found!"));
        return;
    }
    const QStringList folders = TivExport::MapFolders(kmd->TivMapFileList);
    QString oldFolder, newFolder;
    // Without a hook the real dialog is asked. Either way the two folder names are filled through
    // the reference arguments and count only if the answer is true.
    const bool chosen = TivExport::Hooks().RelinkDirectories
                            ? TivExport::Hooks().RelinkDirectories(folders, oldFolder, newFolder)
                            : TRelinkDirectoriesDlg(this).Command(folders, oldFolder, newFolder);
    if (!chosen)
        return;
    if (!TivExport::RelinkMapFiles(kmd->TivMapFileList, oldFolder, newFolder))
        InternalErrorMessage(where, QStringLiteral("\r\nRelink directories failed!"));
    // Runs after a failure as well, because some entries may have been changed by then.
    FillMapTable();
}

// Every zoom range is pointed at the open document's own file. Only the first field is replaced,
// so the rows and their zoom levels stay.
void TTivExportAssistantFormDlg::ResetBtnClick() {
    TKmd* kmd = Document();
    if (!kmd)
        return;
    for (int i = 0; i < kmd->TivMapFileList.Count(); ++i) {
        QString entry = kmd->TivMapFileList.Strings(i);
        SetFirstField(entry, kmd->FileName);
        kmd->TivMapFileList.SetStrings(i, entry);
    }
    FillMapTable();
}

void TTivExportAssistantFormDlg::RemoveBtnClick() {
    TKmd* kmd = Document();
    const int row = PoiTable->currentRow();
    // currentRow is -1 when no row is chosen. The button is enabled by the number of entries and
    // not by a selection, so this case does occur.
    if (!kmd || !kmd->TivFindList.InRange(row))
        return;
    kmd->TivFindList.Delete(row);
    FillPoiTable();
    // Needed after the refill: removing the last entry has to disable the edit and remove buttons.
    UpdateStates();
}

// Creates the form without a parent if nobody did so before. A later InstallTivExportForms finds
// it and leaves it as it is, so the installation must come first for the form to belong to the
// main window.
TTivExportAssistantFormDlg& TivExportAssistantFormDlg() {
    if (!TheTivWizard)
        TheTivWizard = std::make_unique<TTivExportAssistantFormDlg>();
    return *TheTivWizard;
}

TTivPoiSelectorDlg& TivPoiSelectorDlg() {
    if (!TheTivPoiSelector)
        TheTivPoiSelector = std::make_unique<TTivPoiSelectorDlg>();
    return *TheTivPoiSelector;
}

void InstallTivExportForms(QWidget* mainWindow) {
    if (!TheTivWizard)
        TheTivWizard = std::make_unique<TTivExportAssistantFormDlg>(mainWindow);
    if (!TheTivPoiSelector)
        TheTivPoiSelector = std::make_unique<TTivPoiSelectorDlg>(mainWindow);
}

// Must run before the main window is destroyed, see the ownership of the two pointers. A later
// call of an accessor would create its form again.
void UninstallTivExportForms() {
    TheTivWizard.reset();
    TheTivPoiSelector.reset();
}
