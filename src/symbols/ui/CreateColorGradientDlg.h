// CreateColorGradientDlg.h — the two colours of a colour gradient, as
// percentages, sliders and hexagons, with a preview bar.
#pragma once
#include <array>

#include "forms/ZelkVcl.h"
#include "foundation/StringX.h"
#include "forms/QtClassDeclarations.h"

// Forward declarations suffice, since the header uses these classes only through pointers.
class THexaColorPicker;
class TSliderPaintBox;
class TColorPanel;

class TCreateColorGradientDlg : public TOForm {
public:
    explicit TCreateColorGradientDlg(QWidget* parent = nullptr);

    static bool IsFunctionEnabled();
    static void Command();

    // One colour's controls: C, M, Y, K.
    struct TColorControls {
        // The pointers are null until Build has filled them.
        QGroupBox* Gb = nullptr;
        std::array<QSpinBox*, 4> E{};
        std::array<QSlider*, 4> Slider{};
        std::array<TSliderPaintBox*, 4> PaintBox{};
        THexaColorPicker* Hexa = nullptr;
        TColorPanel* Panel = nullptr;
    };
    // Their addresses are held by callbacks, so they must stay members of the dialog.
    TColorControls From, To;
    QGroupBox* GradientGb;
    QWidget* ColorGradientP;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;
    TFormLoader FormLoader1;
    // Packed with red in the lowest byte. ColorChange writes them and the preview bar reads them
    // when it paints.
    int32_t rgbFromColor = 0xFFFFFF, rgbToColor = 0xFFFFFF;

    void SetColors(const TCmyk& from, const TCmyk& to);
    TCmyk FromCmyk() const { return Read(From); }
    TCmyk ToCmyk() const { return Read(To); }
    void ColorChange();
    void HexaColorPickerChange(TColorControls& c);

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    void Build(TColorControls& c);
    static TCmyk Read(const TColorControls& c);
    // True while code writes to the controls; their change handlers then do nothing.
    bool Syncing = false;
};

TCreateColorGradientDlg& CreateColorGradientDlg();
