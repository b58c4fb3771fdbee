// ScalesDlg.cpp — the Set scale and coordinate system dialog.
#include "coords/ui/ScalesDlg.h"

#include <cmath>
#include <exception>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "shell/FeatureMenus.h"
#include "coords/CooSys.h"
#include "coords/CooSystem.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "document/Kmd.h"
#include "document/Undo.h"
#include "forms/Boxes.h"
#include "forms/FormButtons.h"
#include "forms/Icons.h"
#include "forms/MessageDialogs.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"

namespace {

// Edits the map's scale, its paper or real-world coordinates, the angle and the offsets. FormShow
// writes the values of the current scale data into the boxes and remembers the text of most of
// them. Later FormCloseQuery and Command compare against those texts, so a box the user left alone
// keeps its exact stored value even when the display rounds it. Closing runs through done, which
// holds the dialog open while a check fails. After OK, Command writes the values back, renews the
// parameter strings and offers to turn the background maps when the angle changed.
QString ScalesText(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The arrows get the same parent as their edit, so both live in one group box and are deleted with
// it. Decimals also sets how RealText writes the stored value, so changing it changes the texts
// that count as unedited.
TRealUpDown* RealUpDown(QLineEdit* edit, double min, double max, double increment, int decimals) {
    auto* upDown = new TRealUpDown(edit->parentWidget());
    upDown->MinValue = min;
    upDown->MaxValue = max;
    upDown->Increment = increment;
    upDown->Decimals = decimals;
    upDown->SetAssociate(edit);
    return upDown;
}

// Thousands separators are off to match the plain digits FormShow writes with QString::number.
// With separators, a rewritten box would no longer equal its remembered text and would count as
// edited.
TIntUpDown* IntUpDown(QLineEdit* edit) {
    auto* upDown = new TIntUpDown(edit->parentWidget());
    upDown->SetMin(-100000000);
    upDown->SetMax(100000000);
    upDown->Increment = 1000;
    upDown->SetThousands(false);
    upDown->SetAssociate(edit);
    return upDown;
}

// A stored value as its box writes it, without the box's clamping.
QString RealText(const TRealUpDown* upDown, double value) { return FloatToFixedStr(value, upDown->Decimals); }

// The edit and its arrows share one grid cell without a gap, so they look like a single control
// between label and unit.
void Row(QGridLayout* grid, int row, QLabel* label, QLineEdit* edit, QWidget* upDown, QLabel* unit) {
    grid->addWidget(label, row, 0);
    auto* box = new QHBoxLayout;
    box->setSpacing(0);
    box->addWidget(edit);
    box->addWidget(upDown);
    grid->addLayout(box, row, 1);
    grid->addWidget(unit, row, 2);
}

}

TScalesDlg::TScalesDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("ScalesDlg"));
    setWindowTitle(QStringLiteral("Scale and coordinate system"));
    MapScaleL = new QLabel(this);
    ScaleL = new QLabel(QStringLiteral("1 :"), this);
    MapScaleB = new QComboBox(this);
    MapScaleB->setEditable(true);
    CordB = new QGroupBox(this);
    QWidget* c = CordB;
    // This radio button and RealCordB both have CordB as parent. Qt makes radio buttons with the
    // same parent exclusive, so checking one unchecks the other without further code.
    PaperCordB = new QRadioButton(c);
    GridDistL = new QLabel(c);
    GridDistE = new QLineEdit(c);
    GridDistB = RealUpDown(GridDistE, 0.05, 500, 5, 4);
    mmL = new QLabel(QStringLiteral("mm"), c);
    RealCordB = new QRadioButton(c);
    EastingOffsetL = new QLabel(c);
    EastingOffsetE = new QLineEdit(c);
    EastingOffsetB = IntUpDown(EastingOffsetE);
    mL = new QLabel(QStringLiteral("m"), c);
    NorthingOffsetL = new QLabel(c);
    NorthingOffsetE = new QLineEdit(c);
    // Ten characters are just enough for the lowest value of the arrows, -100000000.
    NorthingOffsetE->setMaxLength(10);
    NorthingOffsetB = IntUpDown(NorthingOffsetE);
    Label1 = new QLabel(QStringLiteral("m"), c);
    AngleL = new QLabel(c);
    AngleE = new QLineEdit(c);
    DegL = new QLabel(c);
    CcwImg = new QLabel(c);
    MagneticDeclinationBtn = new QPushButton(c);
    RealGridL = new QLabel(c);
    RealGridE = new QLineEdit(c);
    RealGridB = RealUpDown(RealGridE, 0, 100000, 50, 0);
    Label2 = new QLabel(QStringLiteral("m"), c);
    CooSysGb = new QGroupBox(c);
    CooSysB = new QLabel(CooSysGb);
    CooSysB->setWordWrap(true);
    ChooseCooSysBtn = new QPushButton(CooSysGb);
    LocalOffsetB = new QGroupBox(c);
    QWidget* l = LocalOffsetB;
    LocalEastingOffsetL = new QLabel(l);
    LocalEastingOffsetE = new QLineEdit(l);
    LocalEastingOffsetB = RealUpDown(LocalEastingOffsetE, -100, 100, 1, 2);
    Label5 = new QLabel(QStringLiteral("m"), l);
    LocalNorthingOffsetL = new QLabel(l);
    LocalNorthingOffsetE = new QLineEdit(l);
    LocalNorthingOffsetE->setMaxLength(10);
    LocalNorthingOffsetB = RealUpDown(LocalNorthingOffsetE, -100, 100, 1, 2);
    Label6 = new QLabel(QStringLiteral("m"), l);
    OkBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);

    auto* scale = new QHBoxLayout;
    scale->addWidget(MapScaleL);
    scale->addWidget(ScaleL);
    scale->addWidget(MapScaleB, 1);
    auto* cord = new QGridLayout(CordB);
    cord->addWidget(PaperCordB, 0, 0, 1, 3);
    Row(cord, 1, GridDistL, GridDistE, GridDistB, mmL);
    cord->addWidget(RealCordB, 2, 0, 1, 3);
    Row(cord, 3, EastingOffsetL, EastingOffsetE, EastingOffsetB, mL);
    Row(cord, 4, NorthingOffsetL, NorthingOffsetE, NorthingOffsetB, Label1);
    cord->addWidget(AngleL, 5, 0);
    cord->addWidget(AngleE, 5, 1);
    auto* degrees = new QHBoxLayout;
    degrees->addWidget(DegL);
    degrees->addWidget(CcwImg);
    degrees->addWidget(MagneticDeclinationBtn);
    cord->addLayout(degrees, 5, 2);
    Row(cord, 6, RealGridL, RealGridE, RealGridB, Label2);
    auto* cooSys = new QHBoxLayout(CooSysGb);
    cooSys->addWidget(CooSysB, 1);
    cooSys->addWidget(ChooseCooSysBtn);
    cord->addWidget(CooSysGb, 7, 0, 1, 3);
    auto* local = new QGridLayout(LocalOffsetB);
    Row(local, 0, LocalEastingOffsetL, LocalEastingOffsetE, LocalEastingOffsetB, Label5);
    Row(local, 1, LocalNorthingOffsetL, LocalNorthingOffsetE, LocalNorthingOffsetB, Label6);
    cord->addWidget(LocalOffsetB, 8, 0, 1, 3);
    auto* all = new QVBoxLayout(this);
    all->addLayout(scale);
    all->addWidget(CordB);
    all->addLayout(FormButtons::Row({OkBtn, CancelBtn, HelpBtn}));

    // OK only asks for done with IDOK; the check of the boxes sits in done itself.
    FormButtons::ConnectOkCancelHelp(this, OkBtn, CancelBtn, HelpBtn, [this] { done(Platform::IDOK); });
    // The clicked signal comes from the user's action and not from setChecked, so code that checks
    // a button has to call RadioButtonClick itself.
    for (QRadioButton* b : {PaperCordB, RealCordB})
        QObject::connect(b, &QRadioButton::clicked, this, [this] { RadioButtonClick(); });
    QObject::connect(ChooseCooSysBtn, &QPushButton::clicked, this, [this] { ChooseCooSysBtnClick(); });
    QObject::connect(MagneticDeclinationBtn, &QPushButton::clicked, this, [this] { MagneticDeclinationBtnClick(); });
    // The four fields that fix the map's place on the ground are watched for focus, so that
    // eventFilter can show its warning.
    for (QWidget* w : std::initializer_list<QWidget*>{MapScaleB, EastingOffsetE, NorthingOffsetE, AngleE})
        w->installEventFilter(this);
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    // Comes last because the loader's handler touches the labels and buttons made above, and the
    // handler itself has to be assigned first.
    FormCreate();
}

