// ThematicMap.h — the thematic map of a document: its themes, their drawing
// properties, the map title, legend and scale-bar styles, the thematic object
// list, and their stored form (single strings 1079-1081, lists 32-34).
#pragma once
#include <cstdint>
#include <vector>
#include <QString>
#include <QStringList>

#include "foundation/StringLists.h"
#include "foundation/StringX.h"

class TKmd;
class TZelkObject;

enum TRepresentationFeatureType : int32_t { rftUndefined, rftPoint, rftLine, rftArea };
enum TClassify : int32_t { clUndefined, clYes, clNo };
enum TVisualizationMethod : int32_t {
    vmUndefined, vmRepeatedSymbols, vmProportionalSymbols, vmProportionalLines, vmProportionalArrows,
    vmUnclassifiedChoropleths, vmGraduatedSymbols, vmIsolines, vmGraduatedLines, vmGraduatedArrows, vmIsopleths,
    vmDasymetricAreas, vmChoropleths, vmCharts, vmBivariateMapping,
};
// Subtypes of additional-feature objects (field h), as bits of a set.
using TThmObjSubtypeSet = uint16_t;
constexpr TThmObjSubtypeSet ThemeLegendSubtypes = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 13);
constexpr TThmObjSubtypeSet BasemapLegendSubtypes = (1u << 6) | (1u << 7);
constexpr TThmObjSubtypeSet ScaleBarSubtypes = (1u << 9) | (1u << 10);
// A subtype beyond the set's 16 bits is in no set.
inline bool InSubtypeSet(int32_t subtype, TThmObjSubtypeSet set) {
    return subtype >= 0 && subtype < 16 && (set >> subtype) & 1u;
}

// A colour text "C=… M=… Y=… K=…" of bytes: blanks split it, missing parts
// are 0, the prefixes go; a part that is no number throws std::invalid_argument.
TCmyk ThematicColorFromText(const QString& text);
QString ThematicColorText(TCmyk c);

struct TThmTextStyle {
    TCmyk Color{0, 0, 0, 255};
    int32_t Opacity = 100;
    QString Font;
    double Size = 0;
    bool isBold = false, isItalic = false;
    int32_t Alignment = 0;
};

struct TThmScaleBarStyle {
    TCmyk Color{0, 0, 0, 255};
    int32_t LineWidth = 10;
};

struct TLegend {
    QString ParameterString;   // type 1080
    TThmTextStyle TitleStyle, TextStyle;
    bool AddThemeLegend = true, AddBasemapLegend = true;
};

struct TScaleBar {
    QString ParameterString;   // type 1081
    int32_t ScaleUnits = 0;
    TThmTextStyle TextStyle;
    TThmScaleBarStyle BarStyle;
    bool AddScaleBar = true, AddScaleText = true;
};

struct TThemeAttributeClass {
    QString Name;
    double FromValue = 0, ToValue = 0;
    TCmyk Color{0, 0, 0, 0};   // area themes
    int32_t Size = 0;          // point and line themes
};

struct TFRectD {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct TMapTheme;

// How the charts and value objects of a theme are drawn (lengths in 0.01 mm;
// colours as colour texts). The initialisers are the plain record's; a theme
// read from a file starts from SetDefaultProperties.
struct TThemeVisualizationProperties {
    int32_t DataClassificationMethod = 0;
    std::vector<TThemeAttributeClass> Classification;
    int32_t Proportionality = 0;
    int32_t ScalingMode = 1;
    double RepresentationRatio = 0;
    int32_t MaxSize = 3000;
    int32_t MinSize = 100;
    bool ShowShapeBelowMinSize = true;
    int32_t ThresholdSubdivideChart = 0;
    int32_t ThresholdDrawSingleValue = 0;
    QStringList FillColor;   // one per attribute group
    QString StrokeColor = QStringLiteral("0 0 0 100");
    int32_t StrokeMaxWidth = 20, StrokeMinWidth = 10;
    bool DecreaseStroke = false;
    int32_t DivideStrokeWidth = 8;
    bool ShowZeroValue = true;
    int32_t ZeroValueSize = 100;
    QString ZeroValueFillColor = QStringLiteral("0 0 0 20");
    bool ShowNoData = true;
    int32_t NoDataSize = 100;
    QString NoDataFillColor = QStringLiteral("0 0 0 0");
    int32_t PointRadius = 0, InnerRadius = 0;
    int32_t BarWidth = 200;
    int32_t LineType = 0;
    bool ShowBaseline = false;
    int32_t DistBetweenShapes = 50;
    int32_t DistMaxBetweenGroups = 200, DistMinBetweenGroups = 50;
    bool DecreaseDistBetweenGroups = false;
    int32_t OffsetX = 0, OffsetY = 0;
    int32_t Rotation = 0;
    int32_t Opacity = 100;
    int32_t Arrangement = 0;
    int32_t StrokeWidth = 10;        // working value
    int32_t DistBetweenGroups = 0;   // working value

