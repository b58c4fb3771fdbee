// PolylineToCurveDlg.cpp — the To Curve command and its dialog.
#include "geometry/ui/PolylineToCurveDlg.h"

#include <cmath>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "forms/FormButtons.h"
#include "shell/Commands.h"
#include "shell/MenuState.h"
#include "course/Cs.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/Selection.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "forms/Boxes.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "reports/Db.h"
#include "tools/DrawTool.h"
#include "tools/EditSys.h"
#include "tools/EditUpdate.h"
#include "tools/SelectionChange.h"
#include "tools/ToolDialogs.h"

namespace {

// Converts selected lines, areas or line texts to curves, with settings either confirmed in a
// dialog or read straight from the map's parameter string. Command picks the route; both end in
// SelectedToCurveCommand, which changes the single selected object or goes through a multiple
// selection. The string PolylineToCurvePar of the current map links one use to the next:
// StoredConversion reads it, FormShow puts its values into the controls, and
// SaveDataToParameterStrings writes them back after a confirmed conversion. The work is done on
// CurrentKmd, so without one nothing is converted or saved.
constexpr int32_t PolylineToCurveRecType = 1076;

// Shows the wait cursor for the lifetime of the object. Qt keeps override cursors on a stack, so
// each set needs its restore; the destructor gives it on early returns and exceptions too.
struct THourglass {
    THourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~THourglass() { QApplication::restoreOverrideCursor(); }
};

}

