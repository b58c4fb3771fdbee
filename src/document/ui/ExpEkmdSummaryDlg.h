// ExpEkmdSummaryDlg.h — what the encrypted export wrote.
#pragma once

#include "document/ExpEkmd.h"
#include "forms/ZelkVcl.h"

class QPlainTextEdit;
class QPushButton;

class TExpEkmdSummaryDlg : public TOForm {
public:
    explicit TExpEkmdSummaryDlg(QWidget* parent = nullptr);

    QPlainTextEdit* SummaryE;
    QPushButton* OkBtn;
    TFormLoader FormLoader1;

    // Shows the summary of an export of the map mapFileName.
    void Command(const QString& mapFileName, const ExpEkmd::TExportRequest& exported);

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};

TExpEkmdSummaryDlg& ExpEkmdSummaryDlg();
