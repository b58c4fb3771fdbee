// BackgroundMapAdjustDlg.cpp — adjusting a raster background map by point pairs.
#include "background/ui/BackgroundMapAdjustDlg.h"

#include <exception>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "background/BackgroundMapAdjust.h"
#include "background/BackgroundMapSys.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "shell/Commands.h"
#include "shell/FeatureMenus.h"
#include "shell/ShellWindow.h"
#include "window/ViewCommands.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace {

// Lets the user choose a raster background map, then collects point pairs by mouse clicks and
// applies the fit. Command stores the chosen index in the shared BackgroundMapAdjust::Adjustment()
// and sets WorkMode; Init starts the adjustment from that index, LDown hands over the clicks, and
// LUp or Enter applies the result. The tool routines are static and pass their progress through
// that shared object, so it must hold the index before Init runs. InstallBackgroundMapAdjustDlg
// connects the command and the tool slot.
constexpr int32_t AdjToolNumber = 19;
constexpr int32_t AdjWorkMode = 37;
constexpr int32_t AdjFallbackWorkMode = 18;

// The tool ends and the work mode from before the command comes back.
void AdjReturnToSavedWorkMode() {
    // The old mode is closed while WorkMode still names it, and the next one is initialised only
    // after WorkMode has changed.
    Work::CloseWorkMode();
    // Returning to 37 would start this tool again, so a saved 37 becomes 17, and so does a saved
    // 0. A saved 18, for example, comes back as 18.
    WorkMode = SavedWorkMode == AdjWorkMode || SavedWorkMode == 0 ? 17 : SavedWorkMode;
    Work::InitWorkMode();
}

void AdjApplyAndEnd() {
    // When Apply fails, the tool stays active and the user can press Enter again or leave with
    // Escape. Only a successful fit redraws the map and ends the tool.
    if (!CurrentKmd || !BackgroundMapAdjust::Apply(*CurrentKmd))
        return;
    RedrawScreen();
    AdjReturnToSavedWorkMode();
}

}

TBackgroundMapAdjustDlg::TBackgroundMapAdjustDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("BackgroundMapAdjustDlg"));
    HelpContext = BackgroundMapAdjust::HelpContext;
    try {
        ListB = new QListWidget(this);
        ListB->setObjectName(QStringLiteral("ListB"));
        ListB->setSelectionMode(QAbstractItemView::SingleSelection);
        OKBtn = new QPushButton(this);
        CancelBtn = new QPushButton(this);
        HelpBtn = new QPushButton(this);
        // A double click accepts the row just as the OK button does.
        connect(ListB, &QListWidget::itemDoubleClicked, this, [this] { done(QDialog::Accepted); });
        FormButtons::ConnectOkRejectHelp(this, OKBtn, CancelBtn, HelpBtn, [this] { done(QDialog::Accepted); });
        auto* all = new QVBoxLayout(this);
        all->addWidget(ListB, 1);
        all->addLayout(FormButtons::Row({OKBtn, CancelBtn, HelpBtn}));
        resize(360, 260);
        FormLoader1.OnLoadStrings = [this](TFormLoader*) {
            setWindowTitle(s_AdjBackgroundMap);
            OKBtn->setText(s_Ok);
            CancelBtn->setText(s_Cancel);
            HelpBtn->setText(s_Help);
        };
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TBackgroundMapAdjustDlg.FormCreate"), ExceptionText(e));
    }
}

// Command opens the form only for two or more candidates, so on that path the list gets the focus
// and the arrow keys work at once.
void TBackgroundMapAdjustDlg::FormShow() {
    if (ListB->count() < 2)
        OKBtn->setFocus();
    else
        ListB->setFocus();
}

void TBackgroundMapAdjustDlg::keyPressEvent(QKeyEvent* event) {
    const int row = ListB->currentRow();
    if (event->key() == Qt::Key_Up) {
        // The row is clamped at both ends instead of wrapping: with three rows, Up on row 0 stays
        // at 0 and Down on row 2 gives min(2, 3) = 2.
        ListB->setCurrentRow(std::max(0, row - 1));
        return;
    }
    if (event->key() == Qt::Key_Down) {
        ListB->setCurrentRow(std::min(ListB->count() - 1, row + 1));
        return;
    }
    TOForm::keyPressEvent(event);
}

void TBackgroundMapAdjustDlg::Command() {
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->Bm)
        return;
    ListB->clear();
    const auto candidates = BackgroundMapAdjust::Candidates(*kmd);
    if (candidates.empty())
        return;
    for (const auto& c : candidates) {
        // The item carries the candidate's index as user data, because the row in this list need
        // not equal the index that the adjustment works with.
        auto* item = new QListWidgetItem(c.first, ListB);
        item->setData(Qt::UserRole, c.second);
    }
    ListB->setCurrentRow(BackgroundMapAdjust::PreselectedCandidate(candidates, kmd->Bm->LastAdjustedBackgroundMap));
    // A single candidate is taken without a question; its row has already been made current above,
    // so the code below reads it in the same way.
    if (candidates.size() > 1 && ShowModal() != QDialog::Accepted)
        return;
    const QListWidgetItem* chosen = ListB->currentItem();
    if (!chosen)
        return;
    const int index = chosen->data(Qt::UserRole).toInt();
    // A negative index starts no adjustment and leaves the work mode alone, but the text is still
    // remembered as the last choice.
    if (index >= 0) {
        BackgroundMapAdjust::Adjustment().Index = index;
        WorkMode = AdjWorkMode;
    }
    // The text, not the index, is kept for preselecting the row next time. A cancelled dialog
    // returns earlier and leaves the previous choice in place.
    kmd->Bm->LastAdjustedBackgroundMap = chosen->text();
}

