// LayoutEditDlg.cpp — the docked layout editor panel.
#include "print/ui/LayoutEditDlg.h"

#include <QButtonGroup>
#include <QDockWidget>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Optimize.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "print/Layout.h"
#include "print/LayoutEdit.h"
#include "print/LayoutImageObjects.h"
#include "render/GraphSys.h"
#include "shell/Commands.h"
#include "shell/RightBox.h"
#include "shell/ShellWindow.h"
#include "shell/Toolbar.h"
#include "symbols/ui/ColorPickerDlg.h"
#include "window/Work.h"
#include "window/WorkModes.h"
#include "tools/DrawTool.h"

namespace {

// Null until LayoutEditPanel is first called, and null again once the dock is destroyed. Hooks and
// handlers test it before use.
TLayoutEditDlg* LayoutEditPanelInstance = nullptr;
// The hook found at installation, kept only so that uninstalling can put it back; the replacement
// doesn't call it. LayoutEditSavedReloadHook below works the same way.
std::function<void()> LayoutEditSavedOptimizeHook;
// The right site as it was before the editor took it: closing brings it back.
QByteArray LayoutEditDocksBefore;
// The editor docks itself again: hiding it meanwhile ends nothing.
bool LayoutEditDocking = false;
void (*LayoutEditSavedReloadHook)() = nullptr;

QToolButton* LayEdToolButton(const QString& text, const QString& hint, bool checkable) {
    auto* b = new QToolButton;
    b->setText(text);
    b->setToolTip(hint);
    b->setCheckable(checkable);
    b->setAutoRaise(false);
    return b;
}

// The document while it is open and in layout editing, otherwise null. The panel's handlers start
// with this test, so a signal that arrives after editing has ended does nothing.
TKmd* LayEdDocument() { return MapIsOpen && CurrentKmd && CurrentKmd->EditLayout ? CurrentKmd : nullptr; }

// Writes the object list back to the document's stored strings. It has to follow a change of a
// tick or of the order, or the stored list would differ from the one shown.
void LayEdSaveList(TKmd& kmd) { kmd.SavePStringList(kmd.Layout->ObjectsList, 27); }

}

