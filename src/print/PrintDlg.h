// PrintDlg.h — the print jobs of the print command: one job, or one job per
// chosen spot colour, each printing its pages through the print loop; and the
// print state read from a document's print settings.
#pragma once
#include <cstdint>
#include <vector>
#include <QString>
#include <QStringList>

class TKmd;
class TExport;
class TRenderDocument;

namespace PrintDlg {

// What the print command's controls hold.
struct TPrintChoice {
    int32_t PrinterIndex = -1;
    int32_t Copies = 1;
    bool OnePage = false;
    bool Separations = false;
    // Positions of the chosen spot colours in the document's spot-colour list.
    std::vector<int32_t> SpotColors;
};

// The document a job prints.
struct TJobDocument {
    TRenderDocument* Document = nullptr;
    QString FileName;          // the map file; the job is named after it
    QString CourseName;        // the course under preview of a course-setting project
    QStringList SpotColorNames;
    TExport* Export = nullptr; // the plate flags the renderer reads
};
TJobDocument KmdJobDocument(TKmd& kmd, TRenderDocument& document);

// File name without extension, "." course, "." spot colour, ".prn".
QString JobName(const QString& fileName, const QString& courseName, const QString& spotColor);

// The print command can run: a map is open, the symbol editor is not.
bool IsFunctionEnabled();
// The print state from the document's print string: scale, rectangle,
// overlaps, intensity, line width, screen grid, and the entire map's extent.
void LoadPrintState(TKmd& kmd);

// One job (for a spot colour's plate, or all colours when spot is empty):
// false when it did not start, was stopped, or failed.
bool PrintDocument(const TJobDocument& job, const TPrintChoice& choice, const QString& spotColor);
// One job, or one per chosen spot colour in list order until one fails.
bool PrintAll(const TJobDocument& job, const TPrintChoice& choice);

}
