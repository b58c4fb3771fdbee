// ImpShapeDlg.cpp — the Shapefile import's dialog and the installation of
// the import commands in the running program.
#include "exchange/ui/ImpShapeDlg.h"

#include <cmath>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "coords/CooSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "coords/ui/CooSystemDlg.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "exchange/ConvertLayers.h"
#include "exchange/GeodataProcessingData.h"
#include "exchange/ImportMultipleFiles.h"
#include "exchange/ui/ConvertLayerDlg.h"
#include "exchange/ui/ImportCsvAndXyzFilesDlg.h"
#include "exchange/ui/ImportDlgParts.h"
#include "exchange/ui/ImpZelkMapDlg.h"
#include "exchange/ui/ImportGpkgDlg.h"
#include "exchange/ui/ImportOsmDlg.h"
#include "exchange/ui/NewMapWizardDlg.h"
#include "forms/Boxes.h"
#include "forms/FileSys.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "shell/Commands.h"
#include "shell/FeatureMenus.h"
#include "terrain/ui/DemWizardDlg.h"
#include "window/ViewCommands.h"

namespace {

// Uses the system's separators: with a German locale 1234567.0 and no decimals gives "1.234.567".
QString IsdNumber(double v, int decimals) { return QLocale::system().toString(v, 'f', decimals); }

// "." or "," as decimal point; empty counts as 0.
double IsdReal(const QLineEdit* e) {
    QString t = e->text().trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.isEmpty() ? 0 : t.toDouble();
}

QString IsdGridText(int32_t key) {
    // The key -1 is answered here with "WGS 84"; other keys get their name from the grid list.
    return key == -1 ? QStringLiteral("WGS 84") : CooSys::GetGridNameText(key);
}

}  // namespace

