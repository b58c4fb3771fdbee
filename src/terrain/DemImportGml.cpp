#include "terrain/DemImportGml.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <vector>
#include <QFile>
#include <QXmlStreamReader>

#include "foundation/Messages.h"
#include "foundation/XmlNode.h"
#include "geometry/Calc.h"
#include "terrain/DemImportWgs84.h"

namespace DemImportGml {

namespace {

constexpr const char* GmlContext = "DemImportGml.CommandAnalyze";
// Grids beyond this many cells are refused: a point list holds no more.
constexpr uint64_t GmlMaxCells = uint64_t(1) << 32;

struct TGmlFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool GmlSeparator(char c) { return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool GmlNumber(std::string_view s, double& v)
{
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(v);
}

// The numbers of a short element's text; what is not a number is left out.
std::vector<double> GmlNumbers(const QString& text)
{
    std::vector<double> out;
    const QByteArray bytes = text.toUtf8();
    std::string_view rest(bytes.constData(), size_t(bytes.size()));
    while (!rest.empty()) {
        size_t i = 0;
        while (i < rest.size() && !GmlSeparator(rest[i]))
            ++i;
        double v = 0;
        if (i > 0 && GmlNumber(rest.substr(0, i), v))
            out.push_back(v);
        rest.remove_prefix(std::min(i + 1, rest.size()));
    }
    return out;
}

// The heights of the tuple list, read piece by piece straight from the
// file's bytes (a field may be cut between two pieces). Each value takes a
// slot of the point list at once, its height in centimetres (NoHeight for
// none); the positions follow when the document has been read, so the
// list needs no memory beside the points.
constexpr int32_t GmlNoHeight = std::numeric_limits<int32_t>::min();

struct TGmlTuples {
    TDemAsciiData* Data = nullptr;
    const DemImportAscii::TReadOptions* Options = nullptr;
    uint64_t Count = 0;
    uint64_t Limit = 0;   // values beyond it have no cell
    std::string Carry;

    void Field(std::string_view f)
    {
        double v = 0;
        if (f.empty() || !GmlNumber(f, v))
            return;   // words between the values
        if (Count++ >= Limit)
            return;
        int32_t z = GmlNoHeight;
        if (v != -9999) {
            if (Options->FeetToMeters)
                v *= 0.3048006096012192;
            else if (Options->MmToMeters)
                v /= 1000.0;
            if (Options->ShiftBelowSeaLevel)
                v += 1000.0;
            if (!(v > 0))
                v = 0;
            if (v <= 2e7)   // beyond, no height in centimetres holds it
                z = int32_t(Calc::RoundEven(v * 100));
        }
        Data->Add(TPointRecord{0, 0, z});
    }
    void Piece(const char* bytes, size_t size)
    {
        size_t start = 0;
        for (size_t i = 0; i < size; ++i)
            if (GmlSeparator(bytes[i])) {
                if (!Carry.empty()) {
                    Carry.append(bytes + start, i - start);
                    Field(Carry);
                    Carry.clear();
                } else {
                    Field(std::string_view(bytes + start, i - start));
                }
                start = i + 1;
            }
        Carry.append(bytes + start, size - start);
        if (Carry.size() > 64)
            Carry.clear();   // no number is that long
    }
    void End()
    {
        Field(Carry);
        Carry.clear();
    }
};

// The reader fed block by block. The text of the tuple list is taken out
// of the bytes before the XML reader sees them (it would hold the whole
// list as one string) and goes to the tuples; the reader sees an empty
// element. The element's names are matched as written.
struct TGmlStream {
    QFile& File;
    QXmlStreamReader Xml;
    TGmlTuples* Tuples = nullptr;
    bool InTuples = false;
    bool SawTuples = false;
    bool Taking = false;   // the first list only
    QByteArray Pending;   // bytes not yet classified (a tag may be cut)
    int Depth = 0;

    explicit TGmlStream(QFile& f) : File(f) {}

