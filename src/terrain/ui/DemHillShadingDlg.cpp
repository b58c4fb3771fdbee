/*
 * Lets the user set up a shaded relief image of the loaded elevation model, preview it and write
 * it to a file. Settings travel through one record: Command fills it from the stored parameters,
 * ShowRecord puts it into the controls, and ReadRecord takes it back before a preview or on OK.
 * The product is made while the dialog is still open, so a failure returns the user to the
 * entries. Only after a success are the settings stored for the next time.
 */
#include "terrain/ui/DemHillShadingDlg.h"

#include <algorithm>
#include <exception>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "terrain/DemProductRaster.h"
#include "platform/PlatformModal.h"
#include "terrain/Dem.h"
#include "terrain/ui/DemImagePreviewDlg.h"
#include "terrain/ui/DemProductDlgParts.h"

// The record is held by reference and changed in place, so it must outlive the dialog.
TDemHillShadingDlg::TDemHillShadingDlg(TDemCreateHillShadingRecord& record, QWidget* parent)
    : QDialog(parent), Record(record)
{
    setObjectName(QStringLiteral("DemHillShadingDlg"));
    setWindowTitle(s_CreateHillshadingCaption);
    auto* layout = new QVBoxLayout(this);
    auto* method = new QGroupBox(s_ShadingMethod, this);
    auto* methodLayout = new QVBoxLayout(method);
    Method1Rb = new QRadioButton(s_HillshadingslopeShading, method);
    Method2Rb = new QRadioButton(s_HillshadingslopeShadingCombinedWithObliqueLightShading, method);
    methodLayout->addWidget(Method1Rb);
    methodLayout->addWidget(Method2Rb);
    layout->addWidget(method);

    auto* resolution = new QGroupBox(s_Resolution, this);
    auto* resolutionGrid = new QGridLayout(resolution);
    CellSizeRb = new QRadioButton(s_DemCellSize, resolution);
    ResolutionRb = new QRadioButton(s_Resolution, resolution);
    ResolutionE = new QDoubleSpinBox(resolution);
    ResolutionE->setObjectName(QStringLiteral("ResolutionE"));
    ResolutionE->setDecimals(2);
    ResolutionE->setRange(0.01, 10000);
    ResolutionE->setSuffix(QStringLiteral(" m"));
    InterpolationCb = new QComboBox(resolution);
    InterpolationCb->setObjectName(QStringLiteral("InterpolationCb"));
    // The position in this list is the value stored as InterpolationMode, for example 3 for
    // bilinear. Reordering the entries would change the meaning of stored settings, and adding one
    // also needs the upper limit in ShowRecord raised.
    InterpolationCb->addItems({QStringLiteral("Default"), QStringLiteral("Low quality"), QStringLiteral("High quality"),
                               QStringLiteral("Bilinear"), QStringLiteral("Bicubic"), QStringLiteral("Nearest neighbor"),
                               QStringLiteral("High quality bilinear"), QStringLiteral("High quality bicubic")});
    // The group provides a single signal for both buttons. Switching toggles one off and the other
    // on, so EnableControls runs twice, which is harmless because it only derives states from what
    // is checked.
    auto* resolutionGroup = new QButtonGroup(this);
    resolutionGroup->addButton(CellSizeRb);
    resolutionGroup->addButton(ResolutionRb);
    resolutionGrid->addWidget(CellSizeRb, 0, 0);
    resolutionGrid->addWidget(ResolutionRb, 1, 0);
    resolutionGrid->addWidget(ResolutionE, 1, 1);
    resolutionGrid->addWidget(new QLabel(s_DemInterpolationMode + QLatin1Char(':'), resolution), 2, 0);
    resolutionGrid->addWidget(InterpolationCb, 2, 1);
    layout->addWidget(resolution);

    auto* direction = new QGroupBox(s_Direction, this);
    auto* directionGrid = new QGridLayout(direction);
    AzimuthRb = new QRadioButton(s_AzimuthLight, direction);
    MultiDirectionalRb = new QRadioButton(s_MultiDirectional, direction);
    auto* directionGroup = new QButtonGroup(this);
    directionGroup->addButton(AzimuthRb);
    directionGroup->addButton(MultiDirectionalRb);
    // Builds a whole-number field whose range is also the limit for values coming from the record:
    // an azimuth of 400 would be shown as 360.
    const auto spin = [direction](const char* name, int lo, int hi, const QString& suffix) {
        auto* s = new QSpinBox(direction);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(lo, hi);
        s->setSuffix(suffix);
        return s;
    };
    AzimuthE = spin("AzimuthE", 0, 360, QStringLiteral("°"));
    DeclinationE = spin("DeclinationE", 0, 90, QStringLiteral("°"));
    ExaggerationE = spin("ExaggerationE", 1, 10, QString());
    directionGrid->addWidget(AzimuthRb, 0, 0);
    directionGrid->addWidget(AzimuthE, 0, 1);
    directionGrid->addWidget(MultiDirectionalRb, 1, 0);
    directionGrid->addWidget(new QLabel(s_Declination + QLatin1Char(':'), direction), 2, 0);
    directionGrid->addWidget(DeclinationE, 2, 1);
    directionGrid->addWidget(new QLabel(s_Exaggeration + QLatin1Char(':'), direction), 3, 0);
    directionGrid->addWidget(ExaggerationE, 3, 1);
    layout->addWidget(direction);

    LoadAsBackgroundMapCb = DemProductDlg::AddLoadAsBackgroundMapRow(*this, *layout);
    FilenameE = DemProductDlg::AddFileRow(*this, *layout, QStringLiteral("GeoTIFF (*.tif);;JPEG (*.jpg)"),
                                          QStringLiteral("*.tif"));
    auto* previewRow = new QHBoxLayout;
    ProgressPb = new QProgressBar(this);
    ProgressPb->setRange(0, 100);
    PreviewBtn = new QPushButton(s_Preview + QStringLiteral("..."), this);
    PreviewBtn->setObjectName(QStringLiteral("HillShadingPreviewBtn"));
    // In a dialog a push button is otherwise an automatic default, and the Enter key could then
    // start a preview instead of confirming.
    PreviewBtn->setAutoDefault(false);
    previewRow->addWidget(ProgressPb, 1);
    previewRow->addWidget(PreviewBtn);
    layout->addLayout(previewRow);
    DemProductDlg::AddButtonRow(*this, *layout, 1314);
    connect(PreviewBtn, &QPushButton::clicked, this, &TDemHillShadingDlg::HillShadingPreviewBtnClick);
    connect(resolutionGroup, &QButtonGroup::buttonToggled, this, [this] { EnableControls(); });
    connect(directionGroup, &QButtonGroup::buttonToggled, this, [this] { EnableControls(); });
    // The enabled states depend on the checked buttons, so the record is shown first.
    ShowRecord();
    EnableControls();
}

