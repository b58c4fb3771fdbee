// TextSymDlgParts.h — what the text and line-text symbol dialogs share: the
// font fields with the link of font size and character height, spacing, the
// framing line and shadow, the sample of the font preview.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>
#include <QColor>
#include <QPoint>
#include <QWidget>

#include "symbols/ui/SymbolDlgBase.h"
#include "forms/QtClassDeclarations.h"

class TIntUpDown;
class TRealUpDown;
struct TLTextSym;
namespace SymbolDlgParts { class TSymbolPages; }

// A box its owner paints.
class TPaintBox : public QWidget {
public:
    explicit TPaintBox(QWidget* parent) : QWidget(parent) { setMinimumSize(200, 60); }
    std::function<void(QPainter&)> OnPaint;

protected:
    void paintEvent(QPaintEvent*) override;
};

class TTextSymDlgBase : public TSymbolDlgBase {
public:
    TTextSymDlgBase(QWidget* parent, uint8_t otp, double maxFontSize);

    SymbolDlgParts::TSymbolPages* PageControl;
    QWidget* GeneralTab;
    QLabel *FontNameL, *FontColorL;
    QComboBox *FontNameB, *FontColorB;
    QLabel *FontSizeL, *FontSizeU, *CharHeightL, *CharHeightU;
    QLineEdit *FontSizeE, *CharHeightE;
    TRealUpDown *FontSizeB, *CharHeightB;
    QCheckBox *BoldB, *ItalicB;
    TPaintBox* FontPreviewB;
    QLabel *CharSpaceL, *CharSpaceU, *WordSpaceL, *WordSpaceU;
    QLineEdit *CharSpaceE, *WordSpaceE;
    TIntUpDown *CharSpaceB, *WordSpaceB;
    QWidget* FramingTab;
    QRadioButton *FrOffB, *FrShadowB, *FrLineB;
    QLabel *FrColorL, *FrWidthL, *FrWidthU, *FrOfxL, *FrOfxU, *FrOfyL, *FrOfyU, *FrLineStyleL;
    QComboBox* FrColorB;
    QLineEdit *FrWidthE, *FrOfxE, *FrOfyE;
    TRealUpDown *FrWidthB, *FrOfxB, *FrOfyB;
    QRadioButton *FrStyle0B, *FrStyle1B, *FrStyle2B;
    // The buttons' row, for the dialog to place last.
    QHBoxLayout* ButtonRow;

    bool CheckEnabled = false;
    QString sPrev = QStringLiteral("AaBbCc");
    // Where the sample's characters stand, and where it ends.
    std::vector<QPoint> aPrevPos;
    int PrevEnd = 0;

    // Character height in mm per point of size of the chosen font.
    double CharRatio() const;
    // Size drives the character height: while its edit has the focus, or from code.
    void FontSizeEChange(bool fromCode);
    // The character height drives the size while its edit has the focus.
    void CharHeightEChange();
    void InvalidatePreviewChange();

protected:
    // The controls of the number, font and spacing of one record (these
    // fields stand at the same offsets in text and line-text symbols).
    void ShowFontFields(const TLTextSym* c);
    void GetFontFields(TLTextSym* c) const;
    // Number, font and size checks of the General page.
    bool CheckGeneral();
    // The sample placed character by character from x on the base line y.
    void PlaceSample(const QFont& font, int x, int y);
    QFont PreviewFont() const;
    void LoadCommonStrings();
    // The character and word spacing rows, on the page the dialog gives them.
    void AddSpacingRows(QWidget* page, QGridLayout* grid, int row);
    // Colour, width, shadow offsets and line style of the framing.
    void ShowFraming(int color, int width, int ofX, int ofY, int styleChoice);
    // The same into a text or line-text record, with the mode of the off,
    // shadow and line buttons (none of them checked: the mode stays).
    template <class T> void GetFraming(T& c) const;
    // A framing line opens its width and style, a shadow its offsets, any framing its colour.
    void EnableFraming();
    // A framing line without width, a shadow without offset.
    void WarnFraming();
    // Framing buttons: each checked exactly when its value is stored.
    void ShowFrameMode(int mode);
    // The framing style buttons from a GetFrLineStyle choice, and back (-1: none).
    void ShowFrameStyle(int choice);
    int FrameStyleChoice() const;
    // The screen colour a colour box keeps with its selected item (red in the low byte).
    static QColor BoxColor(const QComboBox* box);
    // The alignment buttons of the codes (bottom row 0-3, middle 4-7, top
    // 8-11; left, centre, right, justified), checkable in the group.
    static QGridLayout* AddAlignmentButtons(QWidget* page, QButtonGroup* group,
                                            std::initializer_list<std::pair<QToolButton**, int>> buttons);
    // Unchecks every one of a group of radio buttons.
    static void UncheckAll(std::initializer_list<QRadioButton*> buttons);
};
