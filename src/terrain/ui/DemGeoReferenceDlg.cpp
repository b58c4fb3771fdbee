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

#include "forms/Boxes.h"
#include "forms/Icons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"

using GeorefRaster::TAnswer;
using GeorefRaster::TChoice;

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
    auto* scale = new QHBoxLayout;
    scale->addWidget(ScaleL);
    scale->addWidget(MapScaleB, 1);
    offset->addLayout(scale, 4, 2);
    offset->addWidget(ExistingOfsB, 5, 0, 1, 2);
    offset->addWidget(ExistingOfsL, 5, 2, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto* all = new QVBoxLayout(this);
    all->addWidget(GeoInfoL);
    all->addWidget(SizeB);
    all->addWidget(OffsetB);
    all->addLayout(buttons);

    OKBtn->setDefault(true);
    QObject::connect(OKBtn, &QPushButton::clicked, this, [this] { done(Platform::IDOK); });
    QObject::connect(CancelBtn, &QPushButton::clicked, this, [this] { done(Platform::IDCANCEL); });
    QObject::connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    for (QRadioButton* b : {NewOfsB, ExistingOfsB})
        QObject::connect(b, &QRadioButton::clicked, this, [this] { UpdateEnabled(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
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

void TDemGeoReferenceDlg::FormShow()
{
    // The picture of the angle's sense for this monitor's pixel ratio.
    CcwImg->setPixmap(Icons::CcwPicture(devicePixelRatioF()));
    HorizontallyL->setText(Proposal.HorizontalSize);
    VerticallyL->setText(Proposal.VerticalSize);
    (Proposal.ExistingOffset ? ExistingOfsB : NewOfsB)->setChecked(true);
    EastingOffsetE->setText(Proposal.EastingOffset);
    NorthingOffsetE->setText(Proposal.NorthingOffset);
    AngleB->setText(Proposal.Angle);
    SetScale(MapScaleB, Proposal.MapScale);
    ExistingOfsL->setText(Proposal.ExistingOffsetText);
    UpdateEnabled();
    raise();
}

void TDemGeoReferenceDlg::UpdateEnabled()
{
    const bool newOffset = NewOfsB->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{EastingOffsetL, EastingOffsetE, NorthingOffsetL,
                                                      NorthingOffsetE, AngleL, AngleB, DegreeL, MapScaleL,
                                                      ScaleL, MapScaleB})
        w->setEnabled(newOffset);
    ExistingOfsL->setEnabled(!newOffset);
}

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

bool TDemGeoReferenceDlg::Ask(const DemGeoReference::TProposal& proposal, TAnswer& answer)
{
    Proposal = proposal;
    if (ShowModal() != Platform::IDOK)
        return false;
    answer = TAnswer();
    answer.Choice = NewOfsB->isChecked() ? TChoice::NewOffset : TChoice::ExistingOffset;
    answer.EastingOffset = EastingOffsetE->text();
    answer.NorthingOffset = NorthingOffsetE->text();
    answer.Angle = AngleB->text();
    answer.MapScale = MapScaleB->currentText();
    return true;
}

TDemGeoReferenceDlg& DemGeoReferenceDlg() { return MessageDialogs::Instance<TDemGeoReferenceDlg>(); }

void InstallDemGeoReferenceDlg()
{
    DemGeoReference::DialogHook = [](const DemGeoReference::TProposal& proposal, TAnswer& answer) {
        return DemGeoReferenceDlg().Ask(proposal, answer);
    };
}
