// GraphSysVector.cpp — the vector file devices of the drawing layer.
#include "render/GraphSysVector.h"

#include <charconv>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "coords/Scale.h"
#include "foundation/AnsiCodePage.h"
#include "foundation/AsciiNumbers.h"
#include "foundation/FileClass.h"
#include "platform/PlatformFile.h"
#include "geometry/Bezier.h"
#include "geometry/Calc.h"
#include "geometry/CalcColors.h"
#include "geometry/GeoBuffers.h"
#include "render/GraphSys.h"
#include "render/VectorOutput.h"

namespace GraphSys {

namespace {

// The output the exports' writers take; nothing while they are not installed.
const VectorExport::TWriters& W = VectorExport::Writers;
void PdfContentLine(const QString& text) { if (W.PdfContentLine) W.PdfContentLine(text); }
void PdfContentBytes(const char* data, size_t size) { if (W.PdfContentBytes) W.PdfContentBytes(data, size); }
void DxfHandle() { if (W.DxfHandle) W.DxfHandle(); }
void DxfEntityLayer() { if (W.DxfEntityLayer) W.DxfEntityLayer(); }
void DxfColor(const TCmyk& colour) { if (W.DxfColor) W.DxfColor(colour); }
void DxfVertexCount(const char* groupCode, int32_t count) { if (W.DxfVertexCount) W.DxfVertexCount(groupCode, count); }
void DxfConstantWidth(int32_t width) { if (W.DxfConstantWidth) W.DxfConstantWidth(width); }
void DxfPoint(int32_t x, int32_t y, double z) { if (W.DxfPoint) W.DxfPoint(x, y, z); }
void DxfSecondPoint(int32_t x, int32_t y) { if (W.DxfSecondPoint) W.DxfSecondPoint(x, y); }

constexpr int32_t VectorMask = CoordinateMask;
// Illustrator, SVG, PDF and DXF take pieces below this many points.
constexpr int32_t MaxVectorPiece = 32769;
// The gathered lines go to the file in blocks of about this size.
constexpr qsizetype FlushSize = 1 << 20;

// Each thread drawing a share of an export keeps its own.
thread_local int32_t CachedWidth = 1;
thread_local int32_t CachedStyle = -1;

bool VectorIsBez1(const TPoint& p) { return (p.x & Bez1Flag) != 0; }
bool VectorIsHole(const TPoint& p) { return (p.y & HoleFlag) != 0; }
bool IsCorner(const TPoint& p) { return (p.y & CornerFlag) != 0; }

double X(const TPoint& p) { return double(p.x & VectorMask) - OffsetX; }
double Y(const TPoint& p) { return double(p.y & VectorMask) - OffsetY; }
int64_t PsX(const TPoint& p) { return ScaleRounding::Nearest64(X(p) * ZoomX); }
int64_t PsY(const TPoint& p) { return ScaleRounding::Nearest64(Y(p) * ZoomY); }

double ScaleRatio() { return OutputScale > 0 && MapScale > 0 ? MapScale / OutputScale : 1; }

const char* JoinAndCap(int32_t style) { return style == 1 ? "1 j 1 J" : style == 4 ? "0 j 0 J" : "2 j 0 J"; }

bool HasHoles(const TDPoly& points, int32_t n) {
    for (int32_t i = 1; i < n; ++i)
        if (VectorIsHole(points[size_t(i)]))
            return true;
    return false;
}

// A curve starts at point i (its first control point) when two more follow.
bool CurveAt(const TDPoly& points, int32_t n, int32_t i) { return i + 2 < n && VectorIsBez1(points[size_t(i)]); }

// The vertices of a path with its curves flattened (depth 5, tolerance 20);
// rings keep their hole flags.
thread_local TDPoly Flat;
thread_local TDPoly FlatCurve;
int32_t FlattenPath(const TDPoly& points, int32_t n) {
    int32_t count = 0;
    GeoBuffers::EnsureCapacity(Flat, n);
    for (int32_t i = 0; i < n; ++i) {
        if (i > 0 && CurveAt(points, n, i)) {
            const int32_t k = Bezier::FlattenBezier(points, FlatCurve, i - 1, 0, 5, 20, false);
            GeoBuffers::EnsureCapacity(Flat, int64_t(count) + k + n);
            for (int32_t j = 0; j < k; ++j)
                Flat[size_t(count++)] = TPoint{FlatCurve[size_t(j)].x & VectorMask, FlatCurve[size_t(j)].y & VectorMask};
            i += 2;
            continue;
        }
        const TPoint& p = points[size_t(i)];
        Flat[size_t(count++)] = TPoint{p.x & VectorMask, (p.y & VectorMask) | (p.y & HoleFlag)};
    }
    return count;
}

// The current path rebuilt from a piece, so repeated points disappear.
void PieceToPath(const TDPoly& poly, int32_t n) {
    PathClear();
    if (n < 1)
        return;
    PathMoveTo(poly[0]);
    for (int32_t i = 1; i < n; ++i)
        PathLineTo(poly[size_t(i)]);
}

}

// ---- Lines ----

namespace {

// Lines for the export's file gather here and reach it in blocks.
std::string Pending;
TFileClass* PendingFile = nullptr;
// A PDF content line, or a line while no file is open.
thread_local std::string Scratch;
thread_local std::string* Building = nullptr;
// The lines of a thread drawing a share of an export, gathered for the
// export's own thread to add to the file in order.
thread_local std::string* Capture = nullptr;

// Full blocks go to the file in order on a writer thread while the next
// ones gather (the system's write is a good part of a large export), a few
// ahead at most, so a write that waits for the disk holds up no drawing.
// What is written is made durable a few megabytes behind on a thread of its
// own: the file's closing sync then waits for its end alone, not for the
// disk to take the whole file (most of a large export's time on a busy disk).
// Each block's outcome is taken here, on the exporting thread, in order.
// The threads live from the first block handed over to the next flush.
class TBlockWriter {
public:
    ~TBlockWriter() { Stop(); }
    // Hands over the block of a file, leaving a spare one in its place.
    void Put(TFileClass* file, std::string& bytes);
    // Waits for every block handed over and takes their outcomes.
    void Finish();

private:
    struct TBlock {
        std::string Bytes;
        int Error = 0;
        bool Written = false;
    };
    static constexpr size_t MaxBlocks = 8;
    void Run();
    void Stop() {
        if (!Thread.joinable())
            return;
        {
            const std::lock_guard<std::mutex> l(Lock);
            Stopping = true;
        }
        Wake.notify_one();
        Thread.join();
        Stopping = false;
    }
    void TakeWritten();

