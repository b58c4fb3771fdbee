// ColorPickerDlg.h — the one dialog in which a CMYK colour is chosen: by
// percentages, by RGB or hex, by the system colour dialog or from the hexagon.
#pragma once
#include <array>

#include "forms/ZelkVcl.h"
#include "foundation/StringX.h"
#include "forms/QtClassDeclarations.h"

class THexaColorPicker;
class TSliderPaintBox;
class TColorPanel;

class TColorPickerDlg : public TOForm {
public:
    explicit TColorPickerDlg(QWidget* parent = nullptr);

    // Edits value in place; false (value unchanged) unless the user chose OK.
    bool Command(TCmyk& value, bool showHints);

    QGroupBox *CmykGb, *RgbGb;
    QRadioButton *CmykRb, *RgbRb;
    // Channels in the order C, M, Y, K, R, G, B; each edit carries its up-down.
    enum { cC, cM, cY, cK, cR, cG, cB, ChannelCount };
    std::array<QLabel*, ChannelCount> ChannelL{};
    std::array<QSpinBox*, ChannelCount> ChannelE{};
    std::array<QSlider*, ChannelCount> ChannelSlider{};
    std::array<TSliderPaintBox*, ChannelCount> ChannelPaintBox{};
    QSpinBox *&ColorCyanE = ChannelE[cC], *&ColorMagentaE = ChannelE[cM], *&ColorYellowE = ChannelE[cY],
             *&ColorBlackE = ChannelE[cK], *&ColorRedE = ChannelE[cR], *&ColorGreenE = ChannelE[cG],
             *&ColorBlueE = ChannelE[cB];
    std::array<QLabel*, 4> PercentL{};
    QLineEdit* HexE;
    QLabel *HexL, *HashL;
    QPushButton* ColorBtn;
    THexaColorPicker* HexaColorPicker;
    QLabel* IntensityL;
    QSlider* IntensitySlider;
    TColorPanel* ColorPanel;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;
    TFormLoader FormLoader1;

    void ColorRadioButtonChange(QRadioButton* sender);
    void ColorChange(QWidget* sender);
    void ColorSliderMouseUp(QSlider* sender);
    void HexEChange();
    void ColorBtnClick();
    void HexaColorPickerChange();
    void HexaColorPickerMouseDown();

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    void EnableColorControls();
    void UpdatePreview(bool isCmyk);
    void SetHexFromRgbFields();
    bool HexaConnected = false;
    bool Syncing = false;   // the program sets sliders and fields
};

TColorPickerDlg& ColorPickerDlg();
