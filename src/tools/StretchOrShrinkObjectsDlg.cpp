// StretchOrShrinkObjectsDlg.cpp — scaling objects about their own centres.
#include "tools/StretchOrShrinkObjectsDlg.h"

#include <exception>
#include <vector>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/FormButtons.h"
#include "shell/Commands.h"
#include "shell/MenuState.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "document/Check.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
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
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/EditUpdate.h"
#include "tools/SelectionChange.h"
#include "tools/ToolDialogs.h"

namespace {

// Asks for a horizontal and a vertical percentage and scales the current object or the selection
// by them. Command runs the whole path: it tests whether the function applies, shows the dialog,
// checks both fields and passes the percentages as factors to StretchObjects. That routine works
// through LMain, reading, scaling and saving one object after another, and needs no dialog itself.
// InstallDialog ties Command and its enabling query to the menu.
TRealUpDown* PercentUpDown(QWidget* parent, QLineEdit* buddy, const char* name)
{
    auto* b = new TRealUpDown(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->MinValue = 10;
    b->MaxValue = 1000;
    b->Increment = 1;
    b->Decimals = 0;
    b->SetAssociate(buddy);
    return b;
}

}

TStretchOrShrinkObjectsDlg::TStretchOrShrinkObjectsDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("StretchOrShrinkObjectsDlg"));
    HorStretchL = new QLabel(this);
    HorStretchE = new QLineEdit(this);
    HorStretchE->setObjectName(QStringLiteral("HorStretchE"));
    HorStretchB = PercentUpDown(this, HorStretchE, "HorStretchB");
    HorPercentL = new QLabel(QStringLiteral("%"), this);
    VerStretchL = new QLabel(this);
    VerStretchE = new QLineEdit(this);
    VerStretchE->setObjectName(QStringLiteral("VerStretchE"));
    VerStretchB = PercentUpDown(this, VerStretchE, "VerStretchB");
    VerPercentL = new QLabel(QStringLiteral("%"), this);
    PreserveHorVerRatioB = new QCheckBox(this);
    PreserveHorVerRatioB->setObjectName(QStringLiteral("PreserveHorVerRatioB"));
    for (QLineEdit* e : {HorStretchE, VerStretchE})
        e->setAlignment(Qt::AlignRight);
    auto* grid = new QGridLayout;
    grid->addWidget(HorStretchL, 0, 0);
    grid->addWidget(HorStretchE, 0, 1);
    grid->addWidget(HorStretchB, 0, 2);
    grid->addWidget(HorPercentL, 0, 3);
    grid->addWidget(VerStretchL, 1, 0);
    grid->addWidget(VerStretchE, 1, 1);
    grid->addWidget(VerStretchB, 1, 2);
    grid->addWidget(VerPercentL, 1, 3);
    grid->addWidget(PreserveHorVerRatioB, 2, 0, 1, 4);
    // Creates the three buttons and fills in their pointers, which ConnectOkCancelHelp needs
    // below.
    auto* buttons = FormButtons::NewOkCancelHelpRow(this, OkBtn, CancelBtn, HelpBtn);
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addLayout(buttons);
    HorStretchB->OnClick = [this](TCustomUpDown*, TUDBtnType) { CopyToOther(HorStretchE); };
    VerStretchB->OnClick = [this](TCustomUpDown*, TUDBtnType) { CopyToOther(VerStretchE); };
    // textEdited comes only from the user's typing, not from setText, so a copy into the other
    // field does not echo back. The arrows therefore need their own handlers above.
    QObject::connect(HorStretchE, &QLineEdit::textEdited, this, [this] { CopyToOther(HorStretchE); });
    QObject::connect(VerStretchE, &QLineEdit::textEdited, this, [this] { CopyToOther(VerStretchE); });
    ToolDialogs::ConnectOkCancelHelp(*this, OkBtn, CancelBtn, HelpBtn, QDialog::Rejected,
                                     [this] { return FormCloseQuery(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ToolDialogs::RegisterFormLoader(*this, FormLoader1, "TStretchOrShrinkObjectsDlg.FormCreate");
}

void TStretchOrShrinkObjectsDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1185;
    SetFormFontByLanguage(this);
    setWindowTitle(s_MapStretchOrShrink);
    HorStretchL->setText(s_HorStretchOrShrink + QLatin1Char(':'));
    VerStretchL->setText(s_VerStretchOrShrink + QLatin1Char(':'));
    PreserveHorVerRatioB->setText(s_PreserveHorizontalVerticalRatio);
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// Each showing starts again at 100 %, while the ratio box is left as it is.
void TStretchOrShrinkObjectsDlg::FormShow()
{
    HorStretchB->SetValue(100);
    VerStretchB->SetValue(100);
    HorStretchE->selectAll();
    HorStretchE->setFocus();
}

// Copies the text as typed, even a half-finished number; the check waits until OK. Ticking the box
// alone copies nothing, the next change of a field does.
void TStretchOrShrinkObjectsDlg::CopyToOther(QLineEdit* from)
{
    if (!PreserveHorVerRatioB->isChecked())
        return;
    QLineEdit* to = from == HorStretchE ? VerStretchE : HorStretchE;
    if (to->text() != from->text())
        to->setText(from->text());
}

// The vertical field is checked only once the horizontal one has passed.
bool TStretchOrShrinkObjectsDlg::FormCloseQuery()
{
    return CheckRealUpDown(HorStretchB, HorStretchL, HorPercentL) && CheckRealUpDown(VerStretchB, VerStretchL, VerPercentL);
}

bool TStretchOrShrinkObjectsDlg::IsFunctionEnabled()
{
    const TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd || (kmd->Cs && kmd->Cs->IsPreview))
        return false;
    // A current object decides alone, by its type; the selection count matters only when there is
    // none.
    if (ActObjIndex != 0)
        return LMain.Otp == otLine || LMain.Otp == otArea;
    return SelectedObjectCount > 1;
}

void TStretchOrShrinkObjectsDlg::Command()
{
    try {
        // Asked here too, so that a call which did not go through the menu's query does nothing
        // either.
        if (!IsFunctionEnabled())
            return;
        if (ShowModal() != QDialog::Accepted || !FormCloseQuery())
            return;
        // The fields hold percentages and the routine takes factors: 150 becomes 1.5.
        StretchOrShrinkObjects::StretchObjects(HorStretchB->Value() / 100, VerStretchB->Value() / 100);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("StretchOrShrinkObjectsDlg.Command"), ExceptionText(e));
    }
}

