// CsCanvasExport.h — the canvases' script command: one PDF course map per
// listed course or class, each with its canvas's rectangle, scale,
// description size and length, background maps and symbols, into one folder.
#pragma once
#include <cstdint>
#include <QString>

class QDomElement;
class TKmd;

namespace CsExportXml {

// The script's CsCanvas element on the current document; true when every
// entry was handled. Every name is checked before any file is written.
bool CommandXml(const QDomElement& node);
// The same for a script text holding a CsCanvas element (the first one).
bool CommandXmlText(const QString& script);

// The export folder must be absolute and hold no ".."; a missing one is made
// only inside the map's folder or the user's export folder. False with the
// message text.
bool PrepareExportFolder(const TKmd& kmd, const QString& folder, QString& error);
// ".kmd" (any case) becomes "." + the canvas name, made one file-name component, + ".kmd".
QString CanvasFileName(const QString& fullName, const QString& canvasName);

}