    std::mutex Lock;
    std::condition_variable Wake, Done;
    std::deque<TBlock> Blocks;   // handed over, outcome not yet taken
    size_t Unwritten = 0;        // the last of them, not yet written
    bool Stopping = false;
    std::thread Thread;
    TFileClass* File = nullptr;
    Platform::TFileHandle Handle = Platform::InvalidFileHandle;
    int FirstError = 0;          // the writer's; the blocks after it are not written
    std::vector<std::string> Spare;
    Platform::TSyncBehind Sync;
};
TBlockWriter Writer;

// The file a write failed on (a full disk): its box was shown once, the rest
// of its lines are dropped, and the flush that ends it fails without a
// second box. The drawing units catch what a line throws and go on with
// the next object, so a failure thrown at once would show a box an object.
TFileClass* FailedFile = nullptr;
QString FailedText;

template <typename F>
void WriteOrFail(TFileClass* file, F write) {
    try {
        write();
    } catch (const EFileError& e) {
        FailedFile = file;
        FailedText = e.Message();
    }
}

void TBlockWriter::Run() {
    for (;;) {
        TBlock* b = nullptr;
        {
            std::unique_lock<std::mutex> l(Lock);
            Wake.wait(l, [this] { return Unwritten > 0 || Stopping; });
            if (Unwritten == 0)
                return;
            b = &Blocks[Blocks.size() - Unwritten];
        }
        int error = FirstError ? FirstError : Sync.Error();
        if (error == 0) {
            const std::string& bytes = b->Bytes;
            try {
                if (Platform::FileWrite(Handle, bytes.data(), bytes.size()) != int64_t(bytes.size())) {
                    error = errno ? errno : EIO;
                } else {
                    // The disk takes the block now, not all at once when the finished file is flushed.
                    const int64_t end = Platform::FilePosition(Handle);
                    Platform::StartWriteBack(Handle, end - int64_t(bytes.size()), int64_t(bytes.size()));
                    Sync.Written(Handle, int64_t(bytes.size()));
                }
            } catch (...) {
                error = EIO;
            }
            FirstError = error;
        }
        {
            const std::lock_guard<std::mutex> l(Lock);
            b->Error = error;
            b->Written = true;
            --Unwritten;
        }
        Done.notify_one();
    }
}

void TBlockWriter::TakeWritten() {
    for (;;) {
        uint32_t size = 0;
        int error = 0;
        {
            const std::lock_guard<std::mutex> l(Lock);
            if (Blocks.empty() || !Blocks.front().Written)
                return;
            TBlock& b = Blocks.front();
            size = uint32_t(b.Bytes.size());
            error = b.Error;
            b.Bytes.clear();
            Spare.push_back(std::move(b.Bytes));
            Blocks.pop_front();
        }
        // After a failure the file's box was shown; the blocks after it are dropped.
        if (File != FailedFile)
            WriteOrFail(File, [this, size, error] { File->CountWritten(size, error); });
    }
}

void TBlockWriter::Finish() {
    Stop();
    TakeWritten();
    // A failed sync behind the last blocks fails the file as a write does.
    if (const int error = Sync.Finish(); error != 0 && File && File != FailedFile)
        WriteOrFail(File, [this, error] { File->CountWritten(0, error); });
    File = nullptr;
}

void TBlockWriter::Put(TFileClass* file, std::string& bytes) {
    if (file != File)
        Finish();
    TakeWritten();
    {
        std::unique_lock<std::mutex> l(Lock);
        Done.wait(l, [this] { return Blocks.size() < MaxBlocks || Blocks.front().Written; });
    }
    TakeWritten();
    if (!Thread.joinable()) {
        File = file;
        Handle = file->iFileHandle;
        FirstError = 0;
        Thread = std::thread([this] { Run(); });
    }
    {
        const std::lock_guard<std::mutex> l(Lock);
        Blocks.emplace_back().Bytes.swap(bytes);
        ++Unwritten;
    }
    Wake.notify_one();
    if (!Spare.empty()) {
        bytes.swap(Spare.back());
        Spare.pop_back();
    }
}

void HandOverPending() {
    if (!PendingFile->IsOpen || PendingFile == FailedFile) {
        Pending.clear();
        return;
    }
    Writer.Put(PendingFile, Pending);
}

}

void FlushGraphOutput() {
    // What was gathered is let go before it is written: a write that fails
    // (a full disk) throws, and a later flush, as the export cleans up, must
    // not write the same lines to a file that is gone.
    TFileClass* file = PendingFile;
    PendingFile = nullptr;
    std::string lines;
    lines.swap(Pending);
    // Kept for the next export's storage, whatever happens here.
    struct TKeep {
        std::string& Lines;
        ~TKeep() {
            Lines.clear();
            Pending.swap(Lines);
        }
    } keep{lines};
    Writer.Finish();
    if (file && file != FailedFile && !lines.empty() && file->IsOpen)
        WriteOrFail(file, [&] { file->fWrite(lines.data(), uint32_t(lines.size())); });
    if (FailedFile) {
        const bool ours = FailedFile == file;
        FailedFile = nullptr;
        if (ours)
            throw EFileError(FailedText);
    }
}

void CaptureGraphOutput(std::string* out) { Capture = out; }

size_t CapturedSize() { return Capture ? Capture->size() : 0; }

void GraphWriteBytes(const char* data, size_t size) {
    if (!VectorExport::OutputFile || size == 0)
        return;
    if (PendingFile != VectorExport::OutputFile) {
        FlushGraphOutput();
        PendingFile = VectorExport::OutputFile;
    }
    Pending.append(data, size);
    if (Pending.size() >= size_t(FlushSize))
        HandOverPending();
}

std::string& BeginGraphLine() {
    if (Capture && OutputDevice != odPdf) {
        Building = Capture;
        return *Capture;
    }
    if (VectorExport::OutputFile && OutputDevice != odPdf) {
        if (PendingFile != VectorExport::OutputFile) {
            FlushGraphOutput();
            PendingFile = VectorExport::OutputFile;
        }
        Building = &Pending;
    } else {
        Scratch.clear();
        Building = OutputDevice == odPdf ? &Scratch : nullptr;
    }
    return Building ? *Building : Scratch;
}

void EndGraphLine() {
    if (Building == &Pending) {
        Pending.append("\r\n", 2);
        if (Pending.size() >= size_t(FlushSize))
            HandOverPending();
    } else if (Building && Building == Capture) {
        Capture->append("\r\n", 2);
    } else if (Building) {
        PdfContentBytes(Scratch.data(), Scratch.size());
    }
    Building = nullptr;
}

namespace {

void HoldLine(const QByteArray& bytes) {
    BeginGraphLine().append(bytes.constData(), size_t(bytes.size()));
    EndGraphLine();
}

}

void GraphWriteLn(const QString& text) {
    if (OutputDevice == odPdf) {
        PdfContentLine(text);
        return;
    }
    if (!VectorExport::OutputFile && !Capture)
        return;
    // SVG is written as UTF-8 (its document head declares it); the others as ANSI text.
    HoldLine(OutputDevice == odSvg ? text.toUtf8() : AnsiCodePage::FromUnicode(text));
}

void GraphWriteAsciiLn(const QByteArray& line) { HoldLine(line); }

// ---- Number formats ----

namespace {

// The text of a line gathered in a small buffer and added to its string in
// one piece: per-number appends cost more than the formatting. End() closes
// a graph line.
class TText {
public:
    TText() : Out(BeginGraphLine()), Line(true) {}
    explicit TText(std::string& out) : Out(out) {}
    TText(const TText&) = delete;
    TText& operator=(const TText&) = delete;
    TText& operator+=(char c) {
        Room(1);
        *P++ = c;
        return *this;
    }
    TText& operator+=(const char* s) {
        const size_t n = std::strlen(s);
        if (n > sizeof B) {
            Flush();
            Out.append(s, n);
        } else {
            Room(n);
            std::memcpy(P, s, n);
            P += n;
        }
        return *this;
    }
    void Int(int64_t v) {
        Room(24);
        P = std::to_chars(P, P + 24, v).ptr;
    }
    void Fixed(double v, int decimals) {
        Room(32);
        if (char* end = AsciiNumbers::TryPointFixed(P, v, decimals)) {
            P = end;
        } else {
            Flush();
            AsciiNumbers::AppendPointFixed(Out, v, decimals);
        }
    }
    void Flush() {
        Out.append(B, size_t(P - B));
        P = B;
    }
    void End() {
        Flush();
        if (Line)
            EndGraphLine();
    }
    // Ends a line inside the text, as End does, for the next one to follow
    // in the same piece.
    void LineEnd() {
        Room(2);
        *P++ = '\r';
        *P++ = '\n';
    }

private:
    void Room(size_t n) {
        if (size_t(B + sizeof B - P) < n)
            Flush();
    }
    std::string& Out;
    bool Line = false;
    char B[192];
    char* P = B;
};


QString Latin1(const std::string& s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

// What write puts into a text of its own, as a string.
template <class TWrite>
QString WrittenText(TWrite write) {
    std::string str;
    TText s(str);
    write(s);
    s.Flush();
    return Latin1(str);
}

void PsPoint(TText& s, const TPoint& p) {
    s.Int(PsX(p));
    s += ' ';
    s.Int(PsY(p));
    s += ' ';
}

void PsRelPoint(TText& s, const TPoint& p0, const TPoint& p) {
    s.Int(PsX(p) - PsX(p0));
    s += ' ';
    s.Int(PsY(p) - PsY(p0));
    s += ' ';
}

void PsLength(TText& s, int32_t w) {
    s.Int(ScaleRounding::Nearest64(w * ZoomX * 256));
    s += ' ';
}

void AiPoint(TText& s, const TPoint& p) {
    const double k = 72.0 / 2540 * ScaleRatio();
    s.Fixed(X(p) * ZoomX * k, 2);
    s += ' ';
    s.Fixed(Y(p) * ZoomY * k, 2);
    s += ' ';
}

void AiLength(TText& s, int32_t w) {
    s.Fixed(w * ZoomX * 18432 / 2540 * ScaleRatio(), 2);
    s += ' ';
}

// x, a comma and y; ySep between them when given instead of the comma.
void SvgPoint(TText& s, const TPoint& p, const char* between = ",") {
    const double y = VectorExport::SvgUnflipped ? Y(p) : double(WindowRect.y2) - WindowRect.y1 - Y(p);
    s.Fixed(X(p) * ZoomX / 100, 2);
    s += between;
    s.Fixed(y * ZoomY / 100, 2);
}

void SvgLength(TText& s, int32_t w) { s.Fixed(w * ZoomX * 256 / 100, 2); }

void PdfPoint(TText& s, const TPoint& p) {
    s.Fixed(X(p) * ZoomX * 72 / 2540, 2);
    s += ' ';
    s.Fixed(Y(p) * ZoomY * 72 / 2540, 2);
    s += ' ';
}

void PdfLength(TText& s, int32_t w) {
    s.Fixed(w * ZoomX * 18432 / 2540, 2);
    s += ' ';
}

void RgbString(TText& s, const TCmyk& c) {
    const int32_t rgb = Calc::CmykToRgb(CmykAsInt(c), false);
    s += "rgb(";
    s.Int(rgb & 0xFF);
    s += ',';
    s.Int((rgb >> 8) & 0xFF);
    s += ',';
    s.Int((rgb >> 16) & 0xFF);
    s += ')';
}

// One whole line of fixed text.
void Ln(const char* text) {
    BeginGraphLine() += text;
    EndGraphLine();
}

}

QString FormatPointXY(const TPoint& p) {
    return WrittenText([&](TText& s) { PsPoint(s, p); });
}

QString FormatPsRelPoint(const TPoint& p0, const TPoint& p) {
    return WrittenText([&](TText& s) { PsRelPoint(s, p0, p); });
}

QString FormatPsLength(int32_t w) {
    return WrittenText([&](TText& s) { PsLength(s, w); });
}

QString FormatAiPoint(const TPoint& p) {
    return WrittenText([&](TText& s) { AiPoint(s, p); });
}

QString FormatAiLength(int32_t w) {
    return WrittenText([&](TText& s) { AiLength(s, w); });
}

QString FormatSvgPoint(const TPoint& p) {
    return WrittenText([&](TText& s) { SvgPoint(s, p); });
}

QString FormatSvgCenter(const TPoint& p) {
    return WrittenText([&](TText& s) {
        s += "cx=\"";
        SvgPoint(s, p, "\" cy=\"");
        s += '"';
    });
}

QString FormatSvgLength(int32_t w) {
    return WrittenText([&](TText& s) { SvgLength(s, w); });
}

QString FormatPdfPoint(const TPoint& p) {
    return WrittenText([&](TText& s) { PdfPoint(s, p); });
}

QString FormatPdfLength(int32_t w) {
    return WrittenText([&](TText& s) { PdfLength(s, w); });
}

QString ColorToRgbString(const TCmyk& c) {
    return WrittenText([&](TText& s) { RgbString(s, c); });
}

// ---- Path writers ----
// Path lines are plain ASCII, built as bytes in the output: text conversions
// per line cost more than the drawing itself.

void WritePsPath(const TDPoly& points, int32_t n) {
    if (n < 1)
        return;
    // Relative points are differences of the rounded absolute ones, so no
    // rounding error adds up along the path.
    int64_t x0 = PsX(points[0]), y0 = PsY(points[0]);
    char text[160];
    auto number = [](char* at, int64_t v) {
        at = std::to_chars(at, at + 24, v).ptr;
        *at = ' ';
        return at + 1;
    };
    char* t = text;
    *t++ = 'n';
    *t++ = ' ';
    t = number(number(t, x0), y0);
    *t++ = 'm';
    BeginGraphLine().append(text, size_t(t - text));
    EndGraphLine();
    for (int32_t i = 1; i < n; ++i) {
        const TPoint& p = points[size_t(i)];
        const int64_t x = PsX(p), y = PsY(p);
        t = text;
        if (VectorIsHole(p)) {
            t = number(number(t, x), y);
            *t++ = 'm';
        } else if (i < n - 2 && VectorIsBez1(p)) {
            const TPoint& p2 = points[size_t(i + 1)];
            const TPoint& p3 = points[size_t(i + 2)];
            t = number(number(t, x - x0), y - y0);
            t = number(number(t, PsX(p2) - x0), PsY(p2) - y0);
            const int64_t x3 = PsX(p3), y3 = PsY(p3);
            t = number(number(t, x3 - x0), y3 - y0);
            *t++ = 'c';
            i += 2;
            x0 = x3;
            y0 = y3;
            BeginGraphLine().append(text, size_t(t - text));
            EndGraphLine();
            continue;
        } else {
            t = number(number(t, x - x0), y - y0);
            *t++ = 'l';
        }
        x0 = x;
        y0 = y;
        BeginGraphLine().append(text, size_t(t - text));
        EndGraphLine();
    }
}

namespace {

void AiPointLine(const TPoint& p, char op) {
    TText s;
    AiPoint(s, p);
    s += op;
    s.End();
}

void AiCurveLine(const TDPoly& points, int32_t i, int32_t n) {
    const TPoint& end = points[size_t(i + 2)];
    const bool corner = IsCorner(end) || i + 2 == n - 1;
    TText s;
    AiPoint(s, points[size_t(i)]);
    AiPoint(s, points[size_t(i + 1)]);
    AiPoint(s, end);
    s += corner ? 'C' : 'c';
    s.End();
}

void PdfPointLine(const TPoint& p, char op) {
    TText s;
    PdfPoint(s, p);
    s += op;
    s.End();
}

void PdfCurveLine(const TDPoly& points, int32_t i) {
    TText s;
    PdfPoint(s, points[size_t(i)]);
    PdfPoint(s, points[size_t(i + 1)]);
    PdfPoint(s, points[size_t(i + 2)]);
    s += 'c';
    s.End();
}

// "C" and the three points of the curve starting at point i.
void SvgCurve(TText& s, const TDPoly& points, int32_t i) {
    s += 'C';
    SvgPoint(s, points[size_t(i)]);
    s += ' ';
    SvgPoint(s, points[size_t(i + 1)]);
    s += ' ';
    SvgPoint(s, points[size_t(i + 2)]);
}


}

void WriteAiPath(const TDPoly& points, int32_t n) {
    if (n < 1)
        return;
    AiPointLine(points[0], 'm');
    for (int32_t i = 1; i < n; ++i) {
        const TPoint& p = points[size_t(i)];
        if (i >= n - 2 || !VectorIsBez1(p)) {
            AiPointLine(p, 'L');
            continue;
        }
        AiCurveLine(points, i, n);
        i += 2;
    }
}

void WriteSvgPath(const TDPoly& points, int32_t n) {
    if (n < 1)
        return;
    Ln("<path ");
    {
        // A line a point, all gathered in one piece.
        TText s;
        s += "d=\"M";
        SvgPoint(s, points[0]);
        for (int32_t i = 1; i < n; ++i) {
            s.LineEnd();
            if (CurveAt(points, n, i)) {
                SvgCurve(s, points, i);
                i += 2;
            } else {
                s += 'L';
                SvgPoint(s, points[size_t(i)]);
            }
        }
        s.End();
    }
    Ln("\" />");
    Ln("</g>");
}

void WritePdfPath(const TDPoly& points, int32_t n) {
    if (n < 1)
        return;
    PdfPointLine(points[0], 'm');
    for (int32_t i = 1; i < n; ++i) {
        if (CurveAt(points, n, i)) {
            PdfCurveLine(points, i);
            i += 2;
        } else {
            PdfPointLine(points[size_t(i)], 'l');
        }
    }
}

void WriteDxfPolyline(const TDPoly& points, int32_t n) {
    const int32_t count = FlattenPath(points, n);
    Ln("  0");
    Ln("LWPOLYLINE");
    DxfHandle();
    DxfEntityLayer();
    // The colour belongs to the entity's common groups: readers skip it among the polyline's.
    DxfColor(VectorExport::VectorColor);
    Ln("100");
    Ln("AcDbPolyline");
    DxfVertexCount("90", count);
    DxfConstantWidth(CachedWidth);
    for (int32_t i = 0; i < count; ++i)
        DxfPoint(Flat[size_t(i)].x, Flat[size_t(i)].y & VectorMask, 0);
}

// ---- Fills ----

void WriteAiFill(const TDPoly& points, int32_t n) {
    if (n < 1)
        return;
    const bool holes = HasHoles(points, n);
    if (holes) {
        Ln("*u");
        Ln("1 XR");
    }
    TPoint start = points[0];
    AiPointLine(start, 'm');
    for (int32_t i = 1; i < n; ++i) {
        const TPoint& p = points[size_t(i)];
        if (VectorIsHole(p)) {
            AiPointLine(start, 'L');
            Ln("f");
            start = p;
            AiPointLine(p, 'm');
        } else if (i < n - 2 && VectorIsBez1(p)) {
            AiCurveLine(points, i, n);
            i += 2;
        } else {
            AiPointLine(p, 'L');
        }
    }
    AiPointLine(start, 'L');
    Ln("f");
    if (holes)
        Ln("*U");
}

void WriteSvgFill(const TDPoly& points, int32_t n) {
    if (n < 1)
        return;
    Ln("<path ");
    {
        // A line a point, all gathered in one piece.
        TText s;
        TPoint start = points[0];
        s += "d=\"M";
        SvgPoint(s, start);
        bool afterCurve = false;
        for (int32_t i = 1; i < n; ++i) {
            const TPoint& p = points[size_t(i)];
            s.LineEnd();
            if (VectorIsHole(p)) {
                s += 'L';
                SvgPoint(s, start);
                s.LineEnd();
                s += 'M';
                SvgPoint(s, p);
                start = p;
                afterCurve = false;
            } else if (CurveAt(points, n, i)) {
                SvgCurve(s, points, i);
                i += 2;
                afterCurve = true;
            } else {
                if (afterCurve)
                    s += 'L';
                SvgPoint(s, p);
                s += ' ';
                afterCurve = false;
            }
        }
        s.End();
    }
    Ln("\" />");
    Ln("</g>");
}

void WriteSvgFillInColour(const TDPoly& points, int32_t n) {
    TText s;
    s += "<g fill=\"";
    RgbString(s, VectorExport::VectorColor);
    s += "\" >";
    s.End();
    WriteSvgFill(points, n);
}

namespace {
// The rings of a fill, each closed at its start; the caller ends the path.
void PdfRings(const TDPoly& points, int32_t n) {
    TPoint start = points[0];
    PdfPointLine(start, 'm');
    for (int32_t i = 1; i < n; ++i) {
        const TPoint& p = points[size_t(i)];
        if (VectorIsHole(p)) {
            PdfPointLine(start, 'l');
            PdfPointLine(p, 'm');
            start = p;
        } else if (CurveAt(points, n, i)) {
            PdfCurveLine(points, i);
            i += 2;
        } else {
            PdfPointLine(p, 'l');
        }
    }
    PdfPointLine(start, 'l');
}
}

void WritePdfClip(const TDPoly& points, int32_t n) {
    if (n < 1)
        return;
    PdfRings(points, n);
    Ln("W* n");
}

void WritePdfSegment(const TPoint& a, const TPoint& b) {
    PdfPointLine(a, 'm');
    PdfPointLine(b, 'l');
}

void WritePdfFill(const TDPoly& points, int32_t n) {
    if (n < 1)
        return;
    const bool holes = HasHoles(points, n);
    if (holes)
        Ln("q");
    PdfRings(points, n);
    Ln("f*");
    if (holes)
        Ln("Q");
}

void WriteDxfHatch(const TDPoly& points, int32_t n) {
    const int32_t count = FlattenPath(points, n);
    if (count < 1)
        return;
    // Each ring is a boundary path of its own whose edges join its vertices
    // in a closed loop, so the hatch is bounded wherever curves or holes are.
    std::vector<std::pair<int32_t, int32_t>> rings;   // first vertex, count
    for (int32_t i = 0; i < count; ++i) {
        if (i == 0 || (Flat[size_t(i)].y & HoleFlag))
            rings.emplace_back(i, 0);
        ++rings.back().second;
    }
    // A ring that ends on its first vertex closes with that edge already: one
    // more edge of no length would read as a ring of its own in GIS programs.
    auto same = [](const TPoint& a, const TPoint& b) { return a.x == b.x && (a.y & VectorMask) == (b.y & VectorMask); };
    for (auto& [first, k] : rings)
        if (k > 1 && same(Flat[size_t(first)], Flat[size_t(first + k - 1)]))
            --k;
    auto pair = [](const char* code, const char* value) {
        TText s;
        s += code;
        s += "\r\n";
        s += value;
        s.End();
    };
    pair("  0", "HATCH");
    DxfHandle();
    DxfEntityLayer();
    DxfColor(VectorExport::VectorColor);
    pair("100", "AcDbHatch");
    pair(" 10", "0");
    pair(" 20", "0");
    pair(" 30", "0");
    pair("210", "0");
    pair("220", "0");
    pair("230", "1");
    pair("  2", "SOLID");
    pair(" 70", "     1");
    pair(" 71", "     0");
    DxfVertexCount("91", int32_t(rings.size()));
    bool outer = true;
    for (const auto& [first, k] : rings) {
        pair(" 92", outer ? "        1" : "        0");
        outer = false;
        DxfVertexCount("93", k);
        for (int32_t j = 0; j < k; ++j) {
            const TPoint& a = Flat[size_t(first + j)];
            const TPoint& b = Flat[size_t(first + (j + 1) % k)];
            pair(" 72", "     1");
            DxfPoint(a.x, a.y & VectorMask, 0);
            DxfSecondPoint(b.x, b.y & VectorMask);
        }
        pair(" 97", "        0");
    }
    pair(" 75", "     0");
    pair(" 76", "     1");
    pair(" 98", "        1");
    pair(" 10", "0.0");
    pair(" 20", "0.0");
}

namespace {

class TVectorFileDevices final : public TVectorOutput {
public:
    void SetPen(int32_t width, int32_t style, bool) override {
        switch (OutputDevice) {
        case odPostScript:
            {
                TText s;
                PsLength(s, width);
                s += "w ";
                s += JoinAndCap(style);
                s.End();
            }
            break;
        case odIllustrator:
        case odPdf:
            if (width != CachedWidth)
            {
                TText s;
                if (OutputDevice == odPdf)
                    PdfLength(s, width);
                else
                    AiLength(s, width);
                s += 'w';
                s.End();
            }
            if (style != CachedStyle)
                Ln(JoinAndCap(style));
            break;
        case odSvg:
            {
                TText s;
                s += "<g stroke-width=\"";
                SvgLength(s, width);
                s += '"';
                s.End();
            }
            if (style == 1)
                Ln("style=\"&stR;\"");
            else if (style != 4)
                Ln("style=\"&stB;\"");
            Ln(">");
            break;
        default:
            break;
        }
        CachedWidth = width;
        CachedStyle = style;
    }

