// SketchLayerOptionsDlg.h — Sketch > Options: large colour boxes in the
// toolbar (on OK) and how the sketch layer is drawn (at once).
#pragma once
#include <cstdint>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TIntUpDown;

class TSketchLayerOptionsDlg : public TOForm {
public:
    explicit TSketchLayerOptionsDlg(QWidget* parent = nullptr);

    QGroupBox* SketchToolbarGb;
    QCheckBox* LargeColorBoxesCb;
    QGroupBox* SketchLayerDisplayGb;
    QCheckBox* DisplaySketchLayerBehindMapCb;
    QFrame* OpacityPanel;
    QLabel* OpacityL;
    QLineEdit* OpacityE;
    TIntUpDown* OpacityB;
    QCheckBox* TransparentCb;
    QFrame* ButtonPanel;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;
    int32_t SaveOpacity = 90;

    bool IsFunctionEnabled() const { return true; }
    void Command();
    void MainFunction();
    // The edit's opacity applied when it is the up-down's number, else the last one back.
    void OpacityEExit();
    void OpacityBMouseUp();
    // On OK: the opacity within 20 … 100, else a message and the last accepted value back.
    bool FormCloseQuery();

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TSketchLayerOptionsDlg& SketchLayerOptionsDlg();