// An exception is reported here and goes no further, so the constructor still completes.
void TScalesDlg::FormCreate() {
    try {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormCreate"), ScalesText(e));
    }
}

void TScalesDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1222;
    SetFormFontByLanguage(this);
    setWindowTitle(s_MapScaleAndCoordSystem);
    MapScaleL->setText(s_MapScale + ":");
    CordB->setTitle(s_Coordinates);
    PaperCordB->setText(s_PaperCord);
    GridDistL->setText(s_GridDist + ":");
    RealGridL->setText(s_GridDist + ":");
    RealCordB->setText(s_RealWorldCord);
    EastingOffsetL->setText(s_EastingOffset + ":");
    NorthingOffsetL->setText(s_NorthingOffset + ":");
    AngleL->setText(s_Angle + ":");
    DegL->setText(s_Degrees);
    MagneticDeclinationBtn->setText(s_MagneticDeclination + "...");
    CooSysGb->setTitle(s_CoordinateSystem);
    ChooseCooSysBtn->setText(s_Choose + "...");
    LocalOffsetB->setTitle(s_LocalOffset);
    LocalEastingOffsetL->setText(s_LocalEastingOffset + ":");
    LocalNorthingOffsetL->setText(s_LocalNorthingOffset + ":");
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// Fills the boxes from the current map at every showing, as the dialog is reused. Each Shown text
// is taken at the same moment as its box is written; a box filled without renewing its Shown text
// would count as edited.
void TScalesDlg::FormShow() {
    try {
        CcwImg->setPixmap(Icons::CcwPicture(devicePixelRatioF()));
        const TScaleAndCooSystem& cs = CurrentScaleCs();
        SetScale(MapScaleB, cs.MapScale);
        // Four decimals are shown, so a stored 12.34567 appears as 12.3457. The remembered text
        // lets Command see that the user did not type that rounded number.
        ShownGridDist = RealText(GridDistB, cs.GridDistance);
        GridDistE->setText(ShownGridDist);
        (cs.IsRealWorldCord ? RealCordB : PaperCordB)->setChecked(true);
        ShownEastingOffset = QString::number(cs.RealWorldOfsX);
        EastingOffsetE->setText(ShownEastingOffset);
        ShownNorthingOffset = QString::number(cs.RealWorldOfsY);
        NorthingOffsetE->setText(ShownNorthingOffset);
        // The angle has no remembered text: it is checked and read back from the box on every OK.
        AngleE->setText(FloatToTrimmedStr(cs.RealWorldAngle, 2, 8));
        ShownRealGrid = RealText(RealGridB, cs.RealWorldGridDistance);
        RealGridE->setText(ShownRealGrid);
        CooSysB->setText(CooSys::GetGridNameText(cs.GridZone));
        // Both pairs of arrows get their limits anew at each showing, before the local offsets are
        // written.
        LocalEastingOffsetB->MinValue = LocalNorthingOffsetB->MinValue = -100;
        LocalEastingOffsetB->MaxValue = LocalNorthingOffsetB->MaxValue = 100;
        ShownLocalEasting = RealText(LocalEastingOffsetB, cs.RealWorldLocalOfsX);
        LocalEastingOffsetE->setText(ShownLocalEasting);
        ShownLocalNorthing = RealText(LocalNorthingOffsetB, cs.RealWorldLocalOfsY);
        LocalNorthingOffsetE->setText(ShownLocalNorthing);
        OkBtn->setFocus();
        // Setting the radio button above sends no clicked signal, so the boxes are enabled or
        // greyed by this direct call.
        RadioButtonClick();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormShow;"), ScalesText(e));
    }
}

