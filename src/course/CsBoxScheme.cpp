// CsBoxScheme.cpp — laying out, hit-testing and drawing the course scheme.
#include "course/CsBoxScheme.h"

#include <algorithm>
#include <cstdlib>
#include <QPainter>
#include <QSet>

#include "course/Cs.h"
#include "course/CsBox.h"
#include "coords/Scale.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/MapSubsetWriter.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"

namespace CsBox {

using namespace CsPos;

namespace {

const QColor Fuchsia(255, 0, 255);
const QColor Red(255, 0, 0);
const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);
const QColor LightGrey(221, 221, 221);
const QColor InsertBarBlue(0, 0, 255);

TCs* SchemeSelectedCs()
{
    TCs* cs = MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr;
    return cs && cs->CourseCount() > 0 && cs->IsCourseSelected() && cs->CourseList.InRange(cs->SelectedCourseIndex)
               ? cs
               : nullptr;
}

TPoint MapPoint(int32_t x, int32_t y) { return TPoint{Mm2Zelk(x * 0.25), Mm2Zelk(-y * 0.25)}; }

// The marker pictograms, offsets in 96-dpi pixels from (X, Y).
using TPolyline = std::vector<QPoint>;
const std::vector<TPolyline>& PictogramOf(QChar letter)
{
    static const std::vector<TPolyline> crossing = {{{-5, 4}, {-4, 4}, {-3, 5}, {3, 5}, {4, 4}, {6, 4}},
                                                    {{-5, 9}, {-4, 9}, {-3, 8}, {3, 8}, {4, 9}, {6, 9}}};
    static const std::vector<TPolyline> passage = {{{-10, 4}, {-9, 5}, {9, 5}, {11, 3}},
                                                   {{-10, 9}, {-9, 8}, {9, 8}, {11, 10}}};
    static const std::vector<TPolyline> mapChange = {{{-10, 11}, {-4, 11}, {-4, 3}, {-10, 3}, {-10, 11}},
                                                     {{-1, 4}, {2, 7}, {-2, 11}},
                                                     {{10, 11}, {4, 11}, {4, 3}, {10, 3}, {10, 11}}};
    static const std::vector<TPolyline> mapFlip = {{{-10, 11}, {-4, 11}, {-4, 3}, {-10, 3}, {-10, 11}},
                                                   {{-1, 4}, {2, 7}, {-2, 11}},
                                                   {{10, 11}, {4, 11}, {4, 3}, {7, 3}, {10, 6}, {10, 11}},
                                                   {{6, 9}, {9, 9}},
                                                   {{6, 7}, {9, 7}}};
    static const std::vector<TPolyline> none;
    switch (letter.unicode()) {
    case u'k': return crossing;
    case u'w': return passage;
    case u'g': return mapChange;
    case u'x': return mapFlip;
    default: return none;
    }
}

}

int32_t MulDiv(int32_t n, int32_t numerator, int32_t denominator)
{
    if (denominator == 0)
        return -1;
    const int64_t product = int64_t(n) * numerator;
    const int64_t half = std::llabs(denominator) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    const int64_t q = (std::llabs(product) + half) / std::llabs(denominator);
    return int32_t(negative ? -q : q);
}

QString MakeLegLabels(int32_t n)
{
    QString labels = QStringLiteral("1");
    for (int32_t i = 2; i <= n; ++i)
        labels += QLatin1Char('-') + QString::number(i);
    InsertLegs = labels;
    return labels;
}

int32_t CountBranchLegs(const QString& labels) { return int32_t(labels.count(u'-')) + 1; }

void PrepareSchemeCanvas(QPainter& painter, const QFont& font, int32_t ppi, int32_t penWidth)
{
    QFont f = font;
    f.setPixelSize(MulDiv(10, ppi, 96));
    painter.setFont(f);
    painter.setPen(QPen(QColor(51, 51, 51), MulDiv(penWidth, ppi, 96)));
    painter.setBrush(Qt::NoBrush);
}

// ---- Drawing primitives -----------------------------------------------------------------

bool TCourseScheme::Pending() const { return IsClickPending && !Measuring && Target == TSchemeTarget::Screen; }

QColor TCourseScheme::HighlightFill() const { return Focused ? HighlightColor : LightGrey; }

void TCourseScheme::Text(int32_t x, int32_t y, const QString& text, const QColor& color, int32_t mapSym)
{
    if (Measuring)
        return;
    if (Target == TSchemeTarget::Map) {
        if (mapSym == 0 || !WriteObject)
            return;
        TZelkObject obj;
        obj.NewTextObject(mapSym, MapPoint(x, y), text);
        WriteObject(obj);
        return;
    }
    PaintText(x, y, text, color);
}

