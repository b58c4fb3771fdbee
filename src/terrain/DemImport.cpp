/*
 * Keeps the state that an elevation import passes from step to step, and words its faults for the
 * user and the log. Two program-wide point lists, one for the DTM and one for the DSM, are filled
 * through Add, which turns to the slower path here once the reserved room is used up.
 * ClearAsciiData empties both lists and resets the column settings, so it belongs before a new
 * read, not during one. The builder holds the models under construction and derives the output
 * names of a run from one file name.
 */
#include "terrain/DemImport.h"

#include <QDir>

#include <algorithm>
#include <exception>
#include <QFileInfo>

#include "foundation/Messages.h"
#include "terrain/Dem.h"
#include "terrain/DemLasSys.h"

namespace DemCreateKmdDem {

void ClearLasClassification(TLasClassification& c) { c = TLasClassification{}; }

}

void TDemAsciiData::AddBeyond(const TPointRecord& p)
{
    // The array can be longer than the count, for instance when it was sized ahead; then the next
    // entry is overwritten in place.
    if (iImportedPoints < PointRecord.size()) {
        PointRecord[iImportedPoints++] = p;
        return;
    }
    // Appended into the reserved room without filling it with zeros first:
    // the list of a big file is written once, not twice.
    if (iImportedPoints > PointRecord.size())
        PointRecord.resize(iImportedPoints);
    if (PointRecord.size() == PointRecord.capacity())
        Reserve(std::max<size_t>(PointRecord.size(), 1048576));
    PointRecord.push_back(p);
    ++iImportedPoints;
}

void TDemAsciiData::Reserve(size_t more)
{
    const size_t wanted = size_t(iImportedPoints) + more;
    if (wanted > PointRecord.capacity()) {
        // Reserving may move the array, so the addresses handed on below are taken only after it.
        PointRecord.reserve(wanted);
        // Each process reading a tile faults its list in afresh: in large
        // pages that is a few hundred faults, not one every 4 KB.
        DemLasSys::AskForLargePages(PointRecord.data() + PointRecord.size(),
                                    (PointRecord.capacity() - PointRecord.size()) * sizeof(TPointRecord));
        // A reader fills about what it asked for.
        DemLasSys::MapInForWriting(PointRecord.data() + PointRecord.size(), more * sizeof(TPointRecord));
    }
}

void TDemAsciiData::Trim()
{
    PointRecord.resize(iImportedPoints);
    // With 8,000,000 points up to 1,004,096 unused places are kept; beyond that the array is asked
    // to shrink.
    if (PointRecord.capacity() - PointRecord.size() > PointRecord.size() / 8 + 4096)
        PointRecord.shrink_to_fit();
}

TDemAsciiData& DtmAsciiData()
{
    static TDemAsciiData data;
    return data;
}

TDemAsciiData& DsmAsciiData()
{
    static TDemAsciiData data;
    return data;
}

TDemCreateKmdDem::TDemCreateKmdDem()
    : Dtm(std::make_unique<TDem>(nullptr)), Dsm(std::make_unique<TDem>(nullptr)), DemDiff(std::make_unique<TDem>(nullptr))
{
}

TDemCreateKmdDem::~TDemCreateKmdDem() = default;

void TDemCreateKmdDem::CopyDtmHeaderToDsm() { Dsm->Header = Dtm->Header; }

void TDemCreateKmdDem::SetFileNames(bool dtm, bool dsm, bool las)
{
    const QFileInfo info(KmdDemFileName);
    // Only the last suffix goes: a.b.kmdDem becomes a.b, and a name without one stays whole.
    FileNameBase = info.suffix().isEmpty() ? KmdDemFileName
                                           : KmdDemFileName.left(KmdDemFileName.size() - info.suffix().size() - 1);
    KmdDtmFilename.clear();
    KmdDsmFilename.clear();
    FileNameDiff.clear();
    if (dtm && dsm) {
        KmdDtmFilename = FileNameBase + QStringLiteral("_DTM.kmdDem");
        KmdDsmFilename = FileNameBase + QStringLiteral("_DSM.kmdDem");
        FileNameDiff = FileNameBase + QStringLiteral("_Diff.kmdDem");
    } else if (las) {
        // A surface model alone is built in Dtm and named as what it is.
        KmdDtmFilename = FileNameBase + (dsm ? QStringLiteral("_DSM.kmdDem") : QStringLiteral("_DTM.kmdDem"));
    } else {
        KmdDtmFilename = KmdDemFileName;
    }
    if (las)
        kmdLasFileName = FileNameBase + QStringLiteral(".kmdLas");
}

TDemImportParameter::TDemImportParameter()
{
    try {
        CreateKmdDem = std::make_unique<TDemCreateKmdDem>();
    } catch (const std::exception& e) {
        // After a failure CreateKmdDem stays null, so users of the parameter set must allow for
        // that.
        InternalErrorMessage(QStringLiteral("TDemImportParameter.Create"), ExceptionText(e));
    }
}

TDemImportParameter::~TDemImportParameter() { CreateSlopeGradient.Dem = nullptr; }

void ReportBadInput(const QString& text, const QString& detail) { ErrorMessage(text, detail, 0); }

namespace {
// One pair for the whole program: a second TShownInputName replaces the first, and the end of
// either clears both.
QString UnpackedInput, ShownInput;
}

QString ShownInputName(const QString& fileName)
{
    // The empty test keeps an empty file name from matching when no pair is set.
    return !UnpackedInput.isEmpty() && fileName == UnpackedInput ? ShownInput : QDir::toNativeSeparators(fileName);
}

TShownInputName::TShownInputName(const QString& unpacked, const QString& shown)
{
    UnpackedInput = unpacked;
    ShownInput = shown;
}

TShownInputName::~TShownInputName()
{
    UnpackedInput.clear();
    ShownInput.clear();
}

void ReportBadFile(const QString& where, const QString& fileName, const QString& what, const QString& kept)
{
    SilentErrorLog(where + QStringLiteral(": ") + fileName + QStringLiteral(": ") + what);
    // All three texts go in with one arg call, so a percent sign in a file name is not taken for a
    // place marker.
    ErrorMessage(QStringLiteral("The file \"%1\" cannot be imported: %2. %3").arg(ShownInputName(fileName), what, kept),
                 QString(), 0, false);
}

QString ShownLine(QByteArrayView line)
{
    QString shown;
    // Tabs, control bytes and each byte of a UTF-8 sequence beyond ASCII become a question mark.
    for (const char c : line.first(std::min<qsizetype>(line.size(), 80)))
        shown += uchar(c) >= ' ' && uchar(c) < 0x7F ? QLatin1Char(c) : QLatin1Char('?');
    if (line.size() > 80)
        shown += QStringLiteral("...");
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

namespace DemImportAscii {

TColumns& Columns()
{
    static TColumns columns;
    return columns;
}

void ClearAsciiData()
{
    for (TDemAsciiData* d : {&DtmAsciiData(), &DsmAsciiData()}) {
        // Count and array go together: with a count left over, AddBeyond would first fill the
        // emptied array with zeros up to it.
        d->iImportedPoints = 0;
        d->FileList.clear();
        d->PointRecord = {};
        d->iOutOfRangePoints = 0;
        d->Outlines.clear();
        d->Rasters = {};
        d->Warped = {};
        d->iWarpedPoints = 0;
    }
    Columns() = TColumns{};
}

}
