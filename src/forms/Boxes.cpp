/*
 * Checks, fills and paints the controls of dialogs. A value check reads the control's text,
 * compares it with its limits and hands a bad input to one common helper, which shows the message,
 * moves the focus and gives false, so that a dialog can stop before it takes over the values. The
 * fillers put scales, colours, fonts and symbols into boxes, partly from the open map in
 * CurrentKmd. Colour rows follow the order of the map's colour list, so a box has to be loaded
 * again when that list changes. The symbol selector is filled first and its choice made
 * afterwards, by the symbol number written as text.
 */
#include "forms/Boxes.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPalette>
#include <QTabWidget>

#include "coords/ScaleAndCooSystem.h"
#include "course/Cs.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/DpiSys.h"
#include "forms/PaintSafety.h"
#include "forms/ToolSelector.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "geometry/CalcColors.h"
#include "languages/Strings.h"
#include "render/GraphFont.h"
#include "render/GraphSys.h"
#include "symbols/SymbolIcon.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace {

// Help contexts passed to ErrorMessage along with the symbol number and font messages.
constexpr int kSymbolHelp = 1065;
constexpr int kFontHelp = 1069;

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// A caption such as "Width:" is used in messages as "Width". A missing label gives an empty name,
// so checks can be called without one.
QString LabelName(const QLabel* label) { return label ? RemoveTrailingColon(label->text()) : QString(); }

// Its result is false in every case, which lets a check report and fail in one return statement.
// The focus widget may be null; then only the message is shown.
bool Refuse(QWidget* focus, const QString& text, const QString& detail, int helpContext = 0) {
    ErrorMessage(text, detail, helpContext, true);
    if (focus)
        focus->setFocus();
    return false;
}

// The field name, minimum, maximum and unit as the message's gap values,
// separated the way each check writes them.
QString RangeValues(const QString& name, const QString& min, const QString& max, const QString& unit,
                    const char* separator) {
    // With the separator " ; " the values Width, 1, 10 and mm give "Width ; 1 ; 10 ; mm". The four
    // parts are always present, so an empty unit leaves its gap empty and does not shift the
    // others.
    const QString s = QString::fromLatin1(separator);
    return name + s + min + s + max + s + unit;
}

// "name;min; max; unit": the form of the edit checks and of CheckRealUpDown.
QString EditRangeValues(const QString& name, const QString& min, const QString& max, const QString& unit) {
    return name + u';' + min + QStringLiteral("; ") + max + QStringLiteral("; ") + unit;
}

// An up-down's buddy text, "0" written into an empty one.
QString BuddyText(QLineEdit* buddy) {
    // This changes the control, not just the value read: after the check the user sees the 0. It
    // still has to pass the range, so an empty field with a minimum of 1 is refused.
    if (buddy->text().isEmpty())
        buddy->setText(QStringLiteral("0"));
    return buddy->text();
}

bool IntUpDownCheck(TIntUpDown* ud, const QString& name, const QString& unit) {
    QLineEdit* buddy = ud->Associate();
    // An up-down without an edit has no typed text that could be wrong, so it passes.
    if (!buddy)
        return true;
    int32_t v = 0;
    if (!TryTextToInt(BuddyText(buddy), v))
        return Refuse(buddy, s_NoNumber, name);
    // Both limits are allowed values. The focus goes to the up-down here, but to the edit when the
    // text is no number.
    if (v < ud->Min() || v > ud->Max())
        return Refuse(ud, s_MustBetween,
                      RangeValues(name, QString::number(ud->Min()), QString::number(ud->Max()), unit, " ; "));
    return true;
}

// Gives for example "5: Black" for an entry with number 5 and that name. An entry without the
// field n is shown with number 0.
QString ColorText(const QString& colour) {
    return QString::number(GetIntField(colour, u'n', 0)) + QStringLiteral(": ") + GetFirstField(colour);
}

// A number read from an edit or a combo box; false for other controls and texts.
bool ControlNumber(const QWidget* control, double& value) {
    QString text;
    if (const auto* e = qobject_cast<const QLineEdit*>(control))
        text = e->text();
    else if (const auto* c = qobject_cast<const QComboBox*>(control))
        text = c->currentText();
    else
        return false;
    return TryTextToFloat(text.trimmed(), value);
}

