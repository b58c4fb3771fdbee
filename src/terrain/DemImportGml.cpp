#include "terrain/DemImportGml.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <vector>
#include <QFile>
#include <QXmlStreamReader>

#include "foundation/Messages.h"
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

// The heights of the tuple list, read piece by piece as the stream hands
// them over (a field may be cut between two pieces). No-data stays NaN;
// floats keep centimetres of any height on the earth.
struct TGmlTuples {
    std::vector<float> Values;
    std::string Carry;

    void Field(std::string_view f)
    {
        double v = 0;
        if (f.empty() || !GmlNumber(f, v))
            return;   // words between the values
        Values.push_back(v == -9999 ? std::numeric_limits<float>::quiet_NaN() : float(v));
    }
    void Piece(QStringView text)
    {
        const QByteArray bytes = text.toUtf8();
        size_t start = 0;
        for (size_t i = 0; i < size_t(bytes.size()); ++i)
            if (GmlSeparator(bytes[qsizetype(i)])) {
                if (!Carry.empty()) {
                    Carry.append(bytes.constData() + start, i - start);
                    Field(Carry);
                    Carry.clear();
                } else {
                    Field(std::string_view(bytes.constData() + start, i - start));
                }
                start = i + 1;
            }
        Carry.append(bytes.constData() + start, size_t(bytes.size()) - start);
        if (Carry.size() > 64)
            Carry.clear();   // no number is that long
    }
    void End()
    {
        Field(Carry);
        Carry.clear();
    }
};

struct TGmlCoverage {
    std::vector<double> Lower, Upper, Low, High, Start;
    bool HasTuples = false;
    TGmlTuples Tuples;
};

