// LayoutEdit.cpp — layout-edit mode and the properties of layout elements.
#include "print/LayoutEdit.h"

#include <cmath>
#include <cstring>

#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "print/Layout.h"
#include "render/GraphSys.h"
#include "settings/Settings.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace LayoutEdit {

namespace {

bool LayEdIsText(uint8_t otp) { return otp == otUnformattedText || otp == otFormattedText; }

// A number the box holds ("." or ","), else false.
bool LayEdNumber(const QString& text, double& value) { return TryTextToFloat(text.trimmed(), value); }

// The text is decoded as UTF-8, so a message with non-ASCII letters stays readable in the error
// box.
QString LayEdWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The element's string refreshed (description and n) and rewritten.
void LayEdRefreshElementString(TKmd& kmd, uint32_t l) {
    // LMain must already hold element l, because the new description is built from LMain and not
    // loaded here. The first element string whose n equals l is handled and the search ends; image
    // strings and strings without n (read as -1) are passed over.
    TLayout& layout = *kmd.Layout;
    for (int i = 0; i < layout.ObjectsList.Count(); ++i) {
        QString s = layout.ObjectsList.Strings(i);
        if (GetStrField(s, QLatin1Char('r')) == QLatin1String("1") || GetIntField(s, QLatin1Char('n'), -1) != int64_t(l))
            continue;
        SetFirstField(s, TLayout::GetLayoutObjectDescription(LMain, i));
        SetIntField(s, QLatin1Char('n'), int32_t(l));
        if (s != layout.ObjectsList.Strings(i)) {
            // The list entry is replaced first, and the map file is written only when the entry
            // has a string number of 0 or more. An unchanged string causes no write at all.
            layout.ObjectsList.SetStrings(i, s);
            if (layout.ObjectsList.GetNum(i) >= 0)
                kmd.SavePString(layout.ObjectsList.GetNum(i), s);
        }
        return;
    }
}

}

// One set of values serves all documents; it is created on the first call and lives until the
// program ends, so callers may keep the reference.
TPanelValues& Panel() {
    static TPanelValues values;
    return values;
}

THooks& Hooks() {
    static THooks hooks;
    return hooks;
}

// There is a single instance, and its address matters: Close compares ActSym with it to see
// whether the layout symbol is still active. All fields start as zero bytes before the few needed
// ones are set; Otp is overwritten each time the symbol is made active.
TBaseSym& LayoutPseudoSymbol() {
    static TBaseSym sym = [] {
        TBaseSym s;
        std::memset(&s, 0, sizeof s);
        s.Size = int32_t(sizeof s);
        s.SymNum = symLayoutObject;
        s.Otp = otLine;
        return s;
    }();
    return sym;
}

uint8_t GetLayoutObjectTypeFromPanel(const TZelkObject& edit) {
    switch (Panel().Type) {
    case otArea: return otArea;
    // The panel has one text type for both kinds, so the edit object decides: a formatted text
    // stays formatted, and anything else gives unformatted text.
    case otUnformattedText: return edit.Otp == otFormattedText ? otFormattedText : otUnformattedText;
    default: return otLine;
    }
}

QString TextPropertiesString(const QString& font, int32_t alignment, double size, bool bold, bool italic) {
    QString s = font;
    SetIntField(s, QLatin1Char('a'), alignment);
    SetFloatField(s, QLatin1Char('s'), size, 1);
    SetBoolField(s, QLatin1Char('b'), bold);
    SetBoolField(s, QLatin1Char('i'), italic);
    return s;
}

