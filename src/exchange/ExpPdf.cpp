// ExpPdf.cpp — the PDF document writer: file, objects, streams, the fixed
// objects and the order in which everything is written.
#include "exchange/ExpPdf.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <future>
#include <stdexcept>
#include <thread>
#include <QDateTime>
#include <QFileInfo>
#include <QThreadPool>
#include <zlib.h>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "exchange/ExpGlobal.h"
#include "exchange/ExpPdfWriter.h"
#include "exchange/ExpRaster.h"
#include "exchange/Export.h"
#include "exchange/VectorExport.h"
#include "foundation/AnsiCodePage.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "render/BackgroundMapDrawing.h"
#include "render/GraphSys.h"
#include "render/GraphSysVector.h"
#include "render/KmdRenderDocument.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"

namespace ExpPdf {

// Collects page content, with CR LF line ends, while no writer is running; with one running, the
// same calls go into that writer's open stream.
QByteArray PageContent;
// The writer that WriteContentLine and WriteContentBytes feed. It doubles as a lock:
// PrintPdfDocument and TPdfPrint::Begin refuse to start while it is set, so each way out of an
// export has to clear it.
TPdfWriter* Running = nullptr;

namespace {

// Together with PdfScale this turns map units into points: at a PdfScale of 72, 650240 units are
// 72 points and 325120 units are 36.
constexpr double MapUnitsPerInch = 650240;
// One size for three thresholds: when Buffer is flushed, when Outgoing is written, and after how
// many new bytes the disk is asked to start writing.
constexpr size_t FileBufferSize = size_t(1) << 20;
// Content waits in Pending until it reaches this size. A chunk is eight times the 32 KB
// dictionary, so priming it costs little compared with the work it hands to a thread.
constexpr size_t DeflateChunk = size_t(1) << 18;
// Level 5: on map content half the work of the default level 6 for 2 %
// more bytes.
constexpr int PdfDeflateLevel = 5;
// The cross-reference table has ten digits per offset.
constexpr uint64_t MaxXrefOffset = 9999999999ull;

// Escape: the file is completed, then discarded.
struct TAborted {};

// The file could not be created, written or put in place: the user is told
// which file and why, in words; the routine goes to the log.
class TPdfFileFailure : public std::runtime_error {
public:
    // The where text also selects the message: exactly "create" sets Create and leads to
    // s_CannotCreate, any other word to s_CannotWrite. Rewording it at the throw in Begin changes
    // what the user reads.
    TPdfFileFailure(const char* where, const QString& file, int error, const QString& reason)
        : std::runtime_error(QStringLiteral("%1: \"%2\" %3").arg(QLatin1String(where), file, reason).toStdString()),
          File(file), Error(error), Create(QLatin1String(where) == QLatin1String("create")) {}
    QString File;
    int Error;
    bool Create;
};

// The log gets the full text with the routine's word in it, the message box only the file and the
// error code.
void ReportPdfFileFailure(const TPdfFileFailure& f) {
    SilentErrorLog(QStringLiteral("ExpPdf: ") + QString::fromUtf8(f.what()));
    FileFailureMessage(f.Create ? s_CannotCreate : s_CannotWrite, f.File, f.Error);
}

}

// A stream's content is deflated in chunks on all cores, as pigz does: each
// chunk a raw deflate primed with the 32 KB before it and ended on a byte
// boundary (sync flush), the chunks written in order between the zlib header
// and an empty last block with the Adler-32 of the whole. One zlib stream.
struct TPdfWriter::TDeflate {
    // Adler and Size describe the chunk before compression; adler32_combine needs both to join the
    // chunk's checksum to that of the stream so far.
    struct TChunk {
        std::vector<char> Out;
        uLong Adler = 1;
        size_t Size = 0;
    };
    // In stream order: chunks may finish in any order, but results are taken from the front only.
    std::deque<std::future<TChunk>> InFlight;
    std::vector<char> Window;   // the last 32 KB handed out
    // Checksum of the uncompressed content whose chunks have been written so far; it starts at 1,
    // the Adler-32 of no data.
    uLong Adler = 1;
    // True from the zlib header to the tail of a stream. DeflateInput uses it to reset the window
    // and checksum once per stream.
    bool Started = false;
    // hardware_concurrency may return 0 when the count is unknown; the lower bound keeps one
    // thread even then.
    size_t Threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 32);
    static constexpr int Level = PdfDeflateLevel;

