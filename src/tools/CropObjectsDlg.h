// CropObjectsDlg.h — Object > Crop objects: the modeless, stay-on-top window
// that chooses the objects and the cropping shape and runs the crop of
// document/CropObjects while the user goes on working in the map.
#pragma once
#include <cstdint>
#include <functional>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TCropObjectsDlg : public TOForm {
public:
    explicit TCropObjectsDlg(QWidget* parent = nullptr);

    QGroupBox* ObjectToCropGb;
    QRadioButton* AllObjectRb;
    QRadioButton* AllObjectFromSelectedSymbolsRb;
    QRadioButton* OnlyChosenObjectsGb;
    QPushButton* AddSelectedObjectsBtn;
    QGroupBox* LineOrAreaCroppingObjectGb;
    QRadioButton* UseCroppingRectangleRb;
    QToolButton* PartOfMapSetupBtn;
    QToolButton* PartOfMapViewBtn;
    QRadioButton* ChoosenLineOrAreaObjectRb;
    QPushButton* ChooseSelectedCropObjecttBtn;
    QCheckBox* DeleteCroppingObjectCb;
    QCheckBox* CutAHoleCb;
    QToolButton* DuplicateHintBtn;
    QPushButton* CropBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // The work mode before the dialog was shown, given back when it closes.
    int32_t SaveWorkMode = 0;

    static bool IsFunctionEnabled();
    // Shows the dialog, modeless, when enabled.
    void Command();
    void UpdateControls();
    void SetCropWorkMode();
    void CropBtnClick();
    void UseCroppingRectangleRbClick();
    void ChoosenLineOrAreaObjectRbClick();
    void AddSelectedObjectsBtnClick();
    void ChooseSelectedCropObjecttBtnClick();
    void PartOfMapSetupBtnClick();
    void PartOfMapViewBtnClick();
    void CancelBtnClick();
    void DuplicateHintBtnClick();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    void FormLoader1LoadStrings(TFormLoader* sender);
    // The choices of the controls into CropObjects::Settings and back.
    void ControlsToSettings();
    void SettingsToControls();
    bool Cropping = false;
};

TCropObjectsDlg& CropObjectsDlg();

namespace CropObjectsDialog {
// The dialog in which the user types the part-of-map rectangle; true when
// confirmed. Installed by that dialog; while it is missing "..." is off.
inline std::function<bool()> PartOfMapSetupHook;
// Puts the dialog's command and enabling query into the main window's tables.
void Install();
}
