// RotateObjectsByAngleDlg.cpp — turning objects by a typed angle.
#include "tools/RotateObjectsByAngleDlg.h"

#include <cmath>
#include <exception>
#include <vector>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "forms/FormButtons.h"
#include "shell/Commands.h"
#include "shell/MenuState.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/ObjectTransform.h"
#include "document/Undo.h"
#include "document/ZelkObject.h"
#include "forms/Boxes.h"
#include "forms/MessageDialogs.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "foundation/VectorState.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "print/Layout.h"
#include "print/LayoutMoveImage.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/EditUpdate.h"
#include "tools/SelectionChange.h"
#include "tools/ToolDialogs.h"

namespace {

bool LayoutImageSelected()
{
    const TKmd* kmd = CurrentKmd;
    return kmd && kmd->EditLayout && kmd->Layout && kmd->Layout->IsImageSelected();
}

// The hourglass for the run, back at every exit.
struct TBusyCursor {
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
};

}

TRotateObjectsByAngleDlg::TRotateObjectsByAngleDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("RotateObjectsByAngleDlg"));
    AngleL = new QLabel(this);
    AngleE = new QLineEdit(QStringLiteral("0"), this);
    AngleE->setObjectName(QStringLiteral("AngleE"));
    AngleE->setAlignment(Qt::AlignRight);
    AngleB = new TRealUpDown(this);
    AngleB->setObjectName(QStringLiteral("AngleB"));
    AngleB->MinValue = -360;
    AngleB->MaxValue = 360;
    AngleB->Increment = 5;
    AngleB->Decimals = 2;
    AngleB->SetAssociate(AngleE);
    AngleE->setText(QStringLiteral("0"));
    DegreeL = new QLabel(this);
    // A counter-clockwise arrow: the direction of positive angles.
    CcwImg = new QLabel(QStringLiteral("\u21BA"), this);
    CcwImg->setObjectName(QStringLiteral("CcwImg"));
    QFont f = CcwImg->font();
    f.setPointSizeF(f.pointSizeF() * 2);
    CcwImg->setFont(f);
    RotationCenterGb = new QGroupBox(this);
    CommonCenterB = new QRadioButton(RotationCenterGb);
    CommonCenterB->setObjectName(QStringLiteral("CommonCenterB"));
    OwnCenterB = new QRadioButton(RotationCenterGb);
    OwnCenterB->setObjectName(QStringLiteral("OwnCenterB"));
    CommonCenterB->setChecked(true);
    auto* radios = new QVBoxLayout(RotationCenterGb);
    radios->addWidget(CommonCenterB);
    radios->addWidget(OwnCenterB);
    auto* grid = new QGridLayout;
    grid->addWidget(AngleL, 0, 0);
    grid->addWidget(AngleE, 0, 1);
    grid->addWidget(AngleB, 0, 2);
    grid->addWidget(DegreeL, 0, 3);
    grid->addWidget(CcwImg, 0, 4);
    auto* buttons = FormButtons::NewOkCancelHelpRow(this, OkBtn, CancelBtn, HelpBtn);
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addWidget(RotationCenterGb);
    all->addLayout(buttons);
    ToolDialogs::ConnectOkCancelHelp(*this, OkBtn, CancelBtn, HelpBtn, QDialog::Rejected,
                                     [this] { return FormCloseQuery(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ToolDialogs::RegisterFormLoader(*this, FormLoader1, "TRotateObjectsByAngleDlg.FormCreate");
}

void TRotateObjectsByAngleDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1180;
    SetFormFontByLanguage(this);
    setWindowTitle(s_ObjectRotateEnterAngle);
    AngleL->setText(s_Angle);
    DegreeL->setText(s_Degrees);
    RotationCenterGb->setTitle(s_RotationCenter);
    CommonCenterB->setText(s_CommonRotationCenter);
    OwnCenterB->setText(s_UseEachObjectCentroidAsRotationCenter);
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TRotateObjectsByAngleDlg::FormShow()
{
    try {
        TKmd* kmd = CurrentKmd;
        if (!kmd)
            return;
        AngleE->selectAll();
        AngleE->setFocus();
        const bool images = LayoutImageSelected();
        const bool choice = ActObjIndex == 0 && SelectedObjectCount >= 2 && !images;
        RotationCenterGb->setEnabled(choice);
        if (!choice) {
            if (images)
                OwnCenterB->setChecked(true);
            return;
        }
        // Own centres suit a set of points and labels; anything else turns as one.
        OwnCenterB->setChecked(true);
        const TMainObjectIndex keep = MainObjectIndex;
        const uint32_t cursor = SelectionCursor;
        ObjectIteration::FirstSelectedObject();
        while (ObjectIteration::NextSelectedObject())
            if (MainObjectIndex.ObjType != otPoint && MainObjectIndex.ObjType != otUnformattedText) {
                CommonCenterB->setChecked(true);
                break;
            }
        MainObjectIndex = keep;
        SelectionCursor = cursor;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TRotateObjectsByAngleDlg.FormShow"), ExceptionText(e));
    }
}

bool TRotateObjectsByAngleDlg::FormCloseQuery() { return CheckAngleEdit(AngleE, AngleL->text()); }

bool TRotateObjectsByAngleDlg::IsFunctionEnabled()
{
    TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd)
        return false;
    const bool chosen = ActObjIndex != 0 || SelectedObjectCount > 0;
    if (LayoutImageSelected())
        return !chosen;
    return chosen;
}

void TRotateObjectsByAngleDlg::Command()
{
    try {
        if (!IsFunctionEnabled())
            return;
        if (ShowModal() != QDialog::Accepted || !FormCloseQuery())
            return;
        double degrees = 0;
        if (!TryTextToFloat(AngleE->text().trimmed(), degrees) || !std::isfinite(degrees))
            degrees = 0;
        const bool own = RotationCenterGb->isEnabled() && OwnCenterB->isChecked();
        RotateObjectsByAngle::RotateObjects(int32_t(Calc::RoundEven(degrees * 10)), own);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("RotateObjectsByAngleDlg.Command"), ExceptionText(e));
    }
}