// Switching off restores the application's standard base colour, not the one the control had
// before. The other palette roles stay as they are.
void SetHighlight(QWidget* control, bool on) {
    QPalette p = control->palette();
    p.setColor(QPalette::Base, on ? QColor(255, 177, 177) : QPalette().color(QPalette::Base));
    control->setPalette(p);
}

}  // namespace

// ---- Value checks ----

bool CheckFloatEdit(QLineEdit* edit, const QString& caption, const QString& unitText, double min, double max,
                    int decimals, bool allowEmpty) {
    const QString name = RemoveTrailingColon(caption);
    const QString text = edit->text().trimmed();
    // An allowed empty edit passes here, before the range is looked at, even when 0 would lie
    // outside it.
    if (text.isEmpty() && allowEmpty)
        return true;
    double value = 0;
    // NaN compares false with both limits and would slip through the range test below, so values
    // that are not finite are refused here.
    if (!TryTextToFloat(text, value) || !std::isfinite(value))
        return Refuse(edit, s_NoNumber, name);
    // Equal limits mean that there is no range: with min and max both 0, any finite number passes.
    if (min != max && (value < min || value > max))
        return Refuse(edit, s_MustBetween,
                      EditRangeValues(name, FloatToFixedStr(min, decimals), FloatToFixedStr(max, decimals), unitText));
    return true;
}

bool CheckIntEdit(QLineEdit* edit, const QString& caption, const QString& unitText, int min, int max,
                  bool allowEmpty) {
    const QString name = RemoveTrailingColon(caption);
    const QString text = edit->text().trimmed();
    if (text.isEmpty() && allowEmpty)
        return true;
    int32_t value = 0;
    if (!TryTextToInt(text, value))
        return Refuse(edit, s_NoNumber, name);
    // As in CheckFloatEdit, equal limits switch the range test off.
    if (min != max && (value < min || value > max))
        return Refuse(edit, s_MustBetween, EditRangeValues(name, QString::number(min), QString::number(max), unitText));
    return true;
}

// Accepts -360 to 360 degrees with both ends, and an empty edit. The limits are whole numbers, so
// the message writes them without decimals.
bool CheckAngleEdit(QLineEdit* edit, const QString& caption) {
    return CheckFloatEdit(edit, caption, s_Degrees, -360, 360, 0, true);
}

bool CheckRealEdit(QLineEdit* edit, const QString& caption, const QString& unitText, double min, double max,
                   int decimals) {
    const QString name = RemoveTrailingColon(caption);
    const QString text = edit->text().trimmed();
    // An empty edit counts as 0 and goes through the range test like a typed value: with limits 1
    // to 10 it is refused as out of range, not as a missing number. Equal limits do not lift the
    // range here, unlike in CheckFloatEdit.
    double value = 0;
    if (!text.isEmpty() && (!TryTextToFloatNoThousands(text, value) || !std::isfinite(value)))
        return Refuse(edit, s_NoNumber, name);
    if (value < min || value > max)
        return Refuse(edit, s_MustBetween,
                      EditRangeValues(name, FloatToFixedStr(min, decimals), FloatToFixedStr(max, decimals), unitText));
    return true;
}

bool CheckFloatComboBox(QComboBox* box, const QString& caption, double min, double max) {
    const QString name = RemoveTrailingColon(caption);
    const QString text = box->currentText().trimmed();
    // Follows the rule of CheckRealEdit, with an empty box standing for 0. The message gets no
    // unit and the limits are written without decimals.
    double value = 0;
    if (!text.isEmpty() && (!TryTextToFloatNoThousands(text, value) || !std::isfinite(value)))
        return Refuse(box, s_NoNumber, name);
    if (value < min || value > max)
        return Refuse(box, s_MustBetween, name + u';' + FloatToFixedStr(min, 0) + u';' + FloatToFixedStr(max, 0));
    return true;
}

bool CheckDpiComboBox(QComboBox* box, const QString& caption, int min, int max) {
    const QString name = RemoveTrailingColon(caption);
    int32_t value = 0;
    // The text must be a bare whole number; there is no default for an empty box as in
    // CheckFloatComboBox. The unit dpi is written into the message.
    if (!TryTextToInt(box->currentText(), value))
        return Refuse(box, s_NoNumber, name);
    if (value < min || value > max)
        return Refuse(box, s_MustBetween,
                      name + u';' + QString::number(min) + u';' + QString::number(max) + QStringLiteral(";dpi"));
    return true;
}

