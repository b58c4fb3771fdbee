// SymEditDlg.cpp — the symbol element editor's panel.
#include "symbols/ui/SymEditDlg.h"

#include <cmath>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "shell/Commands.h"
#include "shell/ShellWindow.h"
#include "shell/RightBox.h"
#include "shell/Toolbar.h"
#include "course/Cs.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "symbols/ColorTable.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "forms/Boxes.h"
#include "foundation/Help.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/ui/SymbolEditorFunctions.h"
#include "tools/DrawTool.h"
#include "tools/EditUpdate.h"
#include "window/ViewCommands.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace {

constexpr int HelpSymbolElementEditor = 1072;
// Width before DPI scaling: SymEditDlg() scales it for the dock's minimum width, and Command hands
// it over unscaled to a function that takes the scaling on itself.
constexpr int PanelWidth = 268;

// The one panel. It is null until SymEditDlg() is first called and again after FreeSymEditDlg(),
// so code that must not create it tests this pointer first.
TSymEditDlg* ThePanel = nullptr;

QString SymEditReason(const std::exception& e) { return QLatin1Char('\n') + QString::fromLocal8Bit(e.what()); }

// Checkable, so that a QButtonGroup can keep one button of a row pressed. It serves the element
// types as well as the line styles.
QToolButton* TypeButton(QWidget* parent, const QString& text)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setCheckable(true);
    b->setAutoRaise(false);
    return b;
}

// The C locale keeps the decimal point a "." on every system. The range and the two decimals match
// the limits that SetGraphicParameter checks, and two decimals are just what the stored hundredths
// of a millimetre can hold.
QDoubleSpinBox* MmBox(QWidget* parent, double step)
{
    auto* b = new QDoubleSpinBox(parent);
    b->setLocale(QLocale::c());
    b->setRange(0, 50);
    b->setDecimals(2);
    b->setSingleStep(step);
    b->setKeyboardTracking(true);
    return b;
}

// Reads the text being edited rather than the spin box's value. The result of the parse is
// ignored; v starts at 0 so that it is defined even if nothing is parsed.
double EditValue(const QLineEdit* e)
{
    double v = 0;
    TryTextToFloat(e->text().trimmed(), v);
    return v;
}

TKmd* Kmd() { return CurrentKmd; }

// True only while an element editing session runs on the current map. The pointers are tested from
// the outside in, so it may be called with no map open.
bool EditorActive()
{
    return CurrentKmd && CurrentKmd->Symbols && CurrentKmd->Symbols->SymEditor;
}

}

