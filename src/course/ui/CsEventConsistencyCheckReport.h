// CsEventConsistencyCheckReport.h — the window of the event consistency
// check (Course Setting > Event Consistency Check...).
#pragma once
#include "course/ui/CsHtmlReport.h"

class TCsEventConsistencyCheckReportDlg : public TCsHtmlReportForm {
public:
    explicit TCsEventConsistencyCheckReportDlg(QWidget* parent = nullptr);

    // Builds the report of the current project and shows it modally.
    void Command();
    void SaveAsBtnClick();

protected:
    void FormLoader1LoadStrings(TFormLoader* sender) override;
};
TCsEventConsistencyCheckReportDlg& CsEventConsistencyCheckReportDlg();

namespace CsEventConsistencyCheckReportUi {

// "TCsEventConsistencyCheckReportDlg.Command".
void Install();
void Uninstall();

}
