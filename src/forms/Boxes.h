// Boxes.h — what dialogs do around their input controls: check that a field
// holds a number in its range (the message names the field, the focus goes
// there), check symbol numbers and fonts, fill scale, colour, font and list
// boxes, build the icon selector of a symbol type, and small conveniences.
#pragma once
#include <cstdint>
#include <QString>
#include <QStringList>
#include "forms/QtClassDeclarations.h"

class QChar;
class QRect;
class TImageCollection;
class TIntUpDown;
class TNumStringList;
class TRealUpDown;
class TToolSelector;
class TVirtualImageList;

// ---- Value checks: true when acceptable; on false a message was shown and the focus moved ----

// A real ("." or ","); no range test when min = max; empty only when allowed.
bool CheckFloatEdit(QLineEdit* edit, const QString& caption, const QString& unitText, double min, double max,
                    int decimals, bool allowEmpty);
// An integer (thousands separators allowed); no range test when min = max.
bool CheckIntEdit(QLineEdit* edit, const QString& caption, const QString& unitText, int min, int max,
                  bool allowEmpty);
// A real within -360..360 degrees, or empty.
bool CheckAngleEdit(QLineEdit* edit, const QString& caption);
// A real edit (an up-down's buddy) within min..max; an empty text counts as 0.
bool CheckRealEdit(QLineEdit* edit, const QString& caption, const QString& unitText, double min, double max,
                   int decimals);
// A real within min..max; an empty text counts as 0.
bool CheckFloatComboBox(QComboBox* box, const QString& caption, double min, double max);
// A whole number of dots per inch within min..max.
bool CheckDpiComboBox(QComboBox* box, const QString& caption, int min, int max);
// The text is one of the items.
bool CheckComboBoxItem(QComboBox* box, const QLabel* label);

// Up-down checks read the buddy's text (an empty one becomes "0" first) and
// pass at once without a buddy. A range failure focuses the up-down, a text
// that is no number the buddy.
bool CheckIntUpDown(TIntUpDown* upDown, const QLabel* label, const QLabel* unitLabel);
bool CheckIntUpDownText(TIntUpDown* upDown, const QString& name, const QString& unitText);
// One number or a range of two joined by "-", each within Min..Max.
bool CheckIntUpDownRange(TIntUpDown* upDown, const QLabel* label, const QLabel* unitLabel);
bool CheckRealUpDown(TRealUpDown* upDown, const QLabel* label, const QLabel* unitLabel);
bool CheckRealUpDownText(TRealUpDown* upDown, const QString& name, const QString& unitText);
// The tab page is shown first, so the field is visible when it gets the focus.
bool CheckRealUpDownOnPage(TRealUpDown* upDown, const QLabel* label, const QLabel* unitLabel, QTabWidget* pages,
                           QWidget* page);

// A symbol number ("101.2"); with checkDuplicates no other list position has it.
bool CheckSymbolNumberEdit(QLineEdit* edit, bool checkDuplicates, int ownIndex);
// A symbol number of the current document.
bool CheckSymbolNumberComboBox(QComboBox* box);
// An installed font.
bool CheckFontComboBox(QComboBox* box);

void ShowNoNumberMessage(const QLabel* label, QWidget* control);
void ShowMustBetweenMessage(const QLabel* label, QWidget* control, double min, double max, int decimals);

// ---- Fillers and selectors ----

// The 15 common scales with the document's own in its sorted place (the
// largest then falls off); the text shows the given scale.
void SetScale(QComboBox* box, double scale);
// Horizontal scroll extent: the widest item + 30 pixels.
void SetListBoxHorScrollbar(QListWidget* list);
void SetListControlValues(QComboBox* box, const QStringList& values);
void SetListControlValues(QListWidget* list, const QStringList& values);
// The first field of each entry.
void SetComboBoxValues(QComboBox* box, const TNumStringList& list);
// The non-empty ";"-separated parts; the item index is kept.
void SetComboItemsFromText(QComboBox* box, const QString& text);
bool SelectComboItemByText(QComboBox* box, const QString& text, bool caseSensitive);
// The first item whose data, read as an integer, is the number.
bool SelectComboItemByNumber(QComboBox* box, int number);

// "number: name" of every colour of the current document, each item carrying
// its screen colour; selects the colour of that number (else the first).
void LoadColorsToComboBox(QComboBox* box, int colorNumber);
// Fills the item in its colour, the text black or white by its brightness.
void DrawColorComboItem(QComboBox* box, int index, QPainter& painter, const QRect& rect);
// The selected colour's number; 0 when none.
int GetSelectedColorNumber(QComboBox* box);
// The installed fonts; a name that is not installed is reported and added.
void LoadFontsToComboBox(QComboBox* box, const QString& fontName);

// The icons of the current document's symbols of one type, in rows of
// ceil(sqrt(n)) buttons.
void LoadSymbolsToSelector(TToolSelector* selector, TVirtualImageList& imageList, TImageCollection& collection,
                           int symbolType);
// Selects an item when none is: the number, else the symbol box's choice,
// else the first; returns the selected item's caption.
QString SelectSelectorIcon(TToolSelector* selector, int32_t symbolNumber, int symbolType);

// A ramp from white (tag 0) or black (tag 1) to the box's colour.
void SliderPaintBoxOnPaint(QWidget* paintBox, QPainter& painter);
// Digits, minus, backspace, delete and the clipboard keys pass; others become 0.
void FilterNumericKey(QChar& key);
bool EnableControl(QWidget* control, bool enabled);
// Light red when both flags are set and the control's number equals the value.
bool HighlightEqualValue(QWidget* control, double value, bool flag1, bool flag2);
bool HighlightEqualEdits(QWidget* edit, QWidget* otherEdit, bool flag1, bool flag2);