// Builds the widgets first, then the connections, then the texts. The widgets have Qt parents, so
// nothing here needs deleting by hand.
TSymEditDlg::TSymEditDlg(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SymEditDlg"));
    auto* layout = new QVBoxLayout(this);
    SymbolElementStyleGb = new QGroupBox(this);
    auto* g = new QGridLayout(SymbolElementStyleGb);
    LineBtn = TypeButton(SymbolElementStyleGb, QStringLiteral("L"));
    AreaBtn = TypeButton(SymbolElementStyleGb, QStringLiteral("A"));
    CircleBtn = TypeButton(SymbolElementStyleGb, QStringLiteral("C"));
    DotBtn = TypeButton(SymbolElementStyleGb, QStringLiteral("D"));
    TypeGroup = new QButtonGroup(this);
    TypeGroup->setExclusive(true);
    // The ids are more than column numbers: Kind() casts them to TElementKind and
    // GetGraphicParameter looks buttons up by int(Kind). The order line, area, circle, dot must
    // therefore stay that of the enum.
    int id = 0;
    for (QToolButton* b : {LineBtn, AreaBtn, CircleBtn, DotBtn}) {
        TypeGroup->addButton(b, id);
        g->addWidget(b, 0, id++);
    }
    LineBtn->setChecked(true);
    ColorB = new QComboBox(SymbolElementStyleGb);
    OpenColorsBtn = new QToolButton(SymbolElementStyleGb);
    OpenColorsBtn->setText(QStringLiteral("..."));
    g->addWidget(ColorB, 1, 0, 1, 3);
    g->addWidget(OpenColorsBtn, 1, 3);
    LineWidthL = new QLabel(SymbolElementStyleGb);
    LineWidthB = MmBox(SymbolElementStyleGb, 0.01);
    // The line edit inside the spin box. It is fetched because the checks, the warning colour and
    // the textChanged signal all work on the text field itself.
    LineWidthE = LineWidthB->findChild<QLineEdit*>();
    LineWidthUnitL = new QLabel(QStringLiteral("mm"), SymbolElementStyleGb);
    g->addWidget(LineWidthL, 2, 0);
    g->addWidget(LineWidthB, 2, 1, 1, 2);
    g->addWidget(LineWidthUnitL, 2, 3);
    LineStyle0B = TypeButton(SymbolElementStyleGb, QStringLiteral("0"));
    LineStyle1B = TypeButton(SymbolElementStyleGb, QStringLiteral("1"));
    LineStyle2B = TypeButton(SymbolElementStyleGb, QStringLiteral("2"));
    LineStyleGroup = new QButtonGroup(this);
    LineStyleGroup->setExclusive(true);
    // Ids 0 to 2 are the values Style() stores in LineStyleButton and GetGraphicParameter uses to
    // find the button again.
    id = 0;
    for (QToolButton* b : {LineStyle0B, LineStyle1B, LineStyle2B}) {
        LineStyleGroup->addButton(b, id);
        g->addWidget(b, 3, id++);
    }
    LineStyle0B->setChecked(true);
    DiameterL = new QLabel(SymbolElementStyleGb);
    DiameterB = MmBox(SymbolElementStyleGb, 0.1);
    DiameterE = DiameterB->findChild<QLineEdit*>();
    DiameterUnitL = new QLabel(QStringLiteral("mm"), SymbolElementStyleGb);
    g->addWidget(DiameterL, 4, 0);
    g->addWidget(DiameterB, 4, 1, 1, 2);
    g->addWidget(DiameterUnitL, 4, 3);
    ChangeBtn = new QPushButton(SymbolElementStyleGb);
    g->addWidget(ChangeBtn, 5, 0, 1, 4);
    layout->addWidget(SymbolElementStyleGb);

    ScaleSelectedSymbolElementsGb = new QGroupBox(this);
    auto* s = new QVBoxLayout(ScaleSelectedSymbolElementsGb);
    ScaleFactorE = new QLineEdit(QStringLiteral("100"), ScaleSelectedSymbolElementsGb);
    s->addWidget(ScaleFactorE);
    ScaleCenterRb = new QGroupBox(ScaleSelectedSymbolElementsGb);
    auto* c = new QVBoxLayout(ScaleCenterRb);
    ScaleCenterOriginRb = new QRadioButton(ScaleCenterRb);
    ScaleCenterSelectionRb = new QRadioButton(ScaleCenterRb);
    c->addWidget(ScaleCenterOriginRb);
    c->addWidget(ScaleCenterSelectionRb);
    ScaleCenterOriginRb->setChecked(true);
    s->addWidget(ScaleCenterRb);
    ScaleLineWidthCb = new QCheckBox(ScaleSelectedSymbolElementsGb);
    ScaleLineWidthCb->setChecked(true);
    s->addWidget(ScaleLineWidthCb);
    ScaleUpDownBtn = new QPushButton(ScaleSelectedSymbolElementsGb);
    s->addWidget(ScaleUpDownBtn);
    layout->addWidget(ScaleSelectedSymbolElementsGb);

    CenterSelectedSymbolElementBtn = new QPushButton(this);
    ScreenshotForSymbolIconBtn = new QPushButton(this);
    CloseBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    for (QPushButton* b : {CenterSelectedSymbolElementBtn, ScreenshotForSymbolIconBtn, CloseBtn, HelpBtn})
        layout->addWidget(b);
    layout->addStretch();

    // The signal is clicked, not toggled, because setChecked() does not emit it. When
    // GetGraphicParameter checks the button of a selected element, TypeBtnClick does not run and
    // cannot put the type's defaults over that element's values.
    for (QToolButton* b : {LineBtn, AreaBtn, CircleBtn, DotBtn})
        connect(b, &QToolButton::clicked, this, [this] { TypeBtnClick(); });
    // textChanged also fires for setValue(), so the warning colour follows loaded values as well
    // as typing.
    connect(LineWidthE, &QLineEdit::textChanged, this, [this] { UpdateWarning(); });
    connect(DiameterE, &QLineEdit::textChanged, this, [this] { UpdateWarning(); });
    connect(ChangeBtn, &QPushButton::clicked, this, [this] { ChangeBtnClick(); });
    connect(OpenColorsBtn, &QToolButton::clicked, this, [this] { OpenColorsBtnClick(); });
    connect(ScaleUpDownBtn, &QPushButton::clicked, this, [this] { ScaleUpDownBtnClick(); });
    connect(CenterSelectedSymbolElementBtn, &QPushButton::clicked, this,
            [this] { CenterSelectedSymbolElementBtnClick(); });
    connect(ScreenshotForSymbolIconBtn, &QPushButton::clicked, this, [this] { ScreenshotForSymbolIconBtnClick(); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpContextToPageName(this, HelpSymbolElementEditor); });
    // Must come last, as it sets texts on the widgets created above.
    FormLoader1LoadStrings();
}