TImpShapeDlg::TImpShapeDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("ImpShapeDlg"));
    HelpContext = 1124;
    auto* top = new QVBoxLayout(this);

    ImportDlgParts::AddSizeGroup(this, top, s_ShapeSize, s_Easting, EastingSizeB, s_Northing, NorthingSizeB);

    auto* ofs = new QGroupBox(s_Offset, this);
    auto* og = new QGridLayout(ofs);
    NewOfsB = new QRadioButton(s_NewOffset + QLatin1Char(':'), ofs);
    ExistingOfsB = new QRadioButton(s_ExistingOffset + QLatin1Char(':'), ofs);
    ExistingOfsL = new QLabel(ofs);
    EastingOffsetL = new QLabel(s_EastingOffset + QLatin1Char(':'), ofs);
    EastingOffsetE = new QLineEdit(ofs);
    NorthingOffsetL = new QLabel(s_NorthingOffset + QLatin1Char(':'), ofs);
    NorthingOffsetE = new QLineEdit(ofs);
    AngleL = new QLabel(s_Angle + QLatin1Char(':'), ofs);
    AngleB = new QLineEdit(ofs);
    MapScaleL = new QLabel(s_MapScale + QLatin1Char(':'), ofs);
    MapScaleB = ImportDlgParts::MapScaleBox(ofs);
    og->addWidget(NewOfsB, 0, 0, 1, 2);
    og->addWidget(EastingOffsetL, 1, 0);
    og->addWidget(EastingOffsetE, 1, 1);
    og->addWidget(NorthingOffsetL, 2, 0);
    og->addWidget(NorthingOffsetE, 2, 1);
    og->addWidget(AngleL, 3, 0);
    og->addWidget(AngleB, 3, 1);
    og->addWidget(new QLabel(s_Degrees, ofs), 3, 2);
    og->addWidget(MapScaleL, 4, 0);
    og->addWidget(MapScaleB, 4, 1);
    og->addWidget(ExistingOfsB, 5, 0);
    og->addWidget(ExistingOfsL, 5, 1, 1, 2);
    // The labels and fields that count only for a new offset; UpdateEnableClick enables them as
    // one.
    OffsetWidgets = {EastingOffsetL, EastingOffsetE, NorthingOffsetL, NorthingOffsetE, AngleL, AngleB, MapScaleL, MapScaleB};
    top->addWidget(ofs);

    auto* cs = new QGroupBox(s_CoordinateSystem, this);
    auto* cg = new QGridLayout(cs);
    CoordinateSystemShapeFileE = new QLabel(cs);
    CoordinateSystemShapeMapE = new QLabel(cs);
    ChooseCooSysBtn = new QPushButton(s_Choose + QStringLiteral("..."), cs);
    cg->addWidget(new QLabel(s_ShapeFile + QLatin1Char(':'), cs), 0, 0);
    cg->addWidget(CoordinateSystemShapeFileE, 0, 1);
    cg->addWidget(ChooseCooSysBtn, 0, 2);
    cg->addWidget(new QLabel(s_Map + QLatin1Char(':'), cs), 1, 0);
    cg->addWidget(CoordinateSystemShapeMapE, 1, 1);
    top->addWidget(cs);

    auto* opt = new QGroupBox(s_Options, this);
    auto* pg = new QHBoxLayout(opt);
    SmoothB = new QCheckBox(s_SmoothObjectsWithTolerance + QLatin1Char(':'), opt);
    SmoothDouglasPeuckerE = new QDoubleSpinBox(opt);
    // The tolerance is in millimetres, from 0.01 to 10 in steps of 0.05. The box keeps the value
    // within this range, so FormCloseQuery does not check it.
    SmoothDouglasPeuckerE->setRange(0.01, 10);
    SmoothDouglasPeuckerE->setSingleStep(0.05);
    SmoothDouglasPeuckerE->setDecimals(2);
    SmoothDouglasPeuckerE->setValue(0.5);
    SmoothDouglasPeuckerE->setSuffix(QStringLiteral(" mm"));
    pg->addWidget(SmoothB);
    pg->addWidget(SmoothDouglasPeuckerE);
    top->addWidget(opt);

    auto* lay = new QGroupBox(s_ImportLayerInformation, this);
    auto* lg = new QGridLayout(lay);
    LayerFieldsCb = new QComboBox(lay);
    LayerFieldB2 = new QCheckBox(s_Field + QStringLiteral(" 2:"), lay);
    LayerFieldsCb2 = new QComboBox(lay);
    lg->addWidget(new QLabel(s_UseLayerInformationFromField + QLatin1Char(':'), lay), 0, 0);
    lg->addWidget(LayerFieldsCb, 0, 1);
    lg->addWidget(LayerFieldB2, 1, 0);
    lg->addWidget(LayerFieldsCb2, 1, 1);
    top->addWidget(lay);

    auto* ext = new QGroupBox(s_ImportExtent, this);
    auto* eg = new QGridLayout(ext);
    ImportExtentAllObjectsRb = new QRadioButton(s_AllObjects, ext);
    ImportExtentOnlyObjectWithinThisExtentRb = new QRadioButton(s_OnlyObjectsWithinThisExtent, ext);
    ExtentMinimumEastingE = new QLineEdit(ext);
    ExtentMaximumEastingE = new QLineEdit(ext);
    ExtentMinimumNorthingE = new QLineEdit(ext);
    ExtentMaximumNorthingE = new QLineEdit(ext);
    eg->addWidget(ImportExtentAllObjectsRb, 0, 0, 1, 4);
    eg->addWidget(ImportExtentOnlyObjectWithinThisExtentRb, 1, 0, 1, 4);
    // The order minimum easting, maximum easting, minimum northing, maximum northing decides the
    // layout below and matches the arrays in Execute.
    const std::pair<const QString*, QLineEdit*> edits[] = {{&s_MinimumEasting, ExtentMinimumEastingE},
                                                           {&s_MaximumEasting, ExtentMaximumEastingE},
                                                           {&s_MinimumNorthing, ExtentMinimumNorthingE},
                                                           {&s_MaximumNorthing, ExtentMaximumNorthingE}};
    for (int k = 0; k < 4; ++k) {
        auto* l = new QLabel(*edits[k].first + QLatin1Char(':'), ext);
        // Two label and edit pairs per row: k = 0 and 1 go to row 2 in columns 0/1 and 2/3, k = 2
        // and 3 to row 3 in the same columns.
        eg->addWidget(l, 2 + k / 2, (k % 2) * 2);
        eg->addWidget(edits[k].second, 2 + k / 2, (k % 2) * 2 + 1);
        ExtentWidgets << l << edits[k].second;
    }
    top->addWidget(ext);

    ImportDlgParts::AddButtonBox(this, top, OkBtn, CancelBtn);
    setWindowTitle(s_ImportShape);

    // The list type is spelled out because radio buttons and check boxes have different pointer
    // types, from which the loop could not deduce one.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{NewOfsB, ExistingOfsB, SmoothB, LayerFieldB2,
                                                                      ImportExtentAllObjectsRb,
                                                                      ImportExtentOnlyObjectWithinThisExtentRb})
        connect(b, &QAbstractButton::toggled, this, [this] { UpdateEnableClick(); });
    connect(ChooseCooSysBtn, &QPushButton::clicked, this, [this] {
        // The choice is made on a copy, so cancelling the coordinate system dialog leaves the
        // present system unchanged.
        int32_t key = ShapeCoordinateSystem;
        if (CooSystemDlg().CommandGetNewCoordinateSystem(key)) {
            ShapeCoordinateSystem = key;
            ShowCoordinateSystems();
        }
    });
}