    // Works on its own data and dictionary and touches no writer state, so it can run on any
    // thread. It throws when zlib fails, and the exception reaches the writer through the future's
    // get.
    static TChunk Compress(std::vector<char> data, std::vector<char> dictionary) {
        TChunk c;
        c.Size = data.size();
        c.Adler = adler32(1, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
        // Negative window bits mean raw deflate with a 32 KB window: a zlib header or checksum per
        // chunk would break the joined stream.
        z_stream s{};
        if (deflateInit2(&s, Level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("zlib could not start");
        // The matches may reach back into the previous 32 KB. A reader has just unpacked exactly
        // those bytes, so the dictionary need not be stored.
        if (!dictionary.empty())
            deflateSetDictionary(&s, reinterpret_cast<const Bytef*>(dictionary.data()), uInt(dictionary.size()));
        // The sync flush appends an empty stored block to the compressed data; the extra 16 bytes
        // leave room for such overhead.
        c.Out.resize(deflateBound(&s, uLong(data.size())) + 16);
        s.next_in = reinterpret_cast<Bytef*>(data.data());
        s.avail_in = uInt(data.size());
        s.next_out = reinterpret_cast<Bytef*>(c.Out.data());
        s.avail_out = uInt(c.Out.size());
        // A sync flush leaves the last-block bit unset, so the next chunk can follow directly.
        // Z_FINISH here would end the stream for a reader after the first chunk.
        const int rc = deflate(&s, Z_SYNC_FLUSH);
        const size_t made = c.Out.size() - s.avail_out;
        deflateEnd(&s);
        // Input left over means the output room ran out; accepting that would drop content without
        // notice.
        if (rc != Z_OK || s.avail_in != 0)
            throw std::runtime_error("zlib failed");
        c.Out.resize(made);
        return c;
    }
};

QByteArray Fixed(double v, int decimals) { return FloatToPointStr(v, decimals).toLatin1(); }

// Text is converted to the ANSI code page before it is written, so characters outside that page do
// not survive as they are.
void WriteContentLine(const QString& text) {
    if (Running) {
        Running->ContentLine(AnsiCodePage::FromUnicode(text));
        return;
    }
    PageContent += AnsiCodePage::FromUnicode(text);
    PageContent += "\r\n";
}

// As WriteContentLine, for bytes that are already encoded; the line end is added here too.
void WriteContentBytes(const char* data, size_t size) {
    if (Running) {
        Running->Content(data, size);
        Running->Content("\r\n", 2);
        return;
    }
    PageContent.append(data, qsizetype(size));
    PageContent += "\r\n";
}

// Bytes outside '!' to '~' and the PDF delimiters become # and two hex digits: "a b/c" gives
// a#20b#2Fc. The leading slash is left to the caller.
QByteArray PdfName(const QString& text) {
    static const QByteArray delimiters("()<>[]{}/%#");
    const QByteArray bytes = AnsiCodePage::FromUnicode(text);
    QByteArray out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto c = uint8_t(ch);
        if (c < '!' || c > '~' || delimiters.contains(ch))
            out += '#' + QByteArray::number(c, 16).rightJustified(2, '0').toUpper();
        else
            out += ch;
    }
    return out;
}

// Gives the inside of a PDF string without its parentheses. Non-printing and high bytes become a
// backslash and three octal digits, so byte 0xE9 is written as \351; the fixed three digits keep a
// following digit from being read as part of the code.
QByteArray PdfLiteral(const QString& text) {
    const QByteArray bytes = AnsiCodePage::FromUnicode(text);
    QByteArray out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto c = uint8_t(ch);
        // Parentheses and backslashes are replaced, not escaped: "Map (1)" comes out as "Map _1_".
        if (c == '(' || c == ')' || c == '\\')
            out += '_';
        else if (c >= ' ' && c <= '~')
            out += ch;
        else
            out += '\\' + QByteArray::number(c, 8).rightJustified(3, '0');
    }
    return out;
}

// Each byte is rounded to a whole percent first: 128 / 2.55 = 50.2 gives 50 and is written as 0.5.
// The text ends with a space, so an operator can be appended directly.
QByteArray CmykToPdfColor(const TCmyk& c) {
    QByteArray s;
    for (uint8_t b : {c.cyan, c.magenta, c.yellow, c.black})
        s += Fixed(Calc::RoundToInt32(b / 2.55) / 100.0, 3) + ' ';
    return s;
}

// ---- The file ----

TPdfWriter::TPdfWriter(const TPdfJob& job, TRenderDocument& document)
    : Job(job), Document(document), Z(std::make_unique<TDeflate>()) {
    Buffer.reserve(FileBufferSize);
}

// After a successful Commit, Open is false and the finished file is left alone; in any other state
// an open file is discarded.
TPdfWriter::~TPdfWriter() { Abort(); }

// Open is set only once the file exists; until then Raw throws, and Abort has no file to discard.
void TPdfWriter::Begin() {
    if (!Out.Begin(Job.FileName))
        throw TPdfFileFailure("create", Job.FileName, Out.ReasonCode(), Out.Reason());
    Open = true;
}

// While streams are deferred, the buffer may not overtake a stream still being deflated. It is
// then queued as a run without a stream, together with the objects that start in it, and otherwise
// written at once.
void TPdfWriter::Flush() {
    if (Deferred) {
        if (Buffer.empty() && BufferObjects.empty())
            return;
        TDeferredRun run;
        run.Bytes.swap(Buffer);
        run.Objects.swap(BufferObjects);
        Buffer.reserve(FileBufferSize);
        DeferredRuns.push_back(std::move(run));
        Drain(false);
        return;
    }
    WriteOut(Buffer.data(), Buffer.size());
    Buffer.clear();
}

// The single way for bytes into the file. Written therefore is the true file size, from which
// object offsets are worked out.
void TPdfWriter::WriteOut(const char* data, size_t count) {
    if (!count)
        return;
    if (Platform::FileWrite(Out.Handle(), data, count) != int64_t(count)) {
        // Read straight after the failed write, before another file call can replace the code.
        const int error = Platform::LastFileError();
        throw TPdfFileFailure("write", Job.FileName, error, Platform::FileErrorText(error));
    }
    Written += count;
    // The disk takes the file as it grows, not all at once when it is flushed at the end.
    if (Written - WriteBackFrom >= FileBufferSize) {
        Platform::StartWriteBack(Out.Handle(), int64_t(WriteBackFrom), int64_t(Written - WriteBackFrom));
        WriteBackFrom = Written;
    }
}

// Settle writes out the deferred runs; without deferral it does nothing, and Flush writes the
// buffer. If putting the file in place fails, Open stays true, so the caller's Abort still
// discards the output.
void TPdfWriter::Commit() {
    Settle();
    Flush();
    if (!Out.Commit())
        throw TPdfFileFailure("put in place", Job.FileName, Out.ReasonCode(), Out.Reason());
    Open = false;
}

// May be called repeatedly. Deflate tasks may still be running when their futures are dropped
// here; they own their data and do not refer to the writer.
void TPdfWriter::Abort() {
    if (Open)
        Out.Abort();
    Open = false;
    DeferredRuns.clear();
    BufferObjects.clear();
    PendingStreams = 0;
    Deferred = false;
    DeferredChunks.clear();
    Outgoing.clear();
}

namespace {

// The threads that deflate streams and chunks, apart from the drawing's.
QThreadPool& DeflatePool() {
    // Shared by the successive exports of the process. The static initialiser sets the size once,
    // with the same limits as TDeflate::Threads.
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(int(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, 32)));
        return true;
    }();
    (void)sized;
    return pool;
}

}

// From here until Settle, streams are deflated in the background and object offsets are filled in
// later. Without compression there is nothing to defer, and inside an open stream the switch would
// split its content between two methods.
void TPdfWriter::DeferStreams() {
    if (Deferred || !Job.Compress || InStream)
        return;
    Deferred = true;
}

// The order matters: Flush turns the rest of the buffer into the last run, Drain waits for the
// streams and writes them in order, and FlushOutgoing empties the collected bytes. Only then may
// Deferred go off, because BeginObject takes direct file positions again from that moment.
void TPdfWriter::Settle() {
    if (!Deferred)
        return;
    Flush();
    Drain(true);
    FlushOutgoing();
    Deferred = false;
}

// A big block skips the copy, but only when nothing is waiting; otherwise it would land in the
// file before earlier bytes.
void TPdfWriter::PutOutgoing(const char* data, size_t count) {
    if (Outgoing.empty() && count >= FileBufferSize) {
        WriteOut(data, count);
        return;
    }
    Outgoing.insert(Outgoing.end(), data, data + count);
    if (Outgoing.size() >= FileBufferSize)
        FlushOutgoing();
}

void TPdfWriter::FlushOutgoing() {
    WriteOut(Outgoing.data(), Outgoing.size());
    Outgoing.clear();
}

// Writes runs strictly from the front, since their order is the file order. Without all it stops
// at a stream that is not ready, unless too many are pending: 8 threads give a limit of 24, so
// with 25 pending it waits for the front one, which bounds the memory used.
void TPdfWriter::Drain(bool all) {
    // Enough streams in flight for every thread, and a few to spare.
    const size_t most = 2 * Z->Threads + 8;
    while (!DeferredRuns.empty()) {
        TDeferredRun& front = DeferredRuns.front();
        if (!all && front.HasStream() && PendingStreams <= most && !front.StreamReady())
            break;
        WriteDeferredRun(front);
        DeferredRuns.pop_front();
    }
}

