// ImpDxfDlg.cpp — the DXF import's dialog.
#include "exchange/ui/ImpDxfDlg.h"

#include <cmath>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "exchange/ui/ImportDlgParts.h"
#include "forms/Boxes.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "symbols/CrtFile.h"
#include "window/ViewCommands.h"
#include "window/Work.h"

namespace {

// Rounds halves away from zero, so 2.5 gives "3" and -2.5 gives "-3". The 64-bit type leaves room
// for millimetre coordinates.
QString IddWhole(double v) { return QString::number(qint64(std::llround(v))); }

// Whole numbers with the locale's thousands separators taken out.
bool IddWholeNumber(const QLineEdit* e, qint64& v) {
    bool ok = false;
    v = QString(e->text()).remove(QLocale::system().groupSeparator()).trimmed().toLongLong(&ok);
    return ok;
}

}  // namespace

TImpDxfDlg::TImpDxfDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("ImpDxfDlg"));
    HelpContext = 1120;
    auto* top = new QVBoxLayout(this);

    // The two label members are handed over to be set by the helper; Execute later writes the
    // drawing's extent into them.
    ImportDlgParts::AddSizeGroup(this, top, s_DxfSize, s_Horizontally, HorSizeB, s_Vertically, VerSizeB);

    // Radio buttons exclude each other within one parent, so the unit buttons in this box and the
    // offset buttons in the next one are two independent choices.
    auto* cord = new QGroupBox(s_Coordinates, this);
    auto* cg = new QGridLayout(cord);
    GisMB = new QRadioButton(s_GisM, cord);
    GisMmB = new QRadioButton(s_GisMm, cord);
    OtherB = new QRadioButton(s_Other + QLatin1Char(':'), cord);
    OtherCordB = new QLineEdit(cord);
    mmUnitL = new QLabel(s_mmUnit, cord);
    cg->addWidget(GisMB, 0, 0, 1, 3);
    cg->addWidget(GisMmB, 1, 0, 1, 3);
    cg->addWidget(OtherB, 2, 0);
    cg->addWidget(OtherCordB, 2, 1);
    cg->addWidget(mmUnitL, 2, 2);
    GisMB->setChecked(true);
    top->addWidget(cord);

    auto* ofs = new QGroupBox(s_Offset, this);
    auto* og = new QGridLayout(ofs);
    NewOfsB = new QRadioButton(s_NewOffset + QLatin1Char(':'), ofs);
    ExistingOfsB = new QRadioButton(s_ExistingOffset + QLatin1Char(':'), ofs);
    ExistingOfsL = new QLabel(ofs);
    auto* horL = new QLabel(s_Horizontally + QLatin1Char(':'), ofs);
    HorOfsB = new QLineEdit(ofs);
    auto* verL = new QLabel(s_Vertically + QLatin1Char(':'), ofs);
    VerOfsB = new QLineEdit(ofs);
    auto* angleL = new QLabel(s_Angle + QLatin1Char(':'), ofs);
    AngleB = new QLineEdit(ofs);
    auto* degL = new QLabel(s_Degrees, ofs);
    MapScaleL = new QLabel(s_MapScale + QLatin1Char(':'), ofs);
    MapScaleB = ImportDlgParts::MapScaleBox(ofs);
    og->addWidget(NewOfsB, 0, 0, 1, 3);
    og->addWidget(horL, 1, 0);
    og->addWidget(HorOfsB, 1, 1);
    og->addWidget(verL, 2, 0);
    og->addWidget(VerOfsB, 2, 1);
    og->addWidget(angleL, 3, 0);
    og->addWidget(AngleB, 3, 1);
    og->addWidget(degL, 3, 2);
    og->addWidget(MapScaleL, 4, 0);
    og->addWidget(MapScaleB, 4, 1);
    og->addWidget(ExistingOfsB, 5, 0);
    og->addWidget(ExistingOfsL, 5, 1, 1, 2);
    // Everything that belongs to a new offset, switched on and off together by UpdateEnableClick.
    // A field added to that part of the box has to be added here too.
    OffsetWidgets = {horL, HorOfsB, verL, VerOfsB, angleL, AngleB, degL, MapScaleL, MapScaleB};
    top->addWidget(ofs);

    OemToAnsiB = new QCheckBox(s_ConvertOemToAnsi, this);
    InsertB = new QCheckBox(s_InsertAsPoint, this);
    CrtBtn = new QPushButton(QStringLiteral("CRT..."), this);
    top->addWidget(OemToAnsiB);
    top->addWidget(InsertB);
    auto* crtRow = new QHBoxLayout;
    crtRow->addWidget(CrtBtn);
    crtRow->addStretch();
    top->addLayout(crtRow);

    ImportDlgParts::AddButtonBox(this, top, OkBtn, CancelBtn);
    setWindowTitle(s_ImportDxf);

    for (QRadioButton* b : {GisMB, NewOfsB, ExistingOfsB})
        connect(b, &QAbstractButton::toggled, this, [this] { UpdateEnableClick(); });
    // Changing between GisMmB and OtherB does not toggle GisMB, so both refresh the enabled fields
    // themselves. They use clicked, not toggled, since rounding the offsets and moving the focus
    // should follow a user's click only.
    connect(GisMmB, &QAbstractButton::clicked, this, [this] { GisMmBClick(); });
    connect(OtherB, &QAbstractButton::clicked, this, [this] {
        UpdateEnableClick();
        OtherCordB->setFocus();
    });
    connect(CrtBtn, &QPushButton::clicked, this, [this] { CrtBtnClick(); });
}

