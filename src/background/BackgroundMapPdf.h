// BackgroundMapPdf.h — a PDF background map becomes a JPEG beside it: the
// first page rendered by Ghostscript at 600 dpi. Also the bounded wait for an
// outside converter that the JPEG 2000 conversion shares.
#pragma once
#include <QString>
#include <QStringList>

class TKmd;

namespace BackgroundMapPdf {

// How long Ghostscript may take before the conversion is given up.
inline int PdfTimeoutMs = 121000;

// The program: the GhostScriptFilePath setting, else the "gs" on PATH; empty when neither.
QString GhostScriptProgram();

// The arguments of one conversion: safe mode, page 1 only, JPEG quality 100,
// 600 dpi, output (its "%" doubled, so Ghostscript takes no page pattern from
// a file name), the source as an absolute path.
QStringList GhostScriptArguments(const QString& sourcePdf, const QString& outputJpeg);

// Converts the PDF that record (of kmd) names into the ".jpg" of the same
// name and points the first field at it. The JPEG is written to a new name
// and renamed only once Ghostscript has ended well, so a stale ".jpg" is
// never taken for the result. False with a message otherwise.
bool ConvertPdfToJpg(const TKmd& kmd, QString& record);

// Runs program with arguments (no shell), the event loop running so the
// interface stays live, at most timeoutMs; status is shown meanwhile with a
// busy bar and the seconds it has run, and Escape asks whether to stop. True when it ended by itself with exit code
// 0; a program still running at the time-out or stopped is killed, and
// stopped (when given) tells that the user stopped it.
bool RunOutsideProgram(const QString& program, const QStringList& arguments, int timeoutMs, const QString& status,
                       bool* stopped = nullptr);

// The file with its last extension replaced by ext (".jpg").
QString ChangeExtension(const QString& fileName, const QString& ext);

// Moves a finished temporary output onto target, replacing an older file.
bool MoveOutputOnto(const QString& temporary, const QString& target);

}
