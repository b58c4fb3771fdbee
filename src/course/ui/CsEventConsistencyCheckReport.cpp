// CsEventConsistencyCheckReport.cpp — the consistency report's window.
#include "course/ui/CsEventConsistencyCheckReport.h"

#include <QDateTime>
#include <QPushButton>

#include "course/Cs.h"
#include "course/CsEventConsistencyCheckReport.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "shell/FeatureMenus.h"

// Shows the event consistency report in the HTML report form it derives from and saves it as a
// file. Command builds the lines from the open project, loads them into the form and then shows it
// modally; the save button leads to SaveAsBtnClick. Install makes Command reachable by name
// through FeatureMenus.
TCsEventConsistencyCheckReportDlg::TCsEventConsistencyCheckReportDlg(QWidget* parent) : TCsHtmlReportForm(parent)
{
    setObjectName(QStringLiteral("CsEventConsistencyCheckReportDlg"));
    connect(SaveAsBtn, &QPushButton::clicked, this, [this] { SaveAsBtnClick(); });
    ReportInternalErrors("TCsEventConsistencyCheckReportDlg.FormCreate", [this] { SetFormLoader(&FormLoader1); });
}

void TCsEventConsistencyCheckReportDlg::FormLoader1LoadStrings(TFormLoader* sender)
{
    HelpContext = 1348;
    TCsHtmlReportForm::FormLoader1LoadStrings(sender);
    // Set after the base class has loaded its texts, so this title is the one that stays.
    setWindowTitle(s_ConsistencyCheckReport);
}

void TCsEventConsistencyCheckReportDlg::Command()
{
    TCs* cs = MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr;
    if (!cs || !cs->o)
        return;
    bool built = false;
    ReportInternalErrors("CsEventConsistencyCheckReportDlg.Command", [&] {
        LoadReport(CsEventConsistencyCheckReport::ReportLines(*cs, cs->o->FileName, QDateTime::currentDateTime()));
        // Reached only when LoadReport has returned, so a report that failed on the way is not
        // shown.
        built = true;
    });
    if (built)
        ShowModal();
}

void TCsEventConsistencyCheckReportDlg::SaveAsBtnClick()
{
    // Without an open map the name stays empty, and DefaultReportFileName gets an empty string.
    const QString map = MapIsOpen && CurrentKmd ? CurrentKmd->FileName : QString();
    SaveAs(QStringLiteral("CsEventConsistencyCheckReportDlg.SaveAsBtnClick"), s_ConsistencyCheckReport,
           CsEventConsistencyCheckReport::DefaultReportFileName(map), QStringLiteral("Save as HTML failed!"));
}

TCsEventConsistencyCheckReportDlg& CsEventConsistencyCheckReportDlg()
{
    static TCsEventConsistencyCheckReportDlg* dialog = new TCsEventConsistencyCheckReportDlg;
    return *dialog;
}

namespace CsEventConsistencyCheckReportUi {

// The key must match the one in Uninstall, or the routine stays registered.
void Install()
{
    FeatureMenus::Routines()[QStringLiteral("TCsEventConsistencyCheckReportDlg.Command")] =
        [](const QVariantList&) { CsEventConsistencyCheckReportDlg().Command(); };
}

void Uninstall() { FeatureMenus::Routines().erase(QStringLiteral("TCsEventConsistencyCheckReportDlg.Command")); }

}