    // Hands the next block to the reader; false at the file's end.
    bool Feed()
    {
        static const QByteArray open = QByteArrayLiteral("<gml:tupleList");
        static const QByteArray close = QByteArrayLiteral("</gml:tupleList");
        const QByteArray block = File.read(1 << 20);
        const bool end = block.isEmpty();
        Pending += block;
        QByteArray out;
        for (;;) {
            if (!InTuples) {
                const qsizetype at = Pending.indexOf(open);
                if (at < 0) {
                    // Keep a tail that may begin the tag.
                    const qsizetype keep = end ? 0 : std::min<qsizetype>(Pending.size(), open.size());
                    out += Pending.left(Pending.size() - keep);
                    Pending = Pending.right(keep);
                    break;
                }
                const qsizetype gt = Pending.indexOf('>', at);
                if (gt < 0) {
                    out += Pending.left(at);
                    Pending = Pending.mid(at);
                    if (end || Pending.size() > (1 << 16))
                        throw std::runtime_error("A gml:tupleList tag does not end");
                    break;
                }
                const char after = Pending.size() > at + open.size() ? Pending[at + open.size()] : '>';
                out += Pending.left(gt + 1);
                const bool empty = Pending[gt - 1] == '/';
                Pending = Pending.mid(gt + 1);
                if ((after == '>' || after == ' ' || after == '\t' || after == '\r' || after == '\n' || after == '/') &&
                    !empty) {
                    // The reader sees the grid's size first; the text follows on the next block.
                    InTuples = true;
                    Taking = !SawTuples;
                    SawTuples = true;
                    break;
                }
            } else {
                const qsizetype at = Pending.indexOf(close);
                if (at < 0) {
                    const qsizetype keep = end ? 0 : std::min<qsizetype>(Pending.size(), close.size());
                    if (Taking)
                        Tuples->Piece(Pending.constData(), size_t(Pending.size() - keep));
                    Pending = Pending.right(keep);
                    if (end && Taking)
                        Tuples->End();
                    break;
                }
                if (Taking) {
                    Tuples->Piece(Pending.constData(), size_t(at));
                    Tuples->End();
                }
                Pending = Pending.mid(at);
                InTuples = false;
            }
        }
        if (!out.isEmpty())
            Xml.addData(out);
        return !end;
    }
    QXmlStreamReader::TokenType Next()
    {
        for (;;) {
            const QXmlStreamReader::TokenType t = Xml.readNext();
            if (t != QXmlStreamReader::Invalid && !XmlDepthWithinLimit(Xml, Depth))
                return QXmlStreamReader::Invalid;
            if (t != QXmlStreamReader::Invalid || Xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                return t;
            if (!Feed() && Pending.isEmpty()) {
                // Nothing left to give: one more read reports the true end.
                const QXmlStreamReader::TokenType u = Xml.readNext();
                if (u != QXmlStreamReader::Invalid || Xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                    return u;
                return u;
            }
        }
    }
    bool AtEnd() const { return Xml.atEnd() && Xml.error() != QXmlStreamReader::PrematureEndOfDocumentError; }
    // The text of the current element (children's text included).
    QString ElementText()
    {
        QString text;
        int depth = 1;
        while (depth > 0) {
            const QXmlStreamReader::TokenType t = Next();
            if (t == QXmlStreamReader::Characters)
                text += Xml.text();
            else if (t == QXmlStreamReader::StartElement)
                ++depth;
            else if (t == QXmlStreamReader::EndElement)
                --depth;
            else if (t == QXmlStreamReader::Invalid || t == QXmlStreamReader::EndDocument)
                break;
            if (text.size() > (1 << 16))
                throw std::runtime_error("An element of the coverage is too long");
        }
        return text;
    }
    void Skip()
    {
        int depth = 1;
        while (depth > 0) {
            const QXmlStreamReader::TokenType t = Next();
            if (t == QXmlStreamReader::StartElement)
                ++depth;
            else if (t == QXmlStreamReader::EndElement)
                --depth;
            else if (t == QXmlStreamReader::Invalid || t == QXmlStreamReader::EndDocument)
                break;
        }
    }
};

struct TGmlCoverage {
    std::vector<double> Lower, Upper, Low, High, Start;
    bool HasTuples = false;
};

// Reads the elements below "coverage" by their names as written.
void ReadGmlCoverage(TGmlStream& stream, TGmlCoverage& cov, uint64_t fileBytes)
{
    QXmlStreamReader& xml = stream.Xml;
    std::vector<QString> path;   // below "coverage"
    while (!stream.AtEnd()) {
        const QXmlStreamReader::TokenType t = stream.Next();
        if (t == QXmlStreamReader::Invalid)
            return;
        if (t == QXmlStreamReader::StartElement) {
            path.push_back(xml.qualifiedName().toString());
            const auto is = [&path](std::initializer_list<const char*> names) {
                if (path.size() != names.size())
                    return false;
                size_t i = 0;
                for (const char* n : names)
                    if (path[i++] != QLatin1String(n))
                        return false;
                return true;
            };
            if (is({"gml:boundedBy", "gml:Envelope", "gml:lowerCorner"})) {
                cov.Lower = GmlNumbers(stream.ElementText());
                path.pop_back();
            } else if (is({"gml:boundedBy", "gml:Envelope", "gml:upperCorner"})) {
                cov.Upper = GmlNumbers(stream.ElementText());
                path.pop_back();
            } else if (is({"gml:gridDomain", "gml:Grid", "gml:limits", "gml:GridEnvelope", "gml:low"})) {
                cov.Low = GmlNumbers(stream.ElementText());
                path.pop_back();
            } else if (is({"gml:gridDomain", "gml:Grid", "gml:limits", "gml:GridEnvelope", "gml:high"})) {
                cov.High = GmlNumbers(stream.ElementText());
                path.pop_back();
            } else if (is({"gml:coverageFunction", "gml:GridFunction", "gml:startPoint"})) {
                cov.Start = GmlNumbers(stream.ElementText());
                path.pop_back();
            } else if (is({"gml:rangeSet", "gml:DataBlock", "gml:tupleList"})) {
                cov.HasTuples = true;
                // With the grid's size known no value past its cells takes a
                // slot, and the slots are taken at once (a value needs 2 bytes).
                if (cov.Low.size() >= 2 && cov.High.size() >= 2) {
                    const double cells = (cov.High[0] - cov.Low[0] + 1) * (cov.High[1] - cov.Low[1] + 1);
                    if (cells >= 1 && cells <= double(GmlMaxCells)) {
                        stream.Tuples->Limit = uint64_t(cells);
                        stream.Tuples->Data->Reserve(size_t(std::min<uint64_t>(uint64_t(cells), fileBytes / 2 + 1)));
                    }
                }
                stream.Skip();   // its text went to the tuples before the reader saw it
                path.pop_back();
            }
        } else if (t == QXmlStreamReader::EndElement) {
            if (path.empty())
                return;   // the end of "coverage"
            path.pop_back();
        } else if (t == QXmlStreamReader::DTD) {
            throw TGmlFailure("The document declares a document type; it is not read");
        }
    }
}

bool GmlWholeNumber(double v, int64_t& out)
{
    if (!(std::fabs(v) < 1e12) || v != std::floor(v))
        return false;
    out = int64_t(v);
    return true;
}

}  // namespace

bool CommandAnalyze(const QString& fileName, TDemAsciiData& data, const DemImportAscii::TReadOptions& options)
{
    const uint32_t before = data.iImportedPoints;
    const auto report = [&](const QString& why) {
        // The slots of the values go; the points of earlier files stay.
        data.iImportedPoints = before;
        data.Trim();
        ReportBadFile(QString::fromLatin1(GmlContext), fileName, why);
        return false;
    };
    try {
        QFile f(fileName);
        if (!f.open(QIODevice::ReadOnly))
            return report(QStringLiteral("it cannot be opened"));
        // The reader takes UTF-8 (and ASCII) only: a document in UTF-16 is
        // said to be one rather than read as nothing.
        const QByteArray head = f.peek(4);
        if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF") ||
            (head.size() == 4 && (head[0] == '\0' || head[1] == '\0')))
            return report(QStringLiteral("it is written in UTF-16; coverage documents are read in UTF-8 only"));
        TGmlTuples tuples;
        tuples.Data = &data;
        tuples.Options = &options;
        tuples.Limit = GmlMaxCells;
        TGmlStream stream(f);
        stream.Tuples = &tuples;
        QXmlStreamReader& xml = stream.Xml;
        TGmlCoverage cov;
        bool seenCoverage = false;
        int depth = 0;   // 1 Dataset, 2 DEM, 3 coverage
        while (!stream.AtEnd()) {
            const QXmlStreamReader::TokenType t = stream.Next();
            if (t == QXmlStreamReader::Invalid)
                break;
            if (t == QXmlStreamReader::DTD)
                throw TGmlFailure("The document declares a document type; it is not read");
            if (t == QXmlStreamReader::StartElement) {
                const QStringView name = xml.qualifiedName();
                if (depth == 0 && name != u"Dataset") {
                    // GML's own grid coverages are another kind of document:
                    // said so, rather than read as nothing.
                    const QStringView local = xml.name();
                    if (local == u"RectifiedGridCoverage" || local == u"GridCoverage" ||
                        local == u"ReferenceableGridCoverage")
                        return report(QStringLiteral("it is a GML grid coverage of the standard kind (%1), not the "
                                                     "coverage document (\"Dataset\" with a \"DEM\") the elevation "
                                                     "import reads; convert it to a GeoTIFF first, for example with "
                                                     "gdal_translate")
                                          .arg(name.toString()));
                    SilentErrorLog(QString::fromLatin1(GmlContext) + QStringLiteral(": not a coverage document (") +
                                   name.toString() + QStringLiteral("), nothing read: ") + fileName);
                    data.iImportedPoints = before;
                    data.Trim();
                    return true;   // not a coverage document: nothing read
                }
                if ((depth == 1 && name == u"DEM") || depth == 0) {
                    ++depth;
                } else if (depth == 2 && name == u"coverage" && !seenCoverage) {
                    seenCoverage = true;
                    ReadGmlCoverage(stream, cov, uint64_t(f.size()));
                } else {
                    stream.Skip();
                }
            } else if (t == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        if (xml.hasError())
            return report(QStringLiteral("it is no well-formed XML (%1, line %2)").arg(xml.errorString()).arg(xml.lineNumber()));
        if (!seenCoverage)
            return report(QStringLiteral("it holds no coverage element"));
        if (cov.Lower.size() < 2 || cov.Upper.size() < 2)
            return report(QStringLiteral("its coverage has no corners (gml:Envelope)"));
        int64_t lowC = 0, lowR = 0, highC = 0, highR = 0;
        if (cov.Low.size() < 2 || cov.High.size() < 2 || !GmlWholeNumber(cov.Low[0], lowC) ||
            !GmlWholeNumber(cov.Low[1], lowR) || !GmlWholeNumber(cov.High[0], highC) ||
            !GmlWholeNumber(cov.High[1], highR))
            return report(QStringLiteral("its coverage has no grid size (gml:GridEnvelope)"));
        const int64_t columns = highC - lowC + 1, rows = highR - lowR + 1;
        if (columns < 1 || rows < 1 || uint64_t(columns) * uint64_t(rows) > GmlMaxCells)
            return report(QStringLiteral("its grid of %1 × %2 cells is empty or too large").arg(columns).arg(rows));
        if (!cov.HasTuples)
            return report(QStringLiteral("its coverage holds no heights (gml:tupleList)"));
        int64_t startC = 0, startR = 0;
        if (cov.Start.size() == 2) {
            if (!GmlWholeNumber(cov.Start[0], startC) || !GmlWholeNumber(cov.Start[1], startR) || startC < 0 ||
                startR < 0)
                return report(QStringLiteral("its start point (gml:startPoint) is no pair of whole numbers"));
        }
        if (!DemImportWgs84::EnsureMapGrid(QString::fromLatin1(GmlContext))) {
            data.iImportedPoints = before;
            data.Trim();
            return false;
        }
        DemImportWgs84::TProjector projector;
        const double latS = cov.Lower[0], lonW = cov.Lower[1], latN = cov.Upper[0], lonE = cov.Upper[1];
        double nwE = 0, nwN = 0, neE = 0, neN = 0, swE = 0, swN = 0;
        if (!projector.Project(latN, lonW, nwE, nwN) || !projector.Project(latN, lonE, neE, neN) ||
            !projector.Project(latS, lonW, swE, swN))
            return report(QStringLiteral("its corners cannot be placed in the map's coordinate system"));
        const double dx = columns > 1 ? (neE - nwE) / double(columns - 1) : 0;
        const double dy = rows > 1 ? (nwN - swN) / double(rows - 1) : 0;
        // Entry k of the padded list is value k - offset; cells past the values
        // stay empty. The slots become points in place (never ahead of them).
        const int64_t offset = startR * columns + startC;
        const int64_t cells = rows * columns;
        const uint64_t values = data.iImportedPoints - before;
        uint32_t w = before;
        for (uint64_t i = 0; i < values; ++i) {
            const int64_t k = offset + int64_t(i);
            if (k >= cells)
                break;
            const int32_t z = data.PointRecord[before + i].z;
            if (z == GmlNoHeight)
                continue;
            const int64_t r = k / columns, c = k % columns;
            TPointRecord p;
            if (DemImportWgs84::MakePoint(nwE + dx * double(c), neN - dy * double(r), z, options, p))
                data.PointRecord[w++] = p;
        }
        data.iImportedPoints = w;
        data.Trim();
        // Heights that all fall outside the grid (a start point past its end) are no success.
        if (w == before && values > 0 && offset >= cells)
            return report(QStringLiteral("its start point (%1, %2) lies past its grid of %3 × %4 cells, so none of "
                                         "its %5 heights has a place")
                              .arg(startC)
                              .arg(startR)
                              .arg(columns)
                              .arg(rows)
                              .arg(values));
        return true;
    } catch (const std::exception& e) {
        return report(QStringLiteral("reading it stopped: %1").arg(ExceptionText(e)));
    }
}

}