    void StrokePath(const TDPoly& path, int32_t count, int32_t, int32_t) override {
        if (count < 1)
            return;
        switch (OutputDevice) {
        case odPostScript:
            WritePsPath(path, count);
            Ln("S");
            break;
        case odIllustrator:
            WriteAiPath(path, count);
            Ln("S");
            break;
        case odSvg: WriteSvgPath(path, count); break;
        case odPdf:
            WritePdfPath(path, count);
            Ln("S");
            break;
        case odDxf: WriteDxfPolyline(path, count); break;
        default: break;
        }
    }

    bool FillRing(const TDPoly& poly, int32_t n) override {
        if (OutputDevice == odPostScript) {
            if (n > 128 || HasHoles(poly, n))
                return false;
        } else if (n >= MaxVectorPiece) {
            return false;
        }
        if (n < 3)
            return true;
        PieceToPath(poly, n);
        WriteFill(PathPoints, PathCount);
        return true;
    }

    void FillSmallArea(const TDPoly& path, int32_t count) override {
        if (count < 1)
            return;
        switch (OutputDevice) {
        case odPostScript:
            WritePsPath(path, count);
            Ln("f");
            break;
        case odIllustrator:
            WriteAiPath(path, count);
            Ln("f");
            break;
        default: WriteFill(path, count); break;
        }
    }

