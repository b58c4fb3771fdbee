// LTextSymDlg.h — the line text symbol dialog: the font of a text that
// follows a line, its spacing, one of twelve alignments, a shadow or line
// framing and the preferred drawing tool.
#pragma once

#include "symbols/ui/TextSymDlgParts.h"

class QButtonGroup;
class QToolButton;

class TLTextSymDlg : public TTextSymDlgBase {
public:
    explicit TLTextSymDlg(QWidget* parent = nullptr);

    QLabel* PreferredDrawingToolL;
    QComboBox* PreferredDrawingToolB;
    QWidget* SpaceTab;
    QLabel* AlignmentL;
    QButtonGroup* AlignmentGrp;
    QToolButton *BottomLeftB, *BottomCenterB, *BottomRightB, *BottomJustifiedB, *MiddleLeftB, *MiddleCenterB,
        *MiddleRightB, *MiddleJustifiedB, *TopLeftB, *TopCenterB, *TopRightB, *TopJustifiedB;

    // Edits the active line-text symbol or a new one; true when it was stored.
    bool Command(bool New);
    // Every field at once.
    bool Check();
    int GetAlignmentFromButton();
    void UpdateEnable() override;
    void UpdateWarning() override;
    void FormLoader1LoadStrings() override;

protected:
    void FormShow() override;
    bool OkAccepted() override { return Check(); }

private:
    void GetData() override;
    void PaintFontPreview(QPainter& p);
};

TLTextSymDlg& LTextSymDlg();
void FreeLTextSymDlg();
void InstallLTextSymDlg();
void UninstallLTextSymDlg();
