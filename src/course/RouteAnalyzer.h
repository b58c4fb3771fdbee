// RouteAnalyzer.h — what route analysis keeps of a course-setting project
// between two user actions: its settings (the map's parameter string of type
// 1088 and the per-symbol runnability list of type 59), the perimeter, the
// leg being marked, the graph with its rasters and work files, and the
// entries the analysis commands install. While an entry is absent it does
// nothing and the climb of a course is 0.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QString>

#include "course/RouteGraphStore.h"
#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"
#include "foundation/StringLists.h"
#include "geometry/CalcColors.h"

class TCs;
class TKmd;
class TZelkObject;

enum TRouteAnalyzerStatus : int32_t {
    st_AnalyzeRouteInit = 0,
    st_AnalyzeRoutePerimeter = 1,
    st_AnalyzeRouteAddLeg = 2,
    st_AnalyzeRouteAddViaPoint = 3,
};

// The leg the analysis marks and computes; nItem counts its end points.
struct TRouteAnalyzerLeg {
    TPoint fromPt{}, toPt{};
    QString fromCode, toCode;
    int32_t nItem = 0;
    int32_t shortestRouteLength = 0, fastestRouteTime = 0;
    TPoint startMovePt{};
    TDPoly viaPoly = TDPoly(10);
};

// The analysis perimeter: a polygon needs at least 3 points.
struct TRouteAnalyzerPerimeter {
    std::vector<TPoint> Poly;
    uint32_t nItem = 0;
    // Drawn by the analysis round the legs it had, not by the user: a later
    // leg beyond it gets a new perimeter instead of a refusal.
    bool Automatic = false;
};

class TRouteAnalyzerSettings {
public:
    TRouteAnalyzerSettings() = default;
    // The list pointer may point into the instance: no copies.
    TRouteAnalyzerSettings(const TRouteAnalyzerSettings&) = delete;
    TRouteAnalyzerSettings& operator=(const TRouteAnalyzerSettings&) = delete;

    bool UseElevation = false;
    bool UseRunnability = false;
    // Seconds per kilometre on open flat ground; 0 in an unweighted graph.
    int32_t BaseSpeed = 0;
    double ClimbImpactCorrectionFactor = 1.0;
    double DecBySlopeAndDirCorrectionFactor = 1.0;
    int32_t DecBySlopeAndDirExponent = 3;
    int32_t DecBySlopeAndDirFactor = 5;
    int32_t DecBySlopeAndDirAngleExponent = 3;
    // The user's runnability per symbol (first field the IOF number × 1000,
    // n the name, r percent). The project's type-59 list when the analyzer
    // belongs to one, else a list of its own.
    TNumStringList* UserDefinedSymbolRunnability = &OwnList;

    // 0.8 for a project on ISSOM or ISSprOM symbols; otherwise unchanged.
    void SetDefaultClimbImpactCorrectionFactorBySpecification(const TCs* cs);

private:
    TNumStringList OwnList;
};

class TRouteAnalyzer {
public:
    explicit TRouteAnalyzer(TCs* owner = nullptr);
    TRouteAnalyzer(const TRouteAnalyzer&) = delete;
    TRouteAnalyzer& operator=(const TRouteAnalyzer&) = delete;

    // Edges carry running times (runnability or elevation is used).
    bool IsWeightedGraph() const { return Settings.UseRunnability || Settings.UseElevation; }
    // Without a perimeter (fewer than 3 points) every point is inside.
    bool IsPointInsidePerimeter(TPoint pt) const;
    // The same; shows s_LegOutOfPerimeter when the point is outside.
    bool CheckLegInsidePerimeter(TPoint pt) const;
    // Reads the parameter string into Settings, with the project's defaults.
    void LoadSettingsFromParameterStrings();
    // Percent; 83 when the user gave none for the forest.
    int32_t GetUserDefinedForestRunnability() const;
    bool IsGraphPrepared() const;
    bool IsReset() const;
    // Clears the graph, its rasters and symbol choices and removes the work
    // folder; with the flag also the map's graph files.
    void Reset(bool bCleanUpFiles);
    // Deletes the graph file the parameter string names and its two companion
    // rasters, but only a ".kmdGraph" file in the map's own folder.
    void CleanupGraphFiles();
    // Loads the graph file the parameter string names; false when there is none.
    bool LoadGraphFromFile(bool IsLoadFromParameterStrings);
    // Writes the graph beside the map (".kmdGraph") with copies of its
    // images; false when the map has no name, is locked, or the graph in
    // memory was read from that very file.
    bool SaveGraphToFile();
    // The graph file the map may have: its own name with ".kmdGraph"; empty
    // for an untitled map.
    QString OwnGraphFileName() const;