// Builds the controls and connects them, but fills in no values; LoadControls and
// LoadDataFromParameterStrings do that once a document is in layout editing. Captions are set here
// once, when the panel is made.
TLayoutEditDlg::TLayoutEditDlg(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LayoutEditDlg"));
    auto* v = new QVBoxLayout(this);
    auto* types = new QHBoxLayout;
    types->addWidget(new QLabel(s_Type + QLatin1Char(':')));
    LineBtn = LayEdToolButton(s_Line, s_Line, true);
    AreaBtn = LayEdToolButton(s_Area, s_Area, true);
    TextBtn = LayEdToolButton(s_Text, s_Text, true);
    auto* typeGroup = new QButtonGroup(this);
    // The button ids are 0 for line, 1 for area and 2 for text. The idClicked handler below turns
    // them into object types, so the order of the buttons in the loop matters.
    int tag = 0;
    for (QToolButton* b : {LineBtn, AreaBtn, TextBtn}) {
        typeGroup->addButton(b, tag++);
        types->addWidget(b);
    }
    types->addStretch();
    v->addLayout(types);

    auto* props = new QGridLayout;
    props->addWidget(new QLabel(s_Color + QLatin1Char(':')), 0, 0);
    ColorPreviewPanel = new QPushButton;
    ColorPreviewPanel->setObjectName(QStringLiteral("ColorPreviewPanel"));
    ColorPreviewPanel->setFixedWidth(60);
    props->addWidget(ColorPreviewPanel, 0, 1);
    props->addWidget(new QLabel(s_Opacity + QLatin1Char(':')), 1, 0);
    OpacityE = new QSpinBox;
    OpacityE->setRange(0, 100);
    OpacityE->setSuffix(QStringLiteral(" %"));
    props->addWidget(OpacityE, 1, 1);
    v->addLayout(props);

    LinePropertiesGb = new QGroupBox(s_LineProperties);
    auto* lg = new QHBoxLayout(LinePropertiesGb);
    lg->addWidget(new QLabel(s_LineWidth));
    LineWidthE = new QLineEdit;
    lg->addWidget(LineWidthE);
    lg->addWidget(new QLabel(QStringLiteral("mm")));
    v->addWidget(LinePropertiesGb);
    // The box has no content. With a height of 0 it takes up no visible space even when
    // UpdateEnable shows it.
    AreaPropertiesGroup = new QGroupBox;
    AreaPropertiesGroup->setFixedHeight(0);
    v->addWidget(AreaPropertiesGroup);

    TextPropertiesGroup = new QGroupBox(s_TextProperties);
    auto* tg = new QGridLayout(TextPropertiesGroup);
    tg->addWidget(new QLabel(s_Font + QLatin1Char(':')), 0, 0);
    FontNameB = new QFontComboBox;
    tg->addWidget(FontNameB, 0, 1, 1, 3);
    tg->addWidget(new QLabel(s_Size + QLatin1Char(':')), 1, 0);
    FontSizeE = new QLineEdit;
    tg->addWidget(FontSizeE, 1, 1);
    tg->addWidget(new QLabel(QStringLiteral("pt")), 1, 2);
    auto* style = new QHBoxLayout;
    TextBoldBtn = LayEdToolButton(QStringLiteral("B"), s_Bold, true);
    TextItalicBtn = LayEdToolButton(QStringLiteral("I"), s_Italic, true);
    style->addWidget(TextBoldBtn);
    style->addWidget(TextItalicBtn);
    auto* alignGroup = new QButtonGroup(this);
    // The index is the alignment value kept in the panel values: 0 left, 1 centre, 2 right, 3
    // justified. Texts, hints and buttons share it.
    const QString alignText[4] = {QStringLiteral("|<"), QStringLiteral("><"), QStringLiteral(">|"), QStringLiteral("<>")};
    const QString alignHint[4] = {s_AlignBottomLeft, s_AlignBottomCenter, s_AlignBottomRight, s_AlignFullyJustified};
    for (int i = 0; i < 4; ++i) {
        AlignBtn[i] = LayEdToolButton(alignText[i], alignHint[i], true);
        alignGroup->addButton(AlignBtn[i], i);
        style->addWidget(AlignBtn[i]);
    }
    style->addStretch();
    tg->addLayout(style, 2, 0, 1, 4);
    v->addWidget(TextPropertiesGroup);

    ImagesGroup = new QGroupBox(s_Images);
    auto* ig = new QGridLayout(ImagesGroup);
    EmbedBtn = new QPushButton(s_Embed + QStringLiteral("..."));
    EmbedBtn->setToolTip(s_EmbedLayoutImageHint);
    LinkImageBtn = new QPushButton(s_Link + QStringLiteral("..."));
    LinkImageBtn->setToolTip(s_LinkLayoutImageHint);
    ConvertBtn = new QPushButton(s_ImageConvert);
    ConvertBtn->setToolTip(s_ConvertLayoutImageHint);
    RemoveImageBtn = new QPushButton(s_ImageRemove + QStringLiteral("..."));
    ig->addWidget(EmbedBtn, 0, 0);
    ig->addWidget(LinkImageBtn, 0, 1);
    ig->addWidget(ConvertBtn, 1, 0);
    ig->addWidget(RemoveImageBtn, 1, 1);
    v->addWidget(ImagesGroup);

    // Column 0 holds the tick and column 1 the name. Cells cannot be edited in place: a click on
    // the tick goes through ListClicked, which also loads or unloads pictures.
    LayoutObjectsListB = new QTableWidget(0, 2);
    LayoutObjectsListB->setObjectName(QStringLiteral("LayoutObjectsListB"));
    LayoutObjectsListB->setHorizontalHeaderLabels({s_VisibleShort, s_LayoutObject});
    LayoutObjectsListB->horizontalHeaderItem(0)->setToolTip(s_Visible);
    LayoutObjectsListB->horizontalHeader()->setStretchLastSection(true);
    LayoutObjectsListB->verticalHeader()->hide();
    LayoutObjectsListB->verticalHeader()->setDefaultSectionSize(18);
    LayoutObjectsListB->setColumnWidth(0, 28);
    LayoutObjectsListB->setSelectionBehavior(QAbstractItemView::SelectRows);
    LayoutObjectsListB->setSelectionMode(QAbstractItemView::SingleSelection);
    LayoutObjectsListB->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(LayoutObjectsListB, 1);

    auto* order = new QHBoxLayout;
    MoveUpBtn = new QPushButton(QStringLiteral("▲"));
    MoveDownBtn = new QPushButton(QStringLiteral("▼"));
    CloseBtn = new QPushButton(s_Close);
    order->addWidget(MoveUpBtn);
    order->addWidget(MoveDownBtn);
    order->addStretch();
    order->addWidget(CloseBtn);
    v->addLayout(order);

    // idClicked comes from user clicks only, so LoadControls may set the buttons without starting
    // a new element type.
    connect(typeGroup, &QButtonGroup::idClicked, this, [this](int id) { TypeClicked(id == 1 ? otArea : id == 2 ? otUnformattedText : otLine); });
    connect(ColorPreviewPanel, &QPushButton::clicked, this, [this] {
        // The chosen colour goes straight into the panel values, because StoreControls does not
        // read the swatch. LoadControls then repaints it, and the selected object is updated only
        // if layout editing is still on.
        TCmyk c = LayoutEdit::Panel().Cmyk;
        if (!ColorPickerDlg().Command(c, false))
            return;
        LayoutEdit::Panel().Cmyk = c;
        LoadControls();
        if (TKmd* kmd = LayEdDocument())
            LayoutEdit::UpdateLayoutObjectProperties(*kmd);
    });
    // valueChanged and currentFontChanged also fire when LoadControls sets the values;
    // UpdateDisabled holds those back. The text fields use editingFinished, so a half-typed number
    // is not applied.
    connect(OpacityE, &QSpinBox::valueChanged, this, [this] { PropertyEdited(); });
    connect(LineWidthE, &QLineEdit::editingFinished, this, [this] { PropertyEdited(); });
    connect(FontSizeE, &QLineEdit::editingFinished, this, [this] { PropertyEdited(); });
    connect(FontNameB, &QFontComboBox::currentFontChanged, this, [this] { PropertyEdited(); });
    for (QToolButton* b : {TextBoldBtn, TextItalicBtn, AlignBtn[0], AlignBtn[1], AlignBtn[2], AlignBtn[3]})
        connect(b, &QToolButton::clicked, this, [this] { PropertyEdited(); });
    // Shared by Embed and Link. The slots below capture it by value, since this local is gone when
    // the constructor returns. Nothing starts while another command is busy, and the list is read
    // again afterwards to show the new entry.
    auto image = [this](bool embed) {
        TKmd* kmd = LayEdDocument();
        if (!kmd || Main::IsBusy())
            return;
        Commands::RunCommand(QStringLiteral("LayoutEditDlg.EmbedBtnClick"), [kmd, embed] { kmd->Layout->AddImageObject(embed); });
        LoadDataFromParameterStrings();
    };
    connect(EmbedBtn, &QPushButton::clicked, this, [image] { image(true); });
    connect(LinkImageBtn, &QPushButton::clicked, this, [image] { image(false); });
    connect(ConvertBtn, &QPushButton::clicked, this, [this] {
        TKmd* kmd = LayEdDocument();
        if (!kmd || Main::IsBusy())
            return;
        // ActRow counts from 1 and list positions from 0: row 3 is position 2. The position is
        // fixed before the command runs.
        const int position = ActRow - 1;
        Commands::RunCommand(QStringLiteral("LayoutObjects.ConvertBtnClick"),
                             [kmd, position] { kmd->Layout->ConvertLinkedImageToEmbedded(position); });
        LoadDataFromParameterStrings();
    });
    connect(RemoveImageBtn, &QPushButton::clicked, this, [this] { RemoveImage(); });
    connect(LayoutObjectsListB, &QTableWidget::cellClicked, this, [this](int r, int c) { ListClicked(r, c); });
    connect(LayoutObjectsListB, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) { ListDoubleClicked(r, c); });
    connect(MoveUpBtn, &QPushButton::clicked, this, [this] { MoveRow(-1); });
    connect(MoveDownBtn, &QPushButton::clicked, this, [this] { MoveRow(1); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { ClosePanel(); });
}