// Enables the boxes of the chosen kind of coordinates and greys the others. The grid comes from
// the current scale data and not from a control, so this has to run again whenever the grid
// changes, not just after a click.
void TScalesDlg::RadioButtonClick() {
    const bool paper = PaperCordB->isChecked();
    const bool real = RealCordB->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{GridDistL, GridDistE, GridDistB, mmL})
        w->setEnabled(paper);
    for (QWidget* w : std::initializer_list<QWidget*>{
             EastingOffsetL, EastingOffsetE, EastingOffsetB, mL, NorthingOffsetL, NorthingOffsetE, NorthingOffsetB,
             Label1, AngleL, AngleE, MagneticDeclinationBtn, CcwImg, DegL, RealGridL, RealGridE, RealGridB, Label2,
             CooSysB, ChooseCooSysBtn})
        w->setEnabled(real);
    // Every defined grid has its local offset, the southern UTM zones' negative keys too.
    const int32_t key = CurrentScaleCs().GridZone;
    // Key 0 stands for no grid and is ruled out before the lookup. A key that leads to
    // GRID_UNDEFINED counts as no grid too.
    const bool gridDefined = key != 0 && CooSys::GridZoneToGridId(key) != int32_t(TGridId::GRID_UNDEFINED);
    for (QWidget* w : std::initializer_list<QWidget*>{LocalEastingOffsetL, LocalEastingOffsetE, LocalEastingOffsetB,
                                                      Label5, LocalNorthingOffsetL, LocalNorthingOffsetE,
                                                      LocalNorthingOffsetB, Label6})
        w->setEnabled(real && gridDefined);
}