namespace {

// Reads both Panel().Type and LMain, so the two must be up to date before the call.
void LayEdMakePseudoSymbolActive(TKmd& kmd) {
    TBaseSym& sym = LayoutPseudoSymbol();
    sym.Otp = GetLayoutObjectTypeFromPanel(LMain);
    if (kmd.Symbols)
        kmd.Symbols->ActSym = &sym;
}

// Missing fields fall back to Arial, 12 pt, not bold, not italic and alignment 0. An alignment
// outside 0 to 3 is pulled to the nearer end, so 7 becomes 3.
void LayEdTextFromString(TPanelValues& p, const QString& s) {
    const QString font = GetFirstField(s);
    p.FontName = font.isEmpty() ? QStringLiteral("Arial") : font;
    p.Size = FloatToPointStr(GetFloatField(s, QLatin1Char('s'), 12), 1);
    p.Bold = GetBoolField(s, QLatin1Char('b'), false);
    p.Italic = GetBoolField(s, QLatin1Char('i'), false);
    p.Alignment = std::clamp(GetIntField(s, QLatin1Char('a'), 0), 0, 3);
}

}

void SetupLayoutEditPanel(TKmd& kmd) {
    try {
        TPanelValues& p = Panel();
        // An unselected layout element held in LMain, such as one being drawn, also counts as
        // something to show.
        if (SingleSelectedObject != 0 || SelectedObjectCount > 0 || LMain.Sym == symLayoutObject) {
            // With several objects selected the mixed flag is only ever set here, by comparing
            // LMain with the remembered first type. It is reset when a call finds at most one
            // selected.
            if (SelectedObjectCount > 1) {
                if (LMain.Otp != FirstSelectedObjectType)
                    MixedLayoutObjectTypes = true;
            } else {
                FirstSelectedObjectType = LMain.Otp;
                MixedLayoutObjectTypes = false;
            }
            p.Type = LayEdIsText(LMain.Otp) ? otUnformattedText : LMain.Otp == otArea ? otArea : otLine;
            p.Cmyk = GraphSys::IntAsCmyk(LMain.Col);
            p.Opacity = GetIntField(LMain.ObjectString, QLatin1Char('o'), 100);
            // LineWidth is stored in hundredths of a millimetre: 25 shows as 0.25. Elements other
            // than lines show the default 1.
            p.LineWidth = LMain.Otp == otLine ? FloatToPointStr(LMain.LineWidth / 100.0, 2) : QStringLiteral("1");
            if (LayEdIsText(LMain.Otp)) {
                LayEdTextFromString(p, LMain.ObjectString);
                LastLayoutTextProperties = LMain.ObjectString;
            }
            // Index 0 means LMain is not a stored object, so no list string can belong to it.
            if (MainObjectIndex.Index != 0 && kmd.Layout)
                LayEdRefreshElementString(kmd, MainObjectIndex.Index);
        } else {
            if (p.Type == 0)
                p.Type = otLine;
            p.Cmyk = GraphSys::IntAsCmyk(Cfg.ColorUnsymbolizedObjects);
            p.Opacity = 100;
            p.LineWidth = QStringLiteral("1");
            if (GetFirstField(LastLayoutTextProperties).isEmpty())
                SetFirstField(LastLayoutTextProperties, QStringLiteral("Arial"));
            // Reading the remembered text properties overwrites the panel's alignment, so it is
            // saved and put back. If the panel has 2 and the string holds 0, the panel keeps 2 and
            // the string is changed to 2.
            const int32_t alignment = p.Alignment;
            LayEdTextFromString(p, LastLayoutTextProperties);
            p.Alignment = alignment;
            SetIntField(LastLayoutTextProperties, QLatin1Char('a'), alignment);
        }
        LayEdMakePseudoSymbolActive(kmd);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("LayoutEditDlg.SetupLayoutEditPanel"), LayEdWhat(e));
    }
}

