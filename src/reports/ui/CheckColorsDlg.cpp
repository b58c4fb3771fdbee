// CheckColorsDlg.cpp — the colours-not-found dialog.
#include "forms/FormButtons.h"
#include "reports/ui/CheckColorsDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "reports/ui/ReportsDlg.h"
#include "symbols/LoadColorsAndSymbolsFrom.h"
#include "symbols/Symbols.h"

// Runs a colour check on a map and shows the colours that were not found as a two-level tree in a
// modal dialog, which can pass the tree on to the report dialog. Install sets two hooks, and both
// lead to Command, which runs the check, keeps its result and the map's file name, rebuilds the
// tree and opens the window only if the tree has entries. The constructor builds the widgets
// without texts; these are set in the form loader's callback, which is therefore assigned before
// the loader is registered. One dialog serves both hooks, so a new check overwrites the last
// result.
TCheckColorsDlg::TCheckColorsDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("CheckColorsDlg"));
    auto* all = new QVBoxLayout(this);
    ColorNotFoundL = new QLabel(this);
    ColorListL = new QLabel(this);
    ColorsNotFoundTree = new QTreeWidget(this);
    ColorsNotFoundTree->setHeaderHidden(true);
    ColorsNotFoundTree->setMinimumSize(360, 240);
    all->addWidget(ColorNotFoundL);
    all->addWidget(ColorListL);
    all->addWidget(ColorsNotFoundTree);
    ReportBtn = new QPushButton(this);
    OkBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    all->addLayout(FormButtons::Row(ReportBtn, {OkBtn, HelpBtn}));
    FormButtons::ConnectOkHelp(this, OkBtn, HelpBtn);
    connect(ReportBtn, &QPushButton::clicked, this, [this] { ReportBtnClick(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ReportInternalErrors("TCheckColorsDlg.FormCreate", [this] { SetFormLoader(&FormLoader1); });
}

void TCheckColorsDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1255;
    SetFormFontByLanguage(this);
    setWindowTitle(s_ColorsNotFound);
    ColorNotFoundL->setText(s_FollowingColorsNotFound + u':');
    ColorListL->setText(s_ColorsNotFoundList + u':');
    OkBtn->setText(s_Ok);
    ReportBtn->setText(s_Report + QStringLiteral("..."));
    HelpBtn->setText(s_Help);
}

void TCheckColorsDlg::UpdateColorsNotFoundTree(TKmd& kmd)
{
    ColorsNotFoundTree->clear();
    QTreeWidgetItem* root = nullptr;
    for (const Reports::TReportNode& node : CheckColors::ColorsNotFoundTree(kmd, ColorsNotFoundArray)) {
        // Depth 0 starts a top-level item and any other depth goes under the latest one: depths 0,
        // 1, 2, 0 give two roots, the first with two children. Testing root as well makes the
        // first node a root whatever its depth; with a null parent it would belong to no tree.
        if (node.Depth == 0 || !root)
            root = new QTreeWidgetItem(ColorsNotFoundTree, {node.Text});
        else
            new QTreeWidgetItem(root, {node.Text});
    }
}

void TCheckColorsDlg::FormShow()
{
    ColorsNotFoundTree->expandAll();
    if (ColorsNotFoundTree->topLevelItemCount() > 0)
        ColorsNotFoundTree->setCurrentItem(ColorsNotFoundTree->topLevelItem(0));
    OkBtn->setFocus();
    raise();
}

void TCheckColorsDlg::Command(TKmd* kmd, int first, int last, bool graphicObjects)
{
    // A map without symbols ends here, so its graphic objects are not checked either, and the
    // previous result stays in the dialog.
    if (!kmd || !kmd->Symbols || kmd->Symbols->SymList.Count() == 0)
        return;
    // Stored before the tree is built, because UpdateColorsNotFoundTree reads this field.
    ColorsNotFoundArray = CheckColors::FindColorsNotFound(*kmd, first, last, graphicObjects);
    MapFileName = kmd->FileName;
    UpdateColorsNotFoundTree(*kmd);
    if (ColorsNotFoundTree->topLevelItemCount() > 0)
        ShowModal();
}

void TCheckColorsDlg::ReportBtnClick()
{
    // The report is made from the tree as it stands and the name kept by Command; the check does
    // not run again.
    ReportInternalErrors("CheckColorsDlg.ReportBtnClick",
                         [this] { TReportsDlg::Command(*ColorsNotFoundTree, s_ColorsNotFound, this, MapFileName); });
}

TCheckColorsDlg& CheckColorsDlg()
{
    static TCheckColorsDlg* dialog = new TCheckColorsDlg;
    return *dialog;
}

namespace CheckColorsUi {

void Install()
{
    CheckColors::CommandHook = [](TKmd* kmd, int first, int last, bool graphicObjects) {
        CheckColorsDlg().Command(kmd, first, last, graphicObjects);
    };
    // This hook is given no map, so it takes the current one, and it asks for the graphic objects
    // to be checked in every case.
    MapLoadColorsAndSymbolsFrom::CheckColorsHook = [](int first, int last) {
        if (MapIsOpen && CurrentKmd)
            CheckColorsDlg().Command(CurrentKmd, first, last, true);
    };
}

void Uninstall()
{
    CheckColors::CommandHook = nullptr;
    MapLoadColorsAndSymbolsFrom::CheckColorsHook = nullptr;
}

}
