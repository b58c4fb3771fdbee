// OptimizeDlg.cpp — the result dialog of Map > Optimize/Repair.
#include "document/ui/OptimizeDlg.h"

#include <algorithm>
#include <climits>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/Commands.h"
#include "shell/NonModalForms.h"
#include "shell/RightBox.h"
#include "course/Cs.h"
#include "document/Kmd.h"
#include "forms/Status.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"

namespace {

constexpr int HelpOptimize = 1221;

// A uint32_t fits a double exactly, so no digit is lost on the way through FloatToNumberStr. A
// count of 12 becomes "12 (" followed by s_NotDeleted and ")".
QString NotDeleted(uint32_t count)
{
    return FloatToNumberStr(double(count), 0) + QStringLiteral(" (") + s_NotDeleted + QLatin1Char(')');
}

// The empty style sheet matters as much as the red one: the same dialog serves run after run, and
// a label coloured for one result would otherwise stay red for the next.
void MarkRed(QLabel* label, bool red)
{
    label->setStyleSheet(red ? QStringLiteral("color: red;") : QString());
}

}  // namespace

// The order here matters: the widgets come first, then the string callback, then FormCreate, which
// hands the loader over. Whenever the loader calls back, each label and button it fills exists
// already.
TOptimizeDlg::TOptimizeDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("OptimizeDlg"));
    auto* grid = new QGridLayout;
    int row = 0;
    // Takes the two members by reference, creates both labels and puts them side by side in the
    // next grid row. Since row is shared by the calls, their order below is the order on the
    // screen.
    auto pair = [&](QLabel*& label, QLabel*& value) {
        label = new QLabel(this);
        value = new QLabel(this);
        grid->addWidget(label, row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    };
    pair(OldFileSizeL, OldFileSizeB);
    pair(NewFileSizeL, NewFileSizeB);
    pair(RepairedL, RepairedB);
    pair(DeletedL, DeletedB);
    pair(SpuriousL, SpuriousB);
    pair(UnsymbolizedObjectsL, UnsymbolizedObjectsB);
    pair(UnknownSymL, UnknownSymB);
    pair(InvalidSymL, InvalidSymB);
    pair(SketchFeaturesL, SketchFeaturesB);
    pair(EmbeddedDemL, EmbeddedDemB);
    OkBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(HelpBtn);
    // Created with the dialog as parent, this layout becomes the dialog's own. The grid and the
    // button row were made without a parent and pass into its ownership through addLayout.
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addLayout(buttons);
    OkBtn->setDefault(true);
    QObject::connect(OkBtn, &QPushButton::clicked, this, [this] { accept(); });
    QObject::connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

// An exception is reported and goes no further, so the constructor that calls this still completes
// and the shared instance can be made.
void TOptimizeDlg::FormCreate() {
    try {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormCreate"), QString::fromUtf8(e.what()));
    }
}

// Writes the captions only. The value labels belong to ShowResult, so loading the strings again
// does not disturb figures already shown.
void TOptimizeDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = HelpOptimize;
    SetFormFontByLanguage(this);
    setWindowTitle(s_OptimizeRslt);
    OldFileSizeL->setText(s_OldFileSize + QLatin1Char(':'));
    NewFileSizeL->setText(s_NewFileSize + QLatin1Char(':'));
    RepairedL->setText(s_Repaired + QLatin1Char(':'));
    DeletedL->setText(s_DamagedDeleted + QLatin1Char(':'));
    SpuriousL->setText(s_Spurious + QLatin1Char(':'));
    UnsymbolizedObjectsL->setText(s_UnsymbolizedObjects + QLatin1Char(':'));
    UnknownSymL->setText(s_ObjectsWithUnknownSymbol + QLatin1Char(':'));
    InvalidSymL->setText(s_ObjectsWithInvalidSymbolType + QLatin1Char(':'));
    SketchFeaturesL->setText(s_SketchFeatures + QLatin1Char(':'));
    EmbeddedDemL->setText(s_EmbeddedDem + QLatin1Char(':'));
    OkBtn->setText(s_Ok);
    HelpBtn->setText(s_Help);
}