    // Running time of a straight piece in hundredths of a second: distance in
    // map units, runnability in percent (0 is 999999), heights in centimetres
    // (0 is no height), the slope-across penalty as a share of the flat time.
    int32_t CalculateTime(int32_t distance, int32_t runnability, int32_t heightFrom, int32_t heightTo,
                          double decBySlopeAndDir) const;
    // The penalty for running across a slope at pixel (row, col) of the
    // analyzer's rasters; 0 on fast ground, flat ground and outside the model.
    double GetDecelerationBySlopeAndRunningDirection(TPoint fromPt, TPoint toPt, int32_t row, int32_t col,
                                                     int32_t runnability) const;
    // Seconds along a line or area object over the combined runnability raster.
    int32_t GetTimeAlongRouteObject(const TZelkObject& obj) const;
    // Loads the document's elevation model unless it is loaded; the flag changes nothing.
    void InitDem(bool flag);
    // Slope and aspect of the loaded model when elevation is used; else empty.
    void PrepareSlopeAndAspectArray();
    // Metres in the terrain per map unit times 25,600,000: the document's scale.
    double MapScale() const;
    // CombinedRunnabilityArray for the extent at mmPerPixel: the map's
    // symbols folded into percent with runnability on, else the simplified layer.
    bool PrepareRunnabilityLayer(double mmPerPixel);
    // 100 on every pixel of the impassable image's grid that is open and
    // inside the perimeter, 0 elsewhere; urban at 1:5,000 and below.
    bool PrepareSimplifiedRunnabilityLayer(double mapScale);

    TCs* Cs = nullptr;
    QString tmpPath;
    QString baseFileName;
    QString RasterFile;
    Calc::TBooleanImageArray ImpassableArray;
    QString RasterParString;
    TRouteGraph graph;
    LRect extent{};
    TRouteAnalyzerPerimeter perimeter;
    TRouteAnalyzerLeg currentLeg;
    TRouteAnalyzerStatus status = st_AnalyzeRouteInit;
    QString ParameterString;
    TRouteAnalyzerSettings Settings;
    int32_t iSymBestRoute = -1, iSymBestRouteText = -1, iSymAlternativeRoutesDashed = -1,
            iSymAlternativeRoutesDotted = -1, iSymAlternativeRoutesText = -1;
    bool isUrbanTerrainType = false;
    QString RunnabilityFile;
    Calc::TByteImageArray CombinedRunnabilityArray;
    Calc::TBooleanImageArray NodesArray;
    Calc::TCardinalImageArray NodesIdxArray;
    Calc::TByteImageArray SlopeArray, AspectArray;
};

// Graph construction's state: the outline vertices of impassable objects
// collected while the impassable-features image is drawn.
namespace RouteAnalyzerUnit {
std::vector<TPoint>& ImpassableObjectVertices();
Calc::TBooleanImageArray& ObjVerticesArray();
extern bool IsCollectingImpassableVertices;
}

namespace CsAnalyzeRoute {

struct THooks {
    std::function<void(int32_t state)> CsAnalyzerRouteInit;
    std::function<void()> AnalyzeRouteResetPerimeter, AnalyzeRouteResetCurrentLeg, AnalyzeRouteMarkCurrentLeg;
    std::function<void()> AnalyzeSelectedCourseShortestRouteCommand, AnalyzeAllLegsRouteCommand;
    // Places a route text beside its line: position in and out, angle in radians.
    std::function<bool(TKmd& kmd, const TZelkObject& line, uint32_t textIndex, TPoint& position, double& angle)>
        GetRouteLengthTextPositionAndAngle;
    // Centimetres of climb along the course's legs.
    std::function<int32_t(int32_t courseIndex)> GetDemClimbing;
    // The view shows the map rectangle (the window installs it).
    std::function<void(const LRect& rc)> ZoomToRectangle;
    // Reading the graph file (its path already checked to be the map's own);
    // the settings dialog (true on OK). Until they are installed no graph is
    // loaded and no dialog shown.
    std::function<bool(TRouteAnalyzer& analyzer, const QString& graphFile)> ReadGraphFile;
    std::function<bool()> SettingsCommand;
    // One line of the route log (WriteLogFileLn); nothing is logged without it.
    std::function<void(const QString& line)> WriteLogFileLn;
};
inline THooks& Hooks()
{
    static THooks hooks;
    return hooks;
}

// TCsAnalyzeRouteSettingsDlg.Command: true on OK.
inline bool AnalyzeRouteSettingsCommand() { return Hooks().SettingsCommand && Hooks().SettingsCommand(); }

inline void WriteRouteLog(const QString& line)
{
    if (Hooks().WriteLogFileLn)
        Hooks().WriteLogFileLn(line);
}

inline int32_t GetDemClimbing(int32_t courseIndex)
{
    return Hooks().GetDemClimbing ? Hooks().GetDemClimbing(courseIndex) : 0;
}

// The work folder of the current document's analysis, for the raster
// loader to place its rasters without asking; empty when there is none.
QString CurrentTmpPath();

}
