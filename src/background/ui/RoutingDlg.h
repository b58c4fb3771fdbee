// RoutingDlg.h — the routing window of the Map menu. Its command and every
// handler do nothing in this program; the window holds its controls only.
#pragma once
#include <cstdint>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TRoutingDlg : public TOForm {
public:
    explicit TRoutingDlg(QWidget* parent = nullptr);

    // A map with real-world coordinates and a grid.
    static bool IsFunctionEnabled();
    void Command() {}
    void UpdateCoordinate() {}
    // The XML script's step: never carried out.
    static bool CommandXml() { return false; }

    void ImportRouteBtnClick() {}
    void OpenInGoogleMapsBtnClick() {}
    void CursorBtnClick() {}
    void UpdateEnableClick() {}
    void CancelBtnClick() {}
    void CloseBtnClick() {}
    void HelpBtnClick() {}

    QGroupBox* FromGb;
    QRadioButton* FromLocationRb;
    QRadioButton* FromCoordinateRb;
    QLineEdit* FromLocationE;
    QLabel* FromEastingL;
    QLineEdit* FromEastingE;
    QLabel* FromNorthingL;
    QLineEdit* FromNorthingE;
    QPushButton* FromCursorBtn;
    QGroupBox* ToGb;
    QRadioButton* ToLocationRb;
    QRadioButton* ToCoordinateRb;
    QLineEdit* ToLocationE;
    QLabel* ToEastingL;
    QLineEdit* ToEastingE;
    QLabel* ToNorthingL;
    QLineEdit* ToNorthingE;
    QPushButton* ToCursorBtn;
    QGroupBox* RouteGb;
    QLabel* TemplateFileL;
    QLabel* TemplateFileE;
    QCheckBox* AddDrivingDirectionsCb;
    QRadioButton* ImportRouteFromOpenStreetMapCb;
    QRadioButton* ShowRouteInGoogleMapsCb;
    QPushButton* ImportRouteBtn;
    QPushButton* OpenInGoogleMapsBtn;
    QPushButton* CancelBtn;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    int32_t iCursorStatus = 0;
    TFormLoader FormLoader1;
};