// Sets each value label on every call, so nothing from an earlier run remains in the reused
// dialog. It only fills the labels; showing the dialog is left to the hook in InstallOptimizeDlg.
void TOptimizeDlg::ShowResult(const Optimize::TOptimizeResult& r) {
    OldFileSizeB->setText(CardinalToThousandsStr(r.OldFileSize));
    NewFileSizeB->setText(CardinalToThousandsStr(r.NewFileSize));
    RepairedB->setText(FloatToNumberStr(double(r.Repaired), 0));
    DeletedB->setText(FloatToNumberStr(double(r.Damaged()), 0));
    SpuriousB->setText(FloatToNumberStr(double(r.Spurious), 0));
    UnsymbolizedObjectsB->setText(NotDeleted(r.Unsymbolized));
    // The colour is decided anew together with the text: a count of 3 turns the label red, a count
    // of 0 takes the red away again. The next two counts follow the same rule.
    MarkRed(UnsymbolizedObjectsB, r.Unsymbolized != 0);
    UnknownSymB->setText(NotDeleted(r.UnknownSymbol));
    MarkRed(UnknownSymB, r.UnknownSymbol != 0);
    InvalidSymB->setText(NotDeleted(r.InvalidSymbolType));
    MarkRed(InvalidSymB, r.InvalidSymbolType != 0);
    SketchFeaturesB->setText(IntToThousandsStr(r.SketchFeatures));
    // BytesToMBStr is given a signed 32-bit number, so the size is capped before the cast:
    // 3,000,000,000 bytes go in as 2,147,483,647 instead of turning negative.
    EmbeddedDemB->setText(r.EmbeddedDem
                              ? s_Yes + QStringLiteral(" (") + BytesToMBStr(int32_t(std::min<uint32_t>(r.EmbeddedDemSize, INT32_MAX))) +
                                    QLatin1Char(')')
                              : s_No);
}

// For callers with no use for the replacement index: a local 0 goes in, and whatever the run
// leaves in it is dropped.
bool TOptimizeDlg::Command(bool ShowDialog) {
    uint32_t none = 0;
    return Command(ShowDialog, none);
}

bool TOptimizeDlg::Command(bool ShowDialog, uint32_t& ReplacementIndex) {
    try {
        // The tool windows would show objects the optimisation moves or removes.
        NonModalForms::CloseVisibleNonModalForms();
        // The result is kept until the tool windows are back. Hooks that the run calls, the modal
        // result dialog among them, do their work inside this call, while those windows are still
        // closed.
        const bool ok = Optimize::Command(ShowDialog, ReplacementIndex);
        // The map has been opened again: the windows come back and show it as it is now.
        if (MapIsOpen)
            NonModalForms::OpenVisibleNonModalForms();
        return ok;
    } catch (const std::exception& e) {
        // A failed run is reported here and looks to the caller like one that returned false.
        FormInternalErrorMessage(this, QStringLiteral("Command"), QString::fromUtf8(e.what()));
        return false;
    }
}

TOptimizeDlg& OptimizeDlg() { return MessageDialogs::Instance<TOptimizeDlg>(); }

// The lambdas capture nothing and fetch the dialog through OptimizeDlg() when called, so
// installing creates no window. Installing twice merely assigns the same hooks again.
void InstallOptimizeDlg() {
    Optimize::Hooks().ShowResult = [](const Optimize::TOptimizeResult& r) {
        TOptimizeDlg& dlg = OptimizeDlg();
        dlg.ShowResult(r);
        dlg.ShowModal();
    };
    Optimize::THooks& h = Optimize::Hooks();
    // Painting and timers go on during a run, while key presses and mouse clicks wait, so the user
    // cannot start another command halfway through.
    h.ProcessMessages = [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    // The panels would print or export the map the run reloads.
    h.CloseExportAndPrintPanels = [] {
        for (const QString& id : {RightBox::PrintId, RightBox::ExportId}) {
            // Either function may be unset in the hooks of a panel, so both are tested before
            // Visible is called. Close runs only for a panel that is showing.
            const RightBox::TPanelHooks panel = RightBox::PanelHooks(id);
            if (panel.Visible && panel.Close && panel.Visible())
                panel.Close();
        }
    };
    h.SaveRightPanelsLayout = [] {
        RightBox::SaveCurrentDocks();
        RightBox::UpdateDockingPanelList();
    };
    // Counterpart of SaveRightPanelsLayout: it reloads the docks stored there, so the save has to
    // come first.
    h.RestoreRightPanelsLayout = [] { RightBox::ReloadCurrentDocks(); };
    h.RefreshStatusBarCoordinates = [] { ::RefreshCoordsOnStatusBar(); };
    h.ShowHint = [](const QString& hint) {
        if (hint.isEmpty())
            ::ClearHintOnStatusBar();
        else
            ::ShowHintOnStatusBar(hint);
    };
    h.UpdateCsPreview = [] { UpdateCsPreview(); };
    // The tool windows are hidden before the run and shown after it (Command
    // above); hiding them again here would forget which to show.
    Commands::FeatureCommands()[QStringLiteral("MapOptimizeRepair")] = [] {
        // Without an open map the menu entry does nothing. Command reports its own errors, so its
        // result is not needed here.
        if (MapIsOpen && CurrentKmd)
            OptimizeDlg().Command(true);
    };
}
