// TextFileReader.h — reads a large text file in big blocks of raw bytes and
// hands each block over as its lines; no line is split between two blocks.
#pragma once
#include <cstdint>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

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

private:
    uint32_t iBlockSize;
    QByteArray aBlock;
    QFile reader;
    qint64 Position = 0;
    qint64 Size = 0;
};