// The chooser works on the current scale data directly, so the name is read back from there.
// Command in this dialog does not write the grid zone, which means the choice does not wait for OK
// here. The local offsets may become available with a grid, hence the new call of
// RadioButtonClick.
void TScalesDlg::ChooseCooSysBtnClick() {
    try {
        CooSystem::Command(false);
        CooSysB->setText(CooSys::GetGridNameText(CurrentScaleCs().GridZone));
        RadioButtonClick();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("ChooseCooSysBtnClick"), ScalesText(e));
    }
}

void TScalesDlg::MagneticDeclinationBtnClick() {
    // The declination dialog is reached only through this hook; while none is set, the button does
    // nothing.
    if (!Scales::MagneticDeclinationHook)
        return;
    // Only a map without objects, or no map at all, may take over the angle, and the hook is told
    // so through its second argument. With objects present the user can look at the declination
    // but not apply it.
    const bool empty = !CurrentKmd || CurrentKmd->nIndex == 0;
    // The hook may leave the map with a grid it did not have before. The state is noted first so
    // that the change can be seen afterwards.
    const bool gridBefore = CurrentScaleCs().IsRealWorldAndGridDefined();
    double declination = 0;
    const bool confirmed = Scales::MagneticDeclinationHook(declination, empty);
    // The angle goes only into the box, with two decimals, so 2.346 appears as 2.35. It reaches
    // the map when this dialog is confirmed.
    if (empty && confirmed)
        AngleE->setText(FloatToFixedStr(declination, 2));
    if (!gridBefore && CurrentScaleCs().IsRealWorldAndGridDefined())
        CooSysB->setText(CooSys::GetGridNameText(CurrentScaleCs().GridZone));
}