bool CheckComboBoxItem(QComboBox* box, const QLabel* label) {
    // Meant for a box the user can type into: the text has to equal one of the items exactly,
    // including upper and lower case. Nothing is selected by this, so the current index may still
    // differ from the text.
    if (box->findText(box->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        return true;
    return Refuse(box, (label ? label->text() : QString()) + u' ' + s_ItemNotFound, QString());
}

bool CheckIntUpDown(TIntUpDown* upDown, const QLabel* label, const QLabel* unitLabel) {
    return IntUpDownCheck(upDown, LabelName(label), unitLabel ? unitLabel->text() : QString());
}

// The variant for callers that have the name and unit as texts; the name goes into the message as
// given, without a colon being removed.
bool CheckIntUpDownText(TIntUpDown* upDown, const QString& name, const QString& unitText) {
    return IntUpDownCheck(upDown, name, unitText);
}

bool CheckIntUpDownRange(TIntUpDown* upDown, const QLabel* label, const QLabel* unitLabel) {
    QLineEdit* buddy = upDown->Associate();
    if (!buddy)
        return true;
    const QString text = BuddyText(buddy);
    // The first "-" is taken as the dash of a range, so "3-7" is split into "3" and "7". A text
    // without one is checked as a single number.
    const qsizetype p = text.indexOf(u'-');
    if (p < 0)
        return CheckIntUpDown(upDown, label, unitLabel);
    const QString name = LabelName(label);
    const QString unit = unitLabel ? unitLabel->text() : QString();
    // A value outside the limits does not end the loop. With limits 1 to 10, "3-12" gives one
    // message, for 12, and "0-12" gives two, while a part that is no number ends the check at
    // once.
    bool ok = true;
    for (const QString& part : {text.left(p), text.mid(p + 1)}) {
        int32_t v = 0;
        if (!TryTextToInt(part, v))
            return Refuse(buddy, QStringLiteral(";must be a number or a range."), name);
        if (v < upDown->Min() || v > upDown->Max())
            ok = Refuse(upDown, s_MustBetween,
                        name + u';' + QString::number(upDown->Min()) + u';' + QString::number(upDown->Max()) + u' '
                            + unit);
    }
    return ok;
}

bool CheckRealUpDownText(TRealUpDown* upDown, const QString& name, const QString& unitText) {
    QLineEdit* buddy = upDown->Associate();
    if (!buddy)
        return true;
    double v = 0;
    // The finite test comes before the limits because NaN would pass both comparisons.
    if (!TryTextToFloat(BuddyText(buddy), v) || !std::isfinite(v))
        return Refuse(buddy, s_NoNumber, name);
    if (v < upDown->MinValue || v > upDown->MaxValue)
        return Refuse(upDown, s_MustBetween,
                      RangeValues(name, FloatToFixedStr(upDown->MinValue, upDown->Decimals),
                                  FloatToFixedStr(upDown->MaxValue, upDown->Decimals), unitText, " ; "));
    return true;
}

bool CheckRealUpDownOnPage(TRealUpDown* upDown, const QLabel* label, const QLabel* unitLabel, QTabWidget* pages,
                           QWidget* page) {
    QLineEdit* buddy = upDown->Associate();
    if (!buddy)
        return true;
    const QString name = LabelName(label);
    // The tab page has to be in front before the focus is set, since a control on a hidden page
    // cannot show the focus to the user. Without pages or page this does nothing.
    auto showPage = [&] {
        if (pages && page)
            pages->setCurrentWidget(page);
    };
    double v = 0;
    if (!TryTextToFloat(BuddyText(buddy), v) || !std::isfinite(v)) {
        showPage();
        return Refuse(buddy, s_NoNumber, name);
    }
    if (v < upDown->MinValue || v > upDown->MaxValue) {
        showPage();
        return Refuse(upDown, s_MustBetween,
                      EditRangeValues(name, FloatToFixedStr(upDown->MinValue, upDown->Decimals),
                                      FloatToFixedStr(upDown->MaxValue, upDown->Decimals),
                                      unitLabel ? unitLabel->text() : QString()));
    }
    return true;
}

bool CheckRealUpDown(TRealUpDown* upDown, const QLabel* label, const QLabel* unitLabel) {
    // Null for the pages switches the page change off, leaving the same check for a control
    // outside a tab widget.
    return CheckRealUpDownOnPage(upDown, label, unitLabel, nullptr, nullptr);
}

bool CheckSymbolNumberEdit(QLineEdit* edit, bool checkDuplicates, int ownIndex) {
    int32_t number = 0;
    // Number 0 is no symbol a set keeps: a loader leaves such a record out.
    if (!TryStrToSym(edit->text(), number) || !Symbols::IsValidSymbolNumber(number))
        return Refuse(edit, s_SymNumRange, QString(), kSymbolHelp);
    // Duplicates can be looked for only while a map with symbols is open; otherwise the valid
    // number is enough.
    if (checkDuplicates && CurrentKmd && CurrentKmd->Symbols) {
        const TSymList& list = CurrentKmd->Symbols->SymList;
        for (int i = 0; i < list.Count(); ++i)
            if (i != ownIndex && list.GetSym(i)->SymNum == number)
                return Refuse(edit, s_SymNumExists, QString(), kSymbolHelp);
    }
    return true;
}

bool CheckSymbolNumberComboBox(QComboBox* box) {
    int32_t number = 0;
    // The three tests go from form to content, each with its own message: the text is no symbol
    // number, the number is out of range, or the open map has no such symbol. Without an open map
    // a valid number ends in the last case.
    if (!TryStrToSym(box->currentText(), number))
        return Refuse(box, s_SymNumNotCorr, QString());
    if (!Symbols::IsValidSymbolNumber(number))
        return Refuse(box, s_SymNumRange, QString());
    if (!CurrentKmd || !CurrentKmd->Symbols || !CurrentKmd->Symbols->FindSymbol(number))
        return Refuse(box, s_SymbolNotFound, QString());
    return true;
}

bool CheckFontComboBox(QComboBox* box) {
    // The name has to match an installed font exactly, including upper and lower case.
    if (GraphSys::InstalledFontNames().contains(box->currentText()))
        return true;
    return Refuse(box, s_FontNotFound, box->currentText(), kFontHelp);
}

// Shows the same message and sets the same focus as the checks, for callers that have done the
// test themselves. The false result is dropped.
void ShowNoNumberMessage(const QLabel* label, QWidget* control) { Refuse(control, s_NoNumber, LabelName(label)); }

void ShowMustBetweenMessage(const QLabel* label, QWidget* control, double min, double max, int decimals) {
    Refuse(control, s_MustBetween,
           LabelName(label) + u';' + FloatToFixedStr(min, decimals) + u';' + FloatToFixedStr(max, decimals));
}

// ---- Fillers and selectors ----

void SetScale(QComboBox* box, double scale) {
    try {
        // The list must stay in ascending order, as lower_bound below depends on it.
        std::vector<int32_t> scales = {100,  250,  500,  750,   1000,  2000,  2500, 3000,
                                       4000, 5000, 7500, 10000, 12500, 15000, 20000};
        // The current map's scale; dialogs set up before a map is open get the default record's.
        const double mapScale = std::nearbyint(CurrentScaleCs().MapScale);
        // A double outside the range of int32_t must not be cast, as the result is undefined, so
        // such values are cut to the ends of the range first.
        const int32_t s = mapScale > 2e9 ? INT32_MAX : mapScale < -2e9 ? INT32_MIN : int32_t(mapScale);
        const auto at = std::lower_bound(scales.begin(), scales.end(), s);
        // The map's scale is put in its place if it is missing, and the largest entry goes so that
        // the list keeps its 15 rows. A scale of 1250 lands between 1000 and 2000, and 20000 drops
        // out. A scale above 20000 finds no place and is not added.
        if (at != scales.end() && s < *at) {
            scales.insert(at, s);
            scales.pop_back();
        }
        box->clear();
        for (const int32_t v : scales)
            box->addItem(IntToThousandsStr(v));
        // The text shown is the scale passed in, which need not be the map's. It is set after the
        // items, since clear and addItem change the current entry.
        box->setCurrentText(FloatToNumberStr(scale, 0));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Boxes.SetScale"), What(e));
    }
}

void SetListBoxHorScrollbar(QListWidget* list) {
    try {
        const QFontMetrics metrics(list->font());
        // The widest text has to be known before any item is sized, hence the two passes.
        int widest = 0;
        for (int i = 0; i < list->count(); ++i)
            widest = std::max(widest, metrics.horizontalAdvance(list->item(i)->text()));
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // A list view scrolls as far as its widest item reaches.
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            // Each item gets the same width, the widest text plus 30 pixels, so the view can
            // scroll to the end of the longest line. The row height is read first and kept.
            item->setSizeHint(QSize(widest + 30, list->sizeHintForRow(i)));
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SetListBoxHorScrollbar\r\n") + What(e));
    }
}

// Adds to the items already there; a caller that wants a fresh list has to clear the box.
// SetComboBoxValues clears by itself.
void SetListControlValues(QComboBox* box, const QStringList& values) {
    try {
        for (const QString& v : values)
            box->addItem(v);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Boxes.SetListControlValues"), What(e));
    }
}

void SetListControlValues(QListWidget* list, const QStringList& values) {
    try {
        for (const QString& v : values)
            list->addItem(v);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Boxes.SetListControlValues"), What(e));
    }
}

void SetComboBoxValues(QComboBox* box, const TNumStringList& list) {
    try {
        box->clear();
        for (int i = 0; i < list.Count(); ++i)
            box->addItem(GetFirstField(list.Strings(i)));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Boxes.SetComboBoxValues"), What(e));
    }
}

void SetComboItemsFromText(QComboBox* box, const QString& text) {
    // Must be read before clear, which sets the index to -1.
    const int index = box->currentIndex();
    box->clear();
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts))
        box->addItem(part);
    // The choice is kept by position, not by text. With index 2, the text "A;B;C" selects C, while
    // "A;;B" gives two items and so no selection.
    box->setCurrentIndex(index < box->count() ? index : -1);
}