// Called when Execute fills the dialog and again after a new choice, so the shown name follows
// ShapeCoordinateSystem. The map's system is only displayed.
void TImpShapeDlg::ShowCoordinateSystems() {
    CoordinateSystemShapeFileE->setText(IsdGridText(ShapeCoordinateSystem));
    // The tool tip repeats the name, so a long one can be read even if the label is cut off.
    CoordinateSystemShapeFileE->setToolTip(CoordinateSystemShapeFileE->text());
    CoordinateSystemShapeMapE->setText(CurrentKmd ? IsdGridText(CurrentKmd->ScaleCs->GridZone) : QString());
}

// Derives the enabled fields from the buttons' present state only, so repeated calls do no harm.
// Disabled fields keep their contents.
void TImpShapeDlg::UpdateEnableClick() {
    const bool extent = ImportExtentOnlyObjectWithinThisExtentRb->isChecked();
    for (QWidget* w : ExtentWidgets)
        w->setEnabled(extent);
    for (QWidget* w : OffsetWidgets)
        w->setEnabled(NewOfsB->isChecked());
    LayerFieldsCb2->setEnabled(LayerFieldB2->isChecked());
    SmoothDouglasPeuckerE->setEnabled(SmoothB->isChecked());
}

bool TImpShapeDlg::FormCloseQuery() {
    // The offset fields are checked only when they are in use; with the existing offset OK passes
    // straight through. The checks stop at the first field that fails.
    if (NewOfsB->isChecked())
        return CheckIntEdit(EastingOffsetE, s_EastingOffset, QString(), 0, 0, false)
               && CheckIntEdit(NorthingOffsetE, s_NorthingOffset, QString(), 0, 0, false)
               && CheckAngleEdit(AngleB, s_Angle) && CheckFloatComboBox(MapScaleB, MapScaleL->text(), 1, 200000000);
    return true;
}

void TImpShapeDlg::done(int result) {
    // On OK a failed check keeps the dialog open; other results close it unchecked.
    if (result == Platform::IDOK && !FormCloseQuery())
        return;
    TOForm::done(result);
}

