// MessageForm.h — a long message in a scrollable text, with a Report button
// that hands the text to the report writer.
#pragma once
#include <functional>

#include "forms/ZelkVcl.h"

class QPlainTextEdit;
class QPushButton;

class TMessageFormDlg : public TOForm {
public:
    explicit TMessageFormDlg(QWidget* parent = nullptr);

    void Command(const QString& s_Caption, const QString& s, int s_HelpContext);
    void ReportBtnClick();

    QPlainTextEdit* MessageM;
    QPushButton* OkBtn;
    QPushButton* ReportBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

protected:
    void FormShow() override;
    void reject() override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
};

TMessageFormDlg& MessageFormDlg();

// The report writer (asks for a text file and writes the text there); the
// reports unit binds it.
void SetReportWriterHook(std::function<void(const QString& reportText, const QString& caption)> hook);
