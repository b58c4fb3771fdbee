// Measure.cpp — lengths, areas, distances and azimuths of the selection.
#include "tools/Measure.h"

#include <cmath>
#include <exception>
#include <vector>
#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/FormButtons.h"
#include "shell/Commands.h"
#include "shell/MenuState.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "forms/Status.h"
#include "forms/ZelkVcl.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/AreaCalc.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "tools/DrawTool.h"
#include "tools/SelectionChange.h"
#include "tools/ToolDialogs.h"

namespace Measure {

namespace {

// Scale denominator of the current map, or 0 without a map or scale data; every real-world figure
// multiplied by it then comes out as 0.
double MapScale()
{
    const TKmd* kmd = CurrentKmd;
    return kmd && kmd->ScaleCs ? kmd->ScaleCs->MapScale : 0;
}

// Types that can be measured on their own. Points are left out because they need a partner;
// IsFunctionEnabled admits them separately as a pair.
bool Measurable(uint8_t t) { return t == otLine || t == otArea || t == otLineText; }

// The result window: results only, a copy button per number.
class TMeasureDlg : public TOForm {
public:
    // Works on its own copy of the result, since the copy buttons keep pointers to its strings for
    // as long as the dialog lives.
    explicit TMeasureDlg(const TMeasureResult& r) : TOForm(nullptr), R(r)
    {
        setObjectName(QStringLiteral("MeasureDlg"));
        setWindowTitle(s_MeasureResult);
        auto* grid = new QGridLayout;
        int row = 0;
        // Appends one row and advances the shared row counter. A null copy pointer leaves out the
        // button, as for the map scale.
        auto add = [&](const QString& label, const QString& value, const QString* copy) {
            grid->addWidget(new QLabel(label, this), row, 0);
            auto* v = new QLabel(value, this);
            v->setTextInteractionFlags(Qt::TextSelectableByMouse);
            grid->addWidget(v, row, 1);
            if (copy) {
                // A copy sign is in none of the fonts the program relies on:
                // without an icon theme the button says what it does.
                auto* b = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-copy")), QString(), this);
                if (b->icon().isNull())
                    b->setText(s_ObjectCopy);
                b->setToolTip(s_ObjectCopy);
                // Captures the pointer, not the text, so it must point into the member R and not
                // into the constructor's argument.
                connect(b, &QPushButton::clicked, this, [copy] { CopyText(*copy); });
                grid->addWidget(b, row, 2);
            }
            ++row;
        };
        add(s_MapScale + QStringLiteral(":"), QStringLiteral("1 : ") + FloatToNumberStr(MapScale(), 0), nullptr);
        // The heading spans all three columns and bypasses add, so it has to advance row itself
        // for the next line to land below it.
        grid->addWidget(new QLabel(R.Result, this), row++, 0, 1, 3);
        add(s_Paper + QStringLiteral(":"), R.Paper, &R.ClipBoardLengthPaper);
        add(s_RealWorld + QStringLiteral(":"), R.RealWorld, &R.ClipBoardLengthRealWorld);
        if (R.ShowAzimuth)
            add(R.AzimuthLabel, R.Azimuth, &R.ClipBoardAzimuthTop);
        if (R.ShowGrid)
            add(R.GridLabel, R.Grid, &R.ClipBoardAzimuthGrid);
        auto* ok = new QPushButton(s_Ok, this);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        auto* help = new QPushButton(s_Help, this);
        connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
        auto* buttons = FormButtons::Row({ok, help});
        auto* v = new QVBoxLayout(this);
        v->addLayout(grid);
        v->addLayout(buttons);
        HelpContext = 1195;
        ok->setFocus();
    }
    static void CopyText(const QString& text)
    {
        // Runs inside a Qt slot, and exceptions must not travel through Qt's event loop, so they
        // are caught and reported here.
        try {
            if (QClipboard* c = QApplication::clipboard())
                c->setText(text);
        } catch (const std::exception& e) {
            InternalErrorMessage(QStringLiteral("CopyBtnClick"), ExceptionText(e));
        }
    }

private:
    TMeasureResult R;
};

// Shows degrees and gradians side by side; a right angle of 90 degrees is 90 / 0.9 = 100 gradians.
QString AzimuthText(double z) { return FormatNumber(z, 2) + QStringLiteral("°  /  ") + FormatNumber(z / 0.9, 2) + QStringLiteral(" ") + s_Gradian; }

// Brings an angle into 0 to 360 with both ends included: 450 becomes 90 and -90 becomes 270, but
// exactly 360 stays 360. A caller that wants 0 there must fold it itself.
double Normalize360(double a)
{
    while (a > 360)
        a -= 360;
    while (a < 0)
        a += 360;
    return a;
}

}

// Besides answering, this stores the type found in MeasureObjectType, which Command and
// MeasureSelection read straight afterwards. It is 0 without an open map or a usable selection.
// With several objects they must share one type, and points qualify only as exactly two.
bool IsFunctionEnabled()
{
    MeasureObjectType = 0;
    try {
        TKmd* kmd = CurrentKmd;
        if (!kmd || !MapIsOpen)
            return false;
        // A single active object is judged from LMain directly, without walking the selection.
        if (ActObjIndex != 0 && SelectedObjectCount <= 1) {
            MeasureObjectType = LMain.Otp;
            return Measurable(LMain.Otp);
        }
        if (SelectedObjectCount < 2)
            return false;
        uint8_t first = 0;
        uint32_t n = 0;
        bool same = true;
        ObjectIteration::FirstSelectedObject();
        while (ObjectIteration::NextSelectedObject()) {
            // The iteration leaves the entry of the current object in MainObjectIndex. The first
            // one sets the type and the first deviation ends the walk.
            const uint8_t t = MainObjectIndex.ObjType;
            if (n++ == 0)
                first = t;
            else if (t != first) {
                same = false;
                break;
            }
        }
        MeasureObjectType = first;
        if (!same)
            return false;
        return Measurable(first) || (first == otPoint && n == 2);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Measure.IsFunctionEnabled"), ExceptionText(e));
        return false;
    }
}

// Adds hundredths of a millimetre for lines and their squares for areas, so one sum must not mix
// the two; the equal-type rule of IsFunctionEnabled ensures that. Other types add nothing.
void AddObjectLengthOrArea(const TZelkObject& o, double& sum)
{
    if (o.Otp == otLine || o.Otp == otLineText) {
        sum += o.GetLineLength();
    } else if (o.Otp == otArea) {
        const int32_t hole = SelectedHoleStart;
        // The hole start is passed on only if it is a vertex index inside this object. With 10
        // vertices, 4 is used, while 0 or 10 falls back to 0. The absolute value is taken per
        // object, so outlines running in opposite directions do not cancel out.
        if (hole > 0 && uint32_t(hole) < o.nItem)
            sum += std::fabs(AreaCalc::GetPolyArea(o.Poly, int32_t(o.nItem), hole));
        else
            sum += std::fabs(AreaCalc::GetPolyArea(o.Poly, int32_t(o.nItem), 0));
    }
}

// Uses the first two selected indexes and returns 0 if there are fewer or if either object cannot
// be loaded.
double GetDistanceOfTwoSelectedPoints()
{
    TKmd* kmd = CurrentKmd;
    const std::vector<uint32_t> list = SelectionChange::SelectedIndexes();
    if (!kmd || list.size() < 2)
        return 0;
    TZelkObject a, b;
    // The vertex counts are checked before Poly[0] is read below.
    if (!kmd->GetObject(list[0], a, false) || !kmd->GetObject(list[1], b, false) || a.nItem == 0 || b.nItem == 0)
        return 0;
    // Coordinates carry 256 steps per hundredth of a millimetre, so 25600 make one millimetre. The
    // factor 100 returns to hundredths, the unit GetLineLength delivers and MeasureSelection
    // expects.
    return Calc::GetPointDistance(a.Poly[0], b.Poly[0]) / 25600.0 * 100;
}

// Turns the line angle into a bearing by reversing its direction and moving zero by a quarter
// turn: 0 gives 450 and so 90, 180 gives 270, and 90 gives 360, which Normalize360 leaves as it
// is. Flag bits are stripped first because they would distort the coordinates.
double Azimuth(TPoint a, TPoint b)
{
    const double angle = Calc::GetLineAngle(Calc::GetPointWithoutFlags(a), Calc::GetPointWithoutFlags(b));
    const double d = angle / (2 * M_PI) * 360;
    return Normalize360(360 - (d - 90));
}

QString FormatNumber(double v, int decimals) { return FloatToFixedStr(v, decimals); }

// Computes everything the dialog shows. The clipboard strings hold the bare number without unit,
// and Valid stays unset on the early return.
TMeasureResult MeasureSelection()
{
    TMeasureResult r;
    TKmd* kmd = CurrentKmd;
    if (!kmd || !IsFunctionEnabled())
        return r;
    const int32_t type = MeasureObjectType;
    double sum = 0;
    // Must stay the same condition as in IsFunctionEnabled; otherwise the type could come from one
    // branch and the sum from the other.
    const bool single = ActObjIndex != 0 && SelectedObjectCount <= 1;
    if (single) {
        AddObjectLengthOrArea(LMain, sum);
    } else {
        // The hole start belongs to one particular object, so it is cleared before
        // AddObjectLengthOrArea runs over several.
        SelectedHoleStart = 0;
        if (type == otPoint) {
            sum = GetDistanceOfTwoSelectedPoints();
        } else {
            TZelkObject o;
            for (const uint32_t l : SelectionChange::SelectedIndexes())
                if (kmd->GetObject(l, o, false))
                    AddObjectLengthOrArea(o, sum);
        }
    }
    const double scale = MapScale();
    if (type == otArea) {
        r.Result = s_AreaSize;
        const double p = sum / 10000;
        // The scale counts twice for an area: a sum of 250000 is 25 mm2 on paper and, at 1 :
        // 10000, 250000 * 10000 * 10000 / 10000000000 = 2500 m2. Square kilometres are added above
        // 10000 m2.
        const double m = sum * scale * scale / 10000000000.0;
        r.Paper = FormatNumber(p, 2) + QStringLiteral(" mm2");
        r.RealWorld = FormatNumber(m, 2) + QStringLiteral(" m2");
        if (m > 10000)
            r.RealWorld += QStringLiteral("  /  ") + FormatNumber(m / 1000000, 4) + QStringLiteral(" km2");
        r.ClipBoardLengthPaper = FormatNumber(p, 2);
        r.ClipBoardLengthRealWorld = FormatNumber(m, 2);
    } else {
        r.Result = (type == otPoint ? s_DistanceBetweenPoints : s_LineLength) + QStringLiteral(":");
        const double p = sum / 100;
        // A sum of 12345 is 123.45 mm on paper and 1234.5 m at 1 : 10000, which is over 1000 and
        // therefore also shown in kilometres.
        const double m = sum * scale / 100000;
        r.Paper = FormatNumber(p, 2) + QStringLiteral(" mm");
        r.RealWorld = FormatNumber(m, 3) + QStringLiteral(" m");
        if (m > 1000)
            r.RealWorld += QStringLiteral("  /  ") + FormatNumber(m / 1000, 3) + QStringLiteral(" km");
        r.ClipBoardLengthPaper = FormatNumber(p, 2);
        r.ClipBoardLengthRealWorld = FormatNumber(m, 3);
    }
    if (single && (type == otLine || type == otLineText) && LMain.nItem >= 1) {
        // Only the first and last vertex count; bends in between do not affect the azimuth.
        const double z = Azimuth(LMain.Poly[0], LMain.Poly[LMain.nItem - 1]);
        r.ShowAzimuth = true;
        r.Azimuth = AzimuthText(z);
        r.ClipBoardAzimuthTop = FormatNumber(z, 2);
        const TScaleAndCooSystem* cs = kmd->ScaleCs.get();
        // A second azimuth appears only if the map has real-world coordinates with a rotated grid.
        // The first is then labelled as relating to the document. With 350 and a grid angle of 15
        // the sum 365 becomes 5.
        if (cs && cs->IsRealWorldCord && cs->RealWorldAngle != 0) {
            r.AzimuthLabel = s_AzimuthDocument + QStringLiteral(":");
            const double g = Normalize360(z + cs->RealWorldAngle);
            r.ShowGrid = true;
            r.GridLabel = s_AzimuthGrid + QStringLiteral(":");
            r.Grid = AzimuthText(g);
            r.ClipBoardAzimuthGrid = FormatNumber(g, 2);
        } else {
            r.AzimuthLabel = s_Azimuth + QStringLiteral(":");
        }
    }
    // Set last, because Command opens the dialog only for a valid result.
    r.Valid = true;
    return r;
}

// Describes the object in LMain, optionally with the stretch to the cursor. lengthMm is set before
// the text is chosen, but areaMm2 is written only in the area branch, so the caller must
// initialise it.
QString GetObjectLengthOrAreaAsString(bool withCursor, int32_t objectType, double& lengthMm, double& areaMm2)
{
    QString text;
    try {
        const TKmd* kmd = CurrentKmd;
        const double scale = MapScale();
        const double zoom = kmd && kmd->View ? kmd->View->Zoom : 1;
        const int c = kmd && kmd->ScaleCs ? GetRealWorldDecimals(*kmd->ScaleCs, zoom) : GetRealWorldDecimals(zoom);
        double l = LMain.GetLineLength() / 100;
        QString angle;
        if (withCursor && LMain.nItem >= 1) {
            const TPoint last = Calc::GetPointWithoutFlags(LMain.Poly[LMain.nItem - 1]);
            const TPoint cur = Calc::GetPointWithoutFlags(CursorPosMap);
            // GetLineLength was already divided down to millimetres, so the cursor stretch is
            // converted to millimetres as well before it is added.
            l += Calc::GetPointDistance(last, cur) / 25600.0;
            const double deg = Calc::GetLineAngle(last, cur) * 180 / M_PI;
            // Rounding comes before the remainder, so 359.7 rounds to 360 and is shown as 0.
            angle = QStringLiteral(" | ") + QString::number(std::lround(Normalize360(-(deg - 90))) % 360)
                    + QStringLiteral("°");
        }
        lengthMm = l;
        const double m = l * scale / 1000;
        // An area with fewer than three vertices encloses nothing yet and is reported by its
        // length.
        if (objectType != otArea || LMain.nItem < 3) {
            // 50 mm at 1 : 10000 is 50 * 10000 / 1000 = 500 m.
            text = s_Length + QStringLiteral(": ") + FormatNumber(l, 2) + QStringLiteral(" mm (") + FormatNumber(m, c)
                   + QStringLiteral(" m)") + angle;
        } else if (LMain.nItem < 20000) {
            // Takes the stored vertices only; the cursor position is not part of the area. From
            // 20000 vertices on this is skipped and the text stays empty.
            const double a = std::fabs(AreaCalc::GetPolyArea(LMain.Poly, int32_t(LMain.nItem), 0)) / 10000;
            areaMm2 = a;
            const double s = a * scale * scale / 1000000;
            if (s < 1000)
                text = s_Area + QStringLiteral(": ") + FormatNumber(a, 2) + QStringLiteral(" mm2 (") + FormatNumber(s, c)
                       + QStringLiteral(" m2)");
            else
                text = s_Area + QStringLiteral(": ") + FormatNumber(s, c) + QStringLiteral(" m2");
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Measure.GetObjectLengthOrAreaAsString"), ExceptionText(e));
    }
    return text;
}

QString GetObjectHeigthAsString()
{
    try {
        // The low 8 bits are dropped and the rest counts thousandths: 3200000 >> 8 is 12500, shown
        // as 12.5. A height of 0 yields an empty string.
        if (LMain.Height != 0)
            return s_Elevation + QStringLiteral(": ") + FormatNumber((LMain.Height >> 8) / 1000.0, 2);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Measure.GetObjectHeigthAsString"), ExceptionText(e));
    }
    return QString();
}

// Checks first because the hint depends on MeasureObjectType, which the check fills in.
void Command()
{
    if (!IsFunctionEnabled())
        return;
    const int32_t t = MeasureObjectType;
    ShowHintOnStatusBar((t == otPoint ? s_MeasureBetweenTwoPoints : t == otArea ? s_MeasureArea : s_MeasureLen)
                        + QStringLiteral("..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TMeasureResult r = MeasureSelection();
    // The wait cursor is taken back before the modal dialog opens; otherwise it would stay while
    // the user works in it.
    QApplication::restoreOverrideCursor();
    ClearHintOnStatusBar();
    if (!r.Valid)
        return;
    TMeasureDlg dlg(r);
    dlg.ShowModal();
}

void Install()
{
    // Registers the same check that Command runs, so the command's enabled state and its behaviour
    // follow one rule.
    ToolDialogs::InstallCommand(QStringLiteral("ObjectMeasure"), [] { Command(); },
                                QStringLiteral("Measure.IsFunctionEnabled"), IsFunctionEnabled);
}

}
