/*
 * Lets the user set a colour as CMYK percentages, RGB values, hex digits, through Qt's colour
 * dialog or on a honeycomb picker, and returns it as a TCmyk. The spin boxes hold the working
 * numbers, and the handlers pass changes from them to the preview panel. Syncing is raised while
 * one set of controls is copied to another, so that the sliders' own change handler stays quiet.
 * The checked radio button decides which controls are enabled and what Command reads after OK: the
 * CMYK boxes or the preview colour.
 */
#include "symbols/ui/ColorPickerDlg.h"

#include <exception>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QValidator>
#include <QVBoxLayout>

#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "geometry/CalcColors.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformModal.h"
#include "symbols/ColorPicker.h"
#include "symbols/HexaColorPickerArray.h"
#include "symbols/ui/ColorWidgets.h"

namespace {

// Upper-cases hex digits and drops every other character, typed or pasted.
class THexValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Rewrites the text in place and always answers Acceptable, so an unwanted character
    // disappears instead of blocking the edit.
    State validate(QString& input, int& pos) const override
    {
        QString kept;
        int newPos = pos;
        for (int i = 0; i < input.size(); ++i) {
            const QChar c = ColorPicker::FilterHexKey(input[i]);
            // A character dropped before the cursor pulls the cursor back by one. With "1-2f" and
            // the cursor at 4, the dash goes, the text becomes "12F" and the cursor moves to 3.
            if (c.isNull() || c.unicode() < 32) {
                if (i < pos)
                    --newPos;
                continue;
            }
            kept += c;
        }
        input = kept.left(6);
        // Cutting to six characters can leave the cursor past the end, so it is capped at the new
        // length.
        pos = std::min<int>(newPos, int(input.size()));
        return Acceptable;
    }
};

// Both arrays, like strips in the constructor, are indexed by channel number: the four CMYK
// channels first, then the three RGB ones. The names also become part of object names such as
// ColorCyanE and ColorRedSlider.
const char* const ChannelNames[] = {"Cyan", "Magenta", "Yellow", "Black", "Red", "Green", "Blue"};
const char* const ChannelLetters[] = {"C:", "M:", "Y:", "K:", "R:", "G:", "B:"};

}