TPolylineToCurveDlg::TPolylineToCurveDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("PolylineToCurveDlg"));
    auto* all = new QVBoxLayout(this);
    ConvertAllSegmentsRb = new QRadioButton(this);
    ConvertAllSegmentsRb->setObjectName(QStringLiteral("ConvertAllSegmentsRb"));
    // Set before the toggled signals are connected, so it does not run ConvertOptionRbClick while
    // the option controls are still unmade. The two radio buttons exclude each other because both
    // have the dialog as parent; moving one into a panel would end that.
    ConvertAllSegmentsRb->setChecked(true);
    all->addWidget(ConvertAllSegmentsRb);
    CustomConversionOptionsPanel = new QFrame(this);
    auto* grid = new QGridLayout(CustomConversionOptionsPanel);
    grid->setContentsMargins(20, 0, 0, 0);
    TangentLengthL = new QLabel(CustomConversionOptionsPanel);
    TangentLengthE = new QLineEdit(CustomConversionOptionsPanel);
    TangentLengthE->setObjectName(QStringLiteral("TangentLengthE"));
    TangentLengthB = new TRealUpDown(CustomConversionOptionsPanel);
    TangentLengthB->setObjectName(QStringLiteral("TangentLengthB"));
    TangentLengthB->Decimals = 1;
    TangentLengthB->Increment = 0.1;
    TangentLengthB->MinValue = PolylineToCurve::MinTangentFactor;
    TangentLengthB->MaxValue = PolylineToCurve::MaxTangentFactor;
    TangentLengthB->SetAssociate(TangentLengthE);
    KeepAngleStartEndCb = new QCheckBox(CustomConversionOptionsPanel);
    KeepAngleStartEndCb->setObjectName(QStringLiteral("KeepAngleStartEndCb"));
    KeepIncontinuityCb = new QCheckBox(CustomConversionOptionsPanel);
    KeepIncontinuityCb->setObjectName(QStringLiteral("KeepIncontinuityCb"));
    KeepIncontinuityAngleE = new QLineEdit(CustomConversionOptionsPanel);
    KeepIncontinuityAngleE->setObjectName(QStringLiteral("KeepIncontinuityAngleE"));
    KeepIncontinuityAngleB = new TIntUpDown(CustomConversionOptionsPanel);
    KeepIncontinuityAngleB->setObjectName(QStringLiteral("KeepIncontinuityAngleB"));
    KeepIncontinuityAngleB->SetMin(0);
    KeepIncontinuityAngleB->SetMax(PolylineToCurve::MaxIncontinuityAngle);
    KeepIncontinuityAngleB->SetAssociate(KeepIncontinuityAngleE);
    DegL = new QLabel(QStringLiteral("°"), CustomConversionOptionsPanel);
    grid->addWidget(TangentLengthL, 0, 0);
    grid->addWidget(TangentLengthE, 0, 1);
    grid->addWidget(TangentLengthB, 0, 2);
    grid->addWidget(KeepAngleStartEndCb, 1, 0, 1, 4);
    grid->addWidget(KeepIncontinuityCb, 2, 0);
    grid->addWidget(KeepIncontinuityAngleE, 2, 1);
    grid->addWidget(KeepIncontinuityAngleB, 2, 2);
    grid->addWidget(DegL, 2, 3);
    all->addWidget(CustomConversionOptionsPanel);
    ConvertByKeepingStraightPartsRb = new QRadioButton(this);
    ConvertByKeepingStraightPartsRb->setObjectName(QStringLiteral("ConvertByKeepingStraightPartsRb"));
    all->addWidget(ConvertByKeepingStraightPartsRb);
    ButtonPanel = new QFrame(this);
    OKBtn = new QPushButton(ButtonPanel);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(ButtonPanel);
    HelpBtn = new QPushButton(ButtonPanel);
    auto* buttons = FormButtons::Row({OKBtn, CancelBtn, HelpBtn});
    ButtonPanel->setLayout(buttons);
    all->addWidget(ButtonPanel);
    // A change of mode toggles both buttons, so the slot runs twice. That does no harm, as it only
    // reads the current state and sets the controls by it.
    QObject::connect(ConvertAllSegmentsRb, &QRadioButton::toggled, this, [this] { ConvertOptionRbClick(); });
    QObject::connect(ConvertByKeepingStraightPartsRb, &QRadioButton::toggled, this,
                     [this] { ConvertOptionRbClick(); });
    ToolDialogs::ConnectOkCancelHelp(*this, OKBtn, CancelBtn, HelpBtn, QDialog::Rejected,
                                     [this] { return FormCloseQuery(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ToolDialogs::RegisterFormLoader(*this, FormLoader1, "TPolylineToCurveDlg.FormCreate");
}

void TPolylineToCurveDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1204;
    SetFormFontByLanguage(this);
    setWindowTitle(s_ConvertPolylineToCurve);
    ConvertAllSegmentsRb->setText(s_ConvertAllSegmentsToCurve);
    ConvertByKeepingStraightPartsRb->setText(s_ConvertByKeepingStraightParts);
    TangentLengthL->setText(s_TangentLengthFactor + QLatin1Char(':'));
    KeepIncontinuityCb->setText(s_KeepIncontinuityIfAngleChangeIsGreaterThan + QLatin1Char(':'));
    KeepAngleStartEndCb->setText(s_KeepAngleAtPolylineStartAndEnd);
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TPolylineToCurveDlg::LoadDataFromParameterStrings()
{
    // Takes the same values that the route without the dialog uses, but limits them to the ranges
    // of the controls. StoredConversion itself does not limit the percentage or the angle.
    const PolylineToCurve::TConversion c = PolylineToCurve::StoredConversion();
    (c.Mode == 1 ? ConvertByKeepingStraightPartsRb : ConvertAllSegmentsRb)->setChecked(true);
    // The string holds a percentage, the control a factor: 70 becomes 0.7, while a stored 5 would
    // be 0.05 and is raised to 0.1.
    const double factor = std::clamp(c.TangentPercent / 100.0, PolylineToCurve::MinTangentFactor,
                                     PolylineToCurve::MaxTangentFactor);
    TangentLengthB->SetValue(factor);
    KeepAngleStartEndCb->setChecked(c.KeepEndAngles);
    KeepIncontinuityCb->setChecked(c.KeepIncontinuity);
    const int32_t angle = std::clamp(c.MaxAngle, 0, PolylineToCurve::MaxIncontinuityAngle);
    KeepIncontinuityAngleB->SetPosition(angle);
}

void TPolylineToCurveDlg::SaveDataToParameterStrings()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    // A reference, not a copy: the Set calls below change the map's own string, which
    // SavePStringType then saves under its record type.
    QString& ps = kmd->PolylineToCurvePar;
    double factor = 1;
    TryTextToFloat(TangentLengthE->text(), factor);
    int32_t angle = 30;
    TryTextToInt(KeepIncontinuityAngleE->text(), angle);
    // The field letters must stay the same as in StoredConversion. Case counts: A is the mode, a
    // is the option to keep the end angles.
    SetIntField(ps, QLatin1Char('A'), ConvertByKeepingStraightPartsRb->isChecked() ? 1 : 0);
    // Back to a whole percentage, rounded so that a product just below the whole number is not cut
    // down: 0.7 is stored as 70.
    SetIntField(ps, QLatin1Char('t'), int32_t(std::lround(factor * 100)));
    SetBoolField(ps, QLatin1Char('a'), KeepAngleStartEndCb->isChecked());
    SetBoolField(ps, QLatin1Char('i'), KeepIncontinuityCb->isChecked());
    SetIntField(ps, QLatin1Char('v'), angle);
    kmd->SavePStringType(ps, PolylineToCurveRecType);
}

void TPolylineToCurveDlg::ConvertOptionRbClick()
{
    // The controls belong to the mode that converts all segments and are disabled in the other.
    // The angle controls follow the mode alone, not the check box KeepIncontinuityCb.
    const bool all = ConvertAllSegmentsRb->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{TangentLengthL, TangentLengthE, TangentLengthB,
                                                       KeepAngleStartEndCb, KeepIncontinuityCb, KeepIncontinuityAngleE,
                                                       KeepIncontinuityAngleB, DegL})
        w->setEnabled(all);
}

