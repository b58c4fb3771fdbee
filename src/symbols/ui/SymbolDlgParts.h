// SymbolDlgParts.h — what the line, area, text, line-text and rectangle
// symbol dialogs build alike: number rows with their up-downs, pages whose
// change a check may refuse, the symbol lists of a type and the units of the
// records (hundredths of a millimetre, tenths of a point or degree).
#pragma once
#include <cstdint>
#include <functional>
#include <QTabWidget>
#include "forms/QtClassDeclarations.h"

class QString;
class TOForm;
class TIntUpDown;
class TRealUpDown;
class TSymbols;
struct TBaseSym;

namespace SymbolDlgParts {

TSymbols* CurrentSymbols();
// The editor copy when it is of type otp, else nullptr.
TBaseSym* EditorCopy(uint8_t otp);
template <class T> T* EditorCopyAs(uint8_t otp) { return static_cast<T*>(EditorCopy(otp)); }
bool CourseSettingProject();
// The index the duplicate test skips: the symbol's own when the copy was saved before.
int OwnIndex(const TBaseSym* copy);

// Value × factor, rounded (halves to even) and kept within Int16.
int16_t Scaled(const TRealUpDown* upDown, double factor);
void SetScaled(TRealUpDown* upDown, int value, double factor);
inline int16_t Hundredths(const TRealUpDown* b) { return Scaled(b, 100); }
inline int16_t Tenths(const TRealUpDown* b) { return Scaled(b, 10); }
inline void SetHundredths(TRealUpDown* b, int v) { SetScaled(b, v, 100); }
inline void SetTenths(TRealUpDown* b, int v) { SetScaled(b, v, 10); }

// A row of label, edit, up-down and unit label at the grid's row.
TRealUpDown* AddRealRow(QWidget* parent, QGridLayout* grid, int row, QLabel*& label, QLineEdit*& edit,
                        QLabel*& unit, const QString& unitText, double min, double max, int decimals,
                        double step);
TIntUpDown* AddIntRow(QWidget* parent, QGridLayout* grid, int row, QLabel*& label, QLineEdit*& edit,
                      QLabel*& unit, const QString& unitText, int min, int max, int step);

// The items of a colour box are drawn in their colours (ColorListDrawItem).
void DrawItemsInTheirColors(QComboBox* box);
// A row of label and colour box at the grid's row, the box over span columns.
void AddColorRow(QWidget* parent, QGridLayout* grid, int row, int span, QLabel*& label, QComboBox*& box);

// Every symbol of type otp, as number and description, in list order.
void LoadSymbolsOfType(QComboBox* box, uint8_t otp);
// The preferred drawing tools every type offers, then the type's own (more);
// the choice stays across a change of language.
void LoadPreferredTools(QComboBox* box, const QStringList& more);
// Selects the item of the number; false (no item selected) when none has it.
bool SelectSymbolItem(QComboBox* box, int32_t number);

// A box naming a symbol of type otp: false, with the message notOfType and
// the focus on the box, when its number is none or names another type.
bool CheckSymbolOfType(QComboBox* box, uint8_t otp, const QString& notOfType);

// The dialog's last row: the icon button alone on the left, OK (the default),
// Cancel and Help on the right. OK and Cancel close the dialog, Help opens its
// topic; what the icon button does is the dialog's own.
QHBoxLayout* MakeButtonRow(TOForm* dialog, QPushButton*& icon, QPushButton*& ok, QPushButton*& cancel,
                           QPushButton*& help);

// Stores the edited copy back as the symbol that had originalSymNum (a new
// symbol without an icon of its own gets the default one first), then shows
// the symbol box and the map anew. False when the copy was not stored.
bool SaveEditedSymbol(bool defaultIcon, int32_t originalSymNum);

// Pages whose change OnChanging may refuse (the page then stays); OnChange
// runs after a change that went through.
class TSymbolPages : public QTabWidget {
public:
    explicit TSymbolPages(QWidget* parent);
    std::function<bool()> OnChanging;
    std::function<void()> OnChange;
    // The page that was current before the change under way.
    int LastPage() const { return Last; }

private:
    int Last = 0;
    bool Reverting = false;
};

}