TRotateObjectsByAngleDlg& RotateObjectsByAngleDlg()
{
    return MessageDialogs::Instance<TRotateObjectsByAngleDlg>();
}

namespace RotateObjectsByAngle {

void RotateObjects(int32_t angle10, bool ownCentre)
{
    if (!TRotateObjectsByAngleDlg::IsFunctionEnabled())
        return;
    TBusyCursor busy;
    // The window is drawn afresh in every case, an error included.
    struct TRedraw {
        ~TRedraw() { RedrawScreen(); }
    } redraw;
    try {
        TKmd* kmd = CurrentKmd;
        double s = 0, c = 1;
        ObjectTransform::SinCos(angle10, s, c);
        if (ActObjIndex != 0) {
            const bool read = SelectionChange::ChangeCurrentObject(*kmd, [&] {
                const LRect& r = MainObjectIndex.rc;
                const TPoint centre = ObjectTransform::RectCentre(r.x1, r.y1, r.x2, r.y2);
                ObjectTransform::TurnInPlace(LMain, centre, s, c, angle10, true);
                kmd->SaveObject(ActObjIndex, true, true);
                ObjectChanged = true;
            });
            if (!read)
                return;
        } else if (SelectedObjectCount > 1) {
            const LRect all = SelectionExtent;
            const TPoint common = ObjectTransform::RectCentre(all.x1, all.y1, all.x2, all.y2);
            const std::vector<uint32_t> list = SelectionChange::SelectedIndexes();
            SelectionChange::BeginSelectionChange(list, all);
            LRect u = all;
            bool first = true;
            SelectionChange::ChangeInOneStep(*kmd, list, [&](uint32_t l, bool read) {
                if (!read || LMain.nItem == 0)
                    return;
                const LRect& r = MainObjectIndex.rc;
                const TPoint centre = ownCentre ? ObjectTransform::RectCentre(r.x1, r.y1, r.x2, r.y2) : common;
                ObjectTransform::TurnInPlace(LMain, centre, s, c, angle10, ownCentre);
                if (!kmd->SaveObject(l, true, true))
                    return;
                if (first)
                    u = MainObjectIndex.rc;
                else
                    LRectUnion(u, MainObjectIndex.rc);
                first = false;
            }, all);
            SelectionExtent = u;
            SelectionChange::EndSelectionChange();
        }
        if (LayoutImageSelected()) {
            if (ActObjIndex == 0 && SelectedObjectCount < 2)
                Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
            LayoutMoveImage::TransformSelectedImages(LayoutMoveImage::miRotate, angle10);
            Undo::SetUndoRect(SelectionExtent);
        }
        ObjectChanged = true;
        if (Undo::UndoRedoButtonsHook)
            Undo::UndoRedoButtonsHook();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("RotateObjectByAngle.RotateObjects"), ExceptionText(e));
    }
}

void InstallDialog()
{
    const auto run = [] { RotateObjectsByAngleDlg().Command(); };
    ToolDialogs::InstallCommand(QStringLiteral("ObjectRotateEnterAngle"), run,
                                QStringLiteral("TRotateObjectsByAngleDlg.IsFunctionEnabled"),
                                TRotateObjectsByAngleDlg::IsFunctionEnabled);
}

}