bool TPolylineToCurveDlg::FormCloseQuery()
{
    // Both values are put to the check whichever mode is chosen. The angle is looked at only once
    // the factor has passed, so one refusal does not bring two messages. The factor has no unit,
    // hence the nullptr.
    return CheckRealUpDown(TangentLengthB, TangentLengthL, nullptr)
        && CheckIntUpDownText(KeepIncontinuityAngleB, KeepIncontinuityCb->text(), QStringLiteral("°"));
}

void TPolylineToCurveDlg::FormShow()
{
    LoadDataFromParameterStrings();
    // Called directly because the load may not emit toggled: setChecked on a button that is
    // already checked sends no signal.
    ConvertOptionRbClick();
    // Qt gives no focus to a disabled widget, and this field is disabled when the stored mode
    // keeps the straight parts.
    if (TangentLengthE->isEnabled())
        TangentLengthE->setFocus();
}

void TPolylineToCurveDlg::Command(bool showDialog)
{
    try {
        // Checked here as well as by the menu query, because the ObjectChangeToBezierCurve entry
        // is installed without a query.
        if (!PolylineToCurve::IsPolylineToCurveEnabled())
            return;
        if (!showDialog) {
            const PolylineToCurve::TConversion c = PolylineToCurve::StoredConversion();
            // Nothing is written back on this route, as the values come unchanged from the stored
            // string.
            PolylineToCurve::SelectedToCurveCommand(c.Mode, c.TangentPercent, c.KeepEndAngles, c.KeepIncontinuity,
                                                    c.MaxAngle);
        } else if (ShowModal() == QDialog::Accepted) {
            double factor = 1;
            TryTextToFloat(TangentLengthE->text(), factor);
            int32_t angle = 30;
            TryTextToInt(KeepIncontinuityAngleE->text(), angle);
            // The conversion gets the values from the controls, not from the stored string, so it
            // does not depend on the save that follows. SelectedToCurveCommand reports standard
            // exceptions itself, so the settings are saved even after such a failure.
            PolylineToCurve::SelectedToCurveCommand(ConvertByKeepingStraightPartsRb->isChecked() ? 1 : 0,
                                                    int32_t(std::lround(factor * 100)),
                                                    KeepAngleStartEndCb->isChecked(), KeepIncontinuityCb->isChecked(),
                                                    angle);
            SaveDataToParameterStrings();
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TPolylineToCurveDlg.Command\r\n") + QString::fromLocal8Bit(e.what()));
    }
    unsetCursor();
}

TPolylineToCurveDlg& PolylineToCurveDlg()
{
    // Kept after the first call and reused. The dialog is built even when Shift skips showing it,
    // because Command is its member.
    static TPolylineToCurveDlg* dlg = new TPolylineToCurveDlg;
    return *dlg;
}

namespace PolylineToCurve {

bool IsPolylineToCurveEnabled()
{
    if (!MapIsOpen || !CurrentKmd)
        return false;
    // Course setting has no temporary objects yet: nothing chosen can be one.
    return SelectionSys::IsLineOrAreaSelected() || SelectionSys::IsLineTextSelected();
}

TConversion StoredConversion()
{
    // Without a map the caller gets the struct's own initial values; with one, each missing field
    // gets the default given in its call below.
    TConversion c;
    if (!CurrentKmd)
        return c;
    const QString& ps = CurrentKmd->PolylineToCurvePar;
    // Any stored mode other than 1 counts as 0, so a value of 2 selects the conversion of all
    // segments.
    c.Mode = GetIntField(ps, QLatin1Char('A'), 0) == 1 ? 1 : 0;
    c.TangentPercent = GetIntField(ps, QLatin1Char('t'), 100);
    c.KeepEndAngles = GetBoolField(ps, QLatin1Char('a'), false);
    c.KeepIncontinuity = GetBoolField(ps, QLatin1Char('i'), false);
    c.MaxAngle = GetIntField(ps, QLatin1Char('v'), 90);
    return c;
}

void SelectedToCurveCommand(int32_t mode, int32_t tangentPercent, bool keepEndAngles, bool keepIncontinuity,
                            int32_t maxAngle)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    THourglass hourglass;
    // Filled by position: the order must follow the fields of TConversion. Swapping the two flags
    // would still compile and exchange their meaning.
    const TConversion c{mode, tangentPercent, keepEndAngles, keepIncontinuity, maxAngle};
    try {
        if (SingleSelectedObject != 0) {
            const uint32_t l = SingleSelectedObject;
            // LMain is taken to hold the object already if the main index stands on it and LMain
            // has points; then only the index is fetched. Otherwise the object is loaded into
            // LMain, since the conversion below works there.
            const bool loaded = MainObjectIndex.Index == l && LMain.nItem > 0 ? kmd->GetObjectIndex(l, false)
                                                                              : kmd->GetObject(l, LMain, false);
            if (!loaded)
                return;
            // A single object is converted with the current SelectedHoleStart, which the call may
            // use to tell the chosen part of it.
            SelectionChange::ChangeSingleSelected(*kmd, l, [&c] { ConvertObject(LMain, c, SelectedHoleStart); });
        } else if (SelectedObjectCount > 1) {
            // A hole start belongs to one object and has no meaning for several, so it is cleared
            // before the loop and each object is converted with 0.
            SelectedHoleStart = 0;
            SelectionChange::ChangeEachSelected(*kmd, [&c](uint32_t) {
                ConvertObject(LMain, c, 0);
                return true;
            });
        }
        // Runs after the change so that the database box is filled from the converted object. An
        // object that failed to load has returned before this.
        if (kmd->Db)
            kmd->Db->LoadSelectedObjectAndWriteRecordInDatabaseBox();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("PolylineToCurve.SelectedToCurveCommand()\r\n")
                             + QString::fromLocal8Bit(e.what()));
    }
}

void InstallDialog()
{
    // Shift held at the button's press (or at the last key press) skips the dialog.
    auto run = [] { PolylineToCurveDlg().Command(!ShiftDown); };
    // The same routine is entered in two tables, one for the named feature command and one for the
    // button. UninstallDialog must remove both entries.
    Commands::FeatureCommands()[QStringLiteral("ObjectChangeToBezierCurve")] = run;
    ToolDialogs::InstallCommand(QStringLiteral("ToCurveBtn"), run, QStringLiteral("IsPolylineToCurveEnabled"),
                                IsPolylineToCurveEnabled);
}

void UninstallDialog()
{
    Commands::FeatureCommands().erase(QStringLiteral("ObjectChangeToBezierCurve"));
    ToolDialogs::UninstallCommand(QStringLiteral("ToCurveBtn"), QStringLiteral("IsPolylineToCurveEnabled"));
}

}
