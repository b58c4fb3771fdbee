/*
 * Drives the main window's status bar: hints, cursor position, zoom, view mode, hide states and
 * progress, and also keeps the recent file list. The functions share the file's static state; they
 * read the document through the callbacks in Document and write to the widgets in Controls, and
 * either may be absent. A lasting hint is kept in StoredHint, so that a temporary one can cover it
 * and be cleared again. Long work calls ShowProgressOnStatusBar, then Progress repeatedly, then
 * CloseProgress, which undoes the wait cursor and the Escape watch.
 */
#include "forms/Status.h"

#include <chrono>
#include <exception>
#include <utility>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QRect>
#include <QStatusBar>

#include "languages/Strings.h"
#include "devices/GpsSys.h"
#include "forms/DpiSys.h"
#include "forms/PaintSafety.h"
#include "foundation/Html.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "platform/PlatformAbort.h"

namespace {

// An update that comes 100 ms or less after the last accepted one is dropped, not queued; at 101
// ms it passes. Temporary hints and coordinates each keep their own time.
constexpr qint64 kThrottleMs = 100;

// Borrowed, not owned: whoever deletes the controls must first call SetStatusBarControls with null
// or a new set. Null means there is no bar, and the operations then skip the widgets.
TStatusBarControls* Controls = nullptr;
Status::TDocumentState Document;
std::function<qint64()> Ticks;

QString StoredHint;
Status::THintColor LeftColor = Status::THintColor::Normal;
const QString StoredRightText;   // only ever cleared, so always empty

// State between the start and the end of long work. Step is at least 1, as it is used as a
// divisor; a negative Total means the amount is unknown, and zero means no bar movement.
// LastCounter and LastBarWidth suppress repeated output.
struct TProgressState {
    QString Label;
    int Total = 0;
    int Step = 1;
    int LastCounter = -1;
    int LastBarWidth = 0;
    bool WaitCursor = false;
    bool Shown = false;
} ProgressState;

std::optional<qint64> LastTempHint;
std::optional<qint64> LastCoordsUpdate;
int OwnGeographicFormat = 0;
// Never null: it points either to the bound setting or to the local fallback, so readers
// dereference it without a check.
int* GeographicFormat = &OwnGeographicFormat;
// Holds the state last worked out for each cell, from 0 to 3 as in HideStateWords. It starts at 3,
// "none", until a paint fills it in.
std::array<int, 8> HideStateCells{3, 3, 3, 3, 3, 3, 3, 3};
std::array<QString, 4> HideStateWords;

std::array<QString, Status::kRecentFileCount> OwnRecentFiles;
std::optional<Status::TRecentFiles> BoundRecentFiles;

std::function<void(bool)> SetUserAbort;

qint64 Now() {
    if (Ticks)
        return Ticks();
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed, so the throttle intervals
    // stay true.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool StatusMapOpen() { return Document.MapIsOpen && Document.MapIsOpen(); }

// Every operation keeps the bar as it was when its own work fails.
template <typename F>
void Guard(const QString& where, F&& work) {
    // Operations call one another and each has its own guard, so an exception is reported under
    // the name of the innermost one and does not unwind the outer one.
    try {
        work();
    } catch (const std::exception& e) {
        InternalErrorMessage(where + QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
    }
}

// The same for work inside a paint: the report waits until the paint has ended.
template <typename F>
void GuardInPaint(const QString& where, F&& work) {
    try {
        work();
    } catch (const std::exception& e) {
        PaintSafety::ReportAfterPaint(where + QStringLiteral("\r\n") + QString::fromUtf8(e.what()), QString());
    }
}

void SetLeftColor(Status::THintColor color) {
    // Remembered even without a bar, because the length text looks at LeftColor to decide whether
    // to add the percentage.
    LeftColor = color;
    if (!Controls)
        return;
    // For Normal the palette stays empty, which removes the earlier green or red and lets the
    // label inherit its usual colour.
    QPalette palette;
    if (color == Status::THintColor::Passed)
        palette.setColor(QPalette::WindowText, QColor(0, 128, 0));
    else if (color == Status::THintColor::Failed)
        palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    Controls->LeftStatus->setPalette(palette);
}

void ShowLeft(const QString& text) {
    if (!Controls)
        return;
    // The label interprets rich text, so the text is encoded first; a bare "<" in a name would
    // otherwise be read as markup. The repaint is direct because long work may not return to the
    // event loop for a while.
    Controls->LeftStatus->setText(EncodeStringForXML(text));
    PaintSafety::RepaintNow(Controls->LeftStatus);
}

void ShowRight(const QString& text) {
    if (!Controls)
        return;
    Controls->RightStatus->setText(EncodeStringForXML(text));
    PaintSafety::RepaintNow(Controls->RightStatus);
}

QLabel* Panel(QStatusBar* bar, int stretch) {
    auto* label = new QLabel(bar);
    label->setTextFormat(Qt::RichText);
    label->setFrameShape(QFrame::StyledPanel);
    bar->addWidget(label, stretch);
    return label;
}

// width × position / total, halves to even.
int BarWidthFor(int width, int position, int total) {
    // The total must be above zero, which Progress checks before calling. The product is formed in
    // 64 bits, since width times position can exceed an int. With width 100 and total 8, position
    // 1 gives 12.5 and becomes 12, while position 3 gives 37.5 and becomes 38.
    if (position > total)
        return width;
    const qint64 num = qint64(width) * position;
    qint64 q = num / total, r = num % total;
    if (2 * r > total || (2 * r == total && (q & 1)))
        ++q;
    return int(q);
}

}  // namespace

TProgressBox::TProgressBox(QWidget* parent) : QWidget(parent) {
    setMinimumWidth(100);
    setFixedHeight(14);
}

void TProgressBox::SetBarWidth(int width) {
    Bar = width;
    // A negative BusyAt switches paintEvent back to the ordinary bar that grows from the left.
    BusyAt = -1;
    ++Drawn;
    PaintSafety::RepaintNow(this);
}

void TProgressBox::SetBusyStep(int step) {
    // A quarter of the box, an eighth of its room further a step, and back.
    Bar = std::max(1, width() / 4);
    const int room = std::max(1, width() - Bar);
    // The path there and back is 2 * room long, and the second half is mirrored. With a width of
    // 100, Bar is 25, room 75 and one step 9: step 8 puts the bar at 72, while step 9 gives 81,
    // which turns into 150 - 81 = 69 on the way back. The lower limits of 1 keep the modulus above
    // zero in a very narrow box.
    const int travel = (std::max(0, step) * std::max(1, room / 8)) % (2 * room);
    BusyAt = travel <= room ? travel : 2 * room - travel;
    ++Drawn;
    PaintSafety::RepaintNow(this);
}

void TProgressBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(Qt::NoPen);
    if (BusyAt >= 0) {
        p.fillRect(rect(), palette().color(QPalette::Button));
        p.fillRect(QRect(BusyAt, 0, Bar, height()), QColor(0, 0, 128));
        return;
    }
    p.fillRect(QRect(0, 0, Bar, height()), QColor(0, 0, 128));
    p.fillRect(QRect(Bar, 0, width() - Bar, height()), palette().color(QPalette::Button));
}

TStatusBarControls::TStatusBarControls(QStatusBar* bar) : Bar(bar) {
    // The widgets stand on the bar in the order in which they are added. The left and right panels
    // share the spare room 3 to 2. Text from Panel is rich by default, so the centre and zoom
    // panels, which receive unencoded text, are switched to plain.
    LeftStatus = Panel(bar, 3);
    CenterStatus = Panel(bar, 0);
    CenterStatus->setTextFormat(Qt::PlainText);
    ZoomStatus = Panel(bar, 0);
    ZoomStatus->setTextFormat(Qt::PlainText);
    ViewStatusCb = new QComboBox(bar);
    bar->addWidget(ViewStatusCb);
    HideStatus = new QFrame(bar);
    bar->addWidget(HideStatus);
    ProgressB = new TProgressBox(bar);
    bar->addWidget(ProgressB);
    ProgressB->hide();
    RightStatus = Panel(bar, 2);
    DpiAwarePx200 = TDpiAware::GetScaledPixelsByMonitor(200, bar);
    DpiAwarePx340 = TDpiAware::GetScaledPixelsByMonitor(340, bar);
    DpiAwarePx380 = TDpiAware::GetScaledPixelsByMonitor(380, bar);
    CenterStatus->setFixedWidth(DpiAwarePx200);
}

void SetStatusBarControls(TStatusBarControls* controls) {
    Controls = controls;
    // A new status bar shows the first position at once, whenever the last
    // one's was shown.
    LastCoordsUpdate.reset();
}
TStatusBarControls* StatusBarControls() { return Controls; }

void ShowHintOnStatusBar(const QString& text) {
    Guard(QStringLiteral("Status.ShowHintOnStatusBar ") + text, [&] {
        // Stored before it is shown, so that clearing a later temporary hint brings this text
        // back.
        StoredHint = text;
        SetLeftColor(Status::THintColor::Normal);
        ShowLeft(text);
    });
}

void ClearHintOnStatusBar() {
    Guard(QStringLiteral("Status.ClearHintOnStatusBar"), [&] {
        StoredHint.clear();
        SetLeftColor(Status::THintColor::Normal);
        if (Controls)
            Controls->LeftStatus->clear();
    });
}

void TempHintOnStatusBar(const QString& text, const QString& detail) {
    Guard(QStringLiteral("Status.TempHintOnStatusBar"), [&] {
        const qint64 now = Now();
        // The absolute difference also covers a tick source that runs backwards. StoredHint is not
        // touched here, whether the text is shown or dropped.
        if (LastTempHint && std::abs(now - *LastTempHint) <= kThrottleMs)
            return;
        LastTempHint = now;
        ShowLeft(MergeMessageParts(text, detail));
    });
}

void ClearTempHintOnStatusBar() {
    // Not throttled, so the lasting hint returns even right after a temporary one. The colour
    // stays as it is.
    Guard(QStringLiteral("Status.ClearTempHintOnStatusBar"), [&] { ShowLeft(StoredHint); });
}

void RightTempHintOnStatusBar(const QString& text) {
    Guard(QStringLiteral("Status.RightTempHintOnStatusBar"), [&] { ShowRight(text); });
}

void ClearRightTempHintOnStatusBar() {
    Guard(QStringLiteral("Status.ClearRightTempHintOnStatusBar"), [&] { ShowRight(StoredRightText); });
}

void CheckMinimumDimensionsAndSetFontColor(double length, double area, int& undershootFactor) {
    Guard(QStringLiteral("Status.CheckMinimumDimensionsAndSetFontColor"), [&] {
        // Without an applicable check the colour is neutral, neither passed nor failed.
        if (!Document.MinimumDimensionCheckApplies || !Document.MinimumDimensionCheckApplies() ||
            !Document.CheckMinimumDimensionLiveMode) {
            SetLeftColor(Status::THintColor::Normal);
            return;
        }
        const std::optional<Status::TEditObjectInfo> object =
            Document.EditObject ? Document.EditObject() : std::nullopt;
        // Otp 2 is judged by its length and Otp 3 by its area, scaled to whole numbers: a length
        // of 2.5 is passed as 250, an area of 0.5 as 5000. With no object, or another Otp, passed
        // stays false and the colour is Failed.
        bool passed = false;
        if (object && object->Otp == 2)
            passed = Document.CheckMinimumDimensionLiveMode(int(std::nearbyint(length * 100)), undershootFactor);
        else if (object && object->Otp == 3)
            passed = Document.CheckMinimumDimensionLiveMode(int(std::nearbyint(area * 10000)), undershootFactor);
        SetLeftColor(passed ? Status::THintColor::Passed : Status::THintColor::Failed);
    });
}

QString GetObjectLengthOrAreaAsStringAndCheckMinimumDimensions(bool includeCursor, int objectType) {
    QString text;
    Guard(QStringLiteral("Status.GetObjectLengthOrAreaAsStringAndCheckMinimumDimensions"), [&] {
        double length = 0, area = 0;
        if (Document.LengthOrArea)
            text = Document.LengthOrArea(includeCursor, objectType, length, area);
        // The check may lower or raise this through the reference. Its verdict comes back in
        // LeftColor, so the colour must be set before the next test; a failed check with a factor
        // of 80 appends "  (80%)".
        int undershootFactor = 100;
        CheckMinimumDimensionsAndSetFontColor(length, area, undershootFactor);
        if (LeftColor == Status::THintColor::Failed)
            text += QStringLiteral("  (") + QString::number(undershootFactor) + QStringLiteral("%)");
    });
    return text;
}

void ShowLengthAndAreaOnStatusBar(bool includeCursor, int objectType) {
    // The colour is set while the argument is being built, so it changes even when the throttle
    // then drops the text.
    TempHintOnStatusBar(GetObjectLengthOrAreaAsStringAndCheckMinimumDimensions(includeCursor, objectType));
}

void SymbolHintOnStatusBar() {
    Guard(QStringLiteral("Status.SymbolHintOnStatusBar"), [&] {
        if (!StatusMapOpen() || !Document.EditObject)
            return;
        const std::optional<Status::TEditObjectInfo> object = Document.EditObject();
        if (!object)
            return;
        const QString& os = object->ObjectString;
        const QString layer = GetFirstField(object->ImportLayerEntry);
        QString hint;
        // Negative numbers from -5 to -1 stand for objects without a regular symbol, each with its
        // own wording; any other number is shown as a symbol number with its description.
        switch (object->Sym) {
        case -5:
            hint = s_ThematicObject + QStringLiteral(": common id=") + GetFirstField(os) +
                   QStringLiteral(", value=") + GetStrField(os, QLatin1Char('d')) + QStringLiteral(", subvalues=") +
                   GetStrField(os, QLatin1Char('f'));
            break;
        case -4:
        case -3:
            hint = object->Sym == -4 ? s_LayoutObject : s_ImageObject;
            if (!object->ImportLayerEntry.isEmpty())
                hint += QStringLiteral(" (") + layer + QLatin1Char(')');
            break;
        case -2: hint = s_GraphicObject; break;
        case -1: hint = object->ImportLayerEntry.isEmpty() ? s_Undefined : layer; break;
        default:
            hint = SymToStr(object->Sym) + QLatin1Char(' ') +
                   (object->DocumentHasSymbol ? object->SymbolDescription : s_UnknownSymbol);
        }
        // Must come before the measurement below, which sets Passed or Failed itself; a later
        // reset would wipe out that result.
        SetLeftColor(Status::THintColor::Normal);
        if (object->CourseRouteObject) {
            hint += QLatin1Char(' ') + GetStrField(os, QLatin1Char('n')) + QStringLiteral(": ") +
                    GetStrField(os, QLatin1Char('c'));
        } else {
            // Objects with very many coordinates are shown without a measurement: a line from
            // 500000 on, an area from 20000 on. An area with 19999 coordinates is still measured.
            const bool line = (object->Otp == 2 || object->Otp == 6) && object->CoordCount < 500000;
            const bool areaObject = object->Otp == 3 && object->CoordCount < 20000;
            if (line || areaObject)
                hint += QStringLiteral("  |  ") +
                        GetObjectLengthOrAreaAsStringAndCheckMinimumDimensions(false, object->Otp);
            if (object->HasHeight && Document.HeightText)
                hint += QStringLiteral("  |  ") + Document.HeightText();
        }
        StoredHint = hint;
        ShowLeft(hint);
    });
}

void ShowSymbolInfoOnStatusBar(const QString& numberAndDescription) {
    // Uses the same panel as the temporary right-hand hint and stores nothing, so
    // ClearRightTempHintOnStatusBar leaves the panel blank instead of restoring this text.
    Guard(QStringLiteral("Status.ShowSymbolInfoOnStatusBar"), [&] { ShowRight(numberAndDescription); });
}

void ClearSymbolInfoOnStatusBar() {
    Guard(QStringLiteral("Status.ClearSymbolInfoOnStatusBar"), [&] {
        if (Controls)
            Controls->RightStatus->clear();
    });
}

void ShowCoordsOnStatusBar() {
    Guard(QStringLiteral("Status.ShowCoordsOnStatusBar(1)"), [&] {
        if (!Controls || !StatusMapOpen() || !Document.Cursor)
            return;
        const std::optional<Status::TCursorState> cursor = Document.Cursor();
        if (!cursor)
            return;
        const qint64 now = Now();
        if (LastCoordsUpdate && std::abs(now - *LastCoordsUpdate) <= kThrottleMs)
            return;
        // The time is taken after the checks for bar, map and cursor, so a call that cannot show
        // anything does not use up the interval.
        LastCoordsUpdate = now;

        // The symbol editor has the paper position shown, in millimetres with two decimals, even
        // when the map has real-world coordinates.
        const bool realWorld = cursor->HasRealWorld && !cursor->SymbolEditorActive;
        const double x = realWorld ? cursor->RealX : cursor->MmX;
        const double y = realWorld ? cursor->RealY : cursor->MmY;
        const int decimals = realWorld ? cursor->RealDecimals : 2;
        QLabel* panel = Controls->CenterStatus;
        auto setWidth = [panel](int width) {
            if (panel->width() != width)
                panel->setFixedWidth(width);
        };
        // Goes back to the narrow panel when no geographic part will follow; the wider sizes are
        // set further down. setWidth skips an unchanged width, which spares the bar a new layout
        // at each mouse move.
        if (*GeographicFormat == 0 || !cursor->CooSystemDefined)
            setWidth(Controls->DpiAwarePx200);
        QString text = FloatToNumberStr(x, decimals) + QStringLiteral("   ") + FloatToNumberStr(y, decimals);
        if (cursor->Height)
            text += QStringLiteral("   (") + FloatToNumberStr(*cursor->Height, decimals) + QLatin1Char(')');

        if (realWorld && *GeographicFormat > 0 && cursor->CooSystemDefined) {
            double latitude = 0, longitude = 0;
            // A failed conversion writes 0 through the pointer and so switches off the bound
            // setting too, not just this one display. The plain coordinates are still shown.
            if (!Document.ToWgs84 || !Document.ToWgs84(cursor->RealX, cursor->RealY, latitude, longitude)) {
                *GeographicFormat = 0;
            } else {
                // The sign moves into the letter and the number is formatted as an absolute value:
                // a latitude of -33.5 is written from 33.5 and followed by S. Zero counts as N and
                // E.
                const QString ns = latitude >= 0 ? QStringLiteral("N") : QStringLiteral("S");
                const QString ew = longitude >= 0 ? QStringLiteral("E") : QStringLiteral("W");
                auto degrees = [&](double value) -> QString {
                    switch (*GeographicFormat) {
                    case 1: return FloatToFixedStr(value, 7);
                    case 2: return Document.DegToDegMinText ? Document.DegToDegMinText(value, 4) : QString();
                    default: return DegToDegMinSecText(value, 2, true);
                    }
                };
                setWidth(*GeographicFormat == 3 ? Controls->DpiAwarePx380 : Controls->DpiAwarePx340);
                text += QStringLiteral("  /  ") + degrees(std::abs(latitude)) + ns + QStringLiteral("  ") +
                        degrees(std::abs(longitude)) + ew;
            }
        }
        panel->setText(text);
    });
}

void RefreshCoordsOnStatusBar() {
    // Lets the next position through even if the last one was shown less than 100 ms ago, for
    // instance after a change of format.
    LastCoordsUpdate.reset();
    ShowCoordsOnStatusBar();
}

void ClearCoordsOnStatusBar() {
    Guard(QStringLiteral("Status.ClearCoordsOnStatusBar"), [&] {
        LastCoordsUpdate.reset();
        if (Controls)
            Controls->CenterStatus->clear();
    });
}

void ShowZoomOnStatusBar() {
    Guard(QStringLiteral("Status.ShowZoomOnStatusBar"), [&] {
        if (!Controls || !StatusMapOpen() || !Document.Zoom)
            return;
        Controls->ZoomStatus->setText(Status::ZoomText(Document.Zoom()));
    });
}

void ShowViewModeOnStatusBar() {
    Guard(QStringLiteral("Status.ShowViewModeOnStatusBar"), [&] {
        if (!Controls || !StatusMapOpen())
            return;
        QComboBox* box = Controls->ViewStatusCb;
        box->setEnabled(true);
        const int mode = Document.ViewMode ? Document.ViewMode() : 0;
        // Searched by mode number, not by position, because the spot colour entry may be left out.
        // A mode without an entry falls back to the first one, and an empty box gets no selection.
        const int index = box->findData(mode);
        box->setCurrentIndex(index >= 0 ? index : (box->count() > 0 ? 0 : -1));
    });
}

void UpdateViewstatusComboBox() {
    Guard(QStringLiteral("Status.UpdateViewstatusComboBox()"), [&] {
        if (!Controls)
            return;
        QComboBox* box = Controls->ViewStatusCb;
        // Read before clear() loses it, and kept as a mode number: draft mode is always 2 but sits
        // at index 1 or 2, depending on the spot colour entry. No selection is remembered as the
        // normal mode.
        const int remembered = box->currentIndex() > 0 ? box->currentData().toInt() : 0;
        box->clear();
        box->addItem(s_ViewNormalMode, 0);
        // The entry is also offered while no map is open; an open map has to report spot colours.
        if (!StatusMapOpen() || (Document.HasSpotColors && Document.HasSpotColors()))
            box->addItem(s_ViewSpotColorMode, 1);
        box->addItem(s_ViewDraftMode, 2);
        box->addItem(s_BackgroundFavorites, 3);
        box->setCurrentIndex(box->findData(remembered));
    });
}

void ClearStatusBar() {
    Guard(QStringLiteral("Status.ClearStatusBar"), [&] {
        ClearHintOnStatusBar();
        if (Controls) {
            Controls->CenterStatus->clear();
            Controls->ZoomStatus->clear();
            Controls->ViewStatusCb->setCurrentIndex(-1);
            Controls->ViewStatusCb->setEnabled(false);
        }
        ClearSymbolInfoOnStatusBar();
    });
}

void ShowHideStatusOnStatusBar() {
    Guard(QStringLiteral("Status.ShowHideStatusOnStatusBar"), [&] {
        if (Controls && Controls->HideStatusGrid)
            PaintSafety::RepaintNow(Controls->HideStatusGrid);
    });
}

void HideStatusGridUpdate(QPainter& canvas, int cell, const QRect& rect) {
    GuardInPaint(QStringLiteral("Status.HideStatusGridUpdate"), [&] {
        if (!StatusMapOpen() || cell < 0 || cell >= int(HideStateCells.size()))
            return;
        canvas.fillRect(rect, Controls ? Controls->HideStatus->palette().color(QPalette::Window) : QColor(Qt::white));
        // The facts count the document's objects: while long work shows its
        // progress (and repaints the bar at every step) the cells keep their
        // state; the end of the work paints them anew.
        if (!ProgressState.Shown)
            HideStateCells[cell] =
                Status::HideStateOfCell(cell, Document.HideFacts ? Document.HideFacts() : Status::THideFacts{});
        // Taken from the stored array, so that during long work the cell is drawn with its last
        // known state. Cell 3 is the separator and has picture 4 of its own; for the other cells
        // the state is also the picture's index.
        const int state = HideStateCells[cell];
        DrawHideStatus(canvas, rect, cell == 3 ? 4 : state);
    });
}

void DrawHideStatus(QPainter& canvas, const QRect& rect, int imageIndex) {
    if (!Controls || !Controls->VirtualStatusImageList)
        return;
    // The picture is requested for the pixel ratio of the device being painted, so it stays sharp
    // on a scaled screen. Without a list or a picture the cell shows just its background.
    const QPixmap picture = Controls->VirtualStatusImageList->Image(imageIndex, canvas.device()->devicePixelRatioF());
    if (!picture.isNull())
        canvas.drawPixmap(rect.topLeft(), picture);
}

// The order matches the states 0 to 3. These are copies, so the function must run again after a
// change of language; before its first run the words are empty.
void LoadStatusHintArray() { HideStateWords = {s_Visible, s_PartiallyHidden, s_Hidden, s_None}; }

QString GetHideStatusHint(int cell) {
    QString hint;
    Guard(QStringLiteral("Status.HideStatusGridUpdate"), [&] {
        if (cell < 0 || cell >= int(HideStateCells.size()))
            return;
        // One label per cell, in cell order, with null for the separator. The pointers are
        // followed at each call, so the labels keep up with the current language, unlike the
        // stored words.
        const QString* labels[] = {&s_LayoutMenu, &s_MapMenu, &s_BackgroundMap, nullptr,
                                   &s_Symbols, &s_UnsymbolizedObjects, &s_GraphicObjects, &s_ImageObjects};
        // This is the state of the last paint and is not counted anew, so the hint agrees with the
        // picture on the bar.
        const int state = HideStateCells[cell];
        const QString word = state >= 0 && state < 4 ? HideStateWords[state] : QString();
        hint = (labels[cell] ? *labels[cell] : QString()) + QStringLiteral(": ") + word;
    });
    return hint;
}

void ShowProgressOnStatusBar(const QString& caption, const QString& label, int total, int step,
                             bool showEscapeHint) {
    Guard(QStringLiteral("Status.ShowProgressOnStatusBar"), [&] {
        ProgressState.Label = label;
        ProgressState.Total = total;
        // Progress computes counter % Step, and a step of 0 would divide by zero.
        ProgressState.Step = std::max(step, 1);
        ProgressState.LastCounter = -1;
        ProgressState.LastBarWidth = 0;
        ProgressState.Shown = true;
        // Cleared before Escape is watched, so that an abort left from earlier work cannot stop
        // the new one. The handler looks up the binding when the key is pressed.
        if (SetUserAbort)
            SetUserAbort(false);
        Platform::WatchEscape([] {
            if (SetUserAbort)
                SetUserAbort(true);
        });
        TempHintOnStatusBar(caption + QStringLiteral("..."));
        if (Controls) {
            Controls->ProgressB->SetBarWidth(0);
            Controls->ProgressB->show();
            PaintSafety::RepaintNow(Controls->CenterStatus);
        }
        RightTempHintOnStatusBar(showEscapeHint ? s_PressEsc : QString());
        // Override cursors are stacked by Qt. The flag lets a second start without a CloseProgress
        // in between push nothing more, so the single restore there is enough. An application
        // without a GUI has no cursor to change.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) && !ProgressState.WaitCursor) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            ProgressState.WaitCursor = true;
        }
    });
}

