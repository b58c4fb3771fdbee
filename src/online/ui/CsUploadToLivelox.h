// CsUploadToLivelox.h — Course Setting > Upload to Livelox: signs in, shows
// the event, checks the upload set and sends it as a new or updated event.
#pragma once
#include <cstdint>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TUploadToLiveloxDlg : public TOForm {
public:
    explicit TUploadToLiveloxDlg(QWidget* parent = nullptr);

    static bool IsFunctionEnabled();
    void Command();

    QLabel* LiveloxL;
    QGroupBox* EventInformationGb;
    QLabel *EventIdL, *EventNameL, *MapNameL, *MapScaleL, *Label5, *StartTimeL, *EndTimeL, *PublicationTimeL,
        *OrganisingClubsL;
    QLineEdit *EventIdE, *EventNameE, *MapNameE, *MapScaleE, *StartTimeE, *EndTimeE, *PublicationTimeE,
        *OrganisingClubsE;
    QGroupBox* SettingsGb;
    QLabel* MapResolutionL;
    QComboBox* ResolutionDpiCb;
    QCheckBox* RememberMeCb;
    QGroupBox* ExportToLiveloxGb;
    QPushButton* CheckBtn;
    QPushButton* UploadBtn;
    QLabel* StatusE;
    QLabel* MapPreviewL;
    QLabel* MapPreviewImage;
    QGroupBox* EventOptionRg;
    QRadioButton* CreateNewEventRb;
    QRadioButton* UpdateExistingEventRb;
    QLabel* OpenEventInLiveloxL;
    QGroupBox* GroupBox1;
    QLabel* Label4;
    QPlainTextEdit* TestingMemo;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    int32_t Status = 0;
    void SetStatus(int32_t n);
    bool CheckData();
    void AddTestingLine(const QString& text);
    void CheckBtnClick();
    void UploadBtnClick();
    void OpenEventInLiveloxLClick();
    void MapPreviewImagClick();
    void Label4Click();
    // The resolution items for a map scale, text and dpi.
    void FillResolutions(int32_t mapScale, int32_t selectedDpi);

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    void ShowEventId();
    void ClearPreview();
};

TUploadToLiveloxDlg& UploadToLiveloxDlg();

namespace CsUploadToLiveloxUi {
// Fills "TUploadToLiveloxDlg.Command" of the Course Setting menu and the
// coordinate-system chooser of the preparation.
void Install();
void Uninstall();
}