// Run by the constructor and again at each start of the editor, so a panel that already exists
// takes over strings that have changed since.
void TSymEditDlg::FormLoader1LoadStrings()
{
    SymbolElementStyleGb->setTitle(s_SymbolElementStyle);
    LineBtn->setToolTip(s_Line);
    AreaBtn->setToolTip(s_Area);
    CircleBtn->setToolTip(s_Circle);
    DotBtn->setToolTip(s_Dot);
    OpenColorsBtn->setToolTip(s_OpenColorDialog + QStringLiteral("..."));
    LineWidthL->setText(s_LineWidth + QLatin1Char(':'));
    DiameterL->setText(s_Diameter + QLatin1Char(':'));
    ChangeBtn->setText(s_Change);
    ScaleSelectedSymbolElementsGb->setTitle(s_ScaleSelectedSymbolElement);
    ScaleCenterOriginRb->setText(s_CenterOfSymbol + QStringLiteral(" (0/0)"));
    ScaleCenterSelectionRb->setText(s_CenterOfSelectedSymbolElement + QStringLiteral(" (x/y)"));
    ScaleLineWidthCb->setText(s_ScaleLineWidth);
    ScaleUpDownBtn->setText(s_ScaleUpDown);
    CenterSelectedSymbolElementBtn->setText(s_CenterSelectedSymbolElement);
    ScreenshotForSymbolIconBtn->setText(s_MakeScreenshotForSymbolIcon);
    CloseBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
}

// checkedId() is -1 when no button is checked; this and any other id outside 0 to 3 counts as a
// line.
SymEdit::TElementKind TSymEditDlg::Kind() const
{
    const int id = TypeGroup->checkedId();
    return id >= 0 && id <= 3 ? SymEdit::TElementKind(id) : SymEdit::ekLine;
}

SymEdit::TElementStyle TSymEditDlg::Style() const
{
    SymEdit::TElementStyle s;
    s.Kind = Kind();
    s.Color = GetSelectedColorNumber(ColorB);
    // Millimetres become whole hundredths. Rounding matters: 0.29 * 100 is slightly below 29 in
    // floating point, and a plain cast would store 28.
    s.LineWidth = int32_t(std::nearbyint(EditValue(LineWidthE) * 100));
    // With no style button checked the id is -1, which max turns into style 0.
    s.LineStyleButton = std::max(0, LineStyleGroup->checkedId());
    s.Diameter = int32_t(std::nearbyint(EditValue(DiameterE) * 100));
    return s;
}

