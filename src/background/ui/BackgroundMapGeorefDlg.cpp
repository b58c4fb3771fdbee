// BackgroundMapGeorefDlg.cpp — the map-offset dialog of map-file background maps.
#include "background/ui/BackgroundMapGeorefDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "background/BackgroundMapOptions.h"
#include "forms/Boxes.h"
#include "forms/FormButtons.h"
#include "forms/Icons.h"
#include "forms/MessageDialogs.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"

using BackgroundMapGeoref::TGeorefForm;

// Asks where a map file used as background map is to be placed, either by newly typed offsets,
// angle and scale or by the existing offset. Ask fills the fields from a TGeorefForm, runs the
// dialog and copies the input back only after OK. An accepting close passes through done, which
// lets FormCloseQuery hold the dialog open while a field is invalid. The form is reached through
// two hooks: one sends the background map options to BackgroundMapGeoref::Command, the other gives
// BackgroundMapGeoref this dialog to ask with.
TBackgroundMapGeorefDlg::TBackgroundMapGeorefDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("BackgroundMapGeorefDlg"));
    HelpContext = BackgroundMapGeoref::HelpContext;
    OffsetB = new QGroupBox(this);
    NewOfsB = new QRadioButton(OffsetB);
    NewOfsB->setObjectName(QStringLiteral("NewOfsB"));
    NewOfsB->setChecked(true);
    ExistingOfsB = new QRadioButton(OffsetB);
    ExistingOfsB->setObjectName(QStringLiteral("ExistingOfsB"));
    EastingOffsetL = new QLabel(OffsetB);
    EastingOffsetB = new QLineEdit(QStringLiteral("0"), OffsetB);
    EastingOffsetB->setObjectName(QStringLiteral("EastingOffsetB"));
    NorthingOffsetL = new QLabel(OffsetB);
    NorthingOffsetB = new QLineEdit(QStringLiteral("0"), OffsetB);
    NorthingOffsetB->setObjectName(QStringLiteral("NorthingOffsetB"));
    AngleL = new QLabel(OffsetB);
    AngleB = new QLineEdit(QStringLiteral("0.0"), OffsetB);
    AngleB->setObjectName(QStringLiteral("AngleB"));
    DegreesL = new QLabel(OffsetB);
    CCWB = new QLabel(OffsetB);
    MapScaleL = new QLabel(OffsetB);
    MapScaleB = new QComboBox(OffsetB);
    MapScaleB->setObjectName(QStringLiteral("MapScaleB"));
    // The scale can be typed freely as well as picked, which is why FormCloseQuery has to check
    // its range.
    MapScaleB->setEditable(true);
    ExistingOfsL = new QLabel(OffsetB);
    auto* grid = new QGridLayout(OffsetB);
    grid->addWidget(NewOfsB, 0, 0, 1, 3);
    grid->addWidget(EastingOffsetL, 1, 0);
    grid->addWidget(EastingOffsetB, 1, 1);
    grid->addWidget(NorthingOffsetL, 2, 0);
    grid->addWidget(NorthingOffsetB, 2, 1);
    grid->addWidget(AngleL, 3, 0);
    grid->addWidget(AngleB, 3, 1);
    auto* degrees = new QHBoxLayout;
    degrees->addWidget(DegreesL);
    degrees->addWidget(CCWB);
    degrees->addStretch();
    grid->addLayout(degrees, 3, 2);
    grid->addWidget(MapScaleL, 4, 0);
    auto* scale = new QHBoxLayout;
    scale->addWidget(new QLabel(QStringLiteral("1 :"), OffsetB));
    scale->addWidget(MapScaleB, 1);
    grid->addLayout(scale, 4, 1);
    grid->addWidget(ExistingOfsB, 5, 0, 1, 2);
    grid->addWidget(ExistingOfsL, 6, 0, 1, 3);
    BackgroundMapInfoGb = new QGroupBox(this);
    LeftL = new QLabel(BackgroundMapInfoGb);
    RightL = new QLabel(BackgroundMapInfoGb);
    auto* info = new QHBoxLayout(BackgroundMapInfoGb);
    info->addWidget(LeftL);
    info->addWidget(RightL, 1);
    // Both columns start at the top left, so that line n of the captions stands beside line n of
    // the values.
    for (QLabel* l : {LeftL, RightL})
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    OKBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    // OK goes through done instead of closing the form directly, so the input check cannot be
    // bypassed by the button.
    FormButtons::ConnectOkRejectHelp(this, OKBtn, CancelBtn, HelpBtn, [this] { done(QDialog::Accepted); });
    auto* top = new QHBoxLayout;
    top->addWidget(OffsetB);
    top->addWidget(BackgroundMapInfoGb);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(FormButtons::Row({OKBtn, CancelBtn, HelpBtn}));
    FormLoader1.OnLoadStrings = [this](TFormLoader* s) { FormLoader1LoadStrings(s); };
    UpdateStartupProgress();
    SetFormLoader(&FormLoader1);
}

