// CooFindUtmZoneDlg.cpp — the UTM zone finder.
#include "coords/ui/CooFindUtmZoneDlg.h"

#include <cmath>
#include <exception>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "coords/CooSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "forms/Boxes.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"

namespace {

// Asks for a latitude and longitude and turns them into a UTM zone key. Command splits the
// starting position into unsigned text and pressed hemisphere buttons, runs the dialog, then joins
// text and buttons back into signed degrees for CooSys::GetUtmZone. OK goes through done, which
// keeps the dialog open until FormCloseQuery accepts both boxes. The resulting key is both
// returned and saved in the current document's scale and coordinate-system record.
QToolButton* HemisphereButton(const QString& caption, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(caption);
    // Checkable, but not exclusive: nothing in Qt ties N to S or E to W here, so the click
    // handlers keep each pair in step.
    b->setCheckable(true);
    b->setAutoRaise(false);
    return b;
}

}

TCooFindUtmZoneDlg::TCooFindUtmZoneDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("CooFindUtmZoneDlg"));
    FindUtmZoneGb = new QGroupBox(this);
    LatitudeL = new QLabel(FindUtmZoneGb);
    LatitudeB = new QLineEdit(QStringLiteral("0.00"), FindUtmZoneGb);
    LatitudeB->setToolTip(QStringLiteral("0 .. 90"));
    Deg1L = new QLabel(FindUtmZoneGb);
    LongitudeL = new QLabel(FindUtmZoneGb);
    LongitudeB = new QLineEdit(QStringLiteral("0.00"), FindUtmZoneGb);
    LongitudeB->setToolTip(QStringLiteral("0 .. 180"));
    Deg2L = new QLabel(FindUtmZoneGb);
    NSGb = new QWidget(FindUtmZoneGb);
    NorthBtn = HemisphereButton(QStringLiteral("N"), NSGb);
    SouthBtn = HemisphereButton(QStringLiteral("S"), NSGb);
    WEGb = new QWidget(FindUtmZoneGb);
    EastBtn = HemisphereButton(QStringLiteral("E"), WEGb);
    WestBtn = HemisphereButton(QStringLiteral("W"), WEGb);
    NorthBtn->setChecked(true);
    EastBtn->setChecked(true);
    OkBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);

    auto* ns = new QHBoxLayout(NSGb);
    ns->setContentsMargins(0, 0, 0, 0);
    ns->addWidget(NorthBtn);
    ns->addWidget(SouthBtn);
    auto* we = new QHBoxLayout(WEGb);
    we->setContentsMargins(0, 0, 0, 0);
    we->addWidget(EastBtn);
    we->addWidget(WestBtn);
    auto* grid = new QGridLayout(FindUtmZoneGb);
    grid->addWidget(LatitudeL, 0, 0);
    grid->addWidget(LatitudeB, 0, 1);
    grid->addWidget(Deg1L, 0, 2);
    grid->addWidget(NSGb, 0, 3);
    grid->addWidget(LongitudeL, 1, 0);
    grid->addWidget(LongitudeB, 1, 1);
    grid->addWidget(Deg2L, 1, 2);
    grid->addWidget(WEGb, 1, 3);
    auto* all = new QVBoxLayout(this);
    all->addWidget(FindUtmZoneGb);
    all->addLayout(FormButtons::Row({OkBtn, CancelBtn, HelpBtn}));

    // OK calls done with IDOK rather than closing directly, so the range check runs first.
    FormButtons::ConnectOkCancelHelp(this, OkBtn, CancelBtn, HelpBtn, [this] { done(Platform::IDOK); });
    QObject::connect(NorthBtn, &QToolButton::clicked, this, [this] { NorthBtnClick(); });
    QObject::connect(SouthBtn, &QToolButton::clicked, this, [this] { SouthBtnClick(); });
    QObject::connect(WestBtn, &QToolButton::clicked, this, [this] { WestBtnClick(); });
    QObject::connect(EastBtn, &QToolButton::clicked, this, [this] { EastBtnClick(); });
    // Hooked up before FormCreate hands the loader over, so that the text handler is in place by
    // then.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TCooFindUtmZoneDlg::FormCreate() {
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TCooFindUtmZoneDlg.FormCreate"));
}

void TCooFindUtmZoneDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1064;
    SetFormFontByLanguage(this);
    setWindowTitle(s_FindUtmZone);
    FindUtmZoneGb->setTitle(s_FindUtmZone);
    LatitudeL->setText(s_Latitude);
    LongitudeL->setText(s_Longitude);
    Deg1L->setText(s_Degrees);
    Deg2L->setText(s_Degrees);
    NorthBtn->setToolTip(s_North);
    SouthBtn->setToolTip(s_South);
    WestBtn->setToolTip(s_West);
    EastBtn->setToolTip(s_East);
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// A click on a checkable button toggles it, so pressing N twice would leave neither button down;
// setting both states explicitly keeps exactly one pressed. setChecked does not emit clicked, so
// the handlers do not call each other.
void TCooFindUtmZoneDlg::NorthBtnClick() {
    NorthBtn->setChecked(true);
    SouthBtn->setChecked(false);
}

void TCooFindUtmZoneDlg::SouthBtnClick() {
    SouthBtn->setChecked(true);
    NorthBtn->setChecked(false);
}

void TCooFindUtmZoneDlg::WestBtnClick() {
    WestBtn->setChecked(true);
    EastBtn->setChecked(false);
}

void TCooFindUtmZoneDlg::EastBtnClick() {
    EastBtn->setChecked(true);
    WestBtn->setChecked(false);
}

// Latitude is checked first, and a failure there skips the longitude check, so one box is dealt
// with at a time.
bool TCooFindUtmZoneDlg::FormCloseQuery() {
    return CheckFloatEdit(LatitudeB, s_Latitude, s_Degrees, 0, 90, 2, true)
        && CheckFloatEdit(LongitudeB, s_Longitude, s_Degrees, 0, 180, 2, true);
}

void TCooFindUtmZoneDlg::done(int result) {
    // Any result other than IDOK closes at once, so Cancel works even while a box holds text that
    // is out of range.
    if (result == Platform::IDOK && !FormCloseQuery())
        return;
    TOForm::done(result);
}

int32_t TCooFindUtmZoneDlg::Command(const TGpsPoint& UtmRefPoint) {
    // In a TGpsPoint, Y is the latitude and X the longitude.
    UtmLatitude = UtmRefPoint.Y;
    UtmLongitude = UtmRefPoint.X;
    // The boxes hold magnitudes and the buttons the sign: latitude -33.45 appears as 33.45 with S
    // pressed.
    LatitudeB->setText(FloatToFixedStr(std::fabs(UtmLatitude), 2));
    LongitudeB->setText(FloatToFixedStr(std::fabs(UtmLongitude), 2));
    // Zero counts as north here and as east below, so a position of 0, 0 opens with N and E
    // pressed.
    if (UtmLatitude >= 0)
        NorthBtnClick();
    else
        SouthBtnClick();
    if (UtmLongitude < 0)
        WestBtnClick();
    else
        EastBtnClick();
    if (ShowModal() != Platform::IDOK)
        return 0;
    double value = 0;
    // An empty box keeps the starting value.
    if (TryTextToFloat(LatitudeB->text(), value))
        UtmLatitude = value;
    // Gives the typed magnitude its sign: 33.45 with S becomes -33.45. Going through fabs also
    // keeps a negative starting value negative when the box was left empty; a plain minus would
    // flip it.
    if (SouthBtn->isChecked())
        UtmLatitude = -std::fabs(UtmLatitude);
    if (TryTextToFloat(LongitudeB->text(), value))
        UtmLongitude = value;
    if (WestBtn->isChecked())
        UtmLongitude = -std::fabs(UtmLongitude);
    UtmGridZone = CooSys::GetUtmZone(UtmLatitude, UtmLongitude);
    TScaleAndCooSystem& cs = CurrentScaleCs();
    // The key goes into the record before SaveDataInParameterStrings, which would otherwise write
    // out the previous one.
    cs.GridZone = UtmGridZone;
    cs.SaveDataInParameterStrings();
    return cs.GridZone;
}

// Since the instance is shared, the boxes and buttons still hold the last entry when it is used
// again; Command resets them from its argument before showing.
TCooFindUtmZoneDlg& CooFindUtmZoneDlg() { return MessageDialogs::Instance<TCooFindUtmZoneDlg>(); }
