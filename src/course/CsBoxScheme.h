// CsBoxScheme.h — the course scheme of the course box: the selected course as
// a column of rows with its variations side by side, laid out in one pass
// that also resolves a click into the insert position or a selected item.
// The same layout draws onto the screen, into a clipboard image and into
// map objects of a course-scheme file.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

class QPainter;
class TZelkObject;

namespace CsBox {

// Rounds n × numerator / denominator to the nearest integer, halves away from zero.
int32_t MulDiv(int32_t n, int32_t numerator, int32_t denominator);

enum class TSchemeTarget { Screen, Clipboard, Map };

// The layout variables passed through the levels.
struct TSchemeVars {
    int32_t X = 0, Y = 0;
    int32_t MarkerX = 0, MarkerY = 0;
    int32_t MaxW = 0, MaxH = 0;
    int32_t Counter = 1, MaxCounter = 1;
};

// The symbols of a course-scheme map file.
constexpr int32_t SchemeConnectorSym = 12000002;
constexpr int32_t SchemeCodeSym = 12000004;
constexpr int32_t SchemeLegLabelSym = 12000005;

class TCourseScheme {
public:
    TSchemeTarget Target = TSchemeTarget::Screen;
    // Null: the layout and its hit tests run without drawing.
    QPainter* Painter = nullptr;
    int32_t Ppi = 96;
    // The scheme panel has the focus: the highlight takes the system colour.
    bool Focused = false;
    QColor HighlightColor{0, 120, 215};
    // On screen a code without a course object is red.
    std::function<bool(const QString& code)> HasObject;
    // The map target's objects, initialised and ready to write.
    std::function<void(TZelkObject& object)> WriteObject;
    TSchemeVars V;

    // N pixels at 96 dpi on this scheme's screen.
    int32_t Px(int32_t n) const { return MulDiv(n, Ppi, 96); }
    void DrawCourseScheme(const QString& s, int32_t legs, const QString& labels, bool highlight);

    virtual ~TCourseScheme() = default;
    // The blue bar at the insert position, on screen only.
    void PaintInsertBar(const QRect& rect, const QColor& color) { PaintFill(rect, color); }

protected:
    // The screen and clipboard drawing; without a painter they draw nothing.
    virtual void PaintText(int32_t x, int32_t top, const QString& text, const QColor& color);
    virtual void PaintLines(const std::vector<QPoint>& points, const QColor& color);
    virtual void PaintFill(const QRect& rect, const QColor& color);

private:
    struct TEnd {
        QChar Letter;
        QString Value;
    };
    QString S;
    int32_t P = 1;
    int Measuring = 0;   // inside a variation's measuring pass: nothing drawn, written or tested

    TEnd DrawCourseSchemeLevel(int32_t legs, const QString& labels, bool highlight);
    void DrawVariation(int32_t legs, const QString& labels, bool highlight);
    bool Pending() const;
    void HitInsert(int32_t p);
    void KeepMarker(int32_t p, int32_t legs, const QString& labels);
    void Text(int32_t x, int32_t y, const QString& text, const QColor& color, int32_t mapSym);
    void Lines(const std::vector<QPoint>& points, const QColor& color, int32_t mapSym);
    void Pictogram(QChar letter, bool highlighted);
    void Fill(int32_t left, int32_t top, int32_t right, int32_t bottom, const QColor& color);
    QColor HighlightFill() const;
};

// "1", then "-2", "-3" … up to n; also the box's InsertLegs.
QString MakeLegLabels(int32_t n);
int32_t CountBranchLegs(const QString& labels);
// The scheme's font at 10 px, centred texts and the pen.
void PrepareSchemeCanvas(QPainter& painter, const QFont& font, int32_t ppi, int32_t penWidth);

// The screen paint of the selected course: resolves a pending click, draws
// (with a painter) and reports what the box shows around it.
struct TSchemePaint {
    bool HasCourse = false;
    bool InsertBar = false;   // nothing is selected: the bar shows and Leg's length
    int32_t Leg = 1;
    int32_t Width = 0, Height = 0;
};
TSchemePaint PaintCourseScheme(TCourseScheme& scheme, int32_t startWidth, int32_t startHeight);
// The same layout undrawn, so a mouse down is resolved at once.
void ResolvePendingClick();

// The scheme of course string s as map objects, 0.25 mm a pixel; without
// write they go through the subset writer into the open export file.
void DrawCourseSchemeForExport(const QString& s, const std::function<void(TZelkObject&)>& write = {});
// The scheme of s measured and drawn on white, without numbers, highlight or insert bar.
QImage DrawCourseSchemeForClipboard(const QString& s, int32_t ppi, const QFont& font);

}
