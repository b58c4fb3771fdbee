// ThematicMap.h — the thematic map of a document: its themes, their drawing
// properties, the thematic objects and the scale bar's style.
#pragma once
#include <cstdint>
#include <vector>
#include <QString>
#include <QStringList>

#include "foundation/StringLists.h"
#include "foundation/StringX.h"

class TKmd;

// How the charts and value objects of a theme are drawn (lengths in 0.01 mm;
// colours as CMYK texts).
struct TThemeVisualizationProperties {
    QStringList FillColor;   // one per value
    QString StrokeColor = QStringLiteral("0 0 0 100");
    int32_t StrokeMaxWidth = 20, StrokeMinWidth = 10;
    bool DecreaseStroke = false;
    bool ShowZeroValue = true;
    QString ZeroValueFillColor = QStringLiteral("0 0 0 20");
    bool ShowNoData = true;
    QString NoDataFillColor = QStringLiteral("0 0 0 0");
    int32_t MinSize = 100;
    int32_t ThresholdSubdivideChart = 0;
    int32_t ThresholdDrawSingleValue = 0;
    int32_t BarWidth = 200;
    bool ShowBaseline = false;
    int32_t DistBetweenShapes = 50;
    int32_t DistMaxBetweenGroups = 200, DistMinBetweenGroups = 50;
    bool DecreaseDistBetweenGroups = false;
    int32_t StrokeWidth = 10;
};

// One theme: its name, how many attributes it shows, and its properties.
struct TTheme {
    QString Name;
    int32_t VisualisedAttributes = 1;
    TThemeVisualizationProperties Properties;
};

// The line style of the scale bar.
struct TScaleBarStyle {
    TCmyk Color{0, 0, 0, 255};
    int32_t LineWidth = 20;
};

class TThematicMap {
public:
    explicit TThematicMap(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
    QString ParameterString;   // type 1079
    QString Legend;            // type 1080
    QString ScaleBar;          // type 1081
    TNumStringList ThemeList;          // type 32
    TNumStringList VisualisationList;  // type 33
    TNumStringList ObjectList;         // type 34
    std::vector<TTheme> Themes;
    int32_t ActTheme = 0;
    // The properties of the theme GetThemeStyle chose last.
    TThemeVisualizationProperties Style;
    TScaleBarStyle BarStyle;
    // Makes the named theme active and its properties the style; false
    // (style unchanged) when there is no such theme.
    bool GetThemeStyle(const QString& themeName, TThemeVisualizationProperties& style);
    void AddObjectToObjectsList(uint32_t /*objectIndex*/) {}
    void DeleteObjectFromObjectsList(uint32_t /*objectIndex*/) {}
    void LoadDataFromParameterStrings(int /*a*/, int /*b*/) {}
};

// A CMYK text of the thematic map ("C M Y K" in percent, tags "C=" allowed)
// as drawing bytes; a text that is no colour gives black.
TCmyk ThematicCmyk(const QString& text);