// Panel values to controls; StoreControls is the way back. The flag is needed because setting the
// opacity or font fires PropertyEdited, which would store half-loaded controls into the very
// values being read here.
void TLayoutEditDlg::LoadControls() {
    UpdateDisabled = true;
    const LayoutEdit::TPanelValues& p = LayoutEdit::Panel();
    // The group is exclusive, so unchecking the checked button has no effect by itself. Going from
    // line to area, setChecked(false) on the line button is ignored, and checking the area button
    // releases it.
    LineBtn->setChecked(p.Type == otLine);
    AreaBtn->setChecked(p.Type == otArea);
    TextBtn->setChecked(p.Type == otUnformattedText || p.Type == otFormattedText);
    const QColor c = QColor::fromRgb(GraphSys::CmykToQRgb(p.Cmyk, true));
    ColorPreviewPanel->setStyleSheet(QStringLiteral("background-color: %1;").arg(c.name()));
    OpacityE->setValue(p.Opacity);
    LineWidthE->setText(p.LineWidth);
    FontNameB->setCurrentFont(QFont(p.FontName));
    FontSizeE->setText(p.Size);
    TextBoldBtn->setChecked(p.Bold);
    TextItalicBtn->setChecked(p.Italic);
    // The clamp keeps the index inside the array: an alignment of 7 checks button 3, one of -1
    // button 0.
    AlignBtn[std::clamp(p.Alignment, 0, 3)]->setChecked(true);
    // Zero values are shown light red.
    const QString zero = QStringLiteral("background-color: #ffc0c0;");
    LineWidthE->setStyleSheet(p.Type == otLine && p.LineWidth.trimmed().toDouble() == 0 ? zero : QString());
    FontSizeE->setStyleSheet(TextBtn->isChecked() && p.Size.trimmed().toDouble() == 0 ? zero : QString());
    UpdateDisabled = false;
    UpdateEnable();
}

