// Canvases.h — the named course canvases of a course-setting project: which
// export rectangle, scale, description size and length, background maps and
// symbols each course or class is exported with. Stored as one XML text
// (type 1093), shared with the canvases' script command.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include <QString>
#include <QStringList>

#include "document/MatrixPolyRect.h"

class TKmd;

// One named entry with its visibility.
struct TCanvasEntry {
    QString Name;
    bool Visible = false;
    bool operator==(const TCanvasEntry&) const = default;
};

class TCanvas {
public:
    QString Name;
    QString ExportRectangleName;
    int32_t Scale = 0;
    double CdSymbolsSize = 0;
    int32_t CdMaxLength = 0;
    std::vector<TCanvasEntry> BackgroundMaps;   // background-map names
    std::vector<TCanvasEntry> SymbolStatus;     // symbol numbers × 1000 as decimal text
    QStringList CoursesClasses;                 // "All controls" for the pseudo course

    // Letter case ignored.
    bool CourseAssigned(const QString& name) const;
};

inline const QString AllControlsName = QStringLiteral("All controls");

class TCanvases {
public:
    explicit TCanvases(TKmd* owner) : o(owner) {}
    TKmd* o;
    bool Activate = false;
    bool IsCourses = true;
    QString ParameterString;
    QString ExportFolder;
    QString SelectedCourseClassNameInCsBox;
    QString SelectedExportRectangleName;
    std::vector<int32_t> UsedSymbols;
    QStringList UsedBackgroundMaps;
    std::vector<std::unique_ptr<TCanvas>> List;

    bool HasCanvas() const { return !List.empty(); }

    // The canvas XML into ParameterString, line by line; with rectangles the
    // named export rectangle of each canvas goes with it.
    void WriteXml(bool saveExportRectangles);
    // Reads ParameterString into a new model that replaces this one only when
    // the whole text was read; false (with the reason) otherwise. Rectangles
    // the text carries are stored in the document.
    bool ParseXml(QString* error = nullptr);
    // Course-setting projects only; a failure is reported.
    void LoadDataFromParameterStrings();
    void SaveDataInParameterStrings();
    // Applies the canvas of a course (-1 all controls) to the document.
    void SetCanvas(int32_t courseIndex);
    // The options string with the applied canvas's description size and length.
    QString SetControlDescriptionParameter(int32_t courseIndex) const;
    // The outline of the applied canvas, or false when none is drawn.
    bool RedCanvasExtent(LRect& extent) const;
};

namespace Canvases {

// The rectangle of a named export rectangle, the last of that name winning.
bool FindExportRectangle(const TKmd& kmd, const QString& name, LRect& r);
// The description size on the map for size mm on an export at scale.
double CdSizeOnMap(double sizeMm, double mapScale, int32_t scale);
// A parser that refuses document type declarations, so that no entity is
// ever expanded; false with the reason.
bool CheckNoDoctype(const QString& xml, QString& error);
// Preview's description parameters come from the current document's canvases.
void InstallCanvasesHooks();
void UninstallCanvasesHooks();

}