    bool ClipToPath(const TDPoly& path, int32_t count) override {
        switch (OutputDevice) {
        case odPostScript:
            WritePsPath(path, count);
            Ln("cl");
            return true;
        case odIllustrator:
            Ln("q");
            WriteAiPath(path, count);
            AiPointLine(path[0], 'L');
            for (const char* s : {"h", "W", "n", "u"})
                Ln(s);
            return true;
        case odSvg:
            // SVG output is not clipped; the group is closed by the path element.
            Ln("<g fill=\"none\" >");
            WriteSvgPath(path, count);
            return true;
        case odPdf:
            Ln("q");
            WritePdfPath(path, count);
            Ln("W n");
            return true;
        default: return true;
        }
    }

    void EndClip() override {
        switch (OutputDevice) {
        case odPostScript: Ln("re"); break;
        case odIllustrator:
            Ln("U");
            Ln("Q");
            break;
        case odPdf: Ln("Q"); break;
        default: break;
        }
    }

    void DrawDot(const TPoint& centre, int32_t diameter) override {
        switch (OutputDevice) {
        case odPostScript:
            {
                TText s;
                PsPoint(s, centre);
                PsLength(s, diameter / 2);
                s += 'd';
                s.End();
            }
            return;
        case odSvg:
            {
                TText s;
                s += "<circle cx=\"";
                SvgPoint(s, centre, "\" cy=\"");
                s += "\" r=\"";
                SvgLength(s, diameter / 2);
                s += "\" fill=\"";
                RgbString(s, VectorExport::VectorColor);
                s += "\" />";
                s.End();
            }
            return;
        default: break;
        }
        CircleAt(centre, diameter);
        switch (OutputDevice) {
        case odIllustrator:
            WriteAiPath(PathPoints, PathCount);
            Ln("f");
            break;
        case odPdf:
            WritePdfPath(PathPoints, PathCount);
            Ln("f");
            break;
        case odDxf: WriteDxfHatch(PathPoints, PathCount); break;
        default: break;
        }
    }