// Reads the controls back into the shared panel values. The colour is left out, as the picker
// writes it there directly. With no type button checked the type is 0.
void TLayoutEditDlg::StoreControls() {
    LayoutEdit::TPanelValues& p = LayoutEdit::Panel();
    p.Type = LineBtn->isChecked() ? otLine : AreaBtn->isChecked() ? otArea : TextBtn->isChecked() ? otUnformattedText : 0;
    p.Opacity = OpacityE->value();
    p.LineWidth = LineWidthE->text();
    p.FontName = FontNameB->currentFont().family();
    p.Size = FontSizeE->text();
    p.Bold = TextBoldBtn->isChecked();
    p.Italic = TextItalicBtn->isChecked();
    // Justified is the fallback: only the first three buttons are tested, and a checked one
    // replaces the 3.
    p.Alignment = 3;
    for (int i = 0; i < 3; ++i)
        if (AlignBtn[i]->isChecked())
            p.Alignment = i;
}

// LayoutEdit decides from the layout and the row counted from 1; this method only applies the
// result. Without a document in layout editing the controls stay as they are.
void TLayoutEditDlg::UpdateEnable() {
    TKmd* kmd = LayEdDocument();
    if (!kmd)
        return;
    const LayoutEdit::TEnableState e = LayoutEdit::UpdateEnable(*kmd->Layout, ActRow);
    LinePropertiesGb->setVisible(e.LineGroup);
    AreaPropertiesGroup->setVisible(e.AreaGroup);
    TextPropertiesGroup->setVisible(e.TextGroup);
    LayoutObjectsListB->setEnabled(e.List);
    ConvertBtn->setEnabled(e.Convert);
    RemoveImageBtn->setEnabled(e.Remove);
    MoveUpBtn->setEnabled(e.MoveUp);
    MoveDownBtn->setEnabled(e.MoveDown);
}