bool SelectComboItemByText(QComboBox* box, const QString& text, bool caseSensitive) {
    // The first matching item wins. If none matches, the current selection stays and the caller
    // learns it from the false result.
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).compare(text, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0) {
            box->setCurrentIndex(i);
            return true;
        }
    return false;
}

bool SelectComboItemByNumber(QComboBox* box, int number) {
    // Compares the number stored with each item, not its text. An item without stored data counts
    // as 0, so a search for 0 stops at the first such item.
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i).toInt() == number) {
            box->setCurrentIndex(i);
            return true;
        }
    return false;
}

void LoadColorsToComboBox(QComboBox* box, int colorNumber) {
    box->clear();
    if (!CurrentKmd)
        return;
    const TNumStringList& colours = CurrentKmd->ColorList;
    // Selects the first colour with the wanted number; if it is missing the first row is taken,
    // and an empty list leaves nothing selected. Without an open map the box is just emptied.
    int selected = -1;
    for (int i = 0; i < colours.Count(); ++i) {
        const QString& c = colours.Strings(i);
        const int32_t rgb = Calc::CmykToRgb(GraphSys::CmykAsInt(GetCmykField(c)), true);
        // The RGB value goes along as item data, where DrawColorComboItem reads it. One row is
        // added per colour without skipping, which GetSelectedColorNumber needs.
        box->addItem(ColorText(c), QVariant(rgb));
        if (selected < 0 && GetIntField(c, u'n', 0) == colorNumber)
            selected = i;
    }
    if (selected < 0 && box->count() > 0)
        selected = 0;
    box->setCurrentIndex(selected);
}