// Shows the prepared facts, runs the dialog and copies the choices into the settings. A document
// must be open, as CurrentKmd is used without a test. On Cancel the settings stay as they were
// passed in.
bool TImpShapeDlg::Execute(const ImpShape::TPrepared& p, ImpShape::TSettings& s) {
    const ShapeFile::TBox& b = p.Header.Box;
    // Geographic coordinates are degrees, where whole numbers would say little: five decimals are
    // steps of about one metre on the ground. Other coordinates are shown without decimals.
    const int d = p.IsGeographicCoordinate ? 5 : 0;
    EastingSizeB->setText(IsdNumber(b.XMin, d) + QStringLiteral("..") + IsdNumber(b.XMax, d));
    NorthingSizeB->setText(IsdNumber(b.YMin, d) + QStringLiteral("..") + IsdNumber(b.YMax, d));
    // The cast drops any fraction, and QString::number writes no thousands separators, so the edit
    // starts with plain digits.
    EastingOffsetE->setText(QString::number(qint64(p.ProposedOffsetX)));
    NorthingOffsetE->setText(QString::number(qint64(p.ProposedOffsetY)));
    const TScaleAndCooSystem& cs = *CurrentKmd->ScaleCs;
    ExistingOfsL->setText(QStringLiteral("(%1 / %2 / %3)")
                              .arg(std::lround(double(cs.RealWorldOfsX)))
                              .arg(std::lround(double(cs.RealWorldOfsY)))
                              .arg(IsdNumber(cs.RealWorldAngle, 2)));
    SetScale(MapScaleB, cs.MapScale);
    (cs.RealWorldOfsX != 0 || cs.RealWorldOfsY != 0 ? ExistingOfsB : NewOfsB)->setChecked(true);
    AngleB->setText(QStringLiteral("0.0"));
    // The member holds the choice while the dialog is open; the button changes only the member,
    // and the settings receive it after OK.
    ShapeCoordinateSystem = p.ShapeCoordinateSystem;
    ShowCoordinateSystems();
    for (QComboBox* c : {LayerFieldsCb, LayerFieldsCb2}) {
        // The dialog object is reused, so the field names of the last file must go before the new
        // ones are added.
        c->clear();
        c->addItems(p.FieldNames);
    }
    // The indexes refer to FieldNames in the order just added, so they can be set only after the
    // lists are filled. An index of -1 would leave no field selected.
    LayerFieldsCb->setCurrentIndex(p.LayerField);
    LayerFieldsCb2->setCurrentIndex(p.LayerField2);
    (p.HasSelectedExtent ? ImportExtentOnlyObjectWithinThisExtentRb : ImportExtentAllObjectsRb)->setChecked(true);
    // These values and the edits below must be in the same order, since the loop pairs them by
    // index.
    const double ext[4] = {p.SelMinE, p.SelMaxE, p.SelMinN, p.SelMaxN};
    QLineEdit* edits[4] = {ExtentMinimumEastingE, ExtentMaximumEastingE, ExtentMinimumNorthingE, ExtentMaximumNorthingE};
    for (int k = 0; k < 4; ++k)
        edits[k]->setText(p.HasSelectedExtent ? QString::number(qint64(ext[k])) : QStringLiteral("0"));
    // Needed even though the buttons were set above, because setChecked on an already checked
    // button emits no signal.
    UpdateEnableClick();
    if (ShowModal() != Platform::IDOK)
        return false;
    s.NewOffset = NewOfsB->isChecked();
    // Separators typed by the user are removed and the offset is passed on as text.
    s.OffsetX = QString(EastingOffsetE->text()).remove(QLocale::system().groupSeparator());
    s.OffsetY = QString(NorthingOffsetE->text()).remove(QLocale::system().groupSeparator());
    s.Angle = IsdReal(AngleB);
    double scale = 0;
    // An unreadable scale leaves the value the caller put into the settings. This can happen with
    // the existing offset, where the scale field is not checked.
    if (TryTextToFloatNoThousands(MapScaleB->currentText(), scale))
        s.MapScale = scale;
    s.ShapeCoordinateSystem = ShapeCoordinateSystem;
    s.Smooth = SmoothB->isChecked();
    s.SmoothToleranceMm = SmoothDouglasPeuckerE->value();
    // The fields are passed on by name, not by index.
    s.LayerField1 = LayerFieldsCb->currentText();
    // The second field's name is stored even when it is switched off, so the flag decides whether
    // it counts. Smooth and UseExtent stand beside their values in the same way.
    s.UseLayerField2 = LayerFieldB2->isChecked();
    s.LayerField2 = LayerFieldsCb2->currentText();
    s.UseExtent = ImportExtentOnlyObjectWithinThisExtentRb->isChecked();
    // An empty edit gives 0, see IsdReal.
    s.MinE = IsdReal(ExtentMinimumEastingE);
    s.MaxE = IsdReal(ExtentMaximumEastingE);
    s.MinN = IsdReal(ExtentMinimumNorthingE);
    s.MaxN = IsdReal(ExtentMaximumNorthingE);
    return true;
}

// Built on the first call and kept, so the smoothing options and the check box of the second layer
// field carry over to the next import. Offsets, angle, scale, field lists and extent are filled
// anew by Execute.
TImpShapeDlg& ImpShapeDlg() {
    static TImpShapeDlg* d = new TImpShapeDlg(QApplication::activeWindow());
    return *d;
}