// Rebuilds the table from the layout's object list and is called after changes to it. It does
// nothing while a layout object is loading. Descriptions are renewed and saved first, so the names
// shown are the stored ones. Exceptions are caught here, because they must not travel through Qt's
// event handling.
void TLayoutEditDlg::LoadDataFromParameterStrings() {
    TKmd* kmd = LayEdDocument();
    if (!kmd || LayoutObjects::LayoutObjectLoading)
        return;
    try {
        TLayout& layout = *kmd->Layout;
        layout.UpdateLayoutObjectsListDescription();
        LayEdSaveList(*kmd);
        const int n = layout.ObjectsList.Count();
        LayoutObjectsListB->setRowCount(n);
        // Reckons six pixels to a character after taking off 20, with at least eight characters. A
        // viewport 266 wide gives 246 / 6 = 41; one 60 wide gives 6, raised to 8.
        const int maxChars = std::max(8, (LayoutObjectsListB->viewport()->width() - 20) / 6);
        for (int r = 0; r < n; ++r) {
            const QString& s = layout.ObjectsList.Strings(r);
            // Only an explicit "0" hides an entry; any other value counts as shown.
            const bool shown = GetStrField(s, QLatin1Char('s')) != QLatin1String("0");
            auto* tick = new QTableWidgetItem(shown ? QStringLiteral("✔") : QString());
            tick->setTextAlignment(Qt::AlignCenter);
            // The table takes ownership of the item and deletes the one that was in the cell, so
            // refilling existing rows leaks nothing.
            LayoutObjectsListB->setItem(r, 0, tick);
            const bool image = TLayout::IsRasterImage(s);
            // Only picture names are shortened to fit; the tool tip carries the full one.
            auto* name = new QTableWidgetItem(image ? LayoutEdit::ListedName(GetFirstField(s), maxChars) : GetFirstField(s));
            if (image)
                name->setToolTip((TLayout::IsEmbeddedRasterImage(s) ? s_EmbeddedImage : s_LinkedImage) +
                                 QStringLiteral(": ") + GetFirstField(s));
            else {
                // An element row shows the element's colour.
                const uint32_t l = uint32_t(std::max(0, GetIntField(s, QLatin1Char('n'), 0)));
                TZelkObject o;
                // Object number 0 stands for no element: a missing or negative field ends up
                // there. Such a row, or one whose object cannot be fetched, keeps the normal
                // colours.
                if (l > 0 && kmd->GetObject(l, o, false)) {
                    const QColor c = QColor::fromRgb(GraphSys::CmykToQRgb(GraphSys::IntAsCmyk(o.Col), true));
                    name->setBackground(c);
                    // Keeps the name readable on its background. Red 255, green 200, blue 0
                    // average 151 and get black text; pure blue averages 85 and gets white.
                    name->setForeground((c.red() + c.green() + c.blue()) / 3 >= 128 ? Qt::black : Qt::white);
                }
            }
            LayoutObjectsListB->setItem(r, 1, name);
        }
        if (n > 0) {
            // Pulls the row back into the list when it has become shorter: row 5 of 3 entries
            // becomes 3. An empty list leaves ActRow alone. selectRow does not emit cellClicked,
            // so ListClicked is not entered from here.
            ActRow = std::clamp(ActRow, 1, n);
            LayoutObjectsListB->selectRow(ActRow - 1);
        }
        // Reads the current index entry again after the element reads in the loop. Number 0 and
        // numbers beyond the index are skipped.
        if (MainObjectIndex.Index != 0 && MainObjectIndex.Index <= kmd->nIndex)
            kmd->GetObjectIndex(MainObjectIndex.Index, false);
        UpdateEnable();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("LayoutEditDlg.LoadDataFromParameterStrings"), QString::fromUtf8(e.what()));
    }
}

// Starts drawing a new element of the chosen type. The running work mode is closed and the
// selection dropped before the panel values change, and the mode is started again only when LMain
// is ready.
void TLayoutEditDlg::TypeClicked(int type) {
    TKmd* kmd = LayEdDocument();
    if (!kmd)
        return;
    Work::CloseWorkMode();
    ObjectIteration::DeselectAllObjects();
    // Must come before the type and size are set below: it copies the size field, and would
    // overwrite the 12 given to a new text.
    StoreControls();
    LayoutEdit::Panel().Type = type;
    if (type == otUnformattedText)
        LayoutEdit::Panel().Size = QStringLiteral("12");
    // LMain becomes an empty layout object of this type and then takes colour, width or font from
    // the panel values. LoadControls afterwards shows the type and size just set.
    LMain.Init(symLayoutObject, uint8_t(type), 0, 0);
    LayoutEdit::GetLayoutObjectPropertiesFromPanel(LMain, true);
    LoadControls();
    Work::InitWorkMode();
}

// All controls are stored, not just the edited one, then applied through LayoutEdit. The list is
// rebuilt because its rows show descriptions and colours that may have changed.
void TLayoutEditDlg::PropertyEdited() {
    if (UpdateDisabled)
        return;
    TKmd* kmd = LayEdDocument();
    if (!kmd)
        return;
    StoreControls();
    LayoutEdit::UpdateLayoutObjectProperties(*kmd);
    LoadDataFromParameterStrings();
}