void TDemHillShadingDlg::ShowRecord()
{
    (Record.IsShadingMethode1 ? Method1Rb : Method2Rb)->setChecked(true);
    (Record.IsResolutionCellSize ? CellSizeRb : ResolutionRb)->setChecked(true);
    ResolutionE->setValue(Record.Resolution);
    // A stored mode outside the list is brought to the nearest end: 9 becomes 7 and -1 becomes 0.
    // Without the clamp the box could be left with no selection, and ReadRecord would then store
    // -1.
    InterpolationCb->setCurrentIndex(std::clamp(Record.InterpolationMode, 0, 7));
    (Record.IsDirectionAzimuth ? AzimuthRb : MultiDirectionalRb)->setChecked(true);
    AzimuthE->setValue(Record.Azimuth);
    DeclinationE->setValue(Record.Declination);
    ExaggerationE->setValue(Record.Exaggeration);
    LoadAsBackgroundMapCb->setChecked(Record.LoadAsBackgroundMap);
    FilenameE->setText(Record.Filename);
}

// The counterpart of ShowRecord; a new setting has to be added to both, or it would be shown but
// not used, or the other way round.
void TDemHillShadingDlg::ReadRecord()
{
    Record.IsShadingMethode1 = Method1Rb->isChecked();
    Record.IsResolutionCellSize = CellSizeRb->isChecked();
    // The header keeps the cell size in hundredths, so 250 gives a resolution of 2.5; dividing by
    // 100.0 keeps the fraction. If the cell size is not chosen, or the record has no model, the
    // value of the field counts.
    Record.Resolution = Record.IsResolutionCellSize && Record.Dem ? Record.Dem->Header.Cellsize100 / 100.0
                                                                   : ResolutionE->value();
    Record.InterpolationMode = InterpolationCb->currentIndex();
    Record.IsDirectionAzimuth = AzimuthRb->isChecked();
    Record.Azimuth = AzimuthE->value();
    Record.Declination = DeclinationE->value();
    Record.Exaggeration = ExaggerationE->value();
    Record.LoadAsBackgroundMap = LoadAsBackgroundMapCb->isChecked();
    Record.Filename = FilenameE->text().trimmed();
}