// Connects the import code to its dialogs through hooks, so that code needs no knowledge of the
// user interface. Whatever is set here has its counterpart in UninstallImportUi, and an addition
// belongs in both.
void InstallImportUi() {
    Commands::FeatureCommands()[QStringLiteral("FileImport")] = [] { ImportMultipleFiles::Import(); };
    ImportMultipleFiles::ShiftDownHook = [] {
        // Either the program's own flag or the key's state at this moment counts.
        // queryKeyboardModifiers asks the window system directly, so it does not depend on a key
        // event having been handled.
        return ShiftDown || QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    };
    ImportMultipleFiles::OpenFilesHook = [](const QString& title, const QString& folder,
                                            const std::vector<ImportMultipleFiles::TFilter>& filters,
                                            QStringList& files) {
        TFileSysDlg& d = FileSysDlg();
        d.OpenMultipleFileMultiFileFilterInit(title, folder);
        for (const auto& f : filters)
            d.OpenMultipleFileAddFileType(f.Label.left(f.Label.lastIndexOf(QLatin1String(" ("))), f.Mask);
        // On Cancel the caller's file list is left untouched.
        if (!d.OpenMultipleFileDialog.Execute(QApplication::activeWindow()))
            return false;
        files = d.OpenMultipleFileDialog.Files;
        return true;
    };
    ImpShape::DialogHook = [](const ImpShape::TPrepared& p, ImpShape::TSettings& s) {
        return ImpShapeDlg().Execute(p, s);
    };
    InstallConvertLayerDlg();
    InstallImportCsvAndXyzFilesDlg();
    InstallImpZelkMapDlg();
    // The first function tells whether a file is a GeoPackage, the second runs the import. Only
    // the first file of the list is passed on; value(0) gives an empty name for an empty list,
    // where an index would be out of range.
    ImportMultipleFiles::Importers().Gpkg = {[](const QString& f) { return TImportGpkgDlg::CheckGeoPackage(f); },
                                             [](const QStringList& files) { ImportGpkgDlg().Command(files.value(0)); }};
    InstallImportOsmDlg();
    InstallNewMapWizardDlg();
    // A reference to the shared hooks, so the assignments below take effect for the geodata
    // processing itself and not on a copy.
    GeodataProcessingData::TGeodataHooks& geodata = GeodataProcessingData::Hooks();
    geodata.OpenZipFileDialog = [](const QString& title, const QString& filter, const QString& mask, QString& file) {
        // The active window is looked up at the time of the call, so the file dialog belongs to
        // whatever window is in front then.
        return FileSysDlg().OpenFileDialog(title, filter, mask, file, QApplication::activeWindow());
    };
    geodata.ShowEntireMap = [] { View::ShowEntireMap(); };
    geodata.ShowHint = [](const QString& hint) { ShowHintOnStatusBar(hint); };
    // Reads the check box each time it is asked, so a change in the wizard counts at once.
    geodata.LasCreateDtm = [] { return DemWizardDlg().LasCreateDtmCb->isChecked(); };
}

// Takes back all that InstallImportUi set: the menu command is erased and the hooks are emptied.
// Dialogs that were already built are not deleted here.
void UninstallImportUi() {
    Commands::FeatureCommands().erase(QStringLiteral("FileImport"));
    ImportMultipleFiles::ShiftDownHook = nullptr;
    ImportMultipleFiles::OpenFilesHook = nullptr;
    ImpShape::DialogHook = nullptr;
    UninstallConvertLayerDlg();
    UninstallImportCsvAndXyzFilesDlg();
    // An empty entry clears both the test and the import function.
    ImportMultipleFiles::Importers().Gpkg = {};
    UninstallImpZelkMapDlg();
    UninstallImportOsmDlg();
    UninstallNewMapWizardDlg();
    GeodataProcessingData::TGeodataHooks& geodata = GeodataProcessingData::Hooks();
    geodata.OpenZipFileDialog = nullptr;
    geodata.ShowEntireMap = nullptr;
    geodata.ShowHint = nullptr;
    geodata.LasCreateDtm = nullptr;
}
