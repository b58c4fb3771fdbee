// Func.h — the Object menu's basic commands on the current object or the
// selection (cut, copy, delete, duplicate, reverse direction), removing
// duplicate vertices, joining line ends, and the program's clipboard.
#pragma once
#include <QString>

class QMimeData;

namespace Func {

bool IsCutEnabled();
bool IsCopyEnabled();
bool IsDeleteEnabled();
bool IsDuplicateEnabled();
bool IsReverseEnabled();
bool IsRemoveDuplicateVerticesEnabled();

// Puts the current object or the selection on the clipboard; true when done.
bool CopyFunc();
void CutFunc();
void DeleteFunc();
void Duplicate();
void ReverseFunc();
void RemoveDuplicateVerticesFromSelectedObjects();
// The report Remove duplicate vertices writes (fixed ASCII name in our temporary folder).
QString DuplicateVerticesReportFileName();

// The clipboard content Copy made, without the system clipboard (tests, benchmarks).
QMimeData* CopyToMimeData();
// The picture of the copy, for other programs, in place of a metafile.
inline const QString CopyPictureFormat = QStringLiteral("image/svg+xml");
// Pictures of copies drawn so far: a copy draws none until one is asked for.
int32_t CopyPictureDrawCount();
// Draws the current object or the selection through the drawing layer's
// current output device, colour by colour.
void DrawSelectedObjects();

// The Topology menu's Join on the current line object.
bool IsJoinEnabled();
void JoinCommand();

// Registers the commands, menu queries and drawing-tool services; Uninstall takes them back.
void Install();
void Uninstall();

}
