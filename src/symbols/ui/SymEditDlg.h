// SymEditDlg.h — the symbol element editor's panel, docked at the right of
// the main window: the style of the next and of the selected elements,
// scaling, centring, the icon screenshot and Close.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <QWidget>

#include "symbols/SymEdit.h"
#include "forms/QtClassDeclarations.h"

// The end of the element editing, run by the dialog of the copy's type
// (index Otp: 1 point, 2 line, 3 area): take the elements back, then show the
// dialog again or save at once. The dialogs put themselves in.
using TCloseSymbolEditor = std::function<void(bool ShowDialog, bool& hasMadeScreenshot)>;
inline std::array<TCloseSymbolEditor, 4> CloseSymbolEditorCommands;

class TSymEditDlg : public QWidget {
public:
    explicit TSymEditDlg(QWidget* parent = nullptr);

    QDockWidget* SymEditDockPanel = nullptr;
    QGroupBox* SymbolElementStyleGb;
    QToolButton *LineBtn, *AreaBtn, *CircleBtn, *DotBtn;
    QButtonGroup* TypeGroup;
    QComboBox* ColorB;
    QToolButton* OpenColorsBtn;
    QLabel *LineWidthL, *LineWidthUnitL;
    QDoubleSpinBox* LineWidthB;
    QLineEdit* LineWidthE;
    QToolButton *LineStyle0B, *LineStyle1B, *LineStyle2B;
    QButtonGroup* LineStyleGroup;
    QLabel *DiameterL, *DiameterUnitL;
    QDoubleSpinBox* DiameterB;
    QLineEdit* DiameterE;
    QPushButton* ChangeBtn;
    QGroupBox* ScaleSelectedSymbolElementsGb;
    QLineEdit* ScaleFactorE;
    QGroupBox* ScaleCenterRb;
    QRadioButton *ScaleCenterOriginRb, *ScaleCenterSelectionRb;
    QCheckBox* ScaleLineWidthCb;
    QPushButton* ScaleUpDownBtn;
    QPushButton *CenterSelectedSymbolElementBtn, *ScreenshotForSymbolIconBtn, *CloseBtn, *HelpBtn;

    // An icon screenshot was made during this editing.
    bool hasMadeScreenshot = false;
    // The entries the editor hid; only they are shown again.
    SymEdit::THiddenEntries Hidden;

    // Starts the editor on nSymData 8-byte units of element data.
    static void Command(const uint8_t* SymData, int32_t nSymData);

    // LMain becomes an element object with the panel's values; false (with
    // the message) when a width or diameter is refused.
    bool SetGraphicParameter();
    int GetObjType() const;
    // Shows the element values of LMain.
    void GetGraphicParameter();
    bool CanApplyGraphicParameter();
    void ChangeGraphicParameter();
    void UpdateEnable();
    void UpdateWarning();
    void UpdateSymEditPanel();
    void UpdateColorComboBox();
    // Selects the colour of that number; false when the table has none.
    bool SelectColorNumber(int32_t colorNumber);
    SymEdit::TElementStyle Style() const;
    SymEdit::TElementKind Kind() const;

    void CloseBtnClick();
    void ChangeBtnClick();
    void CenterSelectedSymbolElementBtnClick();
    void ScaleUpDownBtnClick();
    void ScreenshotForSymbolIconBtnClick();
    void TypeBtnClick();
    void OpenColorsBtnClick();
    void FormLoader1LoadStrings();
    void SymEditDockPanelShow();
    void SymEditDockPanelClose();
    // Close, the closing of the document window (ShowDialog) or another
    // document window becoming active (no dialog, no screenshot).
    void EndEditor(bool ShowDialog);

private:
    uint32_t ShownObject = 0;   // the object whose values the panel last took
};

TSymEditDlg& SymEditDlg();
bool SymEditDlgExists();
void FreeSymEditDlg();

namespace SymEditUi {
// The element objects deleted, the objects the editor hid shown again.
void RestoreFromSymbolEditor();
// Puts the panel's hooks into the tools, the window and the toolbar.
void Install();
void Uninstall();
}