int TSymEditDlg::GetObjType() const { return SymEdit::GetObjType(Kind()); }

bool TSymEditDlg::SetGraphicParameter()
{
    // Both fields go to the check whatever the element type, and LMain is touched only after both
    // have passed. If the width is refused the diameter is not checked, so one attempt reports one
    // field.
    if (!CheckRealEdit(LineWidthE, s_LineWidth, QStringLiteral("mm"), 0, 50, 2)
        || !CheckRealEdit(DiameterE, s_Diameter, QStringLiteral("mm"), 0, 50, 2))
        return false;
    SymEdit::ApplyStyle(LMain, Style());
    return true;
}

// The reverse of SetGraphicParameter: reads LMain, so the caller must have loaded the object
// first. Stored hundredths go back to millimetres, for example 35 shows as 0.35. The type button
// is set before UpdateEnable and UpdateWarning because both depend on Kind().
void TSymEditDlg::GetGraphicParameter()
{
    const SymEdit::TElementStyle s = SymEdit::StyleOfObject(LMain, Style());
    TypeGroup->button(int(s.Kind))->setChecked(true);
    SelectColorNumber(s.Color);
    LineWidthB->setValue(s.LineWidth / 100.0);
    LineStyleGroup->button(s.LineStyleButton)->setChecked(true);
    DiameterB->setValue(s.Diameter / 100.0);
    UpdateEnable();
    UpdateWarning();
}

// More than a test: when it returns true, LMain already carries the panel's style and the caller
// only has to save it. On false LMain is as it was loaded.
bool TSymEditDlg::CanApplyGraphicParameter()
{
    if (!SymEdit::AcceptsStyle(LMain.Otp, Kind()))
        return false;
    return SetGraphicParameter();
}