void DrawColorComboItem(QComboBox* box, int index, QPainter& painter, const QRect& rect) {
    const QPalette& palette = box->palette();
    if (!box->isEnabled()) {
        painter.fillRect(rect, palette.color(QPalette::Button));
        painter.setPen(palette.color(QPalette::Disabled, QPalette::Text));
    } else {
        const int32_t rgb = box->itemData(index).toInt();
        // Red is in the lowest byte: the value 30975 (0x78FF) gives 255, 120 and 0.
        const int r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
        painter.fillRect(rect, QColor(r, g, b));
        // The text is black on light and white on dark colours, judged by the plain average. For
        // 255, 120, 0 it is 125, below 128, so the text is white.
        painter.setPen((r + g + b) / 3 >= 128 ? Qt::black : Qt::white);
    }
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop, box->itemText(index));
}

int GetSelectedColorNumber(QComboBox* box) {
    const int i = box->currentIndex();
    // The row is used as an index into the map's colour list. The range test covers a list that
    // became shorter after the box was filled; 0 stands for no colour.
    if (i < 0 || !CurrentKmd || !CurrentKmd->ColorList.InRange(i))
        return 0;
    return GetIntField(CurrentKmd->ColorList.Strings(i), u'n', 0);
}

void LoadFontsToComboBox(QComboBox* box, const QString& fontName) {
    box->clear();
    QString previous;
    for (const QString& name : GraphSys::InstalledFontNames()) {
        // Only neighbours are compared, so a repeated name is dropped when it directly follows its
        // twin.
        if (name == previous)
            continue;
        box->addItem(name);
        previous = name;
    }
    if (box->findText(fontName, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        ErrorMessage(s_FontNotFound, fontName, kFontHelp, true);
        // A font that is not installed is reported but still added at the end, so that the box can
        // show and keep the name instead of silently changing to another font.
        box->addItem(fontName);
    }
    box->setCurrentIndex(box->findText(fontName, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void LoadSymbolsToSelector(TToolSelector* selector, TVirtualImageList& imageList, TImageCollection& collection,
                           int symbolType) {
    if (!MapIsOpen || !CurrentKmd || !CurrentKmd->Symbols)
        return;
    try {
        // Images, collection and items are emptied together because an item refers to its image by
        // position. The selector keeps the address of imageList, which therefore has to live as
        // long as the selector uses it.
        imageList.Clear();
        collection.Clear();
        selector->ClearItems();
        selector->Images = &imageList;
        const bool courseProject = CurrentKmd->Cs && CurrentKmd->Cs->IsCourseSetting;
        const TSymList& list = CurrentKmd->Symbols->SymList;
        for (int i = 0; i < list.Count(); ++i) {
            const TBaseSym* sm = list.GetSym(i);
            // In a course setting project, symbols with a CsMode other than 0 are left out as
            // well.
            if (sm->Otp != symbolType || (courseProject && sm->CsMode != 0))
                continue;
            // The icon is stored bottom row first; the picture shows it upright.
            const QImage bitmap = SymbolIcon::IconToImage(sm->IconBits);
            // Counts the items taken so far, not the symbols looked at, so that skipped symbols
            // leave no gap between item and image numbers.
            const int position = int(selector->Items.size());
            TDpiAware::AddResizedBitmapToVirtualImageList(bitmap, imageList, collection, position);
            const QString number = SymToStr(sm->SymNum);
            // The description is a field of 64 characters that may be filled to the end without a
            // closing zero. The search stops at the field's end and gives the length, so nothing
            // behind it is read.
            const QString description = QString::fromUtf16(sm->Description, qsizetype(std::find(
                                                           sm->Description, sm->Description + 64, u'\0') - sm->Description));
            selector->Items.push_back({position, number + QStringLiteral("  "), number + u' ' + description, number});
        }
        const int n = int(selector->Items.size());
        // Makes the grid nearly square: 10 symbols have a root of 3.16 and get 4 columns. An empty
        // selector still gets one column.
        selector->Columns = n > 0 ? int(std::ceil(std::sqrt(double(n)))) : 1;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Boxes.LoadSymbolsToSelector"), What(e));
    }
}

QString SelectSelectorIcon(TToolSelector* selector, int32_t symbolNumber, int symbolType) {
    try {
        // A choice already made is respected; the search runs only while no item is selected. It
        // tries the given number, then the symbols selected in the map, and at last takes the
        // first item.
        if (selector->ItemIndex() < 0 && !selector->Items.empty()) {
            auto find = [&](const QString& value) {
                for (size_t i = 0; i < selector->Items.size(); ++i)
                    if (selector->Items[i].Value == value)
                        return int(i);
                // A symbol can exist in the map and still be missing here, for example when
                // LoadSymbolsToSelector left it out. Then -1 lets the next attempt run.
                return -1;
            };
            int index = -1;
            if (symbolNumber > 0)
                index = find(SymToStr(symbolNumber));
            TSymbols* symbols = CurrentKmd ? CurrentKmd->Symbols.get() : nullptr;
            if (index < 0 && symbols) {
                int count = 0;
                const TBaseSym* single = nullptr;
                const TBaseSym* first = nullptr;
                for (int i = 0; i < symbols->SymList.Count(); ++i) {
                    const TBaseSym* sm = symbols->SymList.GetSym(i);
                    if (!sm->Selected)
                        continue;
                    ++count;
                    single = sm;
                    if (!first && sm->Otp == symbolType)
                        first = sm;
                }
                // A single selected symbol counts if it has the wanted type. With several
                // selected, the first one of that type is used instead. The test of count also
                // ensures that single is not null.
                if (count == 1 && single->Otp == symbolType)
                    index = find(SymToStr(single->SymNum));
                if (index < 0 && first)
                    index = find(SymToStr(first->SymNum));
            }
            selector->SetItemIndex(index >= 0 ? index : 0);
        }
        const int i = selector->ItemIndex();
        return i >= 0 ? selector->Items[size_t(i)].Caption : QString();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Boxes.SelectSelectorIcon"), What(e));
        return QString();
    }
}

void SliderPaintBoxOnPaint(QWidget* paintBox, QPainter& painter) {
    if (!paintBox)
        return;
    try {
        // A Tag of 0, or none set, starts the fade at white, any other at black. It ends in the
        // window's background colour.
        const QColor start = paintBox->property("Tag").toInt() == 0 ? QColor(Qt::white) : QColor(Qt::black);
        const QColor end = paintBox->palette().color(QPalette::Window);
        const int width = paintBox->width();
        const int height = paintBox->height();
        for (int x = 0; x < width; ++x) {
            // Mixes one colour channel by the column's share of the width. From 255 to 235 over
            // 100 pixels, column 50 gets 245. The width cannot be 0 here, as the loop would not
            // run.
            auto step = [&](int a, int b) { return a + int(std::nearbyint(double(b - a) * x / width)); };
            painter.setPen(QColor(step(start.red(), end.red()), step(start.green(), end.green()),
                                  step(start.blue(), end.blue())));
            painter.drawLine(x, 0, x, height - 1);
        }
    } catch (const std::exception& e) {
        // The error is handed on for a report after painting, because a message box opened during
        // a paint event could cause the next paint of the same control.
        PaintSafety::ReportAfterPaint(QStringLiteral("Boxes.SliderPaintBoxOnPaint()"), What(e));
    }
}

void FilterNumericKey(QChar& key) {
    const char16_t c = key.unicode();
    // Besides digits and the minus sign, the control codes for Backspace, Delete, Ctrl+C, Ctrl+V
    // and Ctrl+X pass, so that editing and the clipboard keep working. Point and comma do not. A
    // refused key becomes the zero character.
    const bool keep = (c >= u'0' && c <= u'9') || c == 8 || c == 127 || c == 3 || c == 22 || c == 24 || c == u'-';
    if (!keep)
        key = QChar(0);
}

// The result is true for a null control too, so it says nothing about whether something was
// changed.
bool EnableControl(QWidget* control, bool enabled) {
    if (control)
        control->setEnabled(enabled);
    return true;
}

bool HighlightEqualValue(QWidget* control, double value, bool flag1, bool flag2) {
    if (!qobject_cast<QLineEdit*>(control) && !qobject_cast<QComboBox*>(control))
        return true;
    double v = 0;
    // The numbers are compared exactly, not their texts, so "2.50" matches 2.5. If a flag is off
    // or the text is no number, an earlier highlight is taken away.
    SetHighlight(control, flag1 && flag2 && ControlNumber(control, v) && v == value);
    return true;
}

bool HighlightEqualEdits(QWidget* edit, QWidget* otherEdit, bool flag1, bool flag2) {
    if (!qobject_cast<QLineEdit*>(edit) || !qobject_cast<QLineEdit*>(otherEdit))
        return true;
    double a = 0, b = 0;
    // Only the first edit is coloured; to mark both, a second call with the edits exchanged is
    // needed. Two empty or unreadable edits do not count as equal, because both have to give a
    // number.
    SetHighlight(edit, flag1 && flag2 && ControlNumber(edit, a) && ControlNumber(otherEdit, b) && a == b);
    return true;
}
