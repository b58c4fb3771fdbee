// ChangeVertexTypeDlg.cpp — the dialog and command of Change Vertex Types to.
#include "tools/ChangeVertexTypeDlg.h"

#include <exception>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "course/Cs.h"
#include "document/ChangeVertexType.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "forms/DpiSys.h"
#include "forms/FormButtons.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"
#include "shell/Commands.h"
#include "shell/HintFm.h"
#include "shell/MenuState.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/EditUpdate.h"
#include "tools/SelectionChange.h"
#include "tools/ToolDialogs.h"

// Changes the types of vertices in the active object or, when there is none, in each selected
// line, area and line text. The dialog asks which source types to convert; its Command starts one
// pass of this function per ticked type, all with the same target. A type is a pair of flags: 0
// and 0 is a normal vertex, CornerFlag or DashFlag in y a corner or dash vertex, VirtualGapFlag in
// x a virtual gap. Objects are worked on in the shared LMain, and PrepareObjectChange has to run
// before LMain is altered.
void ChangePtTypeCommand(int32_t fromX, int32_t fromY, int32_t target, bool keepEnds)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    // Errors are reported inside the pass, so when one pass throws, Command still goes on to the
    // next ticked type.
    try {
        if (ActObjIndex != 0) {
            // The flag is set at the end of this function, so in a dialog run with several ticked
            // types only the first pass prepares the active object; the later ones build on the
            // same preparation.
            if (!ObjectChanged)
                PrepareObjectChange(ActObjIndex, 0);
            // The marks are taken off before the vertices change and put back from the changed
            // object afterwards.
            EditSys::UnmarkObject();
            // The save depends on the conversion returning true; otherwise the right side of the
            // && is not evaluated and no error can be reported.
            if (ChangeVertexType::ChangeVertexTypes(LMain, fromX, fromY, target, keepEnds)
                && !kmd->SaveObject(ActObjIndex, true, true))
                InternalErrorMessage(QStringLiteral("ChangeVertexType.ChangePtTypeCommand"), QString());
            EditSys::MarkObject();
            EditSys::UpdateObject();
        } else if (SelectedObjectCount > 0) {
            // The indexes are collected before the loop, so saving objects inside it does not
            // disturb the list being walked.
            std::vector<uint32_t> selected = SelectionChange::SelectedIndexes();
            for (uint32_t l : selected) {
                // The object is loaded into LMain first, and its type is looked at only if that
                // succeeded. Types other than line, area and line text are skipped before anything
                // is prepared for them.
                if (!kmd->GetObject(l, LMain, false) || (LMain.Otp != otLine && LMain.Otp != otArea
                                                         && LMain.Otp != otLineText))
                    continue;
                PrepareObjectChange(l, 0);
                ChangeVertexType::ChangeVertexTypes(LMain, fromX, fromY, target, keepEnds);
                if (!kmd->SaveObject(l, true, true))
                    InternalErrorMessage(QStringLiteral("ChangeVertexType.ChangePtTypeCommand"), QString());
                EditSys::UpdateRect(MainObjectIndex.rc);
            }
        }
        if (Undo::UndoRedoButtonsHook)
            Undo::UndoRedoButtonsHook();
        ObjectChanged = true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("EditPoint.ChangePtTypeCommand"), QString::fromUtf8(e.what()));
    }
}

TChangeVertexTypeDlg::TChangeVertexTypeDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("ChangeVertexTypeDlg"));
    PointTypesFromGb = new QGroupBox(this);
    FromNormalPtB = new QCheckBox(PointTypesFromGb);
    FromCornerPtB = new QCheckBox(PointTypesFromGb);
    FromDashPtB = new QCheckBox(PointTypesFromGb);
    FromVirtualGapPtB = new QCheckBox(PointTypesFromGb);
    auto* from = new QVBoxLayout(PointTypesFromGb);
    for (QCheckBox* b : {FromNormalPtB, FromCornerPtB, FromDashPtB, FromVirtualGapPtB})
        from->addWidget(b);
    PointTypesToGb = new QGroupBox(this);
    ToNormalPtB = new QRadioButton(PointTypesToGb);
    ToCornerPtB = new QRadioButton(PointTypesToGb);
    ToDashPtB = new QRadioButton(PointTypesToGb);
    auto* to = new QVBoxLayout(PointTypesToGb);
    for (QRadioButton* b : {ToNormalPtB, ToCornerPtB, ToDashPtB})
        to->addWidget(b);
    // The stretch keeps the three target buttons at the top, beside the group with four source
    // boxes.
    to->addStretch();
    ArrowImg = new QLabel(this);
    NotChangeFirstLastB = new QCheckBox(this);
    // This button is no member: the form owns it as its parent, and its caption is a plain
    // question mark that FormLoader1LoadStrings has no need to set.
    auto* graphHelp = new QPushButton(QStringLiteral("?"), this);
    graphHelp->setFixedWidth(28);
    OkBtn = new QPushButton(this);
    OkBtn->setDefault(true);
    auto* groups = new QHBoxLayout;
    groups->addWidget(PointTypesFromGb);
    groups->addWidget(ArrowImg);
    groups->addWidget(PointTypesToGb);
    auto* bottom = FormButtons::Row(NotChangeFirstLastB, {graphHelp, OkBtn});
    auto* all = new QVBoxLayout(this);
    all->addLayout(groups);
    all->addLayout(bottom);
    // No Cancel button: closing the window cancels.
    QObject::connect(OkBtn, &QPushButton::clicked, this, [this] { done(Platform::IDOK); });
    QObject::connect(graphHelp, &QPushButton::clicked, this, [] { HintFm().Command(QStringLiteral("10-0196.gif")); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ToolDialogs::RegisterFormLoader(*this, FormLoader1, "ChangeVertexTypeDlg.FormCreate");
}

TChangeVertexTypeDlg& TChangeVertexTypeDlg::Instance()
{
    // Created at the first call and kept for the rest of the run. Since only a pointer is static,
    // no widget is destroyed during static destruction, when the application object may be gone.
    static TChangeVertexTypeDlg* dialog = new TChangeVertexTypeDlg;
    return *dialog;
}

void TChangeVertexTypeDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1193;
    SetFormFontByLanguage(this);
    setWindowTitle(s_ObjectChangeVertexTypes);
    PointTypesFromGb->setTitle(s_From);
    PointTypesToGb->setTitle(s_To);
    FromNormalPtB->setText(s_ObjectNormalVertex);
    FromCornerPtB->setText(s_ObjectCornerVertex);
    FromDashPtB->setText(s_ObjectDashVertex);
    FromVirtualGapPtB->setText(s_ObjectVirtualGapVertex);
    ToNormalPtB->setText(s_ObjectNormalVertex);
    ToCornerPtB->setText(s_ObjectCornerVertex);
    ToDashPtB->setText(s_ObjectDashVertex);
    NotChangeFirstLastB->setText(s_DoNotChangeFirstLastVertex);
    OkBtn->setText(s_Ok);
}