    void DrawCircle(const TPoint& centre, int32_t width, int32_t diameter) override {
        if (OutputDevice == odPostScript) {
            SetPen(width, 0, true);
            {
                TText s;
                PsPoint(s, centre);
                PsLength(s, diameter / 2);
                s += "ci";
                s.End();
            }
            return;
        }
        SetPen(width, 1, true);
        CircleAt(centre, diameter);
        switch (OutputDevice) {
        case odIllustrator:
            WriteAiPath(PathPoints, PathCount);
            Ln("s");
            break;
        case odSvg: WriteSvgPath(PathPoints, PathCount); break;
        case odPdf:
            WritePdfPath(PathPoints, PathCount);
            Ln("S");
            break;
        case odDxf: WriteDxfPolyline(PathPoints, PathCount); break;
        default: break;
        }
    }

private:
    static void CircleAt(const TPoint& centre, int32_t diameter) {
        PathClear();
        PathMoveTo(TPoint{centre.x & VectorMask, centre.y & VectorMask});
        PathCircle(diameter);
    }
    static void WriteFill(const TDPoly& p, int32_t n) {
        switch (OutputDevice) {
        case odPostScript:
            WritePsPath(p, n);
            Ln("f");
            break;
        case odIllustrator: WriteAiFill(p, n); break;
        case odSvg: WriteSvgFillInColour(p, n); break;
        case odPdf: WritePdfFill(p, n); break;
        case odDxf: WriteDxfHatch(p, n); break;
        default: break;
        }
    }
};

TVectorFileDevices Devices;

} // namespace

TVectorOutput& VectorFileDevices() { return Devices; }

void ResetVectorPenCache() {
    CachedWidth = 1;
    CachedStyle = -1;
}

int32_t VectorPenWidth() { return CachedWidth; }

}
