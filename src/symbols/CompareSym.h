// CompareSym.h — the comparison of the current map's colours and symbols with
// a reference map's: a plain-text report of what was added, removed or
// modified, written beside the map and opened through the desktop.
#pragma once
#include <cstdint>
#include <functional>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class TKmd;
struct TBaseSym;

namespace CompareSym {

struct TCompareOptions {
    bool CompareColors = true;
    bool CompareColorNames = false;
    bool CompareSymbols = true;
    bool UsedSymbolsOnly = false;
    bool ListIdenticalSymbols = false;
    bool CompareSymbolDescriptions = false;
};

// The entry being compared.
class TCompareBuffer {
public:
    int32_t Number = 0;
    QString Description;
    int32_t Status = 0;   // 0 undefined, 1 modified, 2 not modified, 3 added, 4 removed
    QStringList BufferList;

    void AddHeading(const QString& text) { BufferList << QStringLiteral("    ") + text; }
    void RemoveEmptyHeading(const QString& text);
    void AddLine(const QString& text) { BufferList << QStringLiteral("      ") + text; }
    void Clear();
};

// One run of the comparison: the two maps, the options and the lines.
class TCompareReport {
public:
    TCompareReport(TKmd& map, TKmd& ref, const TCompareOptions& options);

    TKmd& Map;
    TKmd& Ref;
    TCompareOptions Options;
    QStringList compareList;
    TCompareBuffer Buffer;
    std::vector<bool> bMap, bRef;
    bool IsCountObjects = false;

    // The head lines, the colour and order sections and the symbol section
    // as the options ask; mapFile and refFile as the head lines show them.
    void Run(const QString& mapFile, const QString& refFile);

    void AddSectionHeading(const QString& title);
    void WriteCompareEntry();
    void AddValueDiff(const QString& prefix, const QString& label, int32_t a, int32_t b, bool percentage, double divisor,
                      int decimals, const QString& unit);
    void AddTextDiff(const QString& prefix, const QString& label, const QString& a, const QString& b);
    void AddRealDiff(const QString& prefix, const QString& label, double a, double b);
    void AddFlagDiff(const QString& prefix, const QString& label, int32_t a, int32_t b, const QString& ta,
                     const QString& tb);
    void AddChoiceDiff(const QString& prefix, const QString& label, int32_t a, int32_t b, const QString& ta,
                       const QString& tb);
    QString MapColorName(int32_t number) const;
    QString RefColorName(int32_t number) const;
    // Objects of the symbol in the current map; the index is walked once per run.
    int CountSymbolObjects(int32_t symbolNumber);

    void CompareColorTables();
    void OrderOfColors();
    void CompareSymbolSets();

private:
    void CountLine(const QString& file, int count, const QString& word);
    void CompareSymbols(const TBaseSym* a, const TBaseSym* b);
    void ComparePointSymbol(const TBaseSym* a, const TBaseSym* b);
    void CompareLineSymbol(const TBaseSym* a, const TBaseSym* b);
    void CompareAreaSymbol(const TBaseSym* a, const TBaseSym* b);
    void CompareTextSymbol(const TBaseSym* a, const TBaseSym* b);
    void CompareLineTextSymbol(const TBaseSym* a, const TBaseSym* b);
    void CompareRectangleSymbol(const TBaseSym* a, const TBaseSym* b);
    void CompareElementData(const uint8_t* a, int unitsA, const uint8_t* b, int unitsB, bool skipDotFlags);
    void CompareDescription(const TBaseSym* a, const TBaseSym* b);
    void ColorChoice(const QString& prefix, const QString& label, int32_t a, int32_t b);
    void Mm(const QString& prefix, const QString& label, int32_t a, int32_t b);
    bool Counted = false;
    QHash<int32_t, int> Counts;
};

QString YesNoText(bool flag);
QString SymbolTypeName(int otp);
QString CdFlagsText(int flags);
QString LineStyleName(int style);

// The report beside the map, or in the temporary folder for a map inside
// the program's folder: <map without extension>.<s_CompareResultFileName>.txt.
QString ReportFileName(const QString& mapFile);
// UTF-8 with mark, CR LF; false when it cannot be written.
bool SaveReport(const QStringList& lines, const QString& fileName);
// Opens the written report; the desktop's associated program unless a test installs its own.
inline std::function<void(const QString& fileName)> OpenReportHook;
void OpenReport(const QString& fileName);

}