void TScalesDlg::EditFieldsEnter(QWidget* control) {
    // The point is measured from the control's top edge, so twice the height lies one height below
    // its lower edge: for a box 20 pixels high, 40 down from the top. The hint thus leaves the
    // text being edited uncovered, and it goes after 3000 milliseconds.
    const QPoint below = control->mapToGlobal(QPoint(0, 2 * control->height()));
    QToolTip::showText(below, s_DoNotEditThisFieldIfTheMapIsGeoreferencedCorrectly, control, QRect(), 3000);
}

bool TScalesDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        if (auto* w = qobject_cast<QWidget*>(watched))
            EditFieldsEnter(w);
    // The event is passed on in every case; swallowing the focus event here would keep the field
    // from reacting to it.
    return TOForm::eventFilter(watched, event);
}

// Checks the boxes from top to bottom and stops at the first that fails. A local offset stored as
// 250 lies beyond the limit of 100, yet it passes while its box is untouched. Boxes of the kind of
// coordinates not chosen are checked as well, because Command stores every edited box whichever
// kind is set.
bool TScalesDlg::FormCloseQuery() {
    // A box still showing its stored value passes: that value is kept.
    auto real = [](TRealUpDown* upDown, const QString& shown, const QLabel* label, const QLabel* unit) {
        return upDown->Associate()->text() == shown || CheckRealUpDown(upDown, label, unit);
    };
    auto integer = [](TIntUpDown* upDown, const QString& shown, const QLabel* label, const QLabel* unit) {
        return upDown->Associate()->text() == shown || CheckIntUpDown(upDown, label, unit);
    };
    // The scale and the angle are checked even when unedited, since Command reads both on each OK.
    return CheckFloatComboBox(MapScaleB, MapScaleL->text(), 1, 200000000)
        && real(GridDistB, ShownGridDist, GridDistL, mmL)
        && integer(EastingOffsetB, ShownEastingOffset, EastingOffsetL, mL)
        && integer(NorthingOffsetB, ShownNorthingOffset, NorthingOffsetL, mL)
        && CheckAngleEdit(AngleE, AngleL->text())
        && real(RealGridB, ShownRealGrid, RealGridL, mL)
        && real(LocalEastingOffsetB, ShownLocalEasting, LocalEastingOffsetL, mL)
        && real(LocalNorthingOffsetB, ShownLocalNorthing, LocalNorthingOffsetL, mL);
}

// Returning without the base call keeps the dialog open with the user's entries. Any other result,
// such as Cancel, closes it without a check, so a bad entry cannot trap the user.
void TScalesDlg::done(int result) {
    if (result == Platform::IDOK && !FormCloseQuery())
        return;
    TOForm::done(result);
}

// A new angle turns the map against the ground: background maps placed by
// their real-world coordinates would stay turned with the paper. The user
// decides, as a scan placed by hand may belong to the paper. Turned, the
// angle and the turn are one undo step: undo gives back both.
void TScalesDlg::TurnBackgroundMapsWithTheAngle(double change, const QString& oldScaleString) {
    TKmd* kmd = CurrentKmd;
    // Differences below 1e-9 degrees are rounding left over from writing the angle as text and
    // reading it back, and they raise no question. Without background maps there is nothing to ask
    // either.
    if (!kmd || !kmd->Bm || kmd->Bm->BackgroundMapList.Count() == 0 || std::abs(change) < 1e-9)
        return;
    const QString text = QStringLiteral("The map's angle changed by %1°. Turn the background maps by the same angle, so "
                                        "that georeferenced ones keep their place on the ground?")
                             .arg(FloatToTrimmedStr(change, 2, 8));
    // On any answer but Yes the new angle stays, the background maps are left alone and this
    // method stores nothing for undo.
    if (AskYesNo(text, QString(), 0) != Platform::IDYES)
        return;
    // The step has to be opened before the entries that follow, so that they belong to it.
    Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
    // Pairs the string saved before the change with the present one. The present string is up to
    // date only because Command renews the parameter strings before calling this method.
    if (kmd->ScaleCs)
        Undo::StoreUndoParameterString(Undo::u_Scale, 0, oldScaleString, kmd->ScaleCs->ParameterString);
    BackgroundMapOptions::RotateBackgroundMaps(change, false);
    if (Undo::UndoRedoButtonsHook)
        Undo::UndoRedoButtonsHook();
}