void TChangeVertexTypeDlg::FormShow()
{
    // The picture is loaded at each showing for the form's present pixels per inch, so it follows
    // a move to a screen with another scale.
    ReportInternalErrors("ChangeVertexTypeDlg.SetPixelByDpi", [this] {
        TDpiAware::LoadImagePicture(ArrowImg, TDpiAware::PixelsPerInch(this), QStringLiteral("ArrowRight"));
    });
    OkBtn->setFocus();
}

bool TChangeVertexTypeDlg::IsFunctionEnabled()
{
    const TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd)
        return false;
    // A temporary course object blocks the command only while a preview or course setting is on.
    if (kmd->Cs && (kmd->Cs->IsPreview || kmd->Cs->IsCourseSetting) && kmd->Cs->IsTemporaryObjectSelected())
        return false;
    // Either an active object or at least two selected ones are needed; one selected object counts
    // only when it is the active one.
    return ActObjIndex != 0 || SelectedObjectCount >= 2;
}

// Prepares the form for one target. NotChangeFirstLastB is left alone, so it keeps its state from
// the last use of the shared form.
void TChangeVertexTypeDlg::Init(int32_t target)
{
    for (QCheckBox* b : {FromNormalPtB, FromCornerPtB, FromDashPtB}) {
        b->setChecked(true);
        b->setEnabled(true);
    }
    for (QRadioButton* b : {ToNormalPtB, ToCornerPtB, ToDashPtB})
        b->setEnabled(false);
    // Any target other than CornerFlag and DashFlag leads to the normal button. Only the matching
    // button is enabled, so the group shows the target without letting the user change it; Command
    // works from its parameter, not from these buttons.
    QRadioButton* to = target == CornerFlag ? ToCornerPtB : target == DashFlag ? ToDashPtB : ToNormalPtB;
    to->setEnabled(true);
    to->setChecked(true);
    // Virtual gaps can be converted only to normal vertices. With CornerFlag, for example, the box
    // is unticked and disabled, so Command skips the gap pass.
    const bool normal = target == 0;
    FromVirtualGapPtB->setChecked(normal);
    FromVirtualGapPtB->setEnabled(normal);
}

void TChangeVertexTypeDlg::Command(int32_t target)
{
    if (!MapIsOpen || !CurrentKmd)
        return;
    try {
        Init(target);
        if (ShowModal() != Platform::IDOK)
            return;
        const bool keep = NotChangeFirstLastB->isChecked();
        // One pass runs for each ticked source. The passes share the target, so a vertex converted
        // by one cannot be turned into something else by the next: with target 0, corner, dash and
        // gap vertices all end as normal ones.
        if (FromNormalPtB->isChecked())
            ChangePtTypeCommand(0, 0, target, keep);
        if (FromCornerPtB->isChecked())
            ChangePtTypeCommand(0, CornerFlag, target, keep);
        if (FromDashPtB->isChecked())
            ChangePtTypeCommand(0, DashFlag, target, keep);
        if (FromVirtualGapPtB->isChecked())
            ChangePtTypeCommand(VirtualGapFlag, 0, target, keep);
        RedrawScreen();
    } catch (const std::exception& e) {
        InternalErrorMessage(objectName() + QStringLiteral(".Command"), QString::fromUtf8(e.what()));
    }
}

void TChangeVertexTypeDlg::Install()
{
    auto& c = Commands::FeatureCommands();
    // Instance is called inside the lambdas, so registering the commands does not create the form;
    // the first command run does.
    c[QStringLiteral("ObjectChangeVertexTypeToNormalVertex")] = [] { Instance().Command(0); };
    c[QStringLiteral("ObjectChangeVertexTypeToCornerVertex")] = [] { Instance().Command(CornerFlag); };
    c[QStringLiteral("ObjectChangeVertexTypeToDashVertex")] = [] { Instance().Command(DashFlag); };
    MenuState::FeatureQueries()[QStringLiteral("TChangeVertexTypeDlg.IsFunctionEnabled")] = IsFunctionEnabled;
}