// Gives the panel's style to the selection. A single object and a multiple selection take separate
// paths, as they are prepared and updated by different calls. Elements whose type does not accept
// the panel's kind are left unchanged without a message.
void TSymEditDlg::ChangeGraphicParameter()
{
    TKmd* kmd = Kmd();
    try {
        if (!kmd || !EditorActive())
            return;
        if (SingleSelectedObject != 0) {
            const uint32_t l = SingleSelectedObject;
            // The preparation runs once: the flag set after the save below makes further changes
            // skip it for as long as it stays true.
            if (!ObjectChangePrepared) {
                kmd->GetObjectIndex(l, false);
                PrepareObjectChange(l, 0);
            }
            // The order of the two conditions counts: GetObject fills LMain, which
            // CanApplyGraphicParameter then tests and overwrites.
            if (kmd->GetObject(l, LMain, false) && CanApplyGraphicParameter()) {
                kmd->SaveObject(l, true, true);
                ObjectChangePrepared = true;
                EditSys::UpdateObject();
            }
        } else if (SelectedObjectCount > 1) {
            PrepareObjectChange(0, SelectedObjectCount);
            // The callback works on LMain, which has to hold element l when it is called.
            // Returning without a save leaves that element alone and the loop goes on to the
            // others.
            SymbolEditorFunctions::ChangeEachSelected(*kmd, [&](uint32_t l) {
                if (CanApplyGraphicParameter())
                    kmd->SaveObject(l, true, true);
            });
            EditSys::UpdateMulti(true);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSymEditDlg.ChangeGraphicParameter"), SymEditReason(e));
    }
    // Also reached after a caught exception, when some of the elements may already have been saved
    // with the new style.
    RedrawScreen();
}

void TSymEditDlg::ChangeBtnClick()
{
    Work::SetWorking();
    ChangeGraphicParameter();
    Work::ReleaseWorking();
}

// Enables what the current kind uses: a line has a width and a style, a circle a width and a
// diameter, a dot only a diameter, an area none of these. The controls that act on existing
// elements need a selection instead.
void TSymEditDlg::UpdateEnable()
{
    const SymEdit::TElementKind k = Kind();
    const bool width = k == SymEdit::ekLine || k == SymEdit::ekCircle;
    const bool diameter = k == SymEdit::ekCircle || k == SymEdit::ekDot;
    for (QWidget* w : {static_cast<QWidget*>(LineWidthL), static_cast<QWidget*>(LineWidthB),
                       static_cast<QWidget*>(LineWidthUnitL)})
        w->setEnabled(width);
    for (QToolButton* b : {LineStyle0B, LineStyle1B, LineStyle2B})
        b->setEnabled(k == SymEdit::ekLine);
    for (QWidget* w : {static_cast<QWidget*>(DiameterL), static_cast<QWidget*>(DiameterB),
                       static_cast<QWidget*>(DiameterUnitL)})
        w->setEnabled(diameter);
    const bool selection = SingleSelectedObject != 0 || SelectedObjectCount > 0;
    for (QWidget* w : {static_cast<QWidget*>(ChangeBtn), static_cast<QWidget*>(CenterSelectedSymbolElementBtn),
                       static_cast<QWidget*>(ScaleUpDownBtn), static_cast<QWidget*>(ScaleFactorE),
                       static_cast<QWidget*>(ScaleCenterRb), static_cast<QWidget*>(ScaleLineWidthCb)})
        w->setEnabled(selection);
    // A screenshot needs a running session with at least one element in it; the length is asked
    // for only when the session exists.
    ScreenshotForSymbolIconBtn->setEnabled(EditorActive() && GetSymEditLen() > 0);
}

// Colours a field that is 0 although the current kind uses it. This is only a hint, since
// SetGraphicParameter accepts 0. A circle of width 0 and diameter 1.50 has just its width marked.
void TSymEditDlg::UpdateWarning()
{
    const SymEdit::TElementKind k = Kind();
    auto mark = [](QLineEdit* e, bool warn) {
        QPalette p = e->palette();
        // The normal colour comes from the application's palette, because the field's own palette
        // may still hold the warning colour.
        p.setColor(QPalette::Base, warn ? QColor(255, 177, 177) : QApplication::palette().color(QPalette::Base));
        e->setPalette(p);
    };
    mark(LineWidthE, EditValue(LineWidthE) == 0 && (k == SymEdit::ekLine || k == SymEdit::ekCircle));
    mark(DiameterE, EditValue(DiameterE) == 0 && (k == SymEdit::ekCircle || k == SymEdit::ekDot));
}

void TSymEditDlg::UpdateSymEditPanel()
{
    // A newly selected element shows its values, as a click on it does.
    if (EditorActive() && SingleSelectedObject != 0 && SingleSelectedObject != ShownObject
        && CurrentKmd->GetObject(SingleSelectedObject, LMain, false))
        GetGraphicParameter();
    // Remembered so that later updates with the same selection do not load the object again and
    // wipe out values the user has typed but not applied. Deselecting stores 0, so selecting the
    // same element again does reload it.
    ShownObject = SingleSelectedObject;
    UpdateEnable();
    UpdateWarning();
}

bool TSymEditDlg::SelectColorNumber(int32_t colorNumber)
{
    if (!CurrentKmd)
        return false;
    const TNumStringList& colours = CurrentKmd->ColorList;
    // Row i of the combo box is taken to be entry i of the map's colour list, so the box must have
    // been filled from that list in the same order. The loop stops at the shorter of the two. If
    // no entry has the number, the selection stays as it is.
    for (int i = 0; i < colours.Count() && i < ColorB->count(); ++i)
        if (GetIntField(colours.Strings(i), QLatin1Char('n'), 0) == colorNumber) {
            ColorB->setCurrentIndex(i);
            return true;
        }
    return false;
}

// Refills the list after a change of the colour table. A box that is still empty is left for
// Command to fill.
void TSymEditDlg::UpdateColorComboBox()
{
    if (!MapIsOpen || !CurrentKmd || isHidden() || ColorB->count() == 0 || CurrentKmd->ColorList.Count() == 0)
        return;
    // The selection is carried over by colour number, not by row, as rows shift when a colour is
    // added or removed above it.
    LoadColorsToComboBox(ColorB, GetSelectedColorNumber(ColorB));
}

// The button group has already switched when the click arrives, so Style() returns the new kind.
// The work mode is closed and started again around the change of type. Of the type's defaults only
// width and diameter go back into the fields.
void TSymEditDlg::TypeBtnClick()
{
    Work::CloseWorkMode();
    Work::InitWorkMode();
    SymEdit::TElementStyle s = Style();
    SymEdit::ApplyTypeDefaults(s);
    LineWidthB->setValue(s.LineWidth / 100.0);
    DiameterB->setValue(s.Diameter / 100.0);
    UpdateEnable();
    UpdateWarning();
}

void TSymEditDlg::OpenColorsBtnClick()
{
    if (Main::IsBusy())
        return;
    auto& commands = Commands::FeatureCommands();
    const auto it = commands.find(QStringLiteral("MapColors"));
    // An entry may exist with an empty function, and calling that would throw.
    if (it == commands.end() || !it->second)
        return;
    Work::SetWorking();
    it->second();
    Work::ReleaseWorking();
    UpdateColorComboBox();
}

// The factor is in percent, so 100 keeps the size and 200 doubles it. Input that is refused is
// reported, then the field is put back to 100 and focused, and no element is touched.
void TSymEditDlg::ScaleUpDownBtnClick()
{
    double factor = 0;
    const QString text = ScaleFactorE->text().trimmed();
    // A factor of 0 % or below would make widths and diameters 0 or negative.
    if (!TryTextToFloat(text, factor) || !std::isfinite(factor) || factor <= 0) {
        InternalErrorMessage(QStringLiteral("TSymEditDlg.ScaleBtnClick: '") + text
                             + QStringLiteral("' is not valid number!"));
        ScaleFactorE->setText(QStringLiteral("100"));
        ScaleFactorE->setFocus();
        return;
    }
    Work::SetWorking();
    SymbolEditorFunctions::ScaleSelectedSymbolElements(factor, ScaleCenterOriginRb->isChecked(),
                                                      ScaleLineWidthCb->isChecked());
    Work::ReleaseWorking();
}

void TSymEditDlg::CenterSelectedSymbolElementBtnClick()
{
    Work::SetWorking();
    SymbolEditorFunctions::CenterSelectedSymbolElement();
    Work::ReleaseWorking();
}

void TSymEditDlg::ScreenshotForSymbolIconBtnClick()
{
    // Only an icon actually made stands in for the default icon.
    if (SymbolEditorFunctions::ScreenshotForIcon())
        hasMadeScreenshot = true;
}

// Starts a session: saves the view, hides the map's objects through StartSession, zooms to the
// elements and gives the right side to this panel. EndEditor undoes these steps. Nothing happens
// without a map and an active window.
void TSymEditDlg::Command(const uint8_t* SymData, int32_t nSymData)
{
    TKmd* kmd = Kmd();
    if (!kmd || !::Act)
        return;
    try {
        TSymEditDlg& panel = SymEditDlg();
        panel.hasMadeScreenshot = false;
        // Reset so that the first element selected in this session is loaded even if its number
        // equals the last one of an earlier session.
        panel.ShownObject = 0;
        LoadColorsToComboBox(panel.ColorB, 0);
        ::Act->SavePreview = kmd->Cs && kmd->Cs->IsPreview;
        ::Act->SaveZoom = kmd->View->Zoom;
        ::Act->SaveOffset = kmd->View->Offset;
        if (kmd->Cs)
            kmd->Cs->IsPreview = false;
        // The old work mode ends before the session changes the map's objects, and the new one
        // starts only at the end, when view and panel are ready.
        Work::CloseWorkMode();
        // Records in panel.Hidden the entries it hides. The list has to survive until
        // RestoreFromSymbolEditor has used it.
        SymEdit::StartSession(*kmd, SymData, nSymData, panel.Hidden);
        const LRect r = SymEdit::SessionExtent(*kmd);
        Work::InitScrollBars(r, false);
        View::ZoomToRectangle(r, false, 64);
        // Must precede SingleDialogShowing, which changes the docks; ReloadCurrentDocks brings
        // this saved layout back.
        RightBox::SaveCurrentDocks();
        const TBaseSym* copy = kmd->Symbols->EditorSym;
        if (panel.SymEditDockPanel)
            panel.SymEditDockPanel->setWindowTitle(
                s_SymbolEditor + QStringLiteral(": ")
                + (copy ? SymToStr(copy->SymNum) + QLatin1Char(' ') + copy->GetDescription() : QString()));
        RightBox::SingleDialogShowing(RightBox::SymEditId, 0);
        RightBox::SetDpiAwareRightDockPanelWidth(PanelWidth);
        if (panel.SymEditDockPanel)
            panel.SymEditDockPanel->show();
        // Called by hand, since the dock's visibility handler reacts only to hiding.
        panel.SymEditDockPanelShow();
        RedrawScreen();
        Work::InitWorkMode();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSymEditDlg.Command"), SymEditReason(e));
    }
}

void TSymEditDlg::SymEditDockPanelShow()
{
    try {
        FormLoader1LoadStrings();
        UpdateEnable();
        UpdateWarning();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSymEditDlg.SymEditDockPanelShow"), SymEditReason(e));
    }
}

// Runs whenever the dock is hidden, including by the hide() in EndEditor, which then reloads the
// docks itself as well. It does not end the session.
void TSymEditDlg::SymEditDockPanelClose()
{
    try {
        RightBox::ReloadCurrentDocks();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSymEditDlg.SymEditDockPanelClose"), SymEditReason(e));
    }
}

// Does nothing unless a session is running, so callers need not check. The view and preview state
// saved by Command are put back before the dialog's command or the redraw runs, so both find the
// map's own view.
void TSymEditDlg::EndEditor(bool ShowDialog)
{
    TKmd* kmd = Kmd();
    if (!kmd || !EditorActive())
        return;
    Work::CloseWorkMode();
    if (kmd->Cs && ::Act)
        kmd->Cs->IsPreview = ::Act->SavePreview;
    if (::Act) {
        kmd->View->Zoom = ::Act->SaveZoom;
        kmd->View->Offset = ::Act->SaveOffset;
    }
    SymEdit::LeaveSession(*kmd);
    if (SymEditDockPanel)
        SymEditDockPanel->hide();
    RightBox::ReloadCurrentDocks();
    // Read after LeaveSession: the symbol's copy is still needed here, as its type picks the
    // dialog that takes the elements back.
    const TBaseSym* copy = kmd->Symbols->EditorSym;
    const int otp = copy ? copy->Otp : 0;
    // A local copy, because the command receives it by reference and may change it. Without a
    // dialog it is false even if a screenshot was made.
    bool screenshot = ShowDialog && hasMadeScreenshot;
    // Slot 0 stands for no type. The range is tested before indexing, and a slot is empty until a
    // dialog has put its function in, so all three conditions are needed before the call.
    if (otp > 0 && otp < int(CloseSymbolEditorCommands.size()) && CloseSymbolEditorCommands[size_t(otp)]) {
        CloseSymbolEditorCommands[size_t(otp)](ShowDialog, screenshot);
    } else {
        // No dialog takes the elements back: the map comes back as it was.
        SymEditUi::RestoreFromSymbolEditor();
        RedrawScreen();
    }
    // Only now, because RestoreFromSymbolEditor reads the list and may be called from the command
    // above.
    Hidden.clear();
    if (Work::UpdateToolBarHook)
        Work::UpdateToolBarHook();
}

// Ignored while other work is in progress. EndEditor closes the work mode, so a new one is started
// once the working state has been released.
void TSymEditDlg::CloseBtnClick()
{
    if (Working)
        return;
    Work::SetWorking();
    EndEditor(true);
    Work::ReleaseWorking();
    Work::InitWorkMode();
}

// Creates the panel and its dock on first use and returns the same one afterwards. The dock starts
// hidden; Command shows it.
TSymEditDlg& SymEditDlg()
{
    if (!ThePanel) {
        QMainWindow* main = ShellWindow();
        auto* dock = new QDockWidget(s_SymbolEditor, main);
        dock->setObjectName(QStringLiteral("SymEditDockPanel"));
        dock->setAllowedAreas(Qt::RightDockWidgetArea);
        dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
        ThePanel = new TSymEditDlg;
        ThePanel->SymEditDockPanel = dock;
        dock->setWidget(ThePanel);
        dock->setMinimumWidth(RightBox::Scaled(PanelWidth));
        if (main)
            main->addDockWidget(Qt::RightDockWidgetArea, dock);
        // Hidden before the handler below is connected, so that creating the panel does not
        // already reload the docks.
        dock->hide();
        RightBox::RegisterPanel(RightBox::SymEditId, dock);
        // The dock's own close control only gives the site its layout back;
        // the editor goes on until Close or a change of window ends it.
        QObject::connect(dock, &QDockWidget::visibilityChanged, ThePanel, [](bool visible) {
            if (!visible && ThePanel && ThePanel->SymEditDockPanel->isHidden())
                ThePanel->SymEditDockPanelClose();
        });
    }
    return *ThePanel;
}

bool SymEditDlgExists() { return ThePanel != nullptr; }

void FreeSymEditDlg()
{
    if (!ThePanel)
        return;
    RightBox::UnregisterPanel(RightBox::SymEditId);
    QDockWidget* dock = ThePanel->SymEditDockPanel;
    // Cleared before the delete, since destroying the dock may still emit visibilityChanged, and
    // the handler and the hooks test this pointer.
    ThePanel = nullptr;
    // The dock owns the panel.
    delete dock;
}

namespace SymEditUi {

void RestoreFromSymbolEditor()
{
    if (!CurrentKmd)
        return;
    // An empty list to pass when no panel was ever created: the element objects are still dealt
    // with, and there are no hidden entries to show again.
    static const SymEdit::THiddenEntries none;
    SymEdit::RestoreObjects(*CurrentKmd, ThePanel ? ThePanel->Hidden : none);
    if (ThePanel)
        ThePanel->Hidden.clear();
}

// Each hook looks at ThePanel when it is called, not now, as the panel may be created later or
// freed in between. No hook creates it: without a panel the type is a line, setting the graphic
// parameters reports false and the others do nothing.
void Install()
{
    SymEditObjTypeHook = [] { return ThePanel ? ThePanel->GetObjType() : int(otLine); };
    DrawTool::SetGraphicParameterHook = [] { return ThePanel && ThePanel->SetGraphicParameter(); };
    Work::EndSymbolEditorHook = [](bool showDialog) {
        if (ThePanel)
            ThePanel->EndEditor(showDialog);
    };
    Toolbar::UpdateSymEditControlsHook = [] {
        if (ThePanel)
            ThePanel->UpdateSymEditPanel();
    };
    // A colour added, removed or renamed in the colour table reaches the
    // editor's colour list at once.
    ColorTable::ColorListChangedHook = [] {
        if (ThePanel)
            ThePanel->UpdateColorComboBox();
    };
}

// Only takes the hooks out; the panel itself is destroyed by FreeSymEditDlg.
void Uninstall()
{
    SymEditObjTypeHook = nullptr;
    DrawTool::SetGraphicParameterHook = nullptr;
    Work::EndSymbolEditorHook = nullptr;
    Toolbar::UpdateSymEditControlsHook = nullptr;
    ColorTable::ColorListChangedHook = nullptr;
}

}