void TCourseScheme::PaintText(int32_t x, int32_t top, const QString& text, const QColor& color)
{
    if (!Painter)
        return;
    Painter->save();
    Painter->setPen(color);
    Painter->drawText(QRect(x - Px(200), top, Px(400), Px(100)), Qt::AlignHCenter | Qt::AlignTop, text);
    Painter->restore();
}

void TCourseScheme::Lines(const std::vector<QPoint>& points, const QColor& color, int32_t mapSym)
{
    if (Measuring || points.size() < 2)
        return;
    if (Target == TSchemeTarget::Map) {
        if (mapSym == 0 || !WriteObject)
            return;
        TZelkObject obj;
        obj.Init(mapSym, otLine, 0, 0);
        for (const QPoint& p : points)
            obj.AddPoint(MapPoint(p.x(), p.y()));
        WriteObject(obj);
        return;
    }
    PaintLines(points, color);
}

void TCourseScheme::PaintLines(const std::vector<QPoint>& points, const QColor& color)
{
    if (!Painter)
        return;
    Painter->save();
    QPen pen = Painter->pen();
    pen.setColor(color);
    Painter->setPen(pen);
    Painter->drawPolyline(points.data(), int(points.size()));
    Painter->restore();
}

void TCourseScheme::Pictogram(QChar letter, bool highlighted)
{
    if (Target == TSchemeTarget::Map)
        return;
    const QColor color = Target == TSchemeTarget::Screen && highlighted ? White : Fuchsia;
    for (const TPolyline& line : PictogramOf(letter)) {
        std::vector<QPoint> points;
        for (const QPoint& q : line)
            points.emplace_back(V.X + Px(q.x()), V.Y + Px(q.y()));
        Lines(points, color, 0);
    }
}

void TCourseScheme::Fill(int32_t left, int32_t top, int32_t right, int32_t bottom, const QColor& color)
{
    if (Measuring || Target != TSchemeTarget::Screen)
        return;
    PaintFill(QRect(left, top, right - left, bottom - top), color);
}

void TCourseScheme::PaintFill(const QRect& rect, const QColor& color)
{
    if (Painter)
        Painter->fillRect(rect, color);
}

// ---- Layout -----------------------------------------------------------------------------

void TCourseScheme::HitInsert(int32_t p)
{
    if (Pending() && ClickPoint.x() > V.X - Px(12) && ClickPoint.y() > V.Y - Px(7))
        InsertPos = p;
}

void TCourseScheme::KeepMarker(int32_t p, int32_t legs, const QString& labels)
{
    if (Measuring || p > InsertPos)
        return;
    V.MarkerX = V.X;
    V.MarkerY = V.Y - Px(1);
    InsertLegCount = legs;
    InsertLegs = labels;
}

void TCourseScheme::DrawCourseScheme(const QString& s, int32_t legs, const QString& labels, bool highlight)
{
    S = s;
    P = FirstField(s);
    Measuring = 0;
    DrawCourseSchemeLevel(legs, labels, highlight);
}

TCourseScheme::TEnd TCourseScheme::DrawCourseSchemeLevel(int32_t legs, const QString& labels, bool highlight)
{
    const bool screen = Target == TSchemeTarget::Screen;
    while (P <= S.size()) {
        HitInsert(P);
        KeepMarker(P, legs, labels);
        QChar letter;
        QString value;
        P = ReadField(S, P, letter, value);
        if (IsBranchStart(letter) || IsVariationEnd(letter))
            return {letter, value};
        if (IsVariationStart(letter)) {
            DrawVariation(legs, labels, highlight);
            continue;
        }
        if (!IsItemLetter(letter))
            continue;   // course parameters
        if (Pending() && ClickPoint.x() > V.X - Px(12) && ClickPoint.x() < V.X + Px(12)) {
            if (ClickPoint.y() > V.Y + Px(7))
                InsertPos = P;
            if (ClickPoint.y() > V.Y + Px(4) && ClickPoint.y() < V.Y + Px(10))
                SelectedItemPos = P;
        }
        const bool selected = !Measuring && SelectedItemPos == P;
        if (selected)
            Fill(V.X - Px(12), V.Y + Px(2), V.X + Px(13), V.Y + Px(14), HighlightFill());
        if (letter == u'c') {
            if (screen && V.X < Px(50))
                Text(Px(10), V.Y + Px(1), QString::number(V.Counter) + QLatin1Char('.'), Fuchsia, 0);
            ++V.Counter;
            V.MaxCounter = std::max(V.MaxCounter, V.Counter);
        }
        const bool lit = highlight || selected;
        if (letter == u'g' || letter == u'k' || letter == u'w' || letter == u'x') {
            Pictogram(letter, lit);
        } else {
            QColor color = Black;
            if (screen && lit)
                color = Focused ? White : Black;
            else if (screen && HasObject && !HasObject(value))
                color = Red;
            Text(V.X, V.Y + Px(1), value, color, SchemeCodeSym);
        }
        V.MaxH = std::max(V.MaxH, V.Y + Px(20));
        V.MaxW = std::max(V.MaxW, V.X + Px(40));
        V.Y += Px(14);
        if (P <= InsertPos) {
            KeepMarker(P, legs, labels);
        } else if (P > S.size() && letter != u'f' && legs == 1) {
            // Below the last item of a one-leg course: the end of the course.
            HitInsert(P);
            if (!Measuring && P <= InsertPos) {
                V.MarkerX = V.X;
                V.MarkerY = V.Y - Px(1);
            }
        }
    }
    return {};
}