// Works from the buttons' present state alone, so it may be called any number of times; one change
// of radio button can trigger it twice.
void TImpDxfDlg::UpdateEnableClick() {
    for (QWidget* w : OffsetWidgets)
        w->setEnabled(NewOfsB->isChecked());
    ExistingOfsL->setEnabled(ExistingOfsB->isChecked());
    OtherCordB->setEnabled(OtherB->isChecked());
    mmUnitL->setEnabled(OtherB->isChecked());
}

void TImpDxfDlg::GisMmBClick() {
    qint64 x = 0, y = 0;
    // Rounds both offsets to whole millions, which in millimetres is whole kilometres: 3456789012
    // becomes 3457000000. If either field is no whole number, neither is changed.
    if (IddWholeNumber(HorOfsB, x) && IddWholeNumber(VerOfsB, y)) {
        HorOfsB->setText(IddWhole(std::nearbyint(double(x) / 1e6) * 1e6));
        VerOfsB->setText(IddWhole(std::nearbyint(double(y) / 1e6) * 1e6));
    }
    UpdateEnableClick();
}

void TImpDxfDlg::CrtBtnClick() {
    // Cancelling the question keeps the table loaded so far.
    QString name;
    // The question is a hook that may not be set, so it is tested before it is called.
    if (CrtFile::AskCrtFileName() && CrtFile::AskCrtFileName()(name))
        CrtFile::LoadCrtFileText(name);
    // Brings the dialog back to the front after the file question, whether a table was loaded or
    // not.
    raise();
    activateWindow();
}

// Stops at the first field that fails. Offsets, angle and scale are checked whichever offset
// button is set, but the factor only when OtherB is chosen.
bool TImpDxfDlg::FormCloseQuery() {
    // Millimetre offsets pass the 32-bit range: the box only reports the fault.
    qint64 v = 0;
    // An offset of 3457000000 is above the 32-bit limit of 2147483647, so the 64-bit reading comes
    // first and CheckIntEdit runs only if that fails.
    if ((!IddWholeNumber(HorOfsB, v) && !CheckIntEdit(HorOfsB, s_HorOffset, QString(), 0, 0, false))
        || (!IddWholeNumber(VerOfsB, v) && !CheckIntEdit(VerOfsB, s_VerOffset, QString(), 0, 0, false))
        || !CheckAngleEdit(AngleB, s_Angle) || !CheckFloatComboBox(MapScaleB, MapScaleL->text(), 1, 200000000))
        return false;
    return !OtherB->isChecked() || CheckFloatEdit(OtherCordB, s_Factor, QString(), 0, 0, 6, false);
}

void TImpDxfDlg::done(int result) {
    // A failed check leaves the dialog open with the user's entries; Cancel closes without any
    // check.
    if (result == Platform::IDOK && !FormCloseQuery())
        return;
    TOForm::done(result);
}