    void SetDefaultProperties();
    // Sizes by representation and chart type, then colours: area choropleths
    // get three fixed colours, anything else the fill colours fitted to the
    // attribute groups of activeTheme (none: left as they are).
    void SetDefaultProperties(int32_t repFeature, int32_t visualizationMethod, int32_t visualizationType,
                              const TMapTheme* activeTheme);
};

struct TMapTheme {
    QString IdentName, Name;
    QString StatDataPath, StatDataTable, StatDataCommonField;
    QStringList VisualizeAttributes;
    int32_t GroupCount = 1;
    QStringList GroupNames;
    int32_t ChartProportionality = 2, ChartAmountPriority = 1;
    int32_t AttributeValueType = 0, Classify = 0, RepresentationFeature = 0;
    bool NegativeValues = false;
    QString GeometryDataPath, GeometryDataCommonField;
    int32_t GeometryDataFeatureType = 0;
    TFRectD GeometryDataExtent;
    int32_t TableJoinType = 0;
    std::vector<int32_t> VisualizationMethodList;
    int32_t VisualizationMethod = 0;
    std::vector<int32_t> VisualizationTypeList;
    int32_t VisualizationType = 0;
    TThemeVisualizationProperties VisualizationProperties;
    bool AddThemeLegend = false;
    QString ThemeLegendTitle;
    double MinValue = 0, MaxValue = 0;
    // How many attributes the theme shows (the legend's size colour).
    int32_t VisualisedAttributes = 1;
};
using TTheme = TMapTheme;

class TThematicMap {
public:
    explicit TThematicMap(TKmd* owner);
    TKmd* Kmd;
    QString ParameterString;   // type 1079
    TNumStringList ThemeList;                     // type 32
    TNumStringList VisualizationPropertiesList;   // type 33
    TNumStringList& VisualisationList = VisualizationPropertiesList;
    TNumStringList ObjectsList;                   // type 34
    TNumStringList& ObjectList = ObjectsList;
    std::vector<TMapTheme> Themes;
    int32_t ActTheme = -1;
    int32_t Width = 0, Height = 0;
    QString MapTitle;
    TThmTextStyle MapTitleStyle;
    TLegend Legend;
    TScaleBar ScaleBar;
    TThmTextStyle AdditionalInformationTextStyle;
    QString AdditionalInformationText;
    TThmTextStyle DefaultTextStyle;
    bool Hide = false;
    // The properties of the theme GetThemeStyle chose last.
    TThemeVisualizationProperties Style;

    static TThmTextStyle GetDefaultTextStyle();
    void SetDefaultAdditionalFeatureStyles();

    // Lower-case ASCII letters and digits (never first), umlauts spelt out,
    // at most 40 characters.
    static QString GetThemeIdentByName(const QString& themeName);
    // Position of the first theme of that identifier; index unchanged when none.
    void GetThemeIndexByName(const QString& themeIdent, int32_t& index) const;
    // Makes the theme active and its properties the style (stroke width at its
    // maximum). An empty identifier: false, style kept; an unknown one: false
    // and the plain record.
    bool GetThemeStyle(const QString& themeIdent, TThemeVisualizationProperties& style);
    // Removes theme i and its layers; the document is thematic while themes remain.
    void RemoveTheme(int i);

    // The RecType 34 entry of an object.
    static QString GetObjectListString(const TZelkObject& obj, uint32_t objIndex);
    // Keep the object list in step with appended and deleted thematic objects;
    // the current index entry and edit object are the appended object.
    void AddObjectToObjectsList(uint32_t objectIndex);
    void DeleteObjectFromObjectsList(uint32_t objectIndex);

    // Object string fields of thematic objects.
    static QString GetThmObjectThemeIdent(const QString& objectString);
    static int32_t GetThmObjectLayerType(const QString& objectString);
    static int32_t GetThmObjectLayerIndex(const QString& objectString);
    static int32_t GetLayerTypeFromObjectList(const QString& objectListString);

    // The stored form: theme < 0 means every theme; the attribute is not used.
    void LoadDataFromParameterStrings(int theme, int attribute);
    void SaveDataInParameterStrings(int theme, int attribute);
    // Parsing and writing of the stored strings without a document.
    void ParseParameterStrings();
    void WriteSingleStrings();
    static void ReadThemeString(const QString& s, TMapTheme& theme);
    static void WriteThemeString(QString& s, const TMapTheme& theme);
    static void ReadVisualizationString(const QString& s, TMapTheme& theme);
    static void WriteVisualizationString(QString& s, const TMapTheme& theme);
};

// A CMYK text of the drawing styles as drawing bytes; a text that is no
// colour gives black.
TCmyk ThematicCmyk(const QString& text);

// Makes every document's thematic map and connects its strings and objects.
void InstallThematicMapPart();