void TBackgroundMapAdjustDlg::Init() {
    BackgroundMapAdjust::TAdjustment& s = BackgroundMapAdjust::Adjustment();
    const TKmd* kmd = CurrentKmd;
    // On failure the mode falls back to 18 and ActTool is not set, so Close later finds nothing of
    // this tool to undo. The list is read for the message only if the index is in range.
    if (!kmd || !BackgroundMapAdjust::Start(*kmd, s.Index)) {
        WorkMode = AdjFallbackWorkMode;
        QString record;
        if (kmd && kmd->Bm && kmd->Bm->BackgroundMapList.InRange(s.Index))
            record = kmd->Bm->BackgroundMapList.Strings(s.Index);
        InternalErrorMessage(QStringLiteral("BackgroundMapAdjustDlg.Init"),
                             QStringLiteral("\r\nindex=") + QString::number(s.Index) + QStringLiteral("\r\n") + record);
        return;
    }
    // Set only after a successful start, since Close uses this number to tell whether the hints
    // and cursor are this tool's to remove.
    ActTool = AdjToolNumber;
    ShowHintOnStatusBar(s_MarkBackgroundMap);
    Work::WorkCursor(30);
    RightTempHintOnStatusBar(s_PressF1);
    if (TShellWindow* m = ShellWindow())
        m->SetHelpContext(BackgroundMapAdjust::HelpContext);
}

void TBackgroundMapAdjustDlg::LDown() {
    BackgroundMapAdjust::TAdjustment& s = BackgroundMapAdjust::Adjustment();
    // The phase is read before Click, which may change it; the prompts below depend on the phase
    // in which the button was pressed.
    const int phase = s.Phase;
    // After a failed fit of a full table the clicks have no place: Enter tries again, Escape ends.
    if (!BackgroundMapAdjust::Click(CursorPosMap))
        return;
    // A click in phase 0 marks the point on the background map, so the user is now asked for its
    // counterpart on the map. A click in another phase falls through to the prompt for the next
    // pair.
    if (phase == 0) {
        Work::WorkCursor(31);
        ShowHintOnStatusBar(s_MarkMap);
        return;
    }
    // With a full table no further point is requested; the release of this same button press runs
    // the fit in LUp.
    if (s.Count >= BackgroundMapAdjust::MaxPairs) {
        ClearHintOnStatusBar();
        return;
    }
    Work::WorkCursor(30);
    ShowHintOnStatusBar(s_MarkBackgroundMapOr);
}

void TBackgroundMapAdjustDlg::LUp() {
    BackgroundMapAdjust::TAdjustment& s = BackgroundMapAdjust::Adjustment();
    // Only the release of the click that completed the table computes.
    if (s.Count >= BackgroundMapAdjust::MaxPairs && s.Phase == 0 && !s.FullTableTried) {
        // Set before the fit is tried, so that a failure is not repeated at each later button
        // release. Enter does not look at this flag and can still try again.
        s.FullTableTried = true;
        AdjApplyAndEnd();
    }
}

// Enter (13) applies the fit once at least one pair exists and is otherwise ignored; Escape (27)
// leaves without applying anything.
void TBackgroundMapAdjustDlg::Char(uint16_t ch) {
    if (ch == 13) {
        if (BackgroundMapAdjust::Adjustment().Count >= 1)
            AdjApplyAndEnd();
        return;
    }
    if (ch == 27)
        AdjReturnToSavedWorkMode();
}

void TBackgroundMapAdjustDlg::Close() {
    // Does nothing unless this tool is the active one, so a failed Init or a second call does not
    // disturb another tool's hints or cursor.
    if (ActTool != AdjToolNumber)
        return;
    ClearHintOnStatusBar();
    ActTool = 0;
    ClearRightTempHintOnStatusBar();
    Work::WorkCursor(0);
}

TBackgroundMapAdjustDlg& BackgroundMapAdjustDlg() { return MessageDialogs::Instance<TBackgroundMapAdjustDlg>(); }

void InstallBackgroundMapAdjustDlg() {
    // The dialog is fetched when the command runs, not when it is installed.
    FeatureMenus::Routines()[QStringLiteral("TBackgroundMapAdjustDlg.Command")] = [](const QVariantList&) {
        BackgroundMapAdjustDlg().Command();
    };
    Work::TTool& t = Work::Tools()[AdjToolNumber];
    t.Init = [](int32_t, bool) { TBackgroundMapAdjustDlg::Init(); };
    t.Close = TBackgroundMapAdjustDlg::Close;
    t.LDown = TBackgroundMapAdjustDlg::LDown;
    t.LUp = TBackgroundMapAdjustDlg::LUp;
    t.Move1 = [] {};
    t.Move2 = [] {};
    t.Char = TBackgroundMapAdjustDlg::Char;
    t.HasChar = true;
    t.CharAlways = true;
}

void UninstallBackgroundMapAdjustDlg() {
    FeatureMenus::Routines().erase(QStringLiteral("TBackgroundMapAdjustDlg.Command"));
    Work::TTool& t = Work::Tools()[AdjToolNumber];
    // Replacing the whole slot drops the routines set at installation. The small Init and Close
    // that follow only keep ActTool in step, so entering and leaving the tool still works without
    // the dialog.
    t = Work::TTool();
    t.Init = [](int32_t, bool) { ActTool = AdjToolNumber; };
    t.Close = [] {
        if (ActTool == AdjToolNumber)
            ActTool = 0;
    };
    t.HasChar = true;
    t.CharAlways = true;
}