// Resolution and interpolation apply only to a resolution of the user's own, and the azimuth only
// to light from one direction. Declination and exaggeration stay available in both direction
// modes.
void TDemHillShadingDlg::EnableControls()
{
    ResolutionE->setEnabled(ResolutionRb->isChecked());
    InterpolationCb->setEnabled(ResolutionRb->isChecked());
    AzimuthE->setEnabled(AzimuthRb->isChecked());
}

// Calculates with the current entries, so the record changes even if the dialog is cancelled
// later. That has no lasting effect, as the record belongs to Command and the parameters are
// stored only in done.
void TDemHillShadingDlg::HillShadingPreviewBtnClick()
{
    try {
        ReadRecord();
        QImage bitmap;
        // The function captures the bitmap by reference, so it must not be called after this
        // handler has returned. The preview opens only when the run reports success.
        if (DemProductDlg::RunRecord(ProgressPb, Record,
                                     [this, &bitmap] { return Record.CalculateHillshading(bitmap); }))
            DemImagePreviewDlg().Command(bitmap);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemImagePreviewDlg.Command"), ExceptionText(e));
    }
}

// OK does the work here instead of after closing, so the progress bar is still there to show it.
// If no product results, the dialog stays open with its entries; Cancel skips all of this.
void TDemHillShadingDlg::done(int result)
{
    if (result == QDialog::Accepted) {
        ReadRecord();
        if (!DemProductDlg::MakeProduct(ProgressPb, Record))
            return;
        Record.SaveDataInParamaterStrings();
    }
    QDialog::done(result);
}

bool TDemHillShadingDlg::Command()
{
    try {
        TDem* dem = DemProductDlg::LoadedGrid(s_CreateHillshadingCaption);
        if (!dem)
            return false;
        TDemCreateHillShadingRecord record;
        record.Dem = dem;
        // Must precede the file name below: the extension depends on the loaded resolution choice,
        // .tif for the cell size and .jpg otherwise, and the proposal has to replace any name that
        // was loaded.
        record.LoadDataFromParameterStrings();
        record.Filename = DemProductDlg::ProposedFileName(*record.Dem, s_HillShading,
                                                          record.IsResolutionCellSize ? QStringLiteral(".tif")
                                                                                      : QStringLiteral(".jpg"));
        TDemHillShadingDlg dialog(record, QApplication::activeWindow());
        // Accepted also means that the product was made, since done lets OK through only after
        // that.
        return Platform::RunModal(dialog) == QDialog::Accepted;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemHillShadingDlg.Command"), ExceptionText(e));
        return false;
    }
}
