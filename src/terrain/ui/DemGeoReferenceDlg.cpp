// DemGeoReferenceDlg.cpp — the placement question of an elevation model.
#include "terrain/ui/DemGeoReferenceDlg.h"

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
#include <QVBoxLayout>

#include "coords/ui/GeorefOffsetParts.h"
#include "forms/Boxes.h"
#include "forms/Icons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"

using GeorefRaster::TAnswer;
using GeorefRaster::TChoice;

// Creates the controls without most of their texts, which FormLoader1LoadStrings supplies. Only
// the degree unit and the scale prefix are fixed here, as they are not translated.
TDemGeoReferenceDlg::TDemGeoReferenceDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("DemGeoReferenceDlg"));
    GeoInfoL = new QLabel(this);
    GeoInfoL->setWordWrap(true);
    SizeB = new QGroupBox(this);
    HorizontallyL = new QLabel(SizeB);
    VerticallyL = new QLabel(SizeB);
    OffsetB = new QGroupBox(this);
    NewOfsB = new QRadioButton(OffsetB);
    EastingOffsetL = new QLabel(OffsetB);
    EastingOffsetE = new QLineEdit(OffsetB);
    NorthingOffsetL = new QLabel(OffsetB);
    NorthingOffsetE = new QLineEdit(OffsetB);
    AngleL = new QLabel(OffsetB);
    AngleB = new QLineEdit(OffsetB);
    DegreeL = new QLabel(QStringLiteral("deg"), OffsetB);
    CcwImg = new QLabel(OffsetB);
    MapScaleL = new QLabel(OffsetB);
    ScaleL = new QLabel(QStringLiteral("1 :"), OffsetB);
    MapScaleB = new QComboBox(OffsetB);
    MapScaleB->setEditable(true);
    ExistingOfsB = new QRadioButton(OffsetB);
    ExistingOfsL = new QLabel(OffsetB);
    OKBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    EastingOffsetE->setObjectName(QStringLiteral("EastingOffsetE"));
    NorthingOffsetE->setObjectName(QStringLiteral("NorthingOffsetE"));
    AngleB->setObjectName(QStringLiteral("AngleB"));
    MapScaleB->setObjectName(QStringLiteral("MapScaleB"));
    NewOfsB->setObjectName(QStringLiteral("NewOfsB"));
    ExistingOfsB->setObjectName(QStringLiteral("ExistingOfsB"));

    auto* size = new QVBoxLayout(SizeB);
    size->addWidget(HorizontallyL);
    size->addWidget(VerticallyL);
    auto* offset = new QGridLayout(OffsetB);
    GeorefOffsetParts::LayOutOffset(offset, OffsetControls());
    GeorefOffsetParts::LayOutForm(this, GeoInfoL, SizeB, OffsetB, OKBtn, CancelBtn, HelpBtn);
    // clicked reports user actions only, so a choice set from code does not reach UpdateEnabled;
    // FormShow calls it explicitly for that reason.
    for (QRadioButton* b : {NewOfsB, ExistingOfsB})
        QObject::connect(b, &QRadioButton::clicked, this, [this] { UpdateEnabled(); });
    // Must be in place before FormCreate hands the loader over, so that the form is not registered
    // with a loader that has no strings to load.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

// Bundles the offset controls for the shared helper functions that lay out, fill, enable and read
// them. The values are matched by position, and many are of the same type, so swapping two labels
// would compile and still put them in the wrong place.
GeorefOffsetParts::TOffsetControls TDemGeoReferenceDlg::OffsetControls() const
{
    return {NewOfsB, EastingOffsetL, EastingOffsetE, NorthingOffsetL, NorthingOffsetE, AngleL, AngleB, DegreeL,
            CcwImg, MapScaleL, ScaleL, MapScaleB, ExistingOfsB, ExistingOfsL};
}

void TDemGeoReferenceDlg::FormCreate()
{
    try {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormCreate"), QString::fromUtf8(e.what()));
    }
}

void TDemGeoReferenceDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1307;
    SetFormFontByLanguage(this);
    setWindowTitle(s_DemGeoReferenced);
    GeoInfoL->setText(s_DemGeoInfo);
    SizeB->setTitle(s_DemSize);
    OffsetB->setTitle(s_Offset);
    NewOfsB->setText(s_NewOffset);
    EastingOffsetL->setText(s_EastingOffset + QLatin1Char(':'));
    NorthingOffsetL->setText(s_NorthingOffset + QLatin1Char(':'));
    AngleL->setText(s_Angle + QLatin1Char(':'));
    MapScaleL->setText(s_MapScale + QLatin1Char(':'));
    ExistingOfsB->setText(s_ExistingOffset);
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// Fills the controls from Proposal, which Ask stores before the dialog is shown. The one instance
// is used again for later questions, so everything that depends on the proposal is set here and
// not in the constructor.
void TDemGeoReferenceDlg::FormShow()
{
    // The picture of the angle's sense for this monitor's pixel ratio.
    CcwImg->setPixmap(Icons::CcwPicture(devicePixelRatioF()));
    HorizontallyL->setText(Proposal.HorizontalSize);
    VerticallyL->setText(Proposal.VerticalSize);
    GeorefOffsetParts::ShowProposal(OffsetControls(), Proposal);
    // Follows ShowProposal because the enabled states depend on which radio button is checked.
    UpdateEnabled();
    raise();
}

// The label with the existing offset is enabled exactly when the new offset is not chosen, so the
// two halves of the group are never active together.
void TDemGeoReferenceDlg::UpdateEnabled()
{
    GeorefOffsetParts::EnableNewOffset(OffsetControls());
    ExistingOfsL->setEnabled(!NewOfsB->isChecked());
}

// The checks are chained, so the first field that fails ends the test and the later ones are not
// looked at. The map scale is checked with the bounds 1 and 200000000.
bool TDemGeoReferenceDlg::FormCloseQuery()
{
    // Offsets must be numbers; a decimal one passes and leaves its setting.
    return CheckFloatEdit(EastingOffsetE, s_EastingOffset, QString(), 0, 0, 2, false)
        && CheckFloatEdit(NorthingOffsetE, s_NorthingOffset, QString(), 0, 0, 2, false)
        && CheckAngleEdit(AngleB, s_Angle)
        && CheckFloatComboBox(MapScaleB, s_MapScale, 1, 200000000);
}

// Only OK is checked; Cancel always closes.
void TDemGeoReferenceDlg::done(int result)
{
    if (result == Platform::IDOK && !FormCloseQuery())
        return;
    TOForm::done(result);
}

// The proposal is copied first because FormShow reads it from the member. On Cancel the caller's
// answer is left untouched; on OK it is reset before it is filled, so nothing from an earlier
// question remains in it.
bool TDemGeoReferenceDlg::Ask(const DemGeoReference::TProposal& proposal, TAnswer& answer)
{
    Proposal = proposal;
    if (ShowModal() != Platform::IDOK)
        return false;
    answer = TAnswer();
    answer.Choice = NewOfsB->isChecked() ? TChoice::NewOffset : TChoice::ExistingOffset;
    // Reads the offset fields whichever choice was made; the caller tells the cases apart by
    // Choice.
    GeorefOffsetParts::ReadNewOffset(OffsetControls(), answer);
    return true;
}

TDemGeoReferenceDlg& DemGeoReferenceDlg() { return MessageDialogs::Instance<TDemGeoReferenceDlg>(); }

void InstallDemGeoReferenceDlg()
{
    // The hook captures nothing and fetches the dialog when a question comes up, so installing it
    // does not create the form yet.
    DemGeoReference::DialogHook = [](const DemGeoReference::TProposal& proposal, TAnswer& answer) {
        return DemGeoReferenceDlg().Ask(proposal, answer);
    };
}
