// SmoothObjectsDlg.cpp — the Smooth command with its dialog, and Change to polyline.
#include "tools/SmoothObjectsDlg.h"

#include <cmath>
#include <exception>
#include <vector>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "forms/FormButtons.h"
#include "shell/Commands.h"
#include "shell/HintFm.h"
#include "shell/MenuState.h"
#include "course/Cs.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/Selection.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "forms/Boxes.h"
#include "forms/MessageDialogs.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "reports/Db.h"
#include "settings/Settings.h"
#include "symbols/SymbolSys.h"
#include "tools/DrawTool.h"
#include "tools/EditUpdate.h"
#include "tools/SelectionChange.h"
#include "tools/ToolDialogs.h"

namespace {

// Qt keeps override cursors on a stack, so each set needs its own restore. Tying the pair to an
// object's lifetime restores the cursor on a normal exit, an early return and an exception alike.
struct TSmoothHourglass {
    TSmoothHourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TSmoothHourglass() { QApplication::restoreOverrideCursor(); }
};

// Per-object undo recording is off for a run over several objects, and on again at every exit.
struct TUndoOff {
    TUndoOff() { Undo::UndoEnabled = false; }
    ~TUndoOff() { Undo::UndoEnabled = true; }
};

// The default smoothing: the preference's tolerance, no angle or curvature rule.
void SmoothWithDefaults(TZelkObject& o) { o.Smooth(-1, 181, false, -1); }

// The preference is held in hundredths of a millimetre and the dialog works in millimetres: a
// preference of 20 gives 0.2.
double PreferenceToleranceMm() { return SmoothDouglasPeuckerTolerance / 100.0; }

}

