/*
 * Lets the user choose colour ramp, interval and output file for a hypsometric map, then makes the
 * map while the dialog is still open. Command fills a local record from the stored parameter
 * strings and hands it to the dialog by reference, so record and controls are two copies that
 * ShowRecord and ReadRecord move between. OK runs through done, which reads the controls, makes
 * the product and stores the settings only after success. Cancel closes without reading the
 * controls.
 */
#include "terrain/ui/DemHypsometricMapDlg.h"

#include <algorithm>
#include <exception>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "terrain/DemProductRaster.h"
#include "platform/PlatformModal.h"
#include "terrain/Dem.h"
#include "terrain/ui/DemProductDlgParts.h"

// Builds the controls first and fills them last, because ShowRecord needs every widget in place.
// The record is held by reference and must outlive the dialog.
TDemHypsometricMapDlg::TDemHypsometricMapDlg(TDemCreateHypsometricMapRecord& record, QWidget* parent)
    : QDialog(parent), Record(record)
{
    setObjectName(QStringLiteral("DemHypsometricMapDlg"));
    setWindowTitle(s_CreateHypsometricMapCaption);
    auto* layout = new QVBoxLayout(this);
    auto* ramps = new QGroupBox(s_ColorRamp, this);
    auto* grid = new QGridLayout(ramps);
    // The order is the ramp number: entry i becomes radio button i, button id i and the value
    // ReadRecord stores in ColorRampType.
    const QString names[8] = {s_Grayscale,          s_Red_Green_Blue, s_Red_Yellow_Green, s_Red_Yellow_Blue,
                              s_Brown_Yellow_Green, s_Brown_Yellow,   s_Red_Yellow,       s_GrayscaleInterval};
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 8; ++i) {
        ColorRampRb[size_t(i)] = new QRadioButton(names[i], ramps);
        ColorRampRb[size_t(i)]->setObjectName(QStringLiteral("ColorRampRb%1").arg(i));
        group->addButton(ColorRampRb[size_t(i)], i);
        // Fills two columns of four, top to bottom: ramp 5 lands in row 1, column 1, and ramp 7 in
        // row 3, column 1, right above the interval box in row 4.
        grid->addWidget(ColorRampRb[size_t(i)], i % 4, i / 4);
    }
    GrayScaleIntervalE = new QSpinBox(ramps);
    GrayScaleIntervalE->setObjectName(QStringLiteral("GrayScaleIntervalE"));
    GrayScaleIntervalE->setRange(0, 10000);
    GrayScaleIntervalE->setSuffix(QStringLiteral(" m"));
    grid->addWidget(GrayScaleIntervalE, 4, 1);
    layout->addWidget(ramps);
    UseWhiteColorCb = new QCheckBox(s_UseWhiteColorForElevation0, this);
    UseWhiteColorCb->setObjectName(QStringLiteral("UseWhiteColorCb"));
    layout->addWidget(UseWhiteColorCb);
    LoadAsBackgroundMapCb = DemProductDlg::AddLoadAsBackgroundMapRow(*this, *layout);
    FilenameE = DemProductDlg::AddFileRow(*this, *layout, QStringLiteral("GeoTIFF (*.tif)"), QStringLiteral("*.tif"));
    ProgressPb = DemProductDlg::AddProgressRow(*this, *layout);
    DemProductDlg::AddButtonRow(*this, *layout, 1313);
    const auto enable = [this] {
        const bool interval = ColorRampRb[crtGrayscaleInterval]->isChecked();
        GrayScaleIntervalE->setEnabled(interval);
        UseWhiteColorCb->setEnabled(!interval && !ColorRampRb[crtGrayscale]->isChecked());
    };
    connect(group, &QButtonGroup::idToggled, this, enable);
    ShowRecord();
    enable();
}

void TDemHypsometricMapDlg::ShowRecord()
{
    // Clamped because the stored number indexes the array: a stored 9 selects ramp 7, a negative
    // one ramp 0.
    ColorRampRb[size_t(std::clamp(Record.ColorRampType, 0, 7))]->setChecked(true);
    GrayScaleIntervalE->setValue(Record.GrayScaleInterval);
    UseWhiteColorCb->setChecked(Record.UseWhiteColor);
    LoadAsBackgroundMapCb->setChecked(Record.LoadAsBackgroundMap);
    FilenameE->setText(Record.Filename);
}

void TDemHypsometricMapDlg::ReadRecord()
{
    for (int i = 0; i < 8; ++i)
        if (ColorRampRb[size_t(i)]->isChecked())
            Record.ColorRampType = i;
    Record.GrayScaleInterval = GrayScaleIntervalE->value();
    Record.UseWhiteColor = UseWhiteColorCb->isChecked();
    Record.LoadAsBackgroundMap = LoadAsBackgroundMapCb->isChecked();
    Record.Filename = FilenameE->text().trimmed();
}

// Accepting and rejecting both pass through here, which makes it the place to hold the dialog open
// by returning before QDialog::done.
void TDemHypsometricMapDlg::done(int result)
{
    if (result == QDialog::Accepted) {
        ReadRecord();
        // The map is made before the dialog closes; a refused run keeps it open.
        if (!DemProductDlg::MakeProduct(ProgressPb, Record))
            return;
        // Stored after the product was made, so a refused run leaves the parameter strings as they
        // were, although Record already holds the new values.
        Record.SaveDataToParameterStrings();
    }
    QDialog::done(result);
}

bool TDemHypsometricMapDlg::Command()
{
    try {
        TDem* dem = DemProductDlg::LoadedGrid(s_CreateHypsometricMapCaption);
        if (!dem)
            return false;
        TDemCreateHypsometricMapRecord record;
        record.Dem = dem;
        record.LoadDataFromParameterStrings();
        // Set after the load, so the name proposed for this model replaces whatever file name the
        // parameter strings brought.
        record.Filename = DemProductDlg::ProposedFileName(*record.Dem, s_HypsometricMap, QStringLiteral(".tif"));
        TDemHypsometricMapDlg dialog(record, QApplication::activeWindow());
        return Platform::RunModal(dialog) == QDialog::Accepted;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemHypsometricMapDlg.Command"), ExceptionText(e));
        return false;
    }
}