// Runs the dialog and writes the result into the current scale data. The boxes need no second
// check, as done returns IDOK only after FormCloseQuery has passed.
void TScalesDlg::Command() {
    try {
        if (ShowModal() != Platform::IDOK)
            return;
        // Fetched after the dialog has closed, so a grid chosen meanwhile is already in these
        // values and in the string saved below.
        TScaleAndCooSystem& cs = CurrentScaleCs();
        // The values as shown before the change: what an undo gives back.
        const QString oldScaleString = cs.SaveToParameterString();
        // Starts from the stored scale and is written back only after a successful read, so a
        // failed one leaves the scale unchanged.
        double scale = cs.MapScale;
        if (TryTextToFloatNoThousands(MapScaleB->currentText(), scale))
            cs.MapScale = scale;
        // Comparing texts protects the stored precision. A real-world grid distance of 50.4 is
        // shown as 50: left alone it stays 50.4, while typing 60 stores 60.
        auto edited = [](QLineEdit* edit, const QString& shown) { return edit->text() != shown; };
        // Read as the check read it: "," as well as "." is a decimal point.
        auto real = [](const TRealUpDown* upDown) { return TextToFloat(upDown->Associate()->text()); };
        if (edited(GridDistE, ShownGridDist))
            cs.GridDistance = real(GridDistB);
        cs.IsRealWorldCord = RealCordB->isChecked();
        if (edited(EastingOffsetE, ShownEastingOffset))
            cs.RealWorldOfsX = EastingOffsetB->Position();
        if (edited(NorthingOffsetE, ShownNorthingOffset))
            cs.RealWorldOfsY = NorthingOffsetB->Position();
        // Kept before the next line overwrites it, as the turn of the background maps is the
        // difference: from 10 to 12.5 gives 2.5.
        const double oldAngle = cs.RealWorldAngle;
        cs.RealWorldAngle = TextToFloat(AngleE->text());
        if (edited(RealGridE, ShownRealGrid))
            cs.RealWorldGridDistance = real(RealGridB);
        if (edited(LocalEastingOffsetE, ShownLocalEasting))
            cs.RealWorldLocalOfsX = real(LocalEastingOffsetB);
        if (edited(LocalNorthingOffsetE, ShownLocalNorthing))
            cs.RealWorldLocalOfsY = real(LocalNorthingOffsetB);
        // Has to come after the last value is set and before the background maps are turned,
        // because the undo entry made there takes its new state from the parameter string.
        cs.SaveDataInParameterStrings();
        TurnBackgroundMapsWithTheAngle(cs.RealWorldAngle - oldAngle, oldScaleString);
        // Drawn last, so the picture shows the new values together with any turned background
        // maps.
        RedrawScreen();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("Command;"), ScalesText(e));
    }
}

TScalesDlg& ScalesDlg() { return MessageDialogs::Instance<TScalesDlg>(); }

void InstallScalesDlg() {
    // The dialog is asked for inside the routine, not at installation, so installing needs no
    // form. Any arguments passed to the routine are ignored.
    FeatureMenus::Routines()[QStringLiteral("TScalesDlg.Command")] = [](const QVariantList&) { ScalesDlg().Command(); };
}

// The name must match the one used at installation exactly, or the routine would stay registered.
void UninstallScalesDlg() { FeatureMenus::Routines().erase(QStringLiteral("TScalesDlg.Command")); }
