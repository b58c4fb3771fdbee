// GpsOffsetDlg.cpp — the GPS offset dialog.
#include "coords/ui/GpsOffsetDlg.h"

#include <cmath>
#include <exception>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "coords/CooSys.h"
#include "coords/CooSystem.h"
#include "coords/CooTransformation.h"
#include "coords/GpsOffset.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "forms/Boxes.h"
#include "forms/FormButtons.h"
#include "forms/Icons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"

// Settles which real-world offset the map uses for a GPS position and writes the answer into the
// current scale record. Command sets the message and a first proposal and runs the form; a new
// scale or coordinate system recomputes the proposal while it is open. After OK, Command either
// keeps the existing offset or stores offset, angle and scale and moves the view to the position.
// The steps share the reference point held by CooSystem, and the outcome is reported through
// GpsOffset::IsGpsOffsetCancel.
TGpsOffsetDlg::TGpsOffsetDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("GpsOffsetDlg"));
    OffsetTextB = new QLabel(this);
    OffsetTextB->setWordWrap(true);
    MapOffsetGB = new QGroupBox(this);
    QWidget* g = MapOffsetGB;
    NewOfsB = new QRadioButton(g);
    EastingOffsetL = new QLabel(g);
    EastingOffsetE = new QLineEdit(QStringLiteral("0"), g);
    NorthingOffsetL = new QLabel(g);
    NorthingOffsetE = new QLineEdit(QStringLiteral("0"), g);
    AngleL = new QLabel(g);
    AngleB = new QLineEdit(QStringLiteral("0.0"), g);
    DegreeL = new QLabel(g);
    CcwImg = new QLabel(g);
    MapScaleL = new QLabel(g);
    MapScaleB = new QComboBox(g);
    MapScaleB->setEditable(true);
    ExistingOfsB = new QRadioButton(g);
    ExistingOfsL = new QLabel(QStringLiteral("(0/0/0)"), g);
    CooSysGB = new QGroupBox(this);
    CooSysB = new QLabel(CooSysGB);
    CooSysB->setWordWrap(true);
    ChangeCooSysBtn = new QPushButton(CooSysGB);
    OkBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);

    auto* offset = new QGridLayout(MapOffsetGB);
    offset->addWidget(NewOfsB, 0, 0, 1, 4);
    offset->addWidget(EastingOffsetL, 1, 1);
    offset->addWidget(EastingOffsetE, 1, 2);
    offset->addWidget(NorthingOffsetL, 2, 1);
    offset->addWidget(NorthingOffsetE, 2, 2);
    offset->addWidget(AngleL, 3, 1);
    offset->addWidget(AngleB, 3, 2);
    auto* degrees = new QHBoxLayout;
    degrees->addWidget(DegreeL);
    degrees->addWidget(CcwImg);
    offset->addLayout(degrees, 3, 3);
    offset->addWidget(MapScaleL, 4, 1);
    offset->addWidget(MapScaleB, 4, 2);
    offset->addWidget(ExistingOfsB, 5, 0, 1, 2);
    offset->addWidget(ExistingOfsL, 5, 2, 1, 2);
    auto* cooSys = new QHBoxLayout(CooSysGB);
    cooSys->addWidget(CooSysB, 1);
    cooSys->addWidget(ChangeCooSysBtn);
    auto* all = new QVBoxLayout(this);
    all->addWidget(OffsetTextB);
    all->addWidget(MapOffsetGB);
    all->addWidget(CooSysGB);
    all->addLayout(FormButtons::Row({OkBtn, CancelBtn, HelpBtn}));

    FormButtons::ConnectOkCancelHelp(this, OkBtn, CancelBtn, HelpBtn, [this] { done(Platform::IDOK); });
    // currentTextChanged fires for typed text, for a pick from the list and for changes made by
    // code, which is why FormShow blocks the signals while it fills the box.
    QObject::connect(MapScaleB, &QComboBox::currentTextChanged, this, [this] { MapScaleBChange(); });
    QObject::connect(ChangeCooSysBtn, &QPushButton::clicked, this, [this] { ChangeCooSysBtnClick(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TGpsOffsetDlg::FormCreate() {
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TGpsOffsetDlg.FormCreate"));
}

void TGpsOffsetDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1321;
    SetFormFontByLanguage(this);
    setWindowTitle(s_GpsOffset);
    // Emptied only before a run has chosen its message, or it would never show.
    OffsetTextB->setText(OffsetText);
    MapOffsetGB->setTitle(s_Offset);
    NewOfsB->setText(s_NewOffset);
    EastingOffsetL->setText(s_EastingOffset + ":");
    NorthingOffsetL->setText(s_NorthingOffset + ":");
    AngleL->setText(s_Angle + ":");
    DegreeL->setText(s_Degrees);
    MapScaleL->setText(s_MapScale + ":");
    ExistingOfsB->setText(s_ExistingOffset);
    CooSysGB->setTitle(s_CoordinateSystem + ":");
    ChangeCooSysBtn->setText(s_Change + "...");
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TGpsOffsetDlg::LoadCcwImage() { CcwImg->setPixmap(Icons::CcwPicture(devicePixelRatioF())); }

// Each axis is proposed on its own from the local coordinate of the reference point and the scale.
// The angle is not part of it, so editing the angle leaves the proposal as it is. Text already in
// the two fields is overwritten.
void TGpsOffsetDlg::ShowProposal(double scale, bool kilometreTruncation) {
    EastingOffsetE->setText(
        QString::number(GpsOffset::ProposedOffset(CooSystem::GetGpsRefPtLocalX(), scale, kilometreTruncation)));
    NorthingOffsetE->setText(
        QString::number(GpsOffset::ProposedOffset(CooSystem::GetGpsRefPtLocalY(), scale, kilometreTruncation)));
}

void TGpsOffsetDlg::FormShow() {
    try {
        LoadCcwImage();
        const TScaleAndCooSystem& cs = CurrentScaleCs();
        // Angle, scale and existing offset are read from the record at each show, as the shared
        // instance still holds the texts of its last run. Easting and northing are left alone
        // here, because Command has already filled them.
        AngleB->setText(FloatToFixedStr(cs.RealWorldAngle, 2));
        {
            // Filling the box is no typed scale: the proposal stays as Command made it.
            const QSignalBlocker block(MapScaleB);
            SetScale(MapScaleB, cs.MapScale);
        }
        // Offsets 2600000 and 1200000 with an angle of 1.5 read (2600000 / 1200000 / 1.50). An
        // offset of 0 on both axes counts as none and preselects the new offset; one axis other
        // than 0 is enough to preselect the existing one.
        ExistingOfsL->setText(QStringLiteral("(") + QString::number(cs.RealWorldOfsX) + " / "
                              + QString::number(cs.RealWorldOfsY) + " / " + FloatToFixedStr(cs.RealWorldAngle, 2) + ")");
        (cs.RealWorldOfsX != 0 || cs.RealWorldOfsY != 0 ? ExistingOfsB : NewOfsB)->setChecked(true);
        OkBtn->setFocus();
    } catch (const std::exception& e) {
        InternalErrorMessage(objectName() + ".FormShow", QString::fromUtf8(e.what()));
    }
}

void TGpsOffsetDlg::MapScaleBChange() {
    int32_t scale = 0;
    // Text that is no whole number, such as an emptied box, leaves the last proposal standing.
    // Each readable scale replaces both offsets, including ones typed by hand, and without the
    // kilometre truncation of the first proposal.
    if (TryTextToInt(MapScaleB->currentText(), scale))
        ShowProposal(scale, false);
}

void TGpsOffsetDlg::ChangeCooSysBtnClick() {
    CooSystem::Command(true);
    // Fetched after the choice has run, so the zone used below is the one now in force.
    TScaleAndCooSystem& cs = CurrentScaleCs();
    CooSysB->setText(CooSys::GetGridNameText(cs.GridZone));
    double x = 0, y = 0, z = 0;
    // Latitude and longitude do not depend on the grid zone, so the local coordinates are worked
    // out from them afresh instead of being converted from the former zone.
    TheCooTransformation().CalculateCoo(CooSystem::GetGpsRefPtGlobalLat(), CooSystem::GetGpsRefPtGlobalLong(), 0, x, y,
                                        z, cs.GridZone, false);
    // Must precede ShowProposal, which reads the local reference point back from CooSystem. The
    // new point takes effect at once and stays even if the form is then cancelled.
    CooSystem::SetGpsRefPtLocal(x, y);
    ShowProposal(cs.MapScale, false);
    // The conversion uses the offset now in the record, so this asks whether the existing offset
    // already brings the position into the drawing area. The limits themselves count as inside.
    const TPoint p = RealWorld2Zelk(cs, x, y);
    const bool inside = p.x >= MinCoord && p.x <= MaxCoord && p.y >= MinCoord && p.y <= MaxCoord;
    (inside ? ExistingOfsB : NewOfsB)->setChecked(true);
    OffsetText = inside ? s_GpsInOfMap : s_GpsOutOfMap;
    OffsetTextB->setText(OffsetText);
}

bool TGpsOffsetDlg::FormCloseQuery() {
    // These checks also run when the existing offset is chosen, so the new offset's fields must
    // hold valid texts in either case.
    return CheckIntEdit(EastingOffsetE, s_EastingOffset, QString(), 0, 0, true)
        && CheckIntEdit(NorthingOffsetE, s_NorthingOffset, QString(), 0, 0, true) && CheckAngleEdit(AngleB, s_Angle)
        && CheckFloatComboBox(MapScaleB, MapScaleL->text(), 1, 200000000);
}

void TGpsOffsetDlg::done(int result) {
    // A failed check returns before TOForm::done, so ShowModal goes on and the entries stay; other
    // results close without a check.
    if (result == Platform::IDOK && !FormCloseQuery())
        return;
    TOForm::done(result);
}

void TGpsOffsetDlg::Command() {
    OffsetText = s_GpsOutOfMap;
    OffsetTextB->setText(OffsetText);
    // Set before the form opens and cleared only after OK, so each other way out leaves the run
    // marked as cancelled.
    GpsOffset::IsGpsOffsetCancel = true;
    TScaleAndCooSystem& cs = CurrentScaleCs();
    CooSysB->setText(CooSys::GetGridNameText(cs.GridZone));
    // Comes before ShowModal; FormShow then sets the scale box with its signals blocked, so this
    // truncated proposal is what the user sees first.
    ShowProposal(cs.MapScale, true);
    if (ShowModal() != Platform::IDOK)
        return;
    GpsOffset::IsGpsOffsetCancel = false;
    // The existing offset needs no writing: scale, angle and view stay as they are, and the caller
    // sees a run that was not cancelled.
    if (ExistingOfsB->isChecked())
        return;
    int32_t offset = 0;
    cs.RealWorldOfsX = TryTextToInt(EastingOffsetE->text(), offset) ? offset : 0;
    cs.RealWorldOfsY = TryTextToInt(NorthingOffsetE->text(), offset) ? offset : 0;
    // Starts from the present angle, so a text that gives no number does not set it to zero.
    double angle = cs.RealWorldAngle;
    TryTextToFloat(AngleB->text(), angle);
    // Brings the angle into -360 to 360 by whole turns: 725 becomes 365 and then 5. Exactly 360 or
    // -360 stays, since the comparisons are strict.
    while (angle > 360)
        angle -= 360;
    while (angle < -360)
        angle += 360;
    cs.RealWorldAngle = angle;
    double scale = cs.MapScale;
    // A scale that cannot be read or is not above 0 leaves the map's scale unchanged.
    if (TryTextToFloatNoThousands(MapScaleB->currentText(), scale) && scale > 0)
        cs.MapScale = scale;
    cs.IsRealWorldCord = true;
    // Follows the last change to the record, so that what is saved includes offset, angle and
    // scale together.
    cs.SaveDataInParameterStrings();
    // The position is converted with the offset, angle and scale just stored, so this cannot move
    // further up. Without an open map or view there is nothing to centre.
    if (CurrentKmd && CurrentKmd->View)
        CurrentKmd->View->Offset = RealWorld2Zelk(cs, CooSystem::GetGpsRefPtLocalX(), CooSystem::GetGpsRefPtLocalY());
    RedrawScreen();
}

TGpsOffsetDlg& GpsOffsetDlg() { return MessageDialogs::Instance<TGpsOffsetDlg>(); }

void InstallGpsOffsetDlg() {
    // The instance is looked up at the call, so installing the hook does not create the form.
    GpsOffset::CommandHook = [] { GpsOffsetDlg().Command(); };
}

void UninstallGpsOffsetDlg() { GpsOffset::CommandHook = nullptr; }