// A click on any column makes the row current; one on the tick column also switches visibility.
// Moving to another row drops the selection first, while clicking the same row keeps it.
void TLayoutEditDlg::ListClicked(int row, int column) {
    TKmd* kmd = LayEdDocument();
    if (!kmd || row < 0 || row >= kmd->Layout->ObjectsList.Count())
        return;
    if (row + 1 != ActRow)
        ObjectIteration::DeselectAllObjects();
    ActRow = row + 1;
    if (column == 0) {
        // A copy, as the field is edited here and the finished string then replaces the entry.
        QString s = kmd->Layout->ObjectsList.Strings(row);
        const bool shown = GetStrField(s, QLatin1Char('s')) != QLatin1String("0");
        const bool image = TLayout::IsRasterImage(s);
        // The wanted new state. For an element it simply flips; for a hidden picture the result of
        // the load below decides.
        bool tick = !shown;
        if (shown && image)
            LayoutObjects::UnloadLayoutObject(*kmd, s);
        if (!shown && image) {
            // A missing linked picture is searched first; a failed load leaves it unticked.
            tick = LayoutObjects::LoadLayoutObject(*kmd, s, 2);
            // Fetches the entry again after the load. Writing back the copy taken earlier would
            // undo whatever the load stored in it.
            s = kmd->Layout->ObjectsList.Strings(row);
        }
        // The entry is replaced and saved before the reload, which builds the table from the list
        // and would otherwise show the old tick.
        SetStrField(s, QLatin1Char('s'), tick ? QStringLiteral("1") : QStringLiteral("0"));
        kmd->Layout->ObjectsList.SetStrings(row, s);
        LayEdSaveList(*kmd);
        ShowHideStatusOnStatusBar();
        LoadDataFromParameterStrings();
        RedrawScreen();
    }
    UpdateEnable();
}

// Only the name column reacts; the tick column belongs to ListClicked. A picture is selected as an
// image, an element as an object ready for vertex editing. Work mode and selection are cleared
// first in either case.
void TLayoutEditDlg::ListDoubleClicked(int row, int column) {
    TKmd* kmd = LayEdDocument();
    if (!kmd || column != 1 || row < 0 || row >= kmd->Layout->ObjectsList.Count())
        return;
    ActRow = row + 1;
    Work::CloseWorkMode();
    ObjectIteration::DeselectAllObjects();
    const QString& s = kmd->Layout->ObjectsList.Strings(row);
    if (TLayout::IsRasterImage(s)) {
        // Only a picture whose field is exactly "1" can be selected. An unticked one just becomes
        // the current row.
        if (GetStrField(s, QLatin1Char('s')) == QLatin1String("1")) {
            kmd->Layout->ClearImagesSelection();
            kmd->Layout->AddImageToSelection(row);
        }
    } else {
        const uint32_t l = uint32_t(std::max(0, GetIntField(s, QLatin1Char('n'), 0)));
        // The order of the tests matters: GetObjectIndex brings the entry into MainObjectIndex,
        // and only then can IsLive tell whether the element still exists.
        if (l > 0 && kmd->GetObjectIndex(l, false) && MainObjectIndex.IsLive()) {
            // The element is fetched into LMain and selected before the panel values and then the
            // controls are filled. The work mode set here takes effect through InitWorkMode at the
            // end.
            kmd->GetLMainObject(l);
            ObjectIteration::SelectSingleObject(l);
            LayoutEdit::SetupLayoutEditPanel(*kmd);
            LoadControls();
            WorkMode = wmSelectObjectAndEditVertex;
        }
    }
    RedrawScreen();
    Work::InitWorkMode();
}

// by is -1 for up and 1 for down. With ActRow 3 and -1, positions 2 and 1 are exchanged and ActRow
// becomes 2, so the selection follows the entry. A move past either end is ignored.
void TLayoutEditDlg::MoveRow(int by) {
    TKmd* kmd = LayEdDocument();
    if (!kmd)
        return;
    TNumStringList& list = kmd->Layout->ObjectsList;
    const int from = ActRow - 1, to = from + by;
    if (from < 0 || to < 0 || to >= list.Count())
        return;
    list.Exchange(from, to);
    LayEdSaveList(*kmd);
    ActRow = to + 1;
    ShowHideStatusOnStatusBar();
    // The exchange has changed list positions, so the pictures are loaded again before the table
    // and screen are renewed.
    kmd->Layout->LoadAllImages();
    LoadDataFromParameterStrings();
    RedrawScreen();
}