void GetLayoutObjectPropertiesFromPanel(TZelkObject& o, bool newObject) {
    const TPanelValues& p = Panel();
    // Symbol and type are set for new objects only; an existing element keeps its own type
    // whatever the panel shows.
    if (newObject) {
        o.Sym = symLayoutObject;
        o.Otp = p.Type == otArea ? otArea : LayEdIsText(uint8_t(p.Type)) ? otUnformattedText : otLine;
    }
    o.Col = GraphSys::CmykAsInt(p.Cmyk);
    SetIntField(o.ObjectString, QLatin1Char('o'), p.Opacity);
    if (!MixedLayoutObjectTypes) {
        double v = 0;
        // The typed width is converted to hundredths of a millimetre, so 0.25 becomes 25. It is
        // capped at 32767 before the cast because the field has 16 bits. Text that is no number,
        // or a negative one, leaves the old width.
        if (o.Otp == otLine && LayEdNumber(p.LineWidth, v) && v >= 0)
            o.LineWidth = int16_t(std::min(32767.0, std::nearbyint(v * 100)));
        if (LayEdIsText(o.Otp) && LayEdNumber(p.Size, v) && v > 0) {
            // The opacity field stays; the text fields are the panel's.
            const int32_t opacity = GetIntField(o.ObjectString, QLatin1Char('o'), 100);
            // Starting from the element's own string keeps fields the panel does not know. A size
            // of 0 or unreadable text skips the whole block, so font and style stay unchanged too.
            QString s = o.ObjectString;
            SetFirstField(s, p.FontName);
            SetFloatField(s, QLatin1Char('s'), v, 1);
            SetBoolField(s, QLatin1Char('b'), p.Bold);
            SetBoolField(s, QLatin1Char('i'), p.Italic);
            SetIntField(s, QLatin1Char('a'), std::clamp(p.Alignment, 0, 3));
            SetIntField(s, QLatin1Char('o'), opacity);
            o.ObjectString = s;
            LastLayoutTextProperties = s;
        }
    }
    if (CurrentKmd)
        LayEdMakePseudoSymbolActive(*CurrentKmd);
}

void UpdateLayoutObjectProperties(TKmd& kmd) {
    try {
        if (SingleSelectedObject != 0 && SelectedObjectCount <= 1) {
            const uint32_t l = SingleSelectedObject;
            // An object that cannot be loaded, or that is no layout element, ends the call before
            // any change is prepared.
            if (!kmd.GetLMainObject(l) || LMain.Sym != symLayoutObject)
                return;
            PrepareObjectChange(l, 0);
            GetLayoutObjectPropertiesFromPanel(LMain, false);
            kmd.SaveObject(l, true, true);
            if (kmd.Layout)
                LayEdRefreshElementString(kmd, l);
        } else if (SelectedObjectCount > 1) {
            // The indices are collected first, since loading and saving objects inside the loop
            // would otherwise happen while the selection is still being walked.
            std::vector<uint32_t> selected;
            ObjectIteration::FirstSelectedObject();
            while (ObjectIteration::NextSelectedObject())
                selected.push_back(MainObjectIndex.Index);
            // The whole group is prepared once with its count; undo recording is then switched off
            // so that the single saves add no steps of their own.
            PrepareObjectChange(0, SelectedObjectCount);
            Undo::UndoEnabled = false;
            for (const uint32_t l : selected)
                if (kmd.GetLMainObject(l) && LMain.Sym == symLayoutObject) {
                    GetLayoutObjectPropertiesFromPanel(LMain, false);
                    kmd.SaveObject(l, true, true);
                    if (kmd.Layout)
                        LayEdRefreshElementString(kmd, l);
                }
            Undo::UndoEnabled = true;
        } else {
            // Nothing is stored here, so the call returns without marking a change or redrawing.
            double v = 0;
            if (LMain.Otp == otLine && LayEdNumber(Panel().LineWidth, v) && v >= 0)
                LMain.LineWidth = int16_t(std::min(32767.0, std::nearbyint(v * 100)));
            return;
        }
        ObjectChangePrepared = true;
        RedrawScreen();
    } catch (const std::exception& e) {
        // An exception may have left the group loop early, and undo would stay off for all later
        // work without this.
        Undo::UndoEnabled = true;
        InternalErrorMessage(QStringLiteral("LayoutEditDlg.UpdateLayoutObjectProperties"), LayEdWhat(e));
    }
}

