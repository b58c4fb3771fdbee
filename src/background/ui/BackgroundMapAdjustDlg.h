// BackgroundMapAdjustDlg.h — the choice of the raster to adjust and the
// document window's tool (work mode 37, tool 19) that takes the point pairs.
// The fit itself is BackgroundMapAdjust's.
#pragma once
#include <cstdint>

#include "forms/ZelkVcl.h"

class QListWidget;
class QPushButton;

class TBackgroundMapAdjustDlg : public TOForm {
public:
    explicit TBackgroundMapAdjustDlg(QWidget* parent = nullptr);

    // Chooses the background map (asking only when there are several) and
    // switches to the adjustment's work mode.
    void Command();

    // The tool's routines.
    static void Init();
    static void LDown();
    static void LUp();
    static void Char(uint16_t ch);
    static void Close();

    QListWidget* ListB;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent* event) override;
};

TBackgroundMapAdjustDlg& BackgroundMapAdjustDlg();
void InstallBackgroundMapAdjustDlg();
void UninstallBackgroundMapAdjustDlg();