// A zero wait only asks for the state. A chunked stream counts as ready when its last chunk is
// done, so writing a ready run does not block.
bool TPdfWriter::TDeferredRun::StreamReady() const {
    auto ready = [](const std::future<std::vector<char>>& f) {
        return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    if (Stream.valid())
        return ready(Stream);
    return std::all_of(Chunks.begin(), Chunks.end(), ready);
}

void TPdfWriter::WriteDeferredRun(TDeferredRun& run) {
    // A few writes a stream, as few as the file buffer's: not four each.
    auto put = [this](const char* data, size_t count) { PutOutgoing(data, count); };
    // Only now is the run's place in the file known. With 1000 bytes written, 200 in Outgoing and
    // an object 30 bytes into the run, its offset is 1230. This has to come before the put, which
    // moves the base.
    for (const auto& [object, offset] : run.Objects)
        ObjectOffsetList[object] = Written + Outgoing.size() + offset;
    put(run.Bytes.data(), run.Bytes.size());
    if (!run.HasStream())
        return;
    --PendingStreams;
    std::vector<char> data;
    if (run.Stream.valid()) {
        // get waits if needed and rethrows what the task threw, so a zlib failure on a pool thread
        // ends the export like any other error.
        data = run.Stream.get();
    } else {
        // The chunks between the zlib header and an empty last block with the Adler-32.
        data = {0x78, 0x5E};
        for (std::future<std::vector<char>>& chunk : run.Chunks) {
            const std::vector<char> out = chunk.get();
            data.insert(data.end(), out.begin(), out.end());
        }
        const uint32_t a = run.Adler;
        data.insert(data.end(), {0x03, 0x00, char(a >> 24), char(a >> 16), char(a >> 8), char(a)});
    }
    put(data.data(), data.size());
    // As EndStream ends a stream, and its length object.
    static const char tail[] = "\r\nendstream\r\nendobj\r\n";
    put(tail, sizeof tail - 1);
    // The slot was reserved when the stream ended. The length object's text can be written only
    // here, once the compressed size is known.
    ObjectOffsetList[run.LengthObject] = Written + Outgoing.size();
    const QByteArray length = QByteArray::number(run.LengthNumber) + " 0 obj\r\n" +
                              QByteArray::number(qulonglong(data.size())) + "\r\nendobj\r\n";
    put(length.constData(), size_t(length.size()));
}

namespace {

// Deferred streams up to this size are deflated on the drawing's thread.
constexpr size_t PdfInlineStreamBytes = size_t(1) << 12;

// One zlib stream of data.
std::vector<char> PdfDeflateWhole(const std::vector<char>& data) {
    z_stream z{};
    if (deflateInit(&z, PdfDeflateLevel) != Z_OK)
        throw std::runtime_error("zlib could not start");
    // With deflateBound's room a single Z_FINISH call can take the whole input; any result but
    // Z_STREAM_END is treated as a failure.
    std::vector<char> out(deflateBound(&z, uLong(data.size())) + 16);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("zlib failed");
    return out;
}

}

// Queues the bytes before the stream and the stream itself as one run. WriteDeferredRun later adds
// what EndStream would have written, so the two have to produce the same layout.
void TPdfWriter::EndDeferredStream() {
    TDeferredRun run;
    // The run takes a copy of the few bytes before its stream; the buffer keeps its room.
    run.Bytes.assign(Buffer.begin(), Buffer.end());
    Buffer.clear();
    // The offsets in BufferObjects count from the start of the buffer just copied, so they must
    // move into the same run.
    run.Objects.swap(BufferObjects);
    InStream = false;
    // The length object takes its number now, because the stream's dictionary already refers to
    // the next number and later objects continue from there. Its offset stays 0 until the run is
    // written.
    ++CurrentObjectNum;
    run.LengthObject = ObjectOffsetList.size();
    ObjectOffsetList.push_back(0);
    run.LengthNumber = CurrentObjectNum;
    // Chunks exist only if the content reached the chunk size at least once; the rest still in
    // Pending then becomes the last chunk. DeferChunk also updates DeferredAdler, which is why the
    // checksum is copied afterwards.
    if (!DeferredChunks.empty()) {
        if (!Pending.empty())
            DeferChunk();
        run.Chunks = std::move(DeferredChunks);
        DeferredChunks.clear();
        run.Adler = DeferredAdler;
        DeferredRuns.push_back(std::move(run));
        ++PendingStreams;
        Drain(false);
        return;
    }
    // One zlib stream of the whole content, however small (an empty one is valid too).
    if (Pending.size() <= PdfInlineStreamBytes) {
        // Handing a stream this small to a thread costs more than deflating it here.
        std::promise<std::vector<char>> done;
        // The promise gives a future that is ready at once, so Drain and WriteDeferredRun need no
        // separate case for small streams.
        done.set_value(PdfDeflateWhole(Pending));
        Pending.clear();
        run.Stream = done.get_future();
    } else {
        // A packaged_task can only be moved, while the pool takes a copyable function; the shared
        // pointer bridges that and keeps the data alive until the task has run.
        auto task = std::make_shared<std::packaged_task<std::vector<char>()>>(
            [data = std::move(Pending)] { return PdfDeflateWhole(data); });
        Pending = std::vector<char>();
        run.Stream = task->get_future();
        DeflatePool().start([task] { (*task)(); });
    }
    DeferredRuns.push_back(std::move(run));
    ++PendingStreams;
    Drain(false);
}

// A deferred stream is deflated in chunks as it comes, on all cores, each
// primed with the 32 KB before it: a large form (a colour of a big map on
// one page) is neither held whole nor left to one thread, and nothing waits.
void TPdfWriter::DeferChunk() {
    std::vector<char> data;
    data.swap(Pending);
    Pending.reserve(DeflateChunk);
    // Computed here, in content order, so the checksum needs no combining later; the one Compress
    // calculates is not used on this path.
    DeferredAdler = uint32_t(adler32(DeferredAdler, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
    // Copied before the window moves on: the dictionary must be the content before this chunk, not
    // including it.
    std::vector<char> dictionary = DeferredWindow;
    const size_t keep = std::min<size_t>(data.size(), 32768);
    // Append, then trim from the front: a full window of 32768 bytes plus a last chunk of 10000
    // loses its oldest 10000 bytes.
    DeferredWindow.insert(DeferredWindow.end(), data.end() - ptrdiff_t(keep), data.end());
    if (DeferredWindow.size() > 32768)
        DeferredWindow.erase(DeferredWindow.begin(), DeferredWindow.end() - 32768);
    auto task = std::make_shared<std::packaged_task<std::vector<char>()>>(
        [data = std::move(data), dictionary = std::move(dictionary)]() mutable {
            return TDeflate::Compress(std::move(data), std::move(dictionary)).Out;
        });
    DeferredChunks.push_back(task->get_future());
    DeflatePool().start([task] { (*task)(); });
    Drain(false);
}

// Everything for the file passes through the buffer here, and in deferred mode the flush queues it
// instead of writing.
void TPdfWriter::Raw(const char* data, size_t count) {
    if (!Open)
        throw std::runtime_error("the PDF file is not open");
    Buffer.insert(Buffer.end(), data, data + count);
    if (Buffer.size() >= FileBufferSize)
        Flush();
}

void TPdfWriter::Line(const QByteArray& text) {
    Raw(text.constData(), size_t(text.size()));
    Raw("\r\n", 2);
}

// Uncompressed content goes straight into the file buffer. Compressed content gathers in Pending,
// so many short lines cost one deflate call per chunk.
void TPdfWriter::Content(const char* data, size_t count) {
    if (!Job.Compress) {
        Raw(data, count);
        return;
    }
    Pending.insert(Pending.end(), data, data + count);
    if (Pending.size() < DeflateChunk)
        return;
    if (Deferred)
        DeferChunk();
    else
        DeflateInput(Z_NO_FLUSH);
}

void TPdfWriter::ContentLine(const QByteArray& text) {
    Content(text.constData(), size_t(text.size()));
    Content("\r\n", 2);
}

// Has to be called in content order: both the bytes and adler32_combine depend on it. StreamLength
// counts compressed bytes, size the uncompressed ones.
void TPdfWriter::WriteDeflated(const std::vector<char>& out, uint32_t adler, size_t size) {
    Raw(out.data(), out.size());
    StreamLength += out.size();
    Z->Adler = adler32_combine(Z->Adler, adler, z_off_t(size));
}

// Z_NO_FLUSH hands over one chunk and collects what is finished; Z_FINISH also waits for the
// chunks in flight and closes the stream.
void TPdfWriter::DeflateInput(int flush) {
    TDeflate& z = *Z;
    // The header is written at the first call, which for a short or empty stream is the one from
    // EndStream. An empty stream thus becomes 2 header bytes and 6 closing bytes, 8 in all.
    if (!z.Started) {
        static const char header[2] = {0x78, 0x5E};   // deflate, 32 KB window, level 2-5
        Raw(header, 2);
        StreamLength += 2;
        z.Started = true;
        z.Adler = 1;
        z.Window.clear();
    }
    if (!Pending.empty()) {
        std::vector<char> data;
        data.swap(Pending);
        // Taken before the window is updated, so that it holds the content preceding this chunk.
        std::vector<char> dictionary = z.Window;
        const size_t keep = std::min<size_t>(data.size(), 32768);
        // A chunk of 32 KB or more supplies the whole next window; a shorter one keeps part of the
        // old.
        if (keep == 32768) {
            z.Window.assign(data.end() - ptrdiff_t(keep), data.end());
        } else {
            z.Window.insert(z.Window.end(), data.end() - ptrdiff_t(keep), data.end());
            if (z.Window.size() > 32768)
                z.Window.erase(z.Window.begin(), z.Window.end() - 32768);
        }
        // The last chunk of a stream with nothing in flight is done here: no thread for small streams.
        if (flush == Z_FINISH && z.InFlight.empty()) {
            const TDeflate::TChunk c = TDeflate::Compress(std::move(data), std::move(dictionary));
            WriteDeflated(c.Out, uint32_t(c.Adler), c.Size);
        } else {
            auto task = std::make_shared<std::packaged_task<TDeflate::TChunk()>>(
                [data = std::move(data), dictionary = std::move(dictionary)]() mutable {
                    return TDeflate::Compress(std::move(data), std::move(dictionary));
                });
            z.InFlight.push_back(task->get_future());
            DeflatePool().start([task] { (*task)(); });
        }
        Pending.reserve(DeflateChunk);
    }
    // The front chunk is taken when the stream is ending, when it is already done, or when twice
    // as many chunks as threads are in flight: with 8 threads the 16th makes the writer wait, so
    // memory stays bounded.
    while (!z.InFlight.empty() && (flush == Z_FINISH || z.InFlight.size() >= 2 * z.Threads ||
                                   z.InFlight.front().wait_for(std::chrono::seconds(0)) == std::future_status::ready)) {
        std::future<TDeflate::TChunk> f = std::move(z.InFlight.front());
        z.InFlight.pop_front();
        const TDeflate::TChunk c = f.get();
        WriteDeflated(c.Out, uint32_t(c.Adler), c.Size);
    }
    if (flush == Z_FINISH) {
        // An empty last block (fixed codes) and the Adler-32, high byte first.
        const uLong a = z.Adler;
        const char tail[6] = {0x03, 0x00, char(a >> 24), char(a >> 16), char(a >> 8), char(a)};
        Raw(tail, 6);
        StreamLength += 6;
        // Lets the next stream start with its own header, checksum and empty window.
        z.Started = false;
    }
}

// ---- Objects ----

int32_t TPdfWriter::BeginObject() {
    // Number and offset slot advance together: object n has its offset at index n - 1, as the
    // cross-reference table reads it.
    ++CurrentObjectNum;
    // The file position is not known yet while earlier streams are being deflated. The slot index
    // and the place within the buffer are kept, and WriteDeferredRun turns them into an offset.
    if (Deferred)
        BufferObjects.emplace_back(ObjectOffsetList.size(), Buffer.size());
    ObjectOffsetList.push_back(Deferred ? 0 : Position());
    Line(QByteArray::number(CurrentObjectNum) + " 0 obj");
    return CurrentObjectNum;
}

// Follows the end of the stream's dictionary. It resets the state of both the direct and the
// deferred path, so nothing of the previous stream leaks into this one.
void TPdfWriter::OpenStream() {
    Line("stream");
    InStream = true;
    // Taken after the "stream" line, because the length counts from the first content byte.
    StreamStart = Position();
    StreamLength = 0;
    Pending.clear();
    DeferredChunks.clear();
    DeferredAdler = 1;
    DeferredWindow.clear();
}

// Ends the stream opened by BeginContentStream or BeginForm and writes its length as the object
// right after it.
void TPdfWriter::EndStream() {
    if (Deferred) {
        EndDeferredStream();
        return;
    }
    uint64_t length = 0;
    if (Job.Compress) {
        // A stream that received nothing is a valid empty zlib stream too:
        // readers repair a filtered stream of no bytes.
        DeflateInput(Z_FINISH);
        // Read after DeflateInput, which adds the last chunks and the closing bytes.
        length = StreamLength;
    } else {
        length = Position() - StreamStart;
    }
    // The end of line before "endstream" is not part of the data, also after
    // an empty stream or a last line that ends with its own.
    Raw("\r\n", 2);
    InStream = false;
    Line("endstream");
    Line("endobj");
    // This object gets the number that the stream's dictionary named as its length, provided that
    // no object was begun in between.
    NumberObject(length);
}

void TPdfWriter::NumberObject(uint64_t value) {
    BeginObject();
    Line(QByteArray::number(qulonglong(value)));
    Line("endobj");
}

// The length is not known yet, so the dictionary refers to object n + 1, which EndStream creates.
// No other object may be begun until then, or the reference would point to the wrong one.
void TPdfWriter::BeginContentStream() {
    const int32_t n = BeginObject();
    Line("<< /Length " + QByteArray::number(n + 1) + " 0 R");
    if (Job.Compress)
        Line("/Filter [/FlateDecode]");
    Line(" >>");
    OpenStream();
}

// Leaves a stream open for the form's content, which the caller closes with EndStream. The box is
// the whole export extent, so forms share one coordinate system and need no placement of their
// own.
void TPdfWriter::BeginForm(const QString& formName) {
    const int32_t n = BeginObject();
    Line("<< /Subtype /Form /FormType 1 /Matrix [ 1 0 0 1 0 0 ]");
    Line("/BBox [0 0 " + Fixed(WidthPt, 8) + ' ' + Fixed(HeightPt, 8) + ']');
    // WriteTransparencyGroup must have run before, or this would refer to object 0.
    Line("/Group " + QByteArray::number(Group) + " 0 R");
    Line("/Length " + QByteArray::number(n + 1) + " 0 R");
    if (Job.Compress)
        Line("/Filter [/FlateDecode]");
    Line(" >>");
    // Names and numbers are parallel lists; a page later picks its forms as a range of their
    // indexes.
    FormNames << QStringLiteral("Fm") + formName;
    FormNumbers.push_back(n);
    OpenStream();
}

// The result is relative to nothing but the scale: lengths can be passed directly, positions need
// the extent's origin subtracted first.
QByteArray TPdfWriter::Pt(double mapUnits) const { return Fixed(mapUnits / MapUnitsPerInch * PdfScale, 8); }

// ---- The document ----

namespace {

// Writes one state per whole percent of opacity and blend mode, so the content can pick one by
// name, such as GSNormal50 for opacity 0.5. That gives 305 objects with the two overprint states,
// or 103 with spot colours, where Normal is the only blend mode.
void WriteGraphicsStates(TPdfWriter& w) {
    auto state = [&w](const QString& name, std::initializer_list<QByteArray> body) {
        const int32_t n = w.BeginObject();
        w.Line("<< /Type /ExtGState");
        for (const QByteArray& b : body)
            w.Line(b);
        w.Line(">>");
        w.Line("endobj");
        w.ExtGStateNames << name;
        w.ExtGStateNumbers.push_back(n);
    };
    state(QStringLiteral("GSOP1"), {"/OP true", "/OPM 1"});
    state(QStringLiteral("GSOP0"), {"/OP false"});
    QStringList blends{QStringLiteral("Normal")};
    if (!w.SpotColors)
        blends << QStringLiteral("Darken") << QStringLiteral("Multiply");
    for (const QString& blend : blends)
        for (int i = 0; i <= 100; ++i) {
            const QByteArray v = Fixed(i / 100.0, 2);
            state(QStringLiteral("GS") + blend + QString::number(i),
                  {"/ca " + v, "/CA " + v, "/BM /" + blend.toLatin1(), "/AIS false"});
        }
}

void WriteTransparencyGroup(TPdfWriter& w) {
    w.Group = w.BeginObject();
    for (const char* l : {"<< /Type /Group", "/S /Transparency", "/I false", "/K false", ">>", "endobj"})
        w.Line(l);
}

// Something of the exported document must become the background image: a
// shown raster background map, a map file not written as vectors, or the
// document's own objects when they are not vectors.
bool NeedsRasterBackground(TRenderDocument& D) {
    if (!Redraw::TopObjectsAsVectors)
        return true;
    // Reached only when the document's own objects are vectors, so without its background maps
    // nothing is left for an image.
    if (D.BackgroundMapsHidden())
        return false;
    for (const QString& bm : D.BackgroundMapList()) {
        if (!GetBoolField(bm, QLatin1Char('s'), true))
            continue;
        // The suffix is lowered first, so MAP.KMD counts as a map file. A shown .tif needs the
        // image in any case, a map file only when its objects are not exported as vectors.
        const QString suffix = QFileInfo(GetFirstField(bm)).suffix().toLower();
        const bool mapFile = suffix == QLatin1String("kmd") || suffix == QLatin1String("ekmd");
        if (!mapFile || !Redraw::BackgroundMapObjectsAsVectors)
            return true;
    }
    return false;
}

// The form-name prefix of a document: depth and list position, made unique
// when two documents of the walk share them.
QString PrefixOf(TPdfWriter& w, const VectorExport::TWalkDocument& d) {
    // Visit is the index into Documents. Once a document is registered, later walks reuse its
    // prefix, so the layers find forms under the names they were drawn with.
    if (d.Visit < int32_t(w.Documents.size()))
        return w.Documents[size_t(d.Visit)].Prefix;
    // Depth 1 and position 3 give 1_3; a second document with the same pair, visited as number 5,
    // becomes 1_3_5.
    QString p = QString::number(d.Depth) + QLatin1Char('_') + QString::number(d.NumberInBackgroundMapList);
    for (const TPdfDocumentRef& r : w.Documents)
        if (r.Prefix == p) {
            p += QLatin1Char('_') + QString::number(d.Visit);
            break;
        }
    return p;
}

TPdfDocumentRef RefOf(TPdfWriter& w, const VectorExport::TWalkDocument& d) {
    TPdfDocumentRef r;
    r.Document = d.Document;
    r.Depth = d.Depth;
    r.NumberInBackgroundMapList = d.NumberInBackgroundMapList;
    r.Dim = d.Dim;
    r.Prefix = PrefixOf(w, d);
    return r;
}

// The first pass registers the documents and writes their area patterns; the second draws the
// forms that use them. TPdfPrint runs only the first one here and draws its forms page by page.
void PdfDocumentPass(TPdfWriter& w, const VectorExport::TWalkDocument& d, bool secondPass) {
    const TPdfDocumentRef ref = RefOf(w, d);
    if (!secondPass) {
        // A repeated first pass finds the document already listed and adds nothing. Visit has to
        // count up without gaps for the index to match.
        if (d.Visit >= int32_t(w.Documents.size()))
            w.Documents.push_back(ref);
        WriteAreaPatterns(w, ref);
        return;
    }
    if (d.Depth > 0) {
        if (Redraw::BackgroundMapObjectsAsVectors)
            PdfRedraw(w, ref);
        return;
    }
    // Both kinds of raster content end up in one image, so it is written once, with the top
    // document.
    if (w.Job.RenderMode != 2 && w.Job.RenderMode != 5 && NeedsRasterBackground(*d.Document))
        WriteBackgroundImage(w);
    if (Redraw::TopObjectsAsVectors)
        PdfRedraw(w, ref);
}

// One page object of the file: its paper, content stream and forms.
struct TPageObject {
    double WidthPt = 0, HeightPt = 0;
    int32_t Content = 0;
    // A half-open range: 3 and 5 mean the forms at index 3 and 4.
    int32_t FirstForm = 0, EndForm = 0;   // its forms in FormNames
    // Set for the single page of PrintPdfDocument; printed pages leave it off.
    bool Georeferenced = false;
};

// Writes the closing objects and the table of offsets. Streams must no longer be deferred here, as
// the offsets of deferred objects are still 0 and the table's own position would be wrong.
void WritePagesAndTrailer(TPdfWriter& w, const std::vector<TPageObject>& pages, const QString& title) {
    // Pattern dictionary.
    w.PatternDict = w.BeginObject();
    w.Line("<<");
    // Names and references belong together by index; the shorter list sets the limit.
    for (int i = 0; i < VectorExport::PatternNameList.size() && i < w.PatternRefs.size(); ++i)
        w.Line('/' + VectorExport::PatternNameList[i].toLatin1() + ' ' + w.PatternRefs[i].toLatin1());
    w.Line(">>");
    w.Line("endobj");
    w.Outlines = w.BeginObject();
    for (const char* l : {"<< /Type /Outlines", "/Count 0", ">>", "endobj"})
        w.Line(l);
    w.Pages = w.BeginObject();
    w.Line("<< /Type /Pages");
    w.Line("/Kids [");
    // The page objects are referred to before they exist, on the rule that they follow directly:
    // with Pages as object 400, three pages are 401 to 403. No other object may be begun in
    // between.
    for (size_t k = 0; k < pages.size(); ++k)
        w.Line(QByteArray::number(w.Pages + 1 + int32_t(k)) + " 0 R");
    w.Line("]");
    w.Line("/Count " + QByteArray::number(qulonglong(pages.size())));
    w.Line(">>");
    w.Line("endobj");
    for (const TPageObject& page : pages) {
        w.BeginObject();
        w.Line("<< /Type /Page");
        w.Line("/Parent " + QByteArray::number(w.Pages) + " 0 R");
        w.Line("/MediaBox [0 0 " + Fixed(page.WidthPt, 8) + ' ' + Fixed(page.HeightPt, 8) + ']');
        w.Line("/Contents " + QByteArray::number(page.Content) + " 0 R");
        if (page.Georeferenced)
            WritePageGeoreferencingEpsg(w);
        w.Line("/Resources <<");
        w.Line("/Pattern " + QByteArray::number(w.PatternDict) + " 0 R");
        if (w.SpotColors)
            w.Line("/ColorSpace " + QByteArray::number(w.ColorSpaceDict) + " 0 R");
        w.Line("/ExtGState <<");
        for (int i = 0; i < w.ExtGStateNames.size(); ++i)
            w.Line('/' + w.ExtGStateNames[i].toLatin1() + ' ' + QByteArray::number(w.ExtGStateNumbers[size_t(i)]) +
                   " 0 R");
        w.Line(">>");
        w.Line("/XObject <<");
        // Images are listed for every page, forms only for the page that drew them.
        for (const auto* list : {&w.LayoutImageList, &w.BackgroundImageList})
            for (const TPdfImageList& im : *list)
                w.Line('/' + im.Name.toLatin1() + ' ' + im.Address.toLatin1() + " 0 R");
        for (int i = page.FirstForm; i < page.EndForm && i < w.FormNames.size(); ++i)
            w.Line('/' + w.FormNames[i].toLatin1() + ' ' + QByteArray::number(w.FormNumbers[size_t(i)]) + " 0 R");
        w.Line(">>");
        w.Line("/ProcSet [/PDF /ImageB ]");
        w.Line(">>");
        w.Line(">>");
        w.Line("endobj");
    }
    w.Catalog = w.BeginObject();
    w.Line("<< /Type /Catalog");
    w.Line("/Pages " + QByteArray::number(w.Pages) + " 0 R");
    w.Line("/Outlines " + QByteArray::number(w.Outlines) + " 0 R");
    w.Line(">>");
    w.Line("endobj");
    w.Info = w.BeginObject();
    w.Line("<<");
    if (!title.isEmpty())
        w.Line("/Title (" + PdfLiteral(title) + ')');
    w.Line("/Creator (ZELK " + PdfLiteral(GetZelkVersion()) + ')');
    w.Line("/CreationDate (D:" + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
           ')');
    w.Line(">>");
    w.Line("endobj");

    // One more than the last number, because the table also counts the free object 0.
    const int32_t N = w.CurrentObjectNum + 1;
    // Taken before the "xref" line is written, as startxref has to point at that word.
    const uint64_t xref = w.Position();
    if (xref > MaxXrefOffset)
        throw std::runtime_error("the PDF file is too large for its cross-reference table");
    w.Line("xref");
    w.Line("0 " + QByteArray::number(N));
    w.Line("0000000000 65535 f");
    // An entry must be exactly 20 bytes: ten digits, a space, five digits, a space, one letter and
    // the CR LF that Line adds.
    for (int32_t k = 0; k < N - 1; ++k)
        w.Line(QByteArray::number(qulonglong(w.ObjectOffsetList[size_t(k)])).rightJustified(10, '0') + " 00000 n");
    w.Line("trailer");
    w.Line("<< /Size " + QByteArray::number(N));
    w.Line("/Root " + QByteArray::number(w.Catalog) + " 0 R");
    w.Line("/Info " + QByteArray::number(w.Info) + " 0 R");
    w.Line(">>");
    w.Line("startxref");
    w.Line(QByteArray::number(qulonglong(xref)));
    w.Line("%%EOF");
}

// The drawing state of an export: the extent on the device of PDF files.
void SetUpExport(TPdfWriter& w, TRenderDocument& D, const TPdfJob& job) {
    // Overwrites global drawing state. Both callers create a TExportDrawingState beforehand, which
    // holds the values to go back to.
    ExportExtentRect = job.Extent;
    GraphSys::OutputDevice = GraphSys::odPdf;
    GraphSys::OutputDC = nullptr;
    ColorOutputMode = job.RenderMode;
    ExpGlobal::RenderMode = job.RenderMode;
    CurrentRenderDocument = &D;
    GraphSys::MapScale = job.MapScale;
    GraphSys::OutputScale = job.OutputScale;
    Redraw::PrepareBackgroundMapSpotColors(true);
    w.SpotColors = job.Export && job.Export->SpotColorsExport;
    w.SelectedSpot = job.Export ? job.Export->SelectedSpotColorIndex : -1;
    // These lists outlive an export; names left from an earlier one would shift the pairing with
    // this writer's PatternRefs.
    VectorExport::PatternNameList.clear();
    VectorExport::StrokedPatternNameList.clear();
    VectorExport::PdfSpotPatternIndex = w.SpotColors ? w.SelectedSpot : -1;
    UserAbort = false;
    GraphSys::ViewRect = job.Extent;
    GraphSys::WindowRect = job.Extent;
    OffsetX = job.Extent.x1;
    OffsetY = job.Extent.y1;
    ZoomX = ZoomY = job.MapScale / job.OutputScale / 256;
    // There are 72 points to an inch: a map scale of 10000 put out at 5000 gives 144, so one inch
    // on the map becomes two on paper.
    w.PdfScale = job.MapScale * 72 / job.OutputScale;
    // Converted before subtracting, so that a very wide extent is measured in doubles.
    w.WidthPt = (double(job.Extent.x2) - job.Extent.x1) / MapUnitsPerInch * w.PdfScale;
    w.HeightPt = (double(job.Extent.y2) - job.Extent.y1) / MapUnitsPerInch * w.PdfScale;
}

// Begin comes first, since Raw refuses to write without an open file. The colour space and group
// numbers set here are referred to by the forms and pages that follow.
void WriteFileHead(TPdfWriter& w) {
    w.Begin();
    w.Line("%PDF-1.4");
    w.Line(QByteArray("\x25\xE2\x61\x44\xD3", 5));
    if (w.SpotColors) {
        WriteSeparations(w);
        WriteColorSpaceDictionary(w);
    }
    WriteGraphicsStates(w);
    WriteTransparencyGroup(w);
}

}  // namespace

// Writes the extent as one page. It returns true only after the file has been put in place; errors
// and aborts discard the output and give false.
bool PrintPdfDocument(TRenderDocument& D, const TPdfJob& job) {
    if (Running)
        return false;
    if (job.MapScale <= 0 || job.OutputScale <= 0 || job.Extent.x2 <= job.Extent.x1 || job.Extent.y2 <= job.Extent.y1) {
        ErrorMessage(QStringLiteral("The export extent or scale is empty."), QString(), 0, false);
        return false;
    }
    // Declared before the writer and thus destroyed after it, which restores the drawing state on
    // every return below.
    VectorExport::TExportDrawingState saved;
    TPdfWriter w(job, D);
    bool ok = false;
    SetUpExport(w, D, job);
    GraphSys::SetLineWidthAndIntensity(100, 100, false);
    GraphSys::SetHatchAreas(false);
    GraphSys::SetupDC();
    Running = &w;
    try {
        WriteFileHead(w);
        VectorExport::RunVectorExportPasses(
            D, [&w](const VectorExport::TWalkDocument& d, bool second) { PdfDocumentPass(w, d, second); },
            [&w] { WriteSpotColorRasters(w); });
        // Images and forms are objects of their own, so they have to be finished before this
        // stream opens and reserves the next number for its length.
        w.BeginContentStream();
        w.PageContentNum = w.CurrentObjectNum;
        WriteRasterImageLayers(w);
        VectorExport::WalkBackgroundMapFiles(D, false, [&w](const VectorExport::TWalkDocument& d, bool) {
            WriteLayers(w, RefOf(w, d));
        });
        w.EndStream();
        TPageObject page;
        page.WidthPt = w.WidthPt;
        page.HeightPt = w.HeightPt;
        page.Content = w.PageContentNum;
        // FirstForm stays 0, so the single page lists all forms.
        page.EndForm = int32_t(w.FormNames.size());
        page.Georeferenced = true;
        WritePagesAndTrailer(w, {page}, QString());
        // Tested after the trailer, so an abort at any earlier point is caught here before the
        // file is put in place. AbortShown prevents a second message.
        if (UserAbort) {
            if (!w.AbortShown)
                ErrorMessage(s_ExportAborted, QString(), 0);
            throw TAborted();
        }
        w.Commit();
        ok = true;
    } catch (const TAborted&) {
        w.Abort();
    } catch (const TPdfFileFailure& f) {
        // The file failure is caught ahead of std::exception, from which it derives; the other
        // order would report a full disk as an internal error.
        w.Abort();
        ReportPdfFileFailure(f);
    } catch (const std::exception& e) {
        w.Abort();
        InternalErrorMessage(QStringLiteral("ExpPdf.PrintPdf"), QString::fromUtf8(e.what()));
    }
    // Runs after success and failure alike. Running points to a local object and must not outlive
    // this function.
    Running = nullptr;
    GraphSys::FreeDC();
    LongWork::CloseProgress();
    UserAbort = false;
    return ok;
}

// ---- Printed pages ----

namespace {

// What a step of the printed pages threw, reported from its catch: a file
// failure in its own box, anything else as an internal error.
void ReportPrintFailure() {
    // Rethrows the exception being handled to sort it by type, so it may be called only from
    // within a catch block; elsewhere the bare throw would end the program.
    try {
        throw;
    } catch (const TPdfFileFailure& f) {
        ReportPdfFileFailure(f);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExpPdf.TPdfPrint"), QString::fromUtf8(e.what()));
    }
}

}  // namespace

struct TPdfPrint::TState {
    TState(const TPdfJob& job, TRenderDocument& document) : W(job, document) {}
    VectorExport::TExportDrawingState Saved;   // first: put back last
    TPdfWriter W;
    QString Title;
    QSizeF BlankPaper;
    std::vector<TPageObject> Pages;
};

TPdfPrint::TPdfPrint() = default;

// A job that was not ended is discarded here; after End there is no state left and nothing
// happens.
TPdfPrint::~TPdfPrint() { Abort(); }

// Writes once what the pages share: graphics states, patterns, spot colour rasters and the
// background image. On false no job is left open; a refused start shows no message here.
bool TPdfPrint::Begin(TRenderDocument& D, const TPdfJob& job, const QString& title, int32_t lineWidthPercent,
                      int32_t intensityPercent, const QSizeF& blankPaperPt) {
    if (Running || S)
        return false;
    if (job.MapScale <= 0 || job.OutputScale <= 0 || job.Extent.x2 <= job.Extent.x1 || job.Extent.y2 <= job.Extent.y1)
        return false;
    S = std::make_unique<TState>(job, D);
    S->Title = title;
    S->BlankPaper = blankPaperPt;
    TPdfWriter& w = S->W;
    w.QuietProgress = true;
    SetUpExport(w, D, job);
    GraphSys::SetLineWidthAndIntensity(lineWidthPercent, intensityPercent, false);
    GraphSys::SetHatchAreas(false);
    GraphSys::SetupDC();
    Running = &w;
    try {
        WriteFileHead(w);
        const GraphSys::TDrawingRun run;
        // Only the first pass: it registers the documents and writes patterns, while the forms are
        // drawn in AddPage for each page's part of the map.
        VectorExport::WalkBackgroundMapFiles(
            D, false, [&w](const VectorExport::TWalkDocument& d, bool) { PdfDocumentPass(w, d, false); });
        if (!UserAbort)
            WriteSpotColorRasters(w);
        // What is not drawn as vectors becomes one image of the extent, placed on every page.
        if (!UserAbort && w.Job.RenderMode != 2 && w.Job.RenderMode != 5 && NeedsRasterBackground(D))
            WriteBackgroundImage(w);
    } catch (const std::exception&) {
        ReportPrintFailure();
        Abort();
        return false;
    }
    // Abort frees the state and clears Running, so a new job can begin afterwards.
    if (UserAbort) {
        Abort();
        return false;
    }
    return true;
}

// Draws the page's forms first, then the content stream that places them. A failure or abort ends
// the whole job, not just this page: S is gone and later calls return false.
bool TPdfPrint::AddPage(const TPdfPrintPage& p, const std::function<void()>& overlay) {
    if (!S)
        return false;
    TPdfWriter& w = S->W;
    TRenderDocument& D = w.Document;
    const TPdfJob& job = w.Job;
    try {
        LongWork::TestAbort();
        if (UserAbort) {
            Abort();
            return false;
        }
        // Each page's forms are named after it.
        const QString tag = QStringLiteral("P") + QString::number(S->Pages.size() + 1) + QLatin1Char('_');
        auto refOf = [&w, &tag](const VectorExport::TWalkDocument& d) {
            TPdfDocumentRef ref = RefOf(w, d);
            ref.Page = tag;
            return ref;
        };
        // Takes effect on the first page; on later ones the writer is still deferring. It lasts
        // until End settles the streams, so pages can be drawn while earlier ones are deflated.
        w.DeferStreams();
        TPageObject page;
        page.WidthPt = p.PaperPt.width();
        page.HeightPt = p.PaperPt.height();
        page.FirstForm = int32_t(w.FormNames.size());
        GraphSys::OutputDevice = GraphSys::odPdf;
        // Only the view is the page's part. The window and offsets stay those of the whole extent,
        // so forms keep the same coordinates on all pages and the page matrix does the placing.
        GraphSys::ViewRect = p.MapRect;
        GraphSys::WindowRect = job.Extent;
        OffsetX = job.Extent.x1;
        OffsetY = job.Extent.y1;
        ZoomX = ZoomY = job.MapScale / job.OutputScale / 256;
        {
            const GraphSys::TDrawingRun run;
            VectorExport::WalkBackgroundMapFiles(D, true, [&](const VectorExport::TWalkDocument& d, bool) {
                if (d.Depth > 0 ? Redraw::BackgroundMapObjectsAsVectors : Redraw::TopObjectsAsVectors)
                    PdfRedraw(w, refOf(d));
            });
        }
        if (UserAbort) {
            Abort();
            return false;
        }
        // Taken once drawing is done; the forms added since FirstForm are this page's.
        page.EndForm = int32_t(w.FormNames.size());
        w.BeginContentStream();
        page.Content = w.CurrentObjectNum;
        w.ContentLine("q");
        // The clip is set before the matrix, so its rectangle is in paper points and not in the
        // coordinates of the map.
        w.ContentLine(Fixed(p.ClipX, 8) + ' ' + Fixed(p.ClipY, 8) + ' ' + Fixed(p.ClipWidth, 8) + ' ' +
                      Fixed(p.ClipHeight, 8) + " re");
        w.ContentLine("W n");
        QByteArray cm;
        for (double v : p.Matrix)
            cm += Fixed(v, 8) + ' ';
        w.ContentLine(cm + "cm");
        WriteRasterImageLayers(w);
        VectorExport::WalkBackgroundMapFiles(
            D, false, [&](const VectorExport::TWalkDocument& d, bool) { WriteLayers(w, refOf(d)); });
        // Drawn after the layers and under the page's clip and matrix. Its own q and Q keep its
        // colours and line settings from reaching what follows.
        if (overlay) {
            w.ContentLine("q");
            overlay();
            w.ContentLine("Q");
        }
        w.ContentLine("Q");
        w.EndStream();
        // Added only after its stream has ended, so a page that failed is never listed.
        S->Pages.push_back(page);
    } catch (const std::exception&) {
        ReportPrintFailure();
        Abort();
        return false;
    }
    return true;
}

// Finishes the file and frees the job in either case; after false the output has been discarded.
bool TPdfPrint::End() {
    if (!S)
        return false;
    TPdfWriter& w = S->W;
    try {
        if (S->Pages.empty()) {
            // A job whose pages were all skipped still gives a valid file of one blank page.
            w.BeginContentStream();
            TPageObject blank;
            blank.Content = w.CurrentObjectNum;
            blank.WidthPt = S->BlankPaper.width();
            blank.HeightPt = S->BlankPaper.height();
            w.EndStream();
            S->Pages.push_back(blank);
        }
        // Needed before the trailer: it fills in the offsets that the cross-reference table
        // prints.
        w.Settle();
        WritePagesAndTrailer(w, S->Pages, S->Title);
        if (UserAbort) {
            Abort();
            return false;
        }
        w.Commit();
    } catch (const std::exception&) {
        ReportPrintFailure();
        Abort();
        return false;
    }
    // Running points into S, so it is cleared before S goes. Destroying S also puts the saved
    // drawing state back.
    Running = nullptr;
    GraphSys::FreeDC();
    S.reset();
    return true;
}

// Can be called at any time, also twice or before Begin. The file is discarded first, then the
// device freed, and the drawing state comes back last with S.
void TPdfPrint::Abort() {
    if (!S)
        return;
    S->W.Abort();
    if (Running == &S->W)
        Running = nullptr;
    GraphSys::FreeDC();
    S.reset();
}

// Exports from the current map. The render document is a local wrapper, so nothing may keep a
// pointer to it after the return.
bool PrintPdf(const LRect& Extent, const QString& FileName, bool Compress) {
    TKmd* kmd = CurrentKmd;
    if (!kmd) {
        InternalErrorMessage(QStringLiteral("ExpPdf.PrintPdf"), QStringLiteral("No map is open."));
        return false;
    }
    TKmdRenderDocument document(*kmd);
    TPdfJob job;
    VectorExport::FillJobFromMap(job, *kmd, Extent, FileName);
    job.Compress = Compress;
    // A borrowed pointer: the map keeps ownership and has to stay open during the export.
    job.CooSystem = kmd->ScaleCs.get();
    return PrintPdfDocument(document, job);
}

// Puts the function into the table of writers under efPdf, replacing one already there;
// UninstallPdfWriter takes it out again.
void InstallPdfWriter() {
    ExpGlobal::Writers()[ExpGlobal::efPdf] = [](const ExpGlobal::TWriterArgs& a) {
        return PrintPdf(a.Rect, a.FileName, a.Compress);
    };
}

void UninstallPdfWriter() { ExpGlobal::Writers().erase(ExpGlobal::efPdf); }

}
