// CsLiveloxAuthorization.h — the waiting dialog of the Livelox sign-in: the
// browser shows the service's page while this waits for the redirect.
#pragma once
#include <cstdint>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TLiveloxAuthorizationDlg : public TOForm {
public:
    explicit TLiveloxAuthorizationDlg(QWidget* parent = nullptr);
    // True when an access token is present at the end.
    bool Command();

    QLabel* Label1;
    QProgressBar* AI;
    QPushButton* CancelBnt;
    QPushButton* HelpBtn;
    QTimer* Timer1;
    int32_t TimerLoop = 0;
    bool AuthorizationCancelled = false;
    TFormLoader FormLoader1;

    // Ticks of 500 ms before the waiting gives up (about 300 s).
    static constexpr int32_t MaxTimerLoops = 600;
    void Timer1Timer();

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};

TLiveloxAuthorizationDlg& LiveloxAuthorizationDlg();