void TCourseScheme::DrawVariation(int32_t legs, const QString& labels, bool highlight)
{
    const bool screen = Target == TSchemeTarget::Screen;
    const int32_t first = P, c0 = V.Counter, x0 = V.X, y0 = V.Y;
    int32_t bottom = y0 + Px(14), right = x0;
    auto readNext = [&] {
        TEnd e;
        P = ReadField(S, P, e.Letter, e.Value);
        return e;
    };
    auto branchLegs = [](const TEnd& e) { return e.Letter == u'b' ? CountBranchLegs(e.Value) : 1; };

    // Measuring pass.
    ++Measuring;
    for (TEnd e = P <= S.size() ? readNext() : TEnd{}; !e.Letter.isNull() && !IsVariationEnd(e.Letter);) {
        if (!IsBranchStart(e.Letter)) {
            e = P <= S.size() ? readNext() : TEnd{};
            continue;
        }
        V.Counter = c0;
        V.Y += Px(14);
        if (e.Letter == u'b')
            V.Y += Px(14) * branchLegs(e);
        const TEnd next = DrawCourseSchemeLevel(branchLegs(e), e.Letter == u'b' ? e.Value : QString(), highlight);
        right = std::max(right, V.X);
        bottom = std::max(bottom, V.Y);
        V.Y = y0;
        V.X = right + Px(25) * branchLegs(e);
        e = next;
    }
    --Measuring;

    // The fork and join bands select the whole variation.
    if (Pending() && ClickPoint.x() > x0 - Px(12) && ClickPoint.x() < right + Px(12)
        && ((ClickPoint.y() > y0 + Px(4) && ClickPoint.y() < y0 + Px(10))
            || (ClickPoint.y() > bottom + Px(4) && ClickPoint.y() < bottom + Px(10))))
        SelectedItemPos = P;
    const bool selected = !Measuring && SelectedItemPos == P;
    const bool lit = highlight || selected;
    if (selected)
        Fill(x0 - Px(12), y0 + Px(2), right + Px(13), bottom + Px(14), HighlightFill());
    const QColor lineColor = screen && lit && Focused ? White : Fuchsia;

    // Drawing pass.
    P = first;
    V.Counter = c0;
    V.X = x0;
    V.Y = y0;
    int32_t r2 = x0;
    for (TEnd e = P <= S.size() ? readNext() : TEnd{}; !e.Letter.isNull() && !IsVariationEnd(e.Letter);) {
        if (!IsBranchStart(e.Letter)) {
            e = P <= S.size() ? readNext() : TEnd{};
            continue;
        }
        V.Counter = c0;
        Lines({{x0, y0 + Px(2)}, {x0, y0 + Px(7)}, {V.X, y0 + Px(7)}, {V.X, y0 + Px(13)}}, lineColor,
              SchemeConnectorSym);
        V.Y += Px(14);
        if (e.Letter == u'b')
            for (const QString& label : e.Value.split(u'-')) {
                Text(V.X, V.Y + Px(1), label, lineColor, SchemeLegLabelSym);
                V.Y += Px(14);
            }
        const TEnd next = DrawCourseSchemeLevel(branchLegs(e), e.Letter == u'b' ? e.Value : QString(), lit);
        Lines({{V.X, V.Y + Px(2)}, {V.X, bottom + Px(7)}, {x0, bottom + Px(7)}, {x0, bottom + Px(13)}}, lineColor,
              SchemeConnectorSym);
        r2 = std::max(r2, V.X);
        if (V.MaxH < bottom + Px(13))
            V.MaxH = bottom + Px(20);
        V.MaxW = std::max(V.MaxW, r2 + Px(40));
        V.Y = y0;
        V.X = r2 + Px(25) * branchLegs(e);
        e = next;
    }

    V.X = x0;
    V.Y = bottom + Px(14);
    HitInsert(P);
    KeepMarker(P, legs, labels);
    V.Counter = V.MaxCounter;
}