TColorPickerDlg::TColorPickerDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("ColorPickerDlg"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    CmykGb = new QGroupBox(this);
    RgbGb = new QGroupBox(this);
    CmykRb = new QRadioButton(QStringLiteral("CMYK"), CmykGb);
    CmykRb->setObjectName(QStringLiteral("CmykRb"));
    RgbRb = new QRadioButton(QStringLiteral("RGB"), RgbGb);
    RgbRb->setObjectName(QStringLiteral("RgbRb"));
    // Checked before the toggled signals are connected, so ColorRadioButtonChange can't run while
    // the panel and hex controls don't exist yet.
    CmykRb->setChecked(true);
    const QColor strips[] = {QColor(0, 255, 255), QColor(255, 0, 255), QColor(255, 255, 0), QColor(0, 0, 0),
                             QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
    auto* cmykGrid = new QGridLayout;
    auto* rgbGrid = new QGridLayout;
    for (int ch = 0; ch < ChannelCount; ++ch) {
        const bool cmyk = ch <= cK;
        QWidget* box = cmyk ? CmykGb : RgbGb;
        const QString name = QString::fromLatin1(ChannelNames[ch]);
        ChannelL[size_t(ch)] = new QLabel(QString::fromLatin1(ChannelLetters[ch]), box);
        ChannelE[size_t(ch)] = new QSpinBox(box);
        ChannelE[size_t(ch)]->setObjectName(QStringLiteral("Color") + name + QLatin1Char('E'));
        ChannelE[size_t(ch)]->setRange(0, cmyk ? 100 : 255);
        ChannelSlider[size_t(ch)] = new QSlider(Qt::Horizontal, box);
        ChannelSlider[size_t(ch)]->setObjectName(QStringLiteral("Color") + name + QStringLiteral("Slider"));
        ChannelSlider[size_t(ch)]->setRange(0, cmyk ? 100 : 255);
        ChannelPaintBox[size_t(ch)] = new TSliderPaintBox(cmyk ? 0 : 1, strips[ch], box);
        auto* column = new QVBoxLayout;
        column->setSpacing(0);
        column->addWidget(ChannelSlider[size_t(ch)]);
        column->addWidget(ChannelPaintBox[size_t(ch)]);
        QGridLayout* grid = cmyk ? cmykGrid : rgbGrid;
        // Each group has its own grid, so red, the first RGB channel, starts again at row 0.
        const int row = cmyk ? ch : ch - cR;
        grid->addWidget(ChannelL[size_t(ch)], row, 0);
        grid->addWidget(ChannelE[size_t(ch)], row, 1);
        if (cmyk) {
            PercentL[size_t(ch)] = new QLabel(QStringLiteral("%"), box);
            grid->addWidget(PercentL[size_t(ch)], row, 2);
        }
        grid->addLayout(column, row, 3);
        QSpinBox* edit = ChannelE[size_t(ch)];
        // valueChanged also fires when code changes the number, so every setValue in this dialog
        // that alters a box passes through ColorChange.
        QObject::connect(edit, &QSpinBox::valueChanged, this, [this, edit](int) { ColorChange(edit); });
        QSlider* slider = ChannelSlider[size_t(ch)];
        QObject::connect(slider, &QSlider::sliderReleased, this, [this, slider] { ColorSliderMouseUp(slider); });
        // Keys and clicks on the groove move the slider without a release.
        QObject::connect(slider, &QSlider::valueChanged, this, [this, slider](int) {
            // Syncing shuts out values written by the handlers. isSliderDown shuts out the steps
            // of a drag, which sliderReleased settles once at the end.
            if (!Syncing && !slider->isSliderDown())
                ColorSliderMouseUp(slider);
        });
    }
    HexL = new QLabel(QStringLiteral("hex:"), RgbGb);
    HashL = new QLabel(QStringLiteral("#"), RgbGb);
    HexE = new QLineEdit(QStringLiteral("000000"), RgbGb);
    HexE->setObjectName(QStringLiteral("HexE"));
    HexE->setMaxLength(6);
    HexE->setValidator(new THexValidator(HexE));
    QObject::connect(HexE, &QLineEdit::textChanged, this, [this] { HexEChange(); });
    ColorBtn = new QPushButton(QStringLiteral("Color..."), RgbGb);
    ColorBtn->setObjectName(QStringLiteral("ColorBtn"));
    QObject::connect(ColorBtn, &QPushButton::clicked, this, [this] { ColorBtnClick(); });
    auto* hexRow = new QHBoxLayout;
    hexRow->addWidget(HexL);
    hexRow->addWidget(HashL);
    hexRow->addWidget(HexE);
    hexRow->addWidget(ColorBtn);
    hexRow->addStretch();

    auto* cmykBox = new QVBoxLayout(CmykGb);
    cmykBox->addWidget(CmykRb);
    cmykBox->addLayout(cmykGrid);
    auto* rgbBox = new QVBoxLayout(RgbGb);
    rgbBox->addWidget(RgbRb);
    rgbBox->addLayout(rgbGrid);
    rgbBox->addLayout(hexRow);
    // toggled fires on unchecking too; only the button that has just been switched on may set the
    // mode.
    QObject::connect(CmykRb, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ColorRadioButtonChange(CmykRb);
    });
    QObject::connect(RgbRb, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ColorRadioButtonChange(RgbRb);
    });

    HexaColorPicker = new THexaColorPicker(this);
    HexaColorPicker->setObjectName(QStringLiteral("HexaColorPicker"));
    HexaColorPicker->OnMouseDown = [this] { HexaColorPickerMouseDown(); };
    IntensityL = new QLabel(QStringLiteral("Intensity"), this);
    IntensitySlider = new QSlider(Qt::Horizontal, this);
    IntensitySlider->setRange(0, 100);
    // Set before the connection below, so the picker isn't called for this starting value.
    IntensitySlider->setValue(100);
    QObject::connect(IntensitySlider, &QSlider::valueChanged, this,
                     [this](int v) { HexaColorPicker->SetIntensity(v); });
    ColorPanel = new TColorPanel(this);
    ColorPanel->setObjectName(QStringLiteral("ColorPanel"));
    OKBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    FormButtons::ConnectOkCancelResult(this, OKBtn, CancelBtn, HelpBtn, Platform::IDCANCEL);

    auto* left = new QVBoxLayout;
    left->addWidget(CmykGb);
    left->addWidget(RgbGb);
    auto* right = new QVBoxLayout;
    right->addWidget(HexaColorPicker, 1);
    auto* intensity = new QHBoxLayout;
    intensity->addWidget(IntensityL);
    intensity->addWidget(IntensitySlider);
    right->addLayout(intensity);
    right->addWidget(ColorPanel);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right);
    auto* buttons = FormButtons::Row({OKBtn, CancelBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(buttons);
    // The dialog keeps the size its layout asks for and can't be resized by the user.
    all->setSizeConstraint(QLayout::SetFixedSize);
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    // Comes last because FormLoader1LoadStrings writes to the buttons, which must exist by then.
    FormCreate();
}

void TColorPickerDlg::FormCreate()
{
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TColorPickerDlg.FormCreate"));
}

void TColorPickerDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1251;
    setWindowTitle(s_ColorPicker);
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// Loads value into both sets of controls and shows the dialog. value is written only after OK;
// Cancel and a caught exception both return false, so the caller can't tell them apart.
bool TColorPickerDlg::Command(TCmyk& value, bool showHints)
{
    try {
        // A duration of 1 ms makes hints vanish almost at once, while -1 restores Qt's own timing.
        // It is set on each call because the same instance may have been opened with the other
        // choice before.
        for (QWidget* w : findChildren<QWidget*>())
            w->setToolTipDuration(showHints ? -1 : 1);
        HexaColorPicker->setToolTipDuration(showHints ? -1 : 1);
        // The picker stays disconnected until it is clicked, so a change it reports earlier can't
        // overwrite the colour being loaded here.
        HexaColorPicker->OnChange = nullptr;
        HexaConnected = false;
        const uint8_t bytes[4] = {value.cyan, value.magenta, value.yellow, value.black};
        for (int ch = cC; ch <= cK; ++ch)
            ChannelE[size_t(ch)]->setValue(ColorPicker::ByteToPercent(bytes[ch]));
        const int32_t rgb = Calc::CmykToRgb(ColorPicker::CmykValue(value), false);
        // Red is in the lowest byte: 0x0080FF gives red 255, green 128 and blue 0.
        ColorRedE->setValue(rgb & 0xFF);
        ColorGreenE->setValue((rgb >> 8) & 0xFF);
        ColorBlueE->setValue((rgb >> 16) & 0xFF);
        // Called outright because ColorChange rewrites the hex text only in CMYK mode, and
        // setValue emits nothing when the number stays the same.
        SetHexFromRgbFields();
        EnableColorControls();
        // The radio buttons are not reset by this method, so the mode left from the last showing
        // decides what is previewed.
        UpdatePreview(CmykRb->isChecked());
        if (ShowModal() != Platform::IDOK)
            return false;
        // In CMYK mode the working unit is a whole percent. There are 101 steps for 256 byte
        // values, so a byte can come back different from the one passed in.
        if (CmykRb->isChecked())
            value = ColorPicker::PercentsToCmyk(ColorCyanE->value(), ColorMagentaE->value(), ColorYellowE->value(),
                                                ColorBlackE->value());
        else
            value = ColorPicker::RgbToCmykValue(ColorPanel->Color());
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TColorPickerDlg.Command"), QString::fromUtf8(e.what()));
        return false;
    }
}

void TColorPickerDlg::EnableColorControls()
{
    const bool cmyk = CmykRb->isChecked();
    for (int ch = 0; ch < ChannelCount; ++ch) {
        // A channel is on when its group matches the mode. In RGB mode, red gives false == false
        // and is enabled, while cyan gives true == false and is disabled.
        const bool on = (ch <= cK) == cmyk;
        ChannelL[size_t(ch)]->setEnabled(on);
        ChannelE[size_t(ch)]->setEnabled(on);
        ChannelSlider[size_t(ch)]->setEnabled(on);
        ChannelPaintBox[size_t(ch)]->setEnabled(on);
    }
    for (QLabel* l : PercentL)
        l->setEnabled(cmyk);
    for (QWidget* w : {static_cast<QWidget*>(HexE), static_cast<QWidget*>(HexL), static_cast<QWidget*>(HashL),
                       static_cast<QWidget*>(ColorBtn)})
        w->setEnabled(!cmyk);
}

// Takes the mode as an argument so that a slider can preview its own group. The CMYK branch uses
// the same conversion as Command does when it fills the RGB boxes.
void TColorPickerDlg::UpdatePreview(bool isCmyk)
{
    if (isCmyk) {
        const TCmyk c = ColorPicker::PercentsToCmyk(ColorCyanE->value(), ColorMagentaE->value(),
                                                    ColorYellowE->value(), ColorBlackE->value());
        ColorPanel->SetColor(Calc::CmykToRgb(ColorPicker::CmykValue(c), false));
    } else {
        // Packs red lowest, the reverse of the unpacking in Command: 255, 128 and 0 give 255 + 128
        // * 256 = 33023, or 0x0080FF.
        ColorPanel->SetColor(ColorRedE->value() | (ColorGreenE->value() << 8) | (ColorBlueE->value() << 16));
    }
}

void TColorPickerDlg::SetHexFromRgbFields()
{
    // Without the block, setText would emit textChanged, and HexEChange could send the text back
    // into the RGB boxes it was made from. The block ends with the method.
    const QSignalBlocker block(HexE);
    HexE->setText(ColorPicker::RgbToHex(ColorRedE->value(), ColorGreenE->value(), ColorBlueE->value()));
}

void TColorPickerDlg::ColorRadioButtonChange(QRadioButton* sender)
{
    const bool rgb = sender == RgbRb;
    {
        // The buttons sit in different group boxes, so Qt doesn't make them exclude each other and
        // it is done here. Blocking their signals keeps setChecked from calling this method again.
        const QSignalBlocker a(CmykRb), b(RgbRb);
        CmykRb->setChecked(!rgb);
        RgbRb->setChecked(rgb);
    }
    // The preview moves to the numbers already in the chosen group; nothing is converted from the
    // other one.
    UpdatePreview(!rgb);
    EnableColorControls();
}

void TColorPickerDlg::ColorChange(QWidget* sender)
{
    if (RgbRb->isChecked()) {
        int r = 0, g = 0, b = 0;
        // The hex text is parsed only when the hex field is the sender. If parsing fails, the
        // boxes keep their numbers and the preview is redrawn from them.
        if (sender == HexE && ColorPicker::HexToRgb(HexE->text(), r, g, b)) {
            Syncing = true;
            ColorRedE->setValue(r);
            ColorGreenE->setValue(g);
            ColorBlueE->setValue(b);
            for (int ch = cR; ch <= cB; ++ch)
                ChannelSlider[size_t(ch)]->setValue(ChannelE[size_t(ch)]->value());
            Syncing = false;
        }
        UpdatePreview(false);
        return;
    }
    // Without Syncing, the first slider changed would run ColorSliderMouseUp, which copies all
    // sliders to the boxes. Sliders not yet updated here would then put their old numbers back.
    Syncing = true;
    for (int ch = 0; ch < ChannelCount; ++ch)
        ChannelSlider[size_t(ch)]->setValue(ChannelE[size_t(ch)]->value());
    Syncing = false;
    SetHexFromRgbFields();
    UpdatePreview(true);
}

void TColorPickerDlg::ColorSliderMouseUp(QSlider* sender)
{
    Syncing = true;
    for (int ch = 0; ch < ChannelCount; ++ch)
        ChannelE[size_t(ch)]->setValue(ChannelSlider[size_t(ch)]->value());
    Syncing = false;
    bool cmyk = false;
    // The preview follows the group of the slider that moved: the magenta slider makes cmyk true,
    // while the blue one matches none of the four and leaves it false.
    for (int ch = cC; ch <= cK; ++ch)
        cmyk = cmyk || sender == ChannelSlider[size_t(ch)];
    UpdatePreview(cmyk);
}

void TColorPickerDlg::HexEChange()
{
    // The field counts only when enabled, which means RGB mode, and complete: "FF800" is ignored,
    // "FF8000" goes on. The focus test leaves out text set by code, unless a modal answerer is
    // present.
    if (HexE->isEnabled() && HexE->text().size() == 6 && (HexE->hasFocus() || Platform::HasModalAnswerer()))
        ColorChange(HexE);
}

void TColorPickerDlg::ColorBtnClick()
{
    QColorDialog dlg(QColor(ColorRedE->value(), ColorGreenE->value(), ColorBlueE->value()), this);
    dlg.setOption(QColorDialog::DontUseNativeDialog, false);
    // Cancel leaves the boxes and the preview as they were.
    if (Platform::RunModal(dlg) != QDialog::Accepted)
        return;
    const QColor c = dlg.currentColor();
    // Each box that changes calls ColorChange, so the preview passes through mixed colours and is
    // right after the last one.
    ColorRedE->setValue(c.red());
    ColorGreenE->setValue(c.green());
    ColorBlueE->setValue(c.blue());
}

void TColorPickerDlg::HexaColorPickerMouseDown()
{
    // Connects the picker at the first mouse press after Command has cleared the flag; later
    // presses change nothing.
    if (!HexaConnected) {
        HexaConnected = true;
        HexaColorPicker->OnChange = [this] { HexaColorPickerChange(); };
    }
}

void TColorPickerDlg::HexaColorPickerChange()
{
    const int index = HexaColorPicker->SelectedCombIndex();
    const TCmyk v = ColorPicker::HexaCombValue(index, HexaColorPicker->Intensity(), HexaColorPicker->CurrentColor() == 0);
    const uint8_t bytes[4] = {v.cyan, v.magenta, v.yellow, v.black};
    // Both groups are filled from the picked comb, so the choice holds in either mode.
    for (int ch = cC; ch <= cK; ++ch)
        ChannelE[size_t(ch)]->setValue(ColorPicker::ByteToPercent(bytes[ch]));
    int32_t rgb = HexaColorPicker->ColorUnderCursor();
    // A reading of -1, for example, fails this test, and the colour is then computed from the
    // comb's CMYK value. Otherwise the RGB boxes take the colour under the cursor, not a
    // conversion of the percentages.
    if (rgb < 0 || rgb > 0x1000000)
        rgb = Calc::CmykToRgbSimple(ColorPicker::CmykValue(v));
    ColorRedE->setValue(rgb & 0xFF);
    ColorGreenE->setValue((rgb >> 8) & 0xFF);
    ColorBlueE->setValue((rgb >> 16) & 0xFF);
}

TColorPickerDlg& ColorPickerDlg()
{
    return MessageDialogs::Instance<TColorPickerDlg>();
}
