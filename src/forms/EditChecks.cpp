// EditChecks.cpp — number checks of dialog edits.
#include "forms/EditChecks.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <QComboBox>
#include <QLineEdit>

#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "document/Kmd.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace {

// One trailing colon comes off, so the label text "Width:" is named "Width" in a message.
QString WithoutColon(QString caption) {
    if (caption.endsWith(u':'))
        caption.chop(1);
    return caption;
}

// The false result lets a check report, set the focus and fail in one return statement. The
// message comes first, then the focus goes to the refused control so the user can correct the
// entry.
bool Refuse(QWidget* control, const QString& text, const QString& detail) {
    ErrorMessage(text, detail, 0, true);
    control->setFocus();
    return false;
}

// Caption, limits and unit travel as one detail string parted by semicolons, for example "Width;1;
// 50; mm". Keep their order when changing this.
bool Between(QWidget* control, const QString& caption, const QString& minText, const QString& maxText,
             const QString& unitText) {
    return Refuse(control, s_MustBetween, WithoutColon(caption) + ";" + minText + "; " + maxText + "; " + unitText);
}

}

bool CheckIntEdit(QLineEdit* edit, const QString& caption, const QString& unitText, int min, int max,
                  bool allowEmpty) {
    const QString text = edit->text().trimmed();
    if (text.isEmpty() && allowEmpty)
        return true;
    int32_t value = 0;
    if (!TryTextToInt(text, value))
        return Refuse(edit, s_NoNumber, WithoutColon(caption));
    // Equal limits switch the range test off: with min 0 and max 0 any whole number passes.
    // Otherwise both limits are themselves allowed.
    if (min != max && (value < min || value > max))
        return Between(edit, caption, QString::number(min), QString::number(max), unitText);
    return true;
}

// An empty edit passes without a message, so the caller has to decide what no angle means. Both
// -360 and 360 are accepted.
bool CheckAngleEdit(QLineEdit* edit, const QString& caption) {
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return true;
    double value = 0;
    if (!TryTextToFloat(text, value) || !std::isfinite(value))
        return Refuse(edit, s_NoNumber, WithoutColon(caption));
    if (value < -360 || value > 360)
        return Between(edit, caption, FloatToFixedStr(-360, 2), FloatToFixedStr(360, 2), s_Degrees);
    return true;
}

bool CheckRealEdit(QLineEdit* edit, const QString& caption, const QString& unitText, double min, double max,
                   int decimals) {
    const QString text = edit->text().trimmed();
    double value = 0;
    // Empty text skips the parsing and leaves value at 0, which still meets the range test below:
    // with min 1 an empty edit is refused as out of range, with min 0 it passes.
    if (!text.isEmpty() && (!TryTextToFloatNoThousands(text, value) || !std::isfinite(value)))
        return Refuse(edit, s_NoNumber, WithoutColon(caption));
    if (value < min || value > max)
        return Between(edit, caption, FloatToFixedStr(min, decimals), FloatToFixedStr(max, decimals), unitText);
    return true;
}

bool CheckFloatEdit(QLineEdit* edit, const QString& caption, const QString& unitText, double min, double max,
                    bool allowEmpty) {
    const QString text = edit->text().trimmed();
    if (text.isEmpty() && allowEmpty)
        return true;
    double value = 0;
    // The finite test is needed before the range test: a NaN compares false with both limits and
    // would pass as in range.
    if (!TryTextToFloat(text, value) || !std::isfinite(value))
        return Refuse(edit, s_NoNumber, WithoutColon(caption));
    if (value < min || value > max)
        return Between(edit, caption, FloatToFixedStr(min, 0), FloatToFixedStr(max, 0), unitText);
    return true;
}

bool CheckFloatComboBox(QComboBox* box, const QString& caption, double min, double max) {
    const QString text = box->currentText().trimmed();
    double value = 0;
    if (!TryTextToFloatNoThousands(text, value) || !std::isfinite(value))
        return Refuse(box, s_NoNumber, WithoutColon(caption));
    // The limits are shown without decimals and the unit part of the message stays empty.
    if (value < min || value > max)
        return Between(box, caption, FloatToFixedStr(min, 0), FloatToFixedStr(max, 0), QString());
    return true;
}

void SetScale(QComboBox* box, double scale) {
    std::vector<double> scales = {100, 250, 500, 750, 1000, 2000, 2500, 3000, 4000, 5000, 7500, 10000, 12500, 15000, 20000};
    const double whole = std::nearbyint(scale);
    // The scale is rounded before the search, so 1000.4 finds the 1000 already listed. Zero and
    // negative scales add no entry.
    if (std::find(scales.begin(), scales.end(), whole) == scales.end() && whole > 0) {
        // upper_bound keeps the list ascending, and dropping the last entry keeps it at fifteen. A
        // scale of 1500 goes between 1000 and 2000, and 20000 falls off.
        scales.insert(std::upper_bound(scales.begin(), scales.end(), whole), whole);
        scales.pop_back();
    }
    box->clear();
    for (const double s : scales)
        box->addItem(FloatToNumberStr(s, 0));
    box->setCurrentText(FloatToNumberStr(whole, 0));
}

bool CheckSymbolNumberEdit(QLineEdit* edit, bool checkDuplicate, int ownIndex) {
    constexpr int HelpSymbolNumber = 1065;
    int32_t number = 0;
    // Number 0 is no symbol the set can keep: a loader leaves such a record out.
    if (!TryStrToSym(edit->text(), number) || !Symbols::IsValidSymbolNumber(number)) {
        ErrorMessage(s_SymNumRange, QString(), HelpSymbolNumber);
        edit->setFocus();
        return false;
    }
    // The duplicate search needs an open map with symbols; without one the number passes on its
    // range alone.
    if (checkDuplicate && CurrentKmd && CurrentKmd->Symbols) {
        const int i = CurrentKmd->Symbols->SymList.GetSymbolIndexBySymbolNumber(number);
        // A symbol may keep its own number, so a match at ownIndex is no clash. With a negative
        // ownIndex, any symbol found with the number counts as one.
        if (i >= 0 && i != ownIndex) {
            ErrorMessage(s_SymNumExists, QString(), HelpSymbolNumber);
            edit->setFocus();
            return false;
        }
    }
    return true;
}