TStretchOrShrinkObjectsDlg& StretchOrShrinkObjectsDlg()
{
    return MessageDialogs::Instance<TStretchOrShrinkObjectsDlg>();
}

namespace StretchOrShrinkObjects {

void StretchObjects(double hx, double vy)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    // The progress goes and the window is drawn afresh at every exit.
    struct TFinish {
        ~TFinish()
        {
            LongWork::CloseProgress();
            RedrawScreen();
        }
    } finish;
    try {
        LRect extent{};
        if (!kmd->MapExtent(extent, false))
            return;
        // Moves of a georeferenced map follow its turn: off for the run.
        struct TAngleBack {
            TScaleAndCooSystem* Cs;
            double Angle;
            ~TAngleBack()
            {
                if (Cs)
                    Cs->RealWorldAngle = Angle;
            }
        } angleBack{kmd->ScaleCs.get(), kmd->ScaleCs ? kmd->ScaleCs->RealWorldAngle : 0};
        // Must follow angleBack, which has just read the old angle; the other way round it would
        // put back 0.
        if (kmd->ScaleCs)
            kmd->ScaleCs->RealWorldAngle = 0;
        // Saves only what could be scaled; true means that both steps succeeded. The object has to
        // be in LMain already.
        const auto stretchOne = [&](uint32_t l) {
            return ObjectTransform::StretchAboutCentre(LMain, hx, vy) && kmd->SaveObject(l, false, true);
        };
        if (ActObjIndex != 0) {
            // The change runs inside ChangeCurrentObject. If that reports false, the routine ends
            // without refreshing the undo buttons, but finish and angleBack still do their work.
            const bool read = SelectionChange::ChangeCurrentObject(*kmd, [&] {
                if (stretchOne(ActObjIndex))
                    ObjectChanged = true;
                else
                    kmd->GetObject(ActObjIndex, LMain, false);   // what the failed step left is dropped
            });
            if (!read)
                return;
        } else if (SelectedObjectCount > 1) {
            LongWork::ShowProgressOnStatusBar(QString(), s_ObjDone, int(kmd->nIndex), 10, false);
            const LRect before = SelectionExtent;
            // The list is taken once, before anything changes, and the same list serves both calls
            // below.
            const std::vector<uint32_t> list = SelectionChange::SelectedIndexes();
            SelectionChange::BeginSelectionChange(list, before);
            // Starts from the old extent and only grows, so it covers the places before and after.
            // If the selection spanned 0 to 1024 and an object now reaches from -512 to 1536, u
            // spans -512 to 1536; after shrinking it stays 0 to 1024.
            LRect u = before;
            SelectionChange::ChangeInOneStep(*kmd, list, [&](uint32_t l, bool read) {
                // An object that could not be read, is empty or fails to scale is passed over, and
                // the run goes on with the next.
                if (read && LMain.nItem > 0 && stretchOne(l))
                    LRectUnion(u, MainObjectIndex.rc);
                // Reports the object's index, not a count of objects done, to match the nIndex
                // given to ShowProgressOnStatusBar.
                LongWork::Progress(int(l), int(l));
            }, u);
            // u is complete only now, since the function passed to ChangeInOneStep enlarges it
            // object by object.
            SelectionExtent = u;
            Check::GetSelectionExtent();
            SelectionChange::EndSelectionChange();
        }
        if (Undo::UndoRedoButtonsHook)
            Undo::UndoRedoButtonsHook();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("StretchOrShrinkObjectsDlg.Command"), ExceptionText(e));
    }
}

void InstallDialog()
{
    // The dialog is fetched when the command runs, not here; the query is static and can be asked
    // without it.
    ToolDialogs::InstallCommand(QStringLiteral("ObjectStretchOrShrink"), [] { StretchOrShrinkObjectsDlg().Command(); },
                                QStringLiteral("TStretchOrShrinkObjectsDlg.IsFunctionEnabled"),
                                TStretchOrShrinkObjectsDlg::IsFunctionEnabled);
}

}
