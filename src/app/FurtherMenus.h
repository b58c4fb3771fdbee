// FurtherMenus.h — the Layout, Sketch, Database, Options, Window and Help
// menus' own commands, and the tiling of the document windows.
#pragma once
#include <vector>
#include <QRect>
#include <QString>

namespace FurtherMenus {

// Registers the commands with the main window's feature commands; Uninstall
// takes them out again.
void Install();
void Uninstall();

// Rectangles for n windows in the area: horizontal stacks them one above the
// other across the full width, vertical puts them side by side.
std::vector<QRect> TileRects(const QRect& area, int n, bool horizontal);
// Tiles the main window's document windows and keeps the mode for later tiling.
void Tile(bool horizontal);
inline bool TileHorizontal = true;
// Rectangles for n cascaded windows in the area: each three quarters of it,
// every next one offset by step down and right, starting again at the top
// left where the next would leave the area.
std::vector<QRect> CascadeRects(const QRect& area, int n, int step);
// Cascades the main window's document windows, the active one in front.
void Cascade();

// The getting-started document for the language, else the English one,
// below programPath; empty when neither exists.
QString GettingStartedFile(const QString& programPath, const QString& language);
// Opens that document; says which file is missing when there is none.
void OpenGettingStarted(const QString& programPath, const QString& language);

}
