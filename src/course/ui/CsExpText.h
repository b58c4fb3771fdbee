// CsExpText.h — the course exports of the Course Setting > Export menu that
// write GPX, KML and text: the text export's dialog and the commands with
// their save dialogs.
#pragma once
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TCsExpTextDlg : public TOForm {
public:
    explicit TCsExpTextDlg(QWidget* parent = nullptr);

    QGroupBox* ExportGrp;
    QRadioButton* CoursesB;
    QRadioButton* ClassesB;
    QCheckBox* ExpClimbB;
    QCheckBox* ExpNControlsB;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    QString sFileName;

    void Command();

protected:
    void FormShow() override;
    void done(int result) override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    bool FormCloseQuery();
};
TCsExpTextDlg& CsExpTextDlg();

namespace CsExpTextUi {

// "CsExpGpx.Command", "CsExportKml.Command", "TCsExpTextDlg.Command",
// "CsExpTextVersion8.Command" and "CsExpRelayVariations.Command".
void Install();
void Uninstall();

}