// ---- Targets ----------------------------------------------------------------------------

TSchemePaint PaintCourseScheme(TCourseScheme& scheme, int32_t startWidth, int32_t startHeight)
{
    TSchemePaint result;
    if (TCs* cs = SchemeSelectedCs()) {
        const QString s = cs->CourseList.Strings(cs->SelectedCourseIndex);
        scheme.Target = TSchemeTarget::Screen;
        scheme.V = TSchemeVars{scheme.Px(35), 0, scheme.Px(35), 0, startWidth, startHeight, 1, 1};
        if (!scheme.HasObject) {
            // The codes once per paint: every item asks.
            QSet<QString> codes;
            for (const QString& code : cs->GetListWithAllCodes())
                codes.insert(code.toLower());
            scheme.HasObject = [codes](const QString& code) { return codes.contains(code.toLower()); };
        }
        if (IsClickPending) {
            SelectedItemPos = -1;
            InsertPos = FirstField(s);
        }
        const int32_t legs = TCs::GetNumberOfLegsByCourse(s);
        InsertLegCount = legs;
        const QString labels = MakeLegLabels(legs);
        scheme.DrawCourseScheme(s, legs, labels, false);
        result.HasCourse = true;
        result.Width = std::max(scheme.V.MaxW, startWidth);
        result.Height = std::max(scheme.V.MaxH, startHeight);
        if (SelectedItemPos < 0) {
            const TSchemeVars& v = scheme.V;
            scheme.PaintInsertBar(QRect(v.MarkerX - scheme.Px(12), v.MarkerY, scheme.Px(24), scheme.Px(1) + 1),
                                  InsertBarBlue);
            result.InsertBar = true;
            int32_t leg = 1;
            if (!TryTextToInt(InsertLegs.section(u'-', 0, 0), leg))
                leg = 1;
            result.Leg = leg;
        } else {
            InsertPos = SelectedItemPos;
        }
    }
    if (IsClickPending)
        LastInsertPos = InsertPos;
    IsClickPending = false;
    return result;
}

void ResolvePendingClick()
{
    TCourseScheme scheme;
    scheme.Ppi = SchemePpi;
    PaintCourseScheme(scheme, 0, 0);
}

void DrawCourseSchemeForExport(const QString& s, const std::function<void(TZelkObject&)>& write)
{
    try {
        TCourseScheme scheme;
        scheme.Target = TSchemeTarget::Map;
        scheme.WriteObject = write ? write : [](TZelkObject& o) {
            // New ordinary objects of the scheme file.
            MainObjectIndex.Status = isNormal;
            MainObjectIndex.ViewType = vtNormal;
            MapSubsetWriter::SaveSubsetEditObject(o);
        };
        scheme.V = TSchemeVars{0, 0, 0, 0, 20, 50, 1, 1};
        const int32_t legs = TCs::GetNumberOfLegsByCourse(s);
        InsertLegCount = legs;
        scheme.DrawCourseScheme(s, legs, MakeLegLabels(legs), false);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DrawCourseSchemeForExport"), QString::fromLocal8Bit(e.what()));
    }
}

QImage DrawCourseSchemeForClipboard(const QString& s, int32_t ppi, const QFont& font)
{
    try {
        TCourseScheme scheme;
        scheme.Target = TSchemeTarget::Clipboard;
        scheme.Ppi = ppi;
        const int32_t legs = TCs::GetNumberOfLegsByCourse(s);
        auto run = [&](QPainter* painter) {
            scheme.Painter = painter;
            scheme.V = TSchemeVars{scheme.Px(35), 0, scheme.Px(35), 0, scheme.Px(20), scheme.Px(50), 1, 1};
            InsertLegCount = legs;
            scheme.DrawCourseScheme(s, legs, MakeLegLabels(legs), false);
        };
        run(nullptr);
        QImage image(std::max(1, scheme.V.MaxW), std::max(1, scheme.V.MaxH), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PrepareSchemeCanvas(painter, font, ppi, 1);
        run(&painter);
        return image;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsBoxDlg.DrawCourseSchemeForClipboard"), QString::fromLocal8Bit(e.what()));
        return QImage();
    }
}

}