// Reads the elements below "coverage" by their names as written.
void ReadGmlCoverage(QXmlStreamReader& xml, TGmlCoverage& cov)
{
    std::vector<QString> path;   // below "coverage"
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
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
                cov.Lower = GmlNumbers(xml.readElementText());
                path.pop_back();
            } else if (is({"gml:boundedBy", "gml:Envelope", "gml:upperCorner"})) {
                cov.Upper = GmlNumbers(xml.readElementText());
                path.pop_back();
            } else if (is({"gml:gridDomain", "gml:Grid", "gml:limits", "gml:GridEnvelope", "gml:low"})) {
                cov.Low = GmlNumbers(xml.readElementText());
                path.pop_back();
            } else if (is({"gml:gridDomain", "gml:Grid", "gml:limits", "gml:GridEnvelope", "gml:high"})) {
                cov.High = GmlNumbers(xml.readElementText());
                path.pop_back();
            } else if (is({"gml:coverageFunction", "gml:GridFunction", "gml:startPoint"})) {
                cov.Start = GmlNumbers(xml.readElementText());
                path.pop_back();
            } else if (is({"gml:rangeSet", "gml:DataBlock", "gml:tupleList"})) {
                cov.HasTuples = true;
                // Piece by piece: a tuple list may be hundreds of megabytes.
                while (!xml.atEnd()) {
                    const QXmlStreamReader::TokenType u = xml.readNext();
                    if (u == QXmlStreamReader::Characters)
                        cov.Tuples.Piece(xml.text());
                    else if (u == QXmlStreamReader::EndElement)
                        break;
                    else if (u == QXmlStreamReader::StartElement)
                        xml.skipCurrentElement();
                }
                cov.Tuples.End();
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
        ReportBadInput(QString::fromLatin1(GmlContext) + QStringLiteral(": ") +
                           QString::number(data.iImportedPoints - before) + QStringLiteral(" points read"),
                       why + QStringLiteral("\r\n") + fileName);
        return false;
    };
    try {
        QFile f(fileName);
        if (!f.open(QIODevice::ReadOnly))
            return report(QStringLiteral("The file cannot be opened"));
        QXmlStreamReader xml(&f);
        TGmlCoverage cov;
        bool seenCoverage = false;
        int depth = 0;   // 1 Dataset, 2 DEM, 3 coverage
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType t = xml.readNext();
            if (t == QXmlStreamReader::DTD)
                throw TGmlFailure("The document declares a document type; it is not read");
            if (t == QXmlStreamReader::StartElement) {
                const QStringView name = xml.qualifiedName();
                if (depth == 0 && name != u"Dataset")
                    return true;   // not a coverage document: nothing read
                if ((depth == 1 && name == u"DEM") || depth == 0) {
                    ++depth;
                } else if (depth == 2 && name == u"coverage" && !seenCoverage) {
                    seenCoverage = true;
                    ReadGmlCoverage(xml, cov);
                } else {
                    xml.skipCurrentElement();
                }
            } else if (t == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        if (xml.hasError())
            return report(QStringLiteral("XML error: ") + xml.errorString());
        if (!seenCoverage)
            return report(QStringLiteral("No coverage element"));
        if (cov.Lower.size() < 2 || cov.Upper.size() < 2)
            return report(QStringLiteral("No corners in gml:Envelope"));
        int64_t lowC = 0, lowR = 0, highC = 0, highR = 0;
        if (cov.Low.size() < 2 || cov.High.size() < 2 || !GmlWholeNumber(cov.Low[0], lowC) ||
            !GmlWholeNumber(cov.Low[1], lowR) || !GmlWholeNumber(cov.High[0], highC) ||
            !GmlWholeNumber(cov.High[1], highR))
            return report(QStringLiteral("No grid size in gml:GridEnvelope"));
        const int64_t columns = highC - lowC + 1, rows = highR - lowR + 1;
        if (columns < 1 || rows < 1 || uint64_t(columns) * uint64_t(rows) > GmlMaxCells)
            return report(QStringLiteral("Grid size: %1 x %2").arg(columns).arg(rows));
        if (!cov.HasTuples)
            return report(QStringLiteral("No gml:tupleList"));
        int64_t startC = 0, startR = 0;
        if (cov.Start.size() == 2) {
            if (!GmlWholeNumber(cov.Start[0], startC) || !GmlWholeNumber(cov.Start[1], startR) || startC < 0 ||
                startR < 0)
                return report(QStringLiteral("Invalid gml:startPoint"));
        }
        if (!DemImportWgs84::EnsureMapGrid(QString::fromLatin1(GmlContext)))
            return false;
        DemImportWgs84::TProjector projector;
        const double latS = cov.Lower[0], lonW = cov.Lower[1], latN = cov.Upper[0], lonE = cov.Upper[1];
        double nwE = 0, nwN = 0, neE = 0, neN = 0, swE = 0, swN = 0;
        if (!projector.Project(latN, lonW, nwE, nwN) || !projector.Project(latN, lonE, neE, neN) ||
            !projector.Project(latS, lonW, swE, swN))
            return report(QStringLiteral("The corners cannot be placed in the map's grid"));
        const double dx = columns > 1 ? (neE - nwE) / double(columns - 1) : 0;
        const double dy = rows > 1 ? (nwN - swN) / double(rows - 1) : 0;
        // Entry k of the padded list is value k - offset; cells past the values stay empty.
        const int64_t offset = startR * columns + startC;
        const int64_t cells = rows * columns;
        const int64_t last = std::min<int64_t>(cells, offset + int64_t(cov.Tuples.Values.size()));
        for (int64_t k = std::max<int64_t>(offset, 0); k < last; ++k) {
            const float raw = cov.Tuples.Values[size_t(k - offset)];
            if (std::isnan(raw))
                continue;
            const int64_t r = k / columns, c = k % columns;
            const double e = nwE + dx * double(c), n = neN - dy * double(r);
            double z = raw;
            if (options.FeetToMeters)
                z *= 0.3048006096012192;
            else if (options.MmToMeters)
                z /= 1000.0;
            if (options.ShiftBelowSeaLevel)
                z += 1000.0;
            if (!(z > 0))
                z = 0;
            if (z > 2e7)
                continue;   // beyond what a height in centimetres holds
            TPointRecord p;
            if (DemImportWgs84::MakePoint(e, n, int64_t(std::llround(z * 100)), options, p))
                data.Add(p);
        }
        data.Trim();
        return true;
    } catch (const std::exception& e) {
        return report(ExceptionText(e));
    }
}

}