TSmoothObjectsDlg::TSmoothObjectsDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("SmoothObjectsDlg"));
    auto* grid = new QGridLayout;
    SmoothToleranceL = new QLabel(this);
    SmoothToleranceE = new QLineEdit(this);
    SmoothToleranceE->setObjectName(QStringLiteral("SmoothToleranceE"));
    SmoothToleranceB = new TRealUpDown(this);
    SmoothToleranceB->setObjectName(QStringLiteral("SmoothToleranceB"));
    // The range keeps the stored setting clear of 0: the smallest entry, 0.01 mm, is saved as 1,
    // while a stored 0 or a missing field makes the next load fall back to the preference.
    SmoothToleranceB->Decimals = 2;
    SmoothToleranceB->Increment = 0.01;
    SmoothToleranceB->MinValue = 0.01;
    SmoothToleranceB->MaxValue = 100;
    SmoothToleranceB->SetAssociate(SmoothToleranceE);
    MmL = new QLabel(QStringLiteral("mm"), this);
    SmoothAngleDiffCb = new QCheckBox(this);
    SmoothAngleDiffCb->setObjectName(QStringLiteral("SmoothAngleDiffCb"));
    SmoothAngleDiffE = new QLineEdit(this);
    SmoothAngleDiffE->setObjectName(QStringLiteral("SmoothAngleDiffE"));
    SmoothAngleDiffB = new TIntUpDown(this);
    SmoothAngleDiffB->setObjectName(QStringLiteral("SmoothAngleDiffB"));
    SmoothAngleDiffB->SetMin(0);
    SmoothAngleDiffB->SetMax(182);
    SmoothAngleDiffB->SetAssociate(SmoothAngleDiffE);
    SmoothAngleDiffB->SetPosition(30);
    SmoothCurvatureDirectionCb = new QCheckBox(this);
    SmoothCurvatureDirectionCb->setObjectName(QStringLiteral("SmoothCurvatureDirectionCb"));
    HeightTolerancePanel = new QFrame(this);
    auto* height = new QHBoxLayout(HeightTolerancePanel);
    HeightToleranceCb = new QCheckBox(HeightTolerancePanel);
    HeightToleranceE = new QLineEdit(HeightTolerancePanel);
    HeightToleranceB = new TIntUpDown(HeightTolerancePanel);
    HeightToleranceB->SetMin(0);
    HeightToleranceB->SetMax(1000);
    HeightToleranceB->SetAssociate(HeightToleranceE);
    HeightToleranceB->SetPosition(3);
    height->addWidget(HeightToleranceCb);
    height->addWidget(HeightToleranceE);
    height->addWidget(HeightToleranceB);
    HeightTolerancePanel->hide();
    grid->addWidget(SmoothToleranceL, 0, 0);
    grid->addWidget(SmoothToleranceE, 0, 1);
    grid->addWidget(SmoothToleranceB, 0, 2);
    grid->addWidget(MmL, 0, 3);
    grid->addWidget(SmoothAngleDiffCb, 1, 0);
    grid->addWidget(SmoothAngleDiffE, 1, 1);
    grid->addWidget(SmoothAngleDiffB, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("°"), this), 1, 3);
    grid->addWidget(SmoothCurvatureDirectionCb, 2, 0, 1, 4);
    grid->addWidget(HeightTolerancePanel, 3, 0, 1, 4);
    SmoothSettingsHint = new QToolButton(this);
    SmoothSettingsHint->setText(QStringLiteral("?"));
    OKBtn = new QPushButton(this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* buttons = FormButtons::Row(SmoothSettingsHint, {OKBtn, CancelBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addLayout(buttons);
    // These boxes are connected through clicked, which Qt emits for user clicks but not for
    // setChecked. Code that sets a box itself must call UpdateControls afterwards, as FormShow
    // does.
    for (QCheckBox* b : {SmoothAngleDiffCb, SmoothCurvatureDirectionCb, HeightToleranceCb})
        connect(b, &QCheckBox::clicked, this, [this] { UpdateControls(); });
    connect(SmoothSettingsHint, &QToolButton::clicked, this,
            [] { HintFm().Command(QStringLiteral("12-SmoothSettings.gif")); });
    ToolDialogs::ConnectOkCancelHelp(*this, OKBtn, CancelBtn, HelpBtn, QDialog::Rejected,
                                     [this] { return FormCloseQuery(); });
    // The labels and buttons are created without text and get it in FormLoader1LoadStrings. The
    // handler is set before the form is registered, so it is in place from the moment the loader
    // is known.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ToolDialogs::RegisterFormLoader(*this, FormLoader1, "TSmoothObjectsDlg.FormCreate");
}

void TSmoothObjectsDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1213;
    SetFormFontByLanguage(this);
    setWindowTitle(s_TopologySmooth);
    SmoothToleranceL->setText(s_Tolerance + QLatin1Char(':'));
    SmoothAngleDiffCb->setText(s_KeepVerticesIfAngleChangeIsGreaterThan + QLatin1Char(':'));
    SmoothCurvatureDirectionCb->setText(s_KeepVerticesIfCurvatureDirectionChanges);
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// A single object is judged by its index entry, so the object itself need not be loaded. For
// several selected objects the kinds are not looked at; the count alone decides. Because this is
// static, the menu can ask without creating the dialog.
bool TSmoothObjectsDlg::IsFunctionEnabled()
{
    TKmd* kmd = CurrentKmd;
    // The command uses no symbol: a map of graphic objects alone has none
    // active and is served all the same.
    if (!MapIsOpen || !kmd || (kmd->Cs && kmd->Cs->IsPreview) || !kmd->Symbols)
        return false;
    if (SingleSelectedObject != 0) {
        const TObjectIndex* e = kmd->Entry(SingleSelectedObject);
        return e && (e->ObjType == otLine || e->ObjType == otArea || e->ObjType == otLineText);
    }
    return SelectedObjectCount > 1;
}

// Fills the controls from the map's SmoothPar string. Field s holds hundredths of a millimetre, so
// 25 shows as 0.25; zero, negative or missing takes the preference.
void TSmoothObjectsDlg::LoadDataFromParameterStrings()
{
    try {
        const QString ps = CurrentKmd ? CurrentKmd->SmoothPar : QString();
        const int32_t s = GetIntField(ps, QLatin1Char('s'), 0);
        SmoothToleranceB->SetValue(s > 0 ? s / 100.0 : PreferenceToleranceMm());
        SmoothAngleDiffCb->setChecked(GetBoolField(ps, QLatin1Char('a'), false));
        // The map may hold a number outside the control's range, so it is clamped first: 400
        // becomes 182 and -5 becomes 0. A missing field gives 30.
        SmoothAngleDiffB->SetPosition(std::clamp(GetIntField(ps, QLatin1Char('c'), 30), 0, 182));
        SmoothCurvatureDirectionCb->setChecked(GetBoolField(ps, QLatin1Char('d'), false));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSmoothObjectsDlg.LoadDataFromParameterStrings"), ExceptionText(e));
    }
}

// Writes the controls back in the same fields and units that LoadDataFromParameterStrings reads; a
// change to one needs the matching change in the other.
void TSmoothObjectsDlg::SaveDataToParameterStrings()
{
    try {
        TKmd* kmd = CurrentKmd;
        if (!kmd)
            return;
        double tolerance = PreferenceToleranceMm();
        TryTextToFloat(SmoothToleranceE->text(), tolerance);
        int32_t angle = 30;
        TryTextToInt(SmoothAngleDiffE->text(), angle);
        // This is a reference, so the field calls below edit the map's own string in place.
        // SavePStringType then stores that string under the record type for smoothing.
        QString& ps = kmd->SmoothPar;
        // Rounding matters here, since decimal fractions are not exact in binary: 0.29 * 100 comes
        // out just below 29, and a plain cast would store 28.
        SetIntField(ps, QLatin1Char('s'), int32_t(std::lround(tolerance * 100)));
        SetBoolField(ps, QLatin1Char('a'), SmoothAngleDiffCb->isChecked());
        // The angle is stored even when its box is not ticked, so the number is there again when
        // the user ticks the box another time.
        SetIntField(ps, QLatin1Char('c'), angle);
        SetBoolField(ps, QLatin1Char('d'), SmoothCurvatureDirectionCb->isChecked());
        kmd->SavePStringType(ps, SmoothObjects::SmoothParRecType);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSmoothObjectsDlg.SaveDataToParameterStrings"), ExceptionText(e));
    }
}

void TSmoothObjectsDlg::UpdateControls()
{
    SmoothAngleDiffE->setEnabled(SmoothAngleDiffCb->isChecked());
    SmoothAngleDiffB->setEnabled(SmoothAngleDiffCb->isChecked());
    HeightTolerancePanel->hide();
    HeightToleranceCb->setEnabled(MapIsOpen && CurrentKmd && CurrentKmd->Dem);
    HeightToleranceE->setEnabled(HeightToleranceCb->isChecked());
    HeightToleranceB->setEnabled(HeightToleranceCb->isChecked());
}

// The second check runs only if the first one passes, so a wrong tolerance is dealt with before
// the angle is looked at. The angle is checked whether or not its box is ticked, because it is
// saved in both cases.
bool TSmoothObjectsDlg::FormCloseQuery()
{
    return CheckRealUpDown(SmoothToleranceB, SmoothToleranceL, MmL)
        && CheckIntUpDownText(SmoothAngleDiffB, SmoothAngleDiffCb->text(), QStringLiteral("°"));
}

void TSmoothObjectsDlg::FormShow()
{
    try {
        // The values must be loaded first, as UpdateControls derives the enabled state of the
        // angle field from the check box just set.
        LoadDataFromParameterStrings();
        UpdateControls();
        SmoothToleranceE->setFocus();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SmoothObjectsDlg.FormShow"), ExceptionText(e));
    }
}

// Checks the enabled state again itself, so a call from a button or key does nothing when the
// selection does not fit. Cancelling the dialog neither smooths nor saves anything.
void TSmoothObjectsDlg::Command(bool showDialog)
{
    try {
        if (!IsFunctionEnabled())
            return;
        if (!showDialog) {
            SmoothObjects::SmoothSelectedObjects(-1, 181, false, -1);
        } else if (ShowModal() == QDialog::Accepted) {
            double tolerance = PreferenceToleranceMm();
            TryTextToFloat(SmoothToleranceE->text(), tolerance);
            int32_t angle = 30;
            TryTextToInt(SmoothAngleDiffE->text(), angle);
            SmoothObjects::SmoothSelectedObjects(int32_t(std::lround(tolerance * 100)),
                                                 SmoothAngleDiffCb->isChecked() ? angle : 181,
                                                 SmoothCurvatureDirectionCb->isChecked(), -1);
            SaveDataToParameterStrings();
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SmoothObjectsDlg.Command"), ExceptionText(e));
    }
    unsetCursor();
}

TSmoothObjectsDlg& SmoothObjectsDlg() { return MessageDialogs::Instance<TSmoothObjectsDlg>(); }

namespace SmoothObjects {

// The objects are changed through the shared buffer LMain: an object is loaded there and the
// callback smooths it in place, while SelectionChange wraps the steps around the change. With
// nothing selected no object is touched, yet the screen is still redrawn.
void SmoothSelectedObjects(int32_t tolerance, int32_t angle, bool keepCurvatureDirection, int32_t heightTolerance)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    TSmoothHourglass hourglass;
    try {
        if (SingleSelectedObject != 0) {
            const uint32_t l = SingleSelectedObject;
            // The object has to be in LMain before ChangeSingleSelected is called, since the
            // callback works on whatever LMain holds. If loading fails, the change is not started
            // at all.
            if (kmd->GetObject(l, LMain, false))
                SelectionChange::ChangeSingleSelected(*kmd, l, [&] {
                    LMain.Smooth(tolerance, angle, keepCurvatureDirection, heightTolerance);
                });
        } else if (SelectedObjectCount > 1) {
            // A hole picked by an earlier click belongs to one object, not to all.
            SelectedHoleStart = 0;
            SelectionChange::ChangeEachSelected(*kmd, [&](uint32_t) {
                LMain.Smooth(tolerance, angle, keepCurvatureDirection, heightTolerance);
                return true;
            });
        }
        if (kmd->Db)
            kmd->Db->LoadSelectedObjectAndWriteRecordInDatabaseBox();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SmoothObjects.SmoothSelectedObjects()"), ExceptionText(e));
    }
    // Placed after the catch so that the screen is redrawn even when the run broke off, when some
    // of the objects may already have been changed.
    RedrawScreen();
}

// Registers the menu item and the tool button of each command under their own names with the same
// handler. The Shift state is read when the command runs, not here.
void Install()
{
    // Shift held at the button's press (or at the last key press) skips the dialog.
    auto smooth = [] { SmoothObjectsDlg().Command(!ShiftDown); };
    Commands::FeatureCommands()[QStringLiteral("TopologySmoothMenuItem")] = smooth;
    Commands::FeatureCommands()[QStringLiteral("SmoothBtn")] = smooth;
    MenuState::FeatureQueries()[QStringLiteral("TSmoothObjectsDlg.IsFunctionEnabled")] =
        TSmoothObjectsDlg::IsFunctionEnabled;
    Commands::FeatureCommands()[QStringLiteral("ObjectChangeToPolyline")] = BezierToPolyline::Command;
    Commands::FeatureCommands()[QStringLiteral("ToPolylineBtn")] = BezierToPolyline::Command;
    MenuState::FeatureQueries()[QStringLiteral("BezierToPolyline.IsFunctionEnabled")] =
        BezierToPolyline::IsFunctionEnabled;
}

// Erases by name, so the names here must match those in Install exactly; an entry added there and
// forgotten here would stay in the table.
void Uninstall()
{
    for (const char* name : {"TopologySmoothMenuItem", "SmoothBtn", "ObjectChangeToPolyline", "ToPolylineBtn"})
        Commands::FeatureCommands().erase(QString::fromLatin1(name));
    MenuState::FeatureQueries().erase(QStringLiteral("TSmoothObjectsDlg.IsFunctionEnabled"));
    MenuState::FeatureQueries().erase(QStringLiteral("BezierToPolyline.IsFunctionEnabled"));
}

}

namespace BezierToPolyline {

bool IsFunctionEnabled()
{
    TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd)
        return false;
    if (kmd->Cs && kmd->Cs->IsCourseSetting && kmd->Cs->IsTemporaryObjectSelected())
        return false;
    return SelectionSys::IsLineOrAreaSelected() || SelectionSys::IsLineTextSelected();
}

// Works like smoothing, on one object or on the whole selection, but runs the steps of loading,
// undo, saving and updating itself. Objects for which ToPolyline returns false are neither
// smoothed nor saved.
void Command()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !IsFunctionEnabled())
        return;
    uint32_t l = SingleSelectedObject;
    try {
        if (l != 0) {
            if (kmd->GetObject(l, LMain, false)) {
                // The mark is taken off while the object still has its old shape, and the change
                // is prepared before ToPolyline alters LMain. MarkObject below runs in either
                // case, so an object without curves gets its mark back.
                EditSys::UnmarkObject();
                PrepareObjectChange(l, 0);
                if (LMain.ToPolyline()) {
                    SmoothWithDefaults(LMain);
                    ObjectChanged = true;
                    kmd->SaveObject(l, true, true);
                    EditSys::UpdateObject();
                }
                EditSys::MarkObject();
            }
        } else if (SelectedObjectCount > 1) {
            SelectedHoleStart = 0;
            // The indexes are collected before the first save, so the loop runs over a fixed list
            // whatever saving does to the selection.
            const std::vector<uint32_t> list = SelectionChange::SelectedIndexes();
            // One preparation covers the whole selection and must come before TUndoOff switches
            // the recording off; this is what makes the run a single undo step.
            PrepareObjectChange(0, SelectedObjectCount);
            EditSys::SavedSelExtent = SelectionExtent;
            {
                // The inner block ends both guards before UpdateMulti. They are destroyed in
                // reverse order: the batch is closed first, while per-object undo is still off,
                // and then undo comes on again.
                TUndoOff undoOff;
                TKmd::TObjectBatch batch(*kmd);
                for (const uint32_t k : list) {
                    // The index is copied to the outer variable so that the message in the catch
                    // names the object at which the run stopped.
                    l = k;
                    if (!kmd->GetObject(k, LMain, false) || !LMain.ToPolyline())
                        continue;
                    SmoothWithDefaults(LMain);
                    kmd->SaveObject(k, true, true);
                }
            }
            EditSys::UpdateMulti(true);
        }
        if (kmd->Db)
            kmd->Db->LoadSelectedObjectAndWriteRecordInDatabaseBox();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("BezierToPolyline.Command\r\nObject: ") + QString::number(l), ExceptionText(e));
    }
}

}