// Takes a picture off the list after a confirmation. Element rows are refused here. The reload and
// redraw at the end also run after Cancel.
void TLayoutEditDlg::RemoveImage() {
    TKmd* kmd = LayEdDocument();
    if (!kmd)
        return;
    TNumStringList& list = kmd->Layout->ObjectsList;
    const int position = ActRow - 1;
    if (position < 0 || position >= list.Count() || !TLayout::IsRasterImage(list.Strings(position)))
        return;
    const QString s = list.Strings(position);
    if (AskOkCancel(s_RemoveFromList, GetFirstField(s), 0) == Platform::IDOK) {
        LayoutObjects::UnloadLayoutObject(*kmd, s);
        // Has to come before list.Delete, since afterwards this position would give the number of
        // the following entry. A negative number means there is no stored string to delete.
        if (list.GetNum(position) >= 0)
            kmd->DeletePString(list.GetNum(position));
        list.Delete(position);
        // Removing the last of 5 rows moves ActRow from 5 to 4. An empty list gives 1, so the row
        // still counts from 1.
        if (ActRow > list.Count())
            ActRow = std::max(1, list.Count());
        kmd->Layout->ClearImagesSelection();
    }
    kmd->Layout->LoadAllImages();
    ShowHideStatusOnStatusBar();
    LoadDataFromParameterStrings();
    RedrawScreen();
}

// Ends layout editing. Hiding the dock fires visibilityChanged, whose handler calls this method
// again; Closing stops that second pass. If no document is in layout editing, only the dock is
// hidden.
void TLayoutEditDlg::ClosePanel() {
    if (Closing)
        return;
    Closing = true;
    if (LayoutEditDockPanel)
        LayoutEditDockPanel->hide();
    if (MapIsOpen && CurrentKmd && CurrentKmd->EditLayout) {
        // The work mode is closed before the editor and started again last, when the docks and the
        // toolbar already fit the normal state.
        Work::CloseWorkMode();
        LayoutEdit::Close(*CurrentKmd);
        RightBox::ReloadCurrentDocks();
        // Emptied so that the OpenLayoutEditor hook cannot later bring back an arrangement that
        // has already been restored.
        LayoutEditDocksBefore.clear();
        Toolbar::UpdateToolBar();
        Work::InitWorkMode();
    }
    Closing = false;
}

// Makes the panel and its dock on first use and returns the same one afterwards. The dock is a
// child of the main window and owns the panel.
TLayoutEditDlg* LayoutEditPanel() {
    if (!LayoutEditPanelInstance) {
        QMainWindow* main = ShellWindow();
        LayoutEditPanelInstance = new TLayoutEditDlg;
        auto* dock = new QDockWidget(s_EditLayoutObjects, main);
        dock->setObjectName(QStringLiteral("LayoutEditDockPanel"));
        // Leaving out the floating feature keeps the dock attached to the main window.
        dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetClosable);
        dock->setWidget(LayoutEditPanelInstance);
        dock->hide();
        LayoutEditPanelInstance->LayoutEditDockPanel = dock;
        // The main window takes the dock with it.
        QObject::connect(dock, &QObject::destroyed, [] { LayoutEditPanelInstance = nullptr; });
        // Both hooks test the instance, as the panel site may still call them after the dock has
        // gone. Visible asks isHidden, so a dock tabbed behind another still counts as visible.
        RightBox::TPanelHooks hooks;
        hooks.Visible = [] { return LayoutEditPanelInstance && !LayoutEditPanelInstance->LayoutEditDockPanel->isHidden(); };
        hooks.Close = [] {
            if (LayoutEditPanelInstance)
                LayoutEditPanelInstance->ClosePanel();
        };
        RightBox::RegisterPanel(RightBox::LayoutEditId, dock, hooks);
        // Closed by its own button or by the site: layout editing ends.
        QObject::connect(dock, &QDockWidget::visibilityChanged, LayoutEditPanelInstance, [](bool visible) {
            // visibilityChanged also reports false when another tab covers the dock; isHidden
            // tells that apart from a real close. The three flags exclude hiding that is only part
            // of a rearrangement, which must not end layout editing.
            if (!visible && LayoutEditPanelInstance && LayoutEditPanelInstance->LayoutEditDockPanel->isHidden() &&
                !RightBox::DockLayoutChanging && !RightBox::InSingleDialogShowing && !LayoutEditDocking)
                LayoutEditPanelInstance->ClosePanel();
        });
    }
    return LayoutEditPanelInstance;
}