// Fills the fields, runs the dialog and reads it back. CurrentKmd must be set, as its scale and
// offsets are used without a test. On Cancel the settings are not touched.
bool TImpDxfDlg::Execute(const ImpDxf::TPrepared& p, ImpDxf::TSettings& s) {
    setWindowTitle(s_ImportDxf + QStringLiteral(" '") + QFileInfo(p.FirstFile).fileName() + QLatin1Char('\''));
    if (p.ExtentKnown) {
        HorSizeB->setText(IddWhole(p.MinX) + QStringLiteral("..") + IddWhole(p.MaxX));
        VerSizeB->setText(IddWhole(p.MinY) + QStringLiteral("..") + IddWhole(p.MaxY));
    } else {
        HorSizeB->setText(s_NoInfo);
        VerSizeB->setText(s_NoInfo);
    }
    // The proposed offset is rounded to whole thousands: 3457499 is shown as 3457000.
    HorOfsB->setText(IddWhole(std::nearbyint(p.OffsetX / 1000) * 1000));
    VerOfsB->setText(IddWhole(std::nearbyint(p.OffsetY / 1000) * 1000));
    AngleB->setText(QStringLiteral("0.0"));
    // A reference to the document's own scale and offsets, shown as the existing offset and used
    // again below as the fallback for the map scale.
    const TScaleAndCooSystem& cs = *CurrentKmd->ScaleCs;
    SetScale(MapScaleB, cs.MapScale);
    ExistingOfsL->setText(QStringLiteral("(%1 / %2 / %3)")
                              .arg(std::lround(double(cs.RealWorldOfsX)))
                              .arg(std::lround(double(cs.RealWorldOfsY)))
                              .arg(QLocale::system().toString(cs.RealWorldAngle, 'f', 2)));
    (cs.RealWorldOfsX != 0 ? ExistingOfsB : NewOfsB)->setChecked(true);
    OtherCordB->setText(QStringLiteral("1.0"));
    // Sets the focus but not the choice: the dialog object is reused, so the unit picked in the
    // last import is still checked.
    GisMB->setFocus();
    // Needed because setChecked on a button that is already checked emits no toggled signal.
    UpdateEnableClick();
    if (ShowModal() != Platform::IDOK)
        return false;
    s.Units = GisMB->isChecked() ? ImpDxf::TUnits::GisM
              : GisMmB->isChecked() ? ImpDxf::TUnits::GisMm
                                    : ImpDxf::TUnits::Other;
    s.NewOffset = NewOfsB->isChecked();
    // The offsets are passed on as text without separators, so their full length is kept.
    s.OffsetX = QString(HorOfsB->text()).remove(QLocale::system().groupSeparator());
    s.OffsetY = QString(VerOfsB->text()).remove(QLocale::system().groupSeparator());
    double v = 0;
    s.Angle = TryCommaTextToFloat(AngleB->text().trimmed(), v) ? v : 0;
    s.MapScale = TryTextToFloatNoThousands(MapScaleB->currentText(), v) ? v : cs.MapScale;
    // The factor is checked only for OtherB, so with the other units its text may be unreadable
    // here; it then counts as 1.
    s.MmPerUnit = TryCommaTextToFloat(OtherCordB->text().trimmed(), v) ? v : 1;
    s.OemToAnsi = OemToAnsiB->isChecked();
    s.InsertAsPoint = InsertB->isChecked();
    return true;
}

// The dialog is built on the first call and kept, so units and check boxes carry over from one
// import to the next. Execute refills the offsets, angle, scale and factor each time.
TImpDxfDlg& ImpDxfDlg() {
    static TImpDxfDlg* d = new TImpDxfDlg(QApplication::activeWindow());
    return *d;
}

void InstallImpDxfDlg() {
    // The dialog is not built here but when the import first asks for it.
    ImpDxf::DialogHook = [](const ImpDxf::TPrepared& p, ImpDxf::TSettings& s) { return ImpDxfDlg().Execute(p, s); };
    ImpDxf::ShowEntireMapHook = [] {
        if (Work::ActiveChild())
            View::ShowEntireMap();
    };
}

// Clears both hooks so the import no longer calls into the user interface. The dialog itself is
// not deleted.
void UninstallImpDxfDlg() {
    ImpDxf::DialogHook = nullptr;
    ImpDxf::ShowEntireMapHook = nullptr;
}