// Sets the texts that depend on the language. CCWB is left out because it shows a picture, which
// FormShow supplies.
void TBackgroundMapGeorefDlg::FormLoader1LoadStrings(TFormLoader*) {
    setWindowTitle(s_RasterGeo);
    OffsetB->setTitle(s_MapMenu + QLatin1Char(' ') + s_Offset);
    NewOfsB->setText(s_NewOffset);
    ExistingOfsB->setText(s_ExistingOffset);
    EastingOffsetL->setText(s_EastingOffset + QLatin1Char(':'));
    NorthingOffsetL->setText(s_NorthingOffset + QLatin1Char(':'));
    AngleL->setText(s_Angle + QLatin1Char(':'));
    DegreesL->setText(s_Degrees);
    MapScaleL->setText(s_MapScale + QLatin1Char(':'));
    BackgroundMapInfoGb->setTitle(s_BackgroundMapInfo);
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TBackgroundMapGeorefDlg::FormShow() {
    // The picture is made anew at each showing, for the pixel ratio of the screen the form is then
    // on.
    CCWB->setPixmap(Icons::CcwPicture(devicePixelRatioF()));
    (NewOffsetAtShow ? NewOfsB : ExistingOfsB)->setChecked(true);
    // With the focus on OK, the proposed values can be accepted without visiting the fields.
    OKBtn->setFocus();
}

bool TBackgroundMapGeorefDlg::FormCloseQuery() {
    // The checks run from left to right and stop at the first field that fails, so later fields
    // are not looked at until it is corrected. They apply whichever radio button is chosen. The
    // scale is the number after "1 :" and is checked against 1 to 200000000, so 25000 passes and 0
    // does not.
    return CheckIntEdit(EastingOffsetB, s_EastingOffset, QString(), 0, 0, false)
        && CheckIntEdit(NorthingOffsetB, s_NorthingOffset, QString(), 0, 0, false)
        && CheckAngleEdit(AngleB, s_Angle) && CheckFloatComboBox(MapScaleB, s_MapScale, 1, 200000000);
}

void TBackgroundMapGeorefDlg::done(int result) {
    // Only acceptance is checked; Cancel closes the form even with unusable input. Returning
    // without calling the base class keeps the dialog open with the typed text intact.
    if (result == QDialog::Accepted && !FormCloseQuery())
        return;
    TOForm::done(result);
}

bool TBackgroundMapGeorefDlg::Ask(TGeorefForm& form) {
    // The two lists are joined line by line, so they need matching entries in the same order, each
    // on a single line, for captions and values to stay level.
    LeftL->setText(form.Captions.join(QLatin1Char('\n')));
    RightL->setText(form.Values.join(QLatin1Char('\n')));
    ExistingOfsL->setText(form.ExistingOffsets);
    EastingOffsetB->setText(form.Easting);
    NorthingOffsetB->setText(form.Northing);
    AngleB->setText(form.Angle);
    SetScale(MapScaleB, form.MapScale);
    // Must be set before ShowModal, because FormShow chooses the radio button from it.
    NewOffsetAtShow = form.NewOffset;
    // On Cancel the caller's form is left exactly as it was passed in.
    if (ShowModal() != QDialog::Accepted)
        return false;
    form.NewOffset = NewOfsB->isChecked();
    form.Easting = EastingOffsetB->text();
    form.Northing = NorthingOffsetB->text();
    form.Angle = AngleB->text();
    // The scale goes in as MapScale but comes back as text in MapScaleText, leaving MapScale
    // unchanged. The offsets and the angle also return as typed text, so the caller has to convert
    // them.
    form.MapScaleText = MapScaleB->currentText();
    return true;
}

TBackgroundMapGeorefDlg& BackgroundMapGeorefDlg() { return MessageDialogs::Instance<TBackgroundMapGeorefDlg>(); }

void InstallBackgroundMapGeorefDlg() {
    // The two hooks belong together: the second starts the georeference command, and the first
    // answers when it needs the user's input.
    BackgroundMapGeoref::GeorefDialogHook = [](TGeorefForm& form) { return BackgroundMapGeorefDlg().Ask(form); };
    BackgroundMapOptions::Hooks().KmdGeoref = [](TKmd& background) { return BackgroundMapGeoref::Command(background); };
}

void UninstallBackgroundMapGeorefDlg() {
    // Both hooks are emptied, so neither still leads to this dialog after removal.
    BackgroundMapGeoref::GeorefDialogHook = nullptr;
    BackgroundMapOptions::Hooks().KmdGeoref = nullptr;
}
