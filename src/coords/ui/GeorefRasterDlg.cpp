// GeorefRasterDlg.cpp — the placement question of a georeferenced raster.
#include "coords/ui/GeorefRasterDlg.h"

#include <cmath>
#include <exception>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "coords/CooSys.h"
#include "coords/CooSystem.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "coords/ui/GeorefOffsetParts.h"
#include "forms/Boxes.h"
#include "forms/MessageDialogs.h"
#include "forms/Icons.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"

using namespace GeorefRaster;

// Asks where a georeferenced raster is to be placed and returns the choice as texts plus a grid
// zone. Ask stores the proposal and runs the form; FormShow fills the controls from it, the clicks
// keep the enabling and the zone up to date, and done lets OK through only when FormCloseQuery
// accepts the entries. The placement code reaches all this through GeorefRasterDlgHook, which uses
// one shared instance, so FormShow has to set the starting values again for each run.
TGeorefRasterDlg::TGeorefRasterDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("GeorefRasterDlg"));
    GeoInfoL = new QLabel(this);
    SizeB = new QGroupBox(this);
    EastingSizeL = new QLabel(SizeB);
    NorthingSizeL = new QLabel(SizeB);
    OffsetB = new QGroupBox(this);
    NewOfsB = new QRadioButton(OffsetB);
    EastingOffsetL = new QLabel(OffsetB);
    EastingOffsetB = new QLineEdit(OffsetB);
    NorthingOffsetL = new QLabel(OffsetB);
    NorthingOffsetB = new QLineEdit(OffsetB);
    NorthingOffsetB->setMaxLength(10);
    AngleL = new QLabel(OffsetB);
    AngleB = new QLineEdit(OffsetB);
    DegreeL = new QLabel(OffsetB);
    CcwImg = new QLabel(OffsetB);
    MapScaleL = new QLabel(OffsetB);
    ScaleL = new QLabel(QStringLiteral("1 :"), OffsetB);
    MapScaleB = new QComboBox(OffsetB);
    MapScaleB->setEditable(true);
    ExistingOfsB = new QRadioButton(OffsetB);
    ExistingOfsL = new QLabel(OffsetB);
    TransformCb = new QRadioButton(OffsetB);
    ChooseCooSysBtn = new QPushButton(OffsetB);
    CooSysBackgrounbMapB = new QLabel(OffsetB);
    OKBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);

    auto* size = new QVBoxLayout(SizeB);
    size->addWidget(EastingSizeL);
    size->addWidget(NorthingSizeL);
    auto* offset = new QGridLayout(OffsetB);
    GeorefOffsetParts::LayOutOffset(offset, OffsetControls());
    // Rows 0 to 5 are taken by LayOutOffset, so the transformation rows start at 6.
    offset->addWidget(TransformCb, 6, 0, 1, 4);
    offset->addWidget(ChooseCooSysBtn, 7, 1);
    offset->addWidget(CooSysBackgrounbMapB, 7, 2, 1, 2);
    GeorefOffsetParts::LayOutForm(this, GeoInfoL, SizeB, OffsetB, OKBtn, CancelBtn, HelpBtn);
    // clicked comes from the user and not from setChecked, so FormShow has to call UpdateEnabled
    // itself after ShowProposal has picked a button.
    for (QRadioButton* b : {NewOfsB, ExistingOfsB, TransformCb})
        QObject::connect(b, &QRadioButton::clicked, this, [this] { UpdateEnabled(); });
    QObject::connect(ChooseCooSysBtn, &QPushButton::clicked, this, [this] { ChooseCooSysBtnClick(); });
    // Set before FormCreate hands the loader to SetFormLoader, so the callback is in place as soon
    // as the loader can be used.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

GeorefOffsetParts::TOffsetControls TGeorefRasterDlg::OffsetControls() const {
    // The values follow the member order of TOffsetControls. Two swapped labels or two swapped
    // edits would still compile and would mix up the fields in layout, proposal and answer alike.
    return {NewOfsB, EastingOffsetL, EastingOffsetB, NorthingOffsetL, NorthingOffsetB, AngleL, AngleB, DegreeL,
            CcwImg, MapScaleL, ScaleL, MapScaleB, ExistingOfsB, ExistingOfsL};
}

void TGeorefRasterDlg::FormCreate() {
    try {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormCreate"), QString::fromUtf8(e.what()));
    }
}

// Runs at each show rather than once in the constructor, because the pixel ratio depends on the
// screen the form is on.
void TGeorefRasterDlg::SetPixelByDpi() {
    try {
        CcwImg->setPixmap(Icons::CcwPicture(devicePixelRatioF()));
    } catch (const std::exception& e) {
        InternalErrorMessage(objectName() + ".SetPixelByDpi", QString::fromUtf8(e.what()));
    }
}

void TGeorefRasterDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1302;
    SetFormFontByLanguage(this);
    setWindowTitle(s_RasterGeo);
    GeoInfoL->setText(s_GeoInfo);
    SizeB->setTitle(s_RasterSize);
    OffsetB->setTitle(s_Offset);
    NewOfsB->setText(s_NewOffset);
    EastingOffsetL->setText(s_Easting + ":");
    NorthingOffsetL->setText(s_Northing + ":");
    AngleL->setText(s_Angle + ":");
    DegreeL->setText(s_Degrees);
    MapScaleL->setText(s_MapScale + ":");
    ExistingOfsB->setText(s_ExistingOffset);
    TransformCb->setText(s_TransformFromOtherCoordinateSystem);
    ChooseCooSysBtn->setText(s_Choose + "...");
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
    CooSysBackgrounbMapB->clear();
    const TGeoreference& g = Georef;
    // XCord is taken as the middle of the raster, with half the width on either side. With XCord
    // 2600000, a width of 1000 pixels and 0.5 per pixel, the half is 250 and the label gives
    // 2599750..2600250 and 0.50 m/Pixel.
    EastingSizeL->setText(s_Easting + ": " + FloatToFixedStr(g.XCord - g.Width * g.XPixelSize / 2, 0) + ".."
                          + FloatToFixedStr(g.XCord + g.Width * g.XPixelSize / 2, 0) + ",  "
                          + FloatToFixedStr(g.XPixelSize, 2) + " m/Pixel");
    NorthingSizeL->setText(s_Northing + ": " + FloatToFixedStr(g.YCord - g.Height * g.YPixelSize / 2, 0) + ".."
                           + FloatToFixedStr(g.YCord + g.Height * g.YPixelSize / 2, 0) + ",  "
                           + FloatToFixedStr(g.YPixelSize, 2) + " m/Pixel");
}

void TGeorefRasterDlg::FormShow() {
    SetPixelByDpi();
    // Starts as the map's own zone, which FormCloseQuery counts as not chosen: a transformation
    // needs a zone that differs from the map's.
    GridZoneBackgroundMap = CurrentScaleCs().GridZone;
    GeorefOffsetParts::ShowProposal(OffsetControls(), Proposal);
    UpdateEnabled();
    raise();
}

void TGeorefRasterDlg::UpdateEnabled() {
    GeorefOffsetParts::EnableNewOffset(OffsetControls());
    ExistingOfsL->setEnabled(ExistingOfsB->isChecked());
    // Has to come before the next line, which reads the enabled state back. A button that is
    // checked but disabled counts as no transformation, so the zone controls stay closed.
    TransformCb->setEnabled(Proposal.TransformEnabled);
    const bool transform = TransformCb->isEnabled() && TransformCb->isChecked();
    ChooseCooSysBtn->setEnabled(transform);
    CooSysBackgrounbMapB->setEnabled(transform);
}

void TGeorefRasterDlg::ChooseCooSysBtnClick() {
    try {
        // The choice works on a copy, so the member changes only after the call has returned; an
        // exception leaves the former zone in place.
        int32_t key = GridZoneBackgroundMap;
        if (CooSystem::CommandGetNewCoordinateSystem(key)) {
            GridZoneBackgroundMap = key;
            CooSysBackgrounbMapB->setText(CooSys::GetGridNameText(key));
        } else {
            // Leaving the choice without a result also drops a zone picked earlier. The 0 makes
            // FormCloseQuery refuse the transformation until a zone is chosen again.
            CooSysBackgrounbMapB->clear();
            GridZoneBackgroundMap = 0;
        }
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("ChooseCooSysBtnClick()"), QString::fromUtf8(e.what()));
    }
}

bool TGeorefRasterDlg::FormCloseQuery() {
    // Both 0 and the map's own zone are refused, since a transformation needs a second system to
    // start from. The other two choices skip this test.
    if (TransformCb->isChecked()
        && (GridZoneBackgroundMap == 0 || GridZoneBackgroundMap == CurrentScaleCs().GridZone)) {
        FormInternalErrorMessage(this, QStringLiteral("FormCloseQuery: No coordinate system set!"));
        return false;
    }
    // The checks run for each of the three choices, so the offset fields must hold valid texts
    // even while they are disabled. The first failing check ends the chain and the later fields
    // are not looked at.
    return CheckIntEdit(EastingOffsetB, s_EastingOffset, QString(), 0, 0, true)
        && CheckIntEdit(NorthingOffsetB, s_NorthingOffset, QString(), 0, 0, true)
        && CheckAngleEdit(AngleB, s_Angle)
        && CheckFloatComboBox(MapScaleB, MapScaleL->text(), 1, 200000000);
}

// Only OK is checked; Cancel always closes.
void TGeorefRasterDlg::done(int result) {
    // Returning without TOForm::done keeps the form open with its entries, so the user can correct
    // them.
    if (result == Platform::IDOK && !FormCloseQuery())
        return;
    TOForm::done(result);
}

bool TGeorefRasterDlg::Ask(const TProposal& proposal, TAnswer& answer) {
    // Must be stored before ShowModal, because FormShow and UpdateEnabled read the member and not
    // the parameter.
    Proposal = proposal;
    if (ShowModal() != Platform::IDOK)
        return false;
    // Reached only after OK, so a cancelled run leaves the caller's answer untouched. The reset
    // keeps values of an earlier answer from showing through.
    answer = TAnswer();
    // The three buttons share the parent OffsetB, and Qt keeps radio buttons of one parent
    // exclusive. If neither of the first two is checked, the transformation is the one left.
    answer.Choice = NewOfsB->isChecked()       ? TChoice::NewOffset
                    : ExistingOfsB->isChecked() ? TChoice::ExistingOffset
                                                : TChoice::Transform;
    GeorefOffsetParts::ReadNewOffset(OffsetControls(), answer);
    // Filled in for each choice; only with TChoice::Transform has FormCloseQuery made sure that it
    // is a zone other than the map's.
    answer.GridZoneBackgroundMap = GridZoneBackgroundMap;
    return true;
}

TGeorefRasterDlg& GeorefRasterDlg() { return MessageDialogs::Instance<TGeorefRasterDlg>(); }

void InstallGeorefRasterDlg() {
    // Captures nothing and fetches the instance when called, so installing the hook builds no
    // form.
    GeorefRasterDlgHook = [](const TProposal& proposal, TAnswer& answer) {
        return GeorefRasterDlg().Ask(proposal, answer);
    };
}
