// CalcColors.h — colour arithmetic between CMYK and RGB, colour texts, and
// the small raster toolkit (unit Calc).
#pragma once
#include <cstdint>
#include <vector>

#include <QString>

namespace Calc {

struct TRgb {
    uint8_t red, green, blue, res;
};
static_assert(sizeof(TRgb) == 4);

#pragma pack(push, 1)
struct TRgb24Bit {
    uint8_t blue, green, red;
};
#pragma pack(pop)
static_assert(sizeof(TRgb24Bit) == 3);

// Rows first, then columns; where a routine needs the column count it takes row 0's length.
using TBooleanImageArray = std::vector<std::vector<bool>>;
using TByteImageArray = std::vector<std::vector<uint8_t>>;
using TCardinalImageArray = std::vector<std::vector<uint32_t>>;
using TDoubleImageArray = std::vector<std::vector<double>>;
// Entry r: the Gaussian kernel of radius r.
using TFilterKernelArray = std::vector<TDoubleImageArray>;
using TIntegerArray = std::vector<int32_t>;

// Colour. A CMYK value holds C in the lowest byte, then M, Y and K; an RGB
// colour red in the lowest byte, then green and blue.
TRgb24Bit MakeRgb24Bit(uint8_t red, uint8_t green, uint8_t blue);
int32_t CmykToRgbSimple(int32_t cmyk);
// correct: through the drawing layer's screen colour curve.
int32_t CmykToRgb(int32_t cmyk, bool correct);
// The drawing layer's screen colour curve, installed by the renderer; while it
// is not, colours go to the screen as they are.
inline int32_t (*ScreenColorCurveHook)(int32_t rgb) = nullptr;
int32_t RgbToCmyk(int32_t color, bool simple);
QString CmykToString(int32_t cmyk, bool underscore, bool percent);
QString CmykPercentToString(const double cmyk[4], bool underscore);
// Items are read by position, tags only stripped; a malformed item throws std::invalid_argument.
int32_t StringToCmyk(const QString& s);

// Raster.
void CopyBooleanImageArray(const TBooleanImageArray& src, TBooleanImageArray& dst);
void CopyByteImageArray(const TByteImageArray& src, TByteImageArray& dst);
void CopyDoubleImageArray(const TDoubleImageArray& src, TDoubleImageArray& dst);
void CopyBooleanToByteArray(const TBooleanImageArray& src, TByteImageArray& dst, uint8_t trueValue,
                            uint8_t falseValue);
void InvertByteImageArray(TByteImageArray& img);
double MaxAbsValue(const TDoubleImageArray& d);
// Cells become their magnitude in 0..1; maxValue 0 takes the largest magnitude.
// An image of zeros stays as it is.
void NormalizeData(TDoubleImageArray& d, double maxValue);
void SetGaussianKernel(TDoubleImageArray& k, int32_t radius);
void CreateFilterKernels(TFilterKernelArray& kernels, int32_t n);
int32_t GetDistanceToBorder(const TBooleanImageArray& img, int32_t row, int32_t col);
int32_t GetDistanceToBorder(const TByteImageArray& img, int32_t row, int32_t col);
bool LowPassFilter(const TBooleanImageArray& img, const TDoubleImageArray& k, int32_t row, int32_t col);
uint8_t LowPassFilterByte(const TByteImageArray& img, const TDoubleImageArray& k, int32_t row, int32_t col);
double LowPassFilter(const TDoubleImageArray& img, const TDoubleImageArray& k, int32_t row, int32_t col);
void LowPassFilterArray(TBooleanImageArray& img, int32_t radius);
void LowPassFilterArray(TByteImageArray& img, int32_t radius);
// LowPassFilterArray(…, 1) of a black-and-white image given as bytes (0 white,
// anything else black), into out.
void LowPassFilterArray(const TByteImageArray& cells, TBooleanImageArray& out);
int32_t GetIndexOfMaximum(const int32_t* values, int32_t lastIndex);
void GetModeBy8Sectors(const TByteImageArray& img, int32_t row, int32_t col, int32_t minRadius, int32_t maxRadius,
                       int32_t& modeUp, int32_t& modeRight, int32_t& modeDown, int32_t& modeLeft,
                       int32_t& modeUpLeft, int32_t& modeUpRight, int32_t& modeDownRight, int32_t& modeDownLeft);

} // namespace Calc
