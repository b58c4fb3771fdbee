// CsUploadToSportIdentCenter.h — the dialog that links a course-setting
// project to its SPORTident Center event and uploads it: Account, Select
// event and Manage event pages, with the check and upload of the model.
#pragma once
#include <memory>
#include <vector>

#include "forms/ZelkVcl.h"
#include "online/CsCommunicationAPISportIdentCenter.h"
#include "online/CsUploadToSportIdentCenter.h"
#include "forms/QtClassDeclarations.h"

// Gathers sign-in, event choice, and event management with upload into one dialog, whose pages sit
// in the stacked widget Pages. The click handlers share the state kept below the widgets: the
// service client, the sign-in flag, the chosen event with its id, and the extent to export. The
// private members hold the settings, the map copies and the print rectangle that the upload
// model's types describe.
class TUploadToSportIdentCenterDlg : public TOForm {
public:
    explicit TUploadToSportIdentCenterDlg(QWidget* parent = nullptr);
    ~TUploadToSportIdentCenterDlg() override;

    static bool IsFunctionEnabled();
    void Command();

    QLabel *lblTitle, *StatusUserNameL;
    QPushButton *actAccount, *actSelectEvent, *actManageEvent;
    QListWidget* StatusMemo;
    QStackedWidget* Pages;
    // Account
    QGroupBox* SportIdentCenterAccountGb;
    QLabel *SportIdentCenterL, *UsernameL, *PasswordL, *ForgotYourPasswordL, *RegisterL;
    QLineEdit *UsernameE, *PasswordE;
    QCheckBox* RememberMeCb;
    QPushButton *SignInBtn, *SignOutBtn;
    // Select event
    QGroupBox* SelectEventGb;
    QLabel *ManageEventsLinkL, *ManageEventsLinkE;
    QListWidget* EventsLb;
    QCheckBox* HidePastEventsCb;
    QPushButton *NewEventBtn, *SelectBtn;
    // Manage event
    QGroupBox* ManageEventGb;
    QLabel *EventNameL, *EventStartDateL, *EventEndDateL, *EventIdL, *EventTimezoneL, *ManageEventLinkL, *ManageEventLinkE;
    QLineEdit *EventNameE, *EventIdE;
    QDateEdit *EventStartDateE, *EventEndDateE;
    QComboBox* EventTimeZoneCb;
    QPushButton* CreateEventBtn;
    QGroupBox *UploadEventGb, *SelectGb, *CheckGb, *UploadGb, *SettingsGb, *LastUploadGb;
    QRadioButton *CourseDataOnlyRb, *CourseDataAndMapRb;
    QCheckBox *UploadKmdFilesAsBackupCb, *UploadPdfCourseMapsCb;
    QLabel *ResolutionL, *ExportExtentL, *StatusE, *LastUploadStatusE;
    QComboBox *ResolutionDpiCb, *ExportExtentCb;
    QPushButton *CheckBtn, *UploadBtn, *CloseBtn, *HelpBtn;
    TFormLoader FormLoader1;

    // Owned by the dialog and destroyed with it. It is null until a client has been created, so
    // code that can run before that has to test it.
    std::unique_ptr<TCsCommunicationAPISportIdentCenterClass> sic;
    bool IsSignedIn = false;
    QString UsernameRegistry, ErrorMessage, prepareUploadPath;
    // Unsigned, so a negative value cannot mark a missing event; a new dialog starts with 0.
    uint32_t SelectedEventId = 0;
    TSICenterEventObject Event;
    // The braces zero the rectangle, so a new dialog does not start with undefined coordinates.
    LRect ExportExtent{};
    int32_t CheckKind = 0;

    void ShowPage(int page);
    void SetSignedInStatus(bool signedIn);
    void EnableControls();
    void SignInBtnClick(bool withSender);
    void SignOutBtnClick();
    void actAccountExecute();
    void actSelectEventExecute();
    void actManageEventExecute();
    void SelectBtnClick();
    void NewEventBtnClick();
    void CreateEventBtnClick();
    // The parameter is a plain QWidget, so line edits, date edits and the time zone box can all be
    // passed to this method and to EventFieldExit.
    void EventFieldEnter(QWidget* field);
    void EventFieldExit(QWidget* field);
    void SetStatus(int32_t kind);
    void SetLastUploadstatus();
    void CheckBtnClick();
    void UploadBtnClick();
    void ExportExtentCbChange();
    void CloseBtnClick();

protected:
    void FormShow() override;
    void hideEvent(QHideEvent* event) override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    void LoadDataFromParameterStrings();
    void SaveDataInParameterStrings();
    // Returns its result by value from a const method: the caller gets a snapshot that does not
    // follow later changes in the form.
    CsUploadToSportIdentCenter::TSelection Selection() const;
    QString ServiceSite() const;
    void AddEventItem(const TSICenterEventObject& e);
    void MarkLinkedEvent();
    bool Closing = false;
    CsUploadToSportIdentCenter::TSettings Stored;
    std::vector<CsUploadToSportIdentCenter::TMapCopy> Copies;
    LRect PrintRectangle{};
};

// Hands out a reference, so the caller does not own the dialog and must not delete it.
TUploadToSportIdentCenterDlg& UploadToSportIdentCenterDlg();

namespace CsUploadToSportIdentCenterUi {
// The menu routine, the coordinate-system step of the preparation.
void Install();
void Uninstall();
}