void Progress(int counter, int position) {
    Guard(QStringLiteral("Status.Progress"), [&] {
        const TProgressState& s = ProgressState;
        // With a step of 10 and a total of 25, the text is renewed at counters 10 and 20 and again
        // when position reaches 25. Repeats of the same counter are skipped. The throttle in
        // TempHintOnStatusBar can still drop a text that passes here.
        if (!s.Label.isEmpty() && (counter % s.Step == 0 || position == s.Total) && counter != s.LastCounter) {
            // A label without a place for the counter has it after a blank.
            const bool glued = !s.Label.contains(QLatin1Char(';')) && !s.Label.back().isSpace();
            TempHintOnStatusBar(glued ? s.Label + QLatin1Char(' ') : s.Label, QString::number(counter));
            ProgressState.LastCounter = counter;
        }
        // With an unknown total the position just moves the busy bar along; a total of 0 leaves
        // the bar alone and the counter text is all that changes.
        if (s.Total < 0 && Controls) {
            Controls->ProgressB->SetBusyStep(position);
            return;
        }
        if (s.Total <= 0 || !Controls)
            return;
        const int width = BarWidthFor(Controls->ProgressB->width(), position, s.Total);
        // Redraws when the bar gains or loses a pixel, not at each step: with 100 pixels and a
        // total of 10000, roughly one call in a hundred paints.
        if (width == s.LastBarWidth)
            return;
        Controls->ProgressB->SetBarWidth(width);
        ProgressState.LastBarWidth = width;
        PaintSafety::RepaintNow(Controls->CenterStatus);
    });
}