namespace {

void LayEdCommand() {
    // The item's frame has set Working.
    if (!LayoutEdit::IsFunctionEnabled())
        return;
    TLayoutEditDlg* panel = LayoutEditPanel();
    // The arrangement is saved before SingleDialogShowing changes it. The editor keeps its own
    // copy, because a later save can replace SavedDocks while the editor is open.
    RightBox::SaveCurrentDocks();
    LayoutEditDocksBefore = RightBox::SavedDocks;
    RightBox::SingleDialogShowing(RightBox::LayoutEditId, 600);
    RightBox::SetDpiAwareRightDockPanelWidth(266);
    // Must precede the loading below: until the document is in layout editing, LayEdDocument
    // returns null and the list would stay unfilled.
    LayoutEdit::Open(*CurrentKmd);
    panel->LayoutEditDockPanel->show();
    panel->ActRow = 1;
    panel->LoadControls();
    panel->LoadDataFromParameterStrings();
    Toolbar::UpdateToolBar();
}

}

void InstallLayoutEditDlg() {
    // Layout elements made with the drawing tools take their properties from the panel through
    // this hook.
    DrawTool::LayoutElementPropertiesHook = [](TZelkObject& o) { LayoutEdit::GetLayoutObjectPropertiesFromPanel(o, true); };
    Commands::FeatureCommands()[QStringLiteral("LayoutEdit")] = LayEdCommand;
    // The earlier hook is stored before it is replaced, so installing twice without uninstalling
    // would lose it. The new one refreshes only the list, and only in layout editing.
    LayoutEditSavedReloadHook = Undo::LayoutEditorReloadHook;
    Undo::LayoutEditorReloadHook = [] {
        if (LayoutEditPanelInstance && CurrentKmd && CurrentKmd->EditLayout)
            LayoutEditPanelInstance->LoadDataFromParameterStrings();
    };
    LayoutEditSavedOptimizeHook = Optimize::Hooks().OpenLayoutEditor;
    Optimize::Hooks().OpenLayoutEditor = [] {
        // The new work file is in layout-edit mode again: the panel comes back
        // and the drawing tools draw layout elements once more.
        if (!MapIsOpen || !CurrentKmd || !CurrentKmd->EditLayout)
            return;
        TLayoutEditDlg* panel = LayoutEditPanel();
        // The run saved and restored the site with the editor in it; the
        // site from before the editor is what closing it restores.
        if (!LayoutEditDocksBefore.isEmpty()) {
            // Both are set together, so that ClosePanel's ReloadCurrentDocks finds this
            // arrangement marked as saved.
            RightBox::SavedDocks = LayoutEditDocksBefore;
            RightBox::DocksSaved = true;
        }
        // Showing the single panel may hide the dock for a moment. Without the flag the visibility
        // handler would take that as closing and end layout editing.
        LayoutEditDocking = true;
        RightBox::SingleDialogShowing(RightBox::LayoutEditId, 600);
        LayoutEditDocking = false;
        panel->LayoutEditDockPanel->show();
        // LMain is reset to a line, with -1 in place of symLayoutObject, before the panel is set
        // up, so that no object from before the run remains in it.
        LMain.Init(-1, otLine, 0, 0);
        LayoutEdit::SetupLayoutEditPanel(*CurrentKmd);
        panel->LoadControls();
        panel->LoadDataFromParameterStrings();
    };
    // Goes further than the undo hook: the panel values and controls are set up anew as well as
    // the list.
    LayoutEdit::Hooks().Reload = [] {
        if (LayoutEditPanelInstance && CurrentKmd && CurrentKmd->EditLayout) {
            LayoutEdit::SetupLayoutEditPanel(*CurrentKmd);
            LayoutEditPanelInstance->LoadControls();
            LayoutEditPanelInstance->LoadDataFromParameterStrings();
        }
    };
}

// The hooks are put back before the panel is deleted, so that none of them can reach it any more.
// LayoutEdit's hooks are all cleared, not just Reload.
void UninstallLayoutEditDlg() {
    DrawTool::LayoutElementPropertiesHook = nullptr;
    Commands::FeatureCommands().erase(QStringLiteral("LayoutEdit"));
    Undo::LayoutEditorReloadHook = LayoutEditSavedReloadHook;
    Optimize::Hooks().OpenLayoutEditor = LayoutEditSavedOptimizeHook;
    LayoutEdit::Hooks() = {};
    if (LayoutEditPanelInstance) {
        // Unregistered first, since the registered hooks refer to the dock. Deleting the dock
        // deletes the panel inside it too.
        RightBox::UnregisterPanel(RightBox::LayoutEditId);
        delete LayoutEditPanelInstance->LayoutEditDockPanel;
        LayoutEditPanelInstance = nullptr;
    }
}