TEnableState UpdateEnable(const TLayout& layout, int& actRow) {
    TEnableState e;
    const TPanelValues& p = Panel();
    e.LineGroup = p.Type == otLine;
    e.AreaGroup = p.Type == otArea;
    e.TextGroup = LayEdIsText(uint8_t(p.Type));
    const int n = layout.ObjectsList.Count();
    e.List = n > 0;
    if (n == 0)
        return e;
    // The empty list has already returned, so the range 1 to n is valid. With n = 3, row 5 becomes
    // 3, which reads position 2 and leaves MoveUp on and MoveDown off.
    actRow = std::clamp(actRow, 1, n);
    const QString& s = layout.ObjectsList.Strings(actRow - 1);
    const bool image = TLayout::IsRasterImage(s);
    const QString name = GetFirstField(s).toLower();
    // Only linked pictures qualify, and not TIFF files; the name was put in lower case so that
    // .TIF is caught as well.
    e.Convert = image && !TLayout::IsEmbeddedRasterImage(s) && !name.endsWith(QLatin1String(".tif")) &&
                !name.endsWith(QLatin1String(".tiff"));
    e.Remove = image;
    e.MoveUp = actRow > 1;
    e.MoveDown = actRow < n;
    return e;
}

QString ListedName(const QString& firstField, int maxChars) {
    // maxChars only decides whether to shorten; the result itself is not cut to it. With a limit
    // of 10, C:\Maps\Photos\a.png becomes C:\...\a.png.
    const qsizetype slash = firstField.lastIndexOf(QLatin1Char('\\'));
    if (slash < 0 || firstField.size() < maxChars)
        return firstField;
    const qsizetype first = firstField.indexOf(QLatin1Char('\\'));
    // With a single backslash there is no folder between drive and file name to leave out.
    if (first == slash)
        return firstField;
    return firstField.left(first) + QStringLiteral("\\...\\") + firstField.mid(slash + 1);
}

bool IsFunctionEnabled() {
    TKmd* kmd = CurrentKmd;
    return MapIsOpen && kmd && kmd->Symbols && !kmd->Symbols->SymEditor && !kmd->EditLayout;
}

bool Open(TKmd& kmd) {
    // Opening twice is refused; a second run would save the rulers already forced on and lose the
    // user's setting.
    if (kmd.EditLayout || (kmd.Symbols && kmd.Symbols->SymEditor))
        return false;
    kmd.EditLayout = true;
    if (kmd.View) {
        SaveShowRulers = kmd.View->ShowRulers;
        kmd.View->ShowRulers = true;
    }
    // Selection and LMain are both cleared before the panel is set up, because either one could
    // make SetupLayoutEditPanel show an existing element instead of the defaults.
    ObjectIteration::DeselectAllObjects();
    Undo::ClearUndo();
    // No element is being edited: the panel shows the defaults of new ones.
    LMain.Init(-1, otLine, 0, 0);
    SetupLayoutEditPanel(kmd);
    // The hooks may be empty, as without an interface, and calling an empty std::function throws.
    if (Hooks().ShowPanel)
        Hooks().ShowPanel();
    RedrawScreen();
    return true;
}

// The active symbol is replaced only if it is still the layout symbol, so another choice survives.
// When SymIndex lies outside the symbol list, ActSym becomes null.
void Close(TKmd& kmd) {
    try {
        ObjectIteration::DeselectAllObjects();
        Undo::ClearUndo();
        kmd.EditLayout = false;
        if (kmd.View)
            kmd.View->ShowRulers = SaveShowRulers;
        // The active symbol goes back to one of the map's.
        if (kmd.Symbols && kmd.Symbols->ActSym == &LayoutPseudoSymbol())
            kmd.Symbols->ActSym = kmd.Symbols->SymList.Count() > 0 && kmd.Symbols->SymIndex >= 0 &&
                                          kmd.Symbols->SymIndex < kmd.Symbols->SymList.Count()
                                      ? kmd.Symbols->SymList.GetSym(kmd.Symbols->SymIndex)
                                      : nullptr;
        RedrawScreen();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("LayoutEditDlg.LayoutEditDockPanelClose\r\n") + LayEdWhat(e));
    }
}

}