void CloseProgress() {
    Guard(QStringLiteral("Status.CloseProgress"), [&] {
        Platform::StopWatchingEscape();
        if (Controls)
            Controls->ProgressB->hide();
        // Shown must be false before the grid is painted, because HideStatusGridUpdate counts the
        // objects again only then. update() leaves the paint to the event loop, and the exchange
        // skips it when no progress was open.
        if (std::exchange(ProgressState.Shown, false) && Controls && Controls->HideStatusGrid)
            Controls->HideStatusGrid->update();
        ClearTempHintOnStatusBar();
        ClearRightTempHintOnStatusBar();
        if (ProgressState.WaitCursor) {
            QApplication::restoreOverrideCursor();
            ProgressState.WaitCursor = false;
        }
    });
}

void AddToRecentFiles(const QString& fileName) {
    Guard(QStringLiteral("Status.AddToRecentFiles"), [&] { Status::AddToRecentFiles(Status::RecentFiles(), fileName); });
}

void RemoveFromRecentFiles(const QString& fileName) {
    Guard(QStringLiteral("Status.RemoveFromRecentFiles"),
          [&] { Status::RemoveFromRecentFiles(Status::RecentFiles(), fileName); });
}

namespace Status {

void RemoveFromRecentFiles(TRecentFiles files, const QString& fileName) {
    // The entries after a removed one move up; the last becomes empty.
    auto kept = std::remove(files.begin(), files.end(), fileName);
    // std::remove leaves moved-from strings of unspecified content behind the kept ones, so they
    // are emptied explicitly.
    std::fill(kept, files.end(), QString());
}

void AddToRecentFiles(TRecentFiles files, const QString& fileName) {
    if (fileName.isEmpty())
        return;
    // Removing first keeps the name from appearing twice: adding C to A, B, C gives A, B and then
    // C, A, B. The freed place also means that no other entry falls off the end; a new name in a
    // full list pushes out the last one.
    RemoveFromRecentFiles(files, fileName);
    // Source and target overlap towards the end, so the move has to start from the back or it
    // would overwrite entries not yet moved.
    std::move_backward(files.begin(), files.end() - 1, files.end());
    files.front() = fileName;
}

void BindRecentFiles(std::optional<TRecentFiles> files) { BoundRecentFiles = files; }
TRecentFiles RecentFiles() { return BoundRecentFiles ? *BoundRecentFiles : TRecentFiles(OwnRecentFiles); }

void BindUserAbort(std::function<void(bool)> setUserAbort) { SetUserAbort = std::move(setUserAbort); }

void SetDocumentState(TDocumentState state) {
    Document = std::move(state);
    // The first cursor position of the new document is thus shown at once, not held back by the
    // previous one's.
    LastCoordsUpdate.reset();
}

THintColor HintColor() { return LeftColor; }

// The setting must outlive the binding, since it is read and sometimes written later. Null returns
// to the local value.
void BindGeographicDisplayFormat(int* setting) { GeographicFormat = setting ? setting : &OwnGeographicFormat; }

QString ZoomText(double zoom) {
    // Fewer decimals as the zoom grows: 12.3 gets none, 2.5 gets one and 0.25 gets two.
    const int decimals = zoom >= 10 ? 0 : zoom >= 1 ? 1 : 2;
    return FloatToFixedStr(zoom, decimals) + QLatin1Char('X');
}

std::array<int, 8>& HideStates() { return HideStateCells; }

int HideStateOfCell(int cell, const THideFacts& f) {
    // 0 is visible, 1 partly hidden, 2 hidden and 3 none. A hidden layout gives 2 whatever the
    // counts; otherwise 3 visible objects of 5 give 1, and an empty layout gives 0, as both counts
    // are equal. In the cells that can report 3, an absence of objects takes precedence over the
    // hide setting.
    switch (cell) {
    case 0: return f.LayoutHidden ? 2 : f.VisibleLayoutObjects == f.LayoutObjects ? 0 : 1;
    case 1: return f.MapHidden ? 2 : 0;
    case 2: return f.BackgroundMaps == 0 ? 3 : f.BackgroundMapsHidden ? 2 : 0;
    case 4: return f.Symbols == 0 ? 3 : f.SymbolsHiddenShown == 2 ? 2 : f.SymbolsHiddenShown != 0 ? 1 : 0;
    case 5: return f.UnsymbolizedObjects == 0 ? 3 : f.DisplayFieldI == 2 ? 2 : 0;
    case 6: return f.GraphicObjects == 0 ? 3 : f.DisplayFieldJ == 2 ? 2 : 0;
    case 7: return f.ImageObjects == 0 ? 3 : f.ImageObjectsHidden ? 2 : 0;
    default: return 3;   // the separator has no state of its own
    }
}

QRect HideStatusCellRect(int cell, int w, int separatorWidth) {
    // Cells after the separator drop its slot of width w and add its real width instead. With w 16
    // and a separator of 4, cell 3 starts at 48, cell 4 at 3 * 16 + 4 = 52 and cell 5 at 68.
    const int left = cell <= 3 ? cell * w : (cell - 1) * w + separatorWidth;
    return QRect(left, 0, w, w);
}

// An empty function brings back the steady clock. Times already stored are not reset, so they are
// compared with the new source's values.
void SetTickSource(std::function<qint64()> ticks) { Ticks = std::move(ticks); }

}
