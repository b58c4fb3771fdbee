// TextFileReader.h — reads a large text file in big blocks of raw bytes and
// hands each block over as its lines; no line is split between two blocks.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QStringList>

// One block's lines as views into its bytes: the lines cost no string each,
// and a line is decoded only when asked for. Parsers of big point files read
// the bytes; everyone else asks for the text.
class TTextLines {
public:
    struct TLine { uint32_t Start; uint32_t Length; };
    // Lines are written before they are read: a grown list leaves them unset.
    template <class T>
    struct TUnset : std::allocator<T> {
        template <class U> struct rebind { using other = TUnset<U>; };
        template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
        template <class U, class... A> void construct(U* p, A&&... a) {
            ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
        }
    };
    using TLineList = std::vector<TLine, TUnset<TLine>>;

    qsizetype count() const { return qsizetype(aLines.size()); }
    qsizetype size() const { return count(); }
    bool isEmpty() const { return aLines.empty(); }
    // The line's bytes, without its line end; valid while the list holds this block.
    QByteArrayView bytes(qsizetype i) const {
        return QByteArrayView(aBytes.get() + aLines[size_t(i)].Start, aLines[size_t(i)].Length);
    }
    // The line decoded through the ANSI code page.
    QString operator[](qsizetype i) const;
    QString at(qsizetype i) const { return (*this)[i]; }
    QStringList toStringList() const;

private:
    friend class TTextFileReader;
    std::shared_ptr<char[]> aBytes;  // the block's memory, shared by copies of the list
    TLineList aLines;
};

class TTextFileReader {
public:
    // Opens the file read-only and allocates the block once; a file that
    // cannot be opened is reported here, and the reader then reads nothing.
    TTextFileReader(const QString& sFilename, uint32_t iBlockSize);
    ~TTextFileReader();
    TTextFileReader(const TTextFileReader&) = delete;
    TTextFileReader& operator=(const TTextFileReader&) = delete;

    // True when every byte has been handed over (and for a reader without a file).
    bool isEndOfFile();
    // The next block's lines replace the list's; at the end of the file the
    // list stays as it was. False after a failure, the list unchanged: also
    // for a block that is not the file's last one and holds no line end.
    bool GetNextBlock(QStringList& list);
    // The same, with the lines as views into the block: the list takes the
    // block's bytes over and gives its former buffer back to the reader.
    bool GetNextBlock(TTextLines& list);
    // The same block's lines handed to `line` one by one while the block is
    // read in pieces, each line with its number in the block and the end of
    // the bytes that may be read beyond it: for one pass over a big file,
    // without a block's memory or a list of its lines. False after a
    // failure, as for GetNextBlock.
    using TLineSink = std::function<void(QByteArrayView line, qsizetype index, const char* readable)>;
    bool StreamNextBlock(const TLineSink& line);
    // A block failed because a line did not fit into it; the user has been told.
    bool LineTooLong() const { return LongLine; }
    // The name the user is told, where it is not the file's own (an
    // archive's entry unpacked elsewhere).
    void SetShownName(const QString& name) { ShownName = name; }

private:
    // Reads the next block into aBlock and splits it into aSpans; throws on a
    // failure. Gives the position of the block after it.
    qint64 ReadBlock();
    // StreamNextBlock's reading; gives the position of the block after it.
    qint64 StreamBlock(const TLineSink& line);
    // The next block's frame: read gives the position after the block; false
    // when the file is not open or read throws (reported under where).
    template <class F>
    bool NextBlock(const char* where, F read);

    uint32_t iBlockSize;
    std::shared_ptr<char[]> aBlock;
    TTextLines::TLineList aSpans;
    // The lines of the slices after the first, each on cache lines of its
    // own: the threads add to them side by side.
    struct alignas(64) TSliceLines { TTextLines::TLineList Lines; };
    std::vector<TSliceLines> aSliceSpans;
    // A streamed block's piece and the line left open before it.
    std::unique_ptr<char[]> aPieceBuffer;
    size_t PieceBufferSize = 0;
    qsizetype TextLength = 0;
    QFile reader;
    qint64 Position = 0;
    qint64 Size = 0;
    bool LongLine = false;
    QString ShownName;
};

// The next line of dev without its line end (LF, CR LF or a lone CR), at most
// maxLength bytes of it kept: the rest of a longer line is skipped. Reads
// through a small buffer, so a file of many short lines reads in linear time.
QByteArray ReadLineCapped(QIODevice& dev, qint64 maxLength);

// The same lines read a block at a time from a device that is read from
// nowhere else: a line costs no more than its bytes, so a file of millions of
// empty lines is passed in the time its bytes take.
class TCappedLines {
public:
    TCappedLines(QIODevice& dev, qsizetype maxLength) : Dev(dev), Cap(maxLength) {}
    // The next line; false at the end of the device. The line stays valid
    // until the next call.
    bool Next(QByteArrayView& line);
    // Passes the empty lines that follow; true when there were any.
    bool SkipEmptyLines();

private:
    bool Fill();
    QIODevice& Dev;
    qsizetype Cap;
    QByteArray Buffer;
    QByteArray Carry;   // a line that runs over the end of a block
    qsizetype At = 0;
};
