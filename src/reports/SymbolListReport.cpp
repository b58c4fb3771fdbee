// SymbolListReport.cpp — the symbol-set workbook.
#include "reports/SymbolListReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>


#include "document/Files.h"
#include "document/Kmd.h"
#include "exchange/RecentlyExportedDocuments.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "foundation/StringX.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "terrain/XlsxWorkbook.h"

namespace SymbolListReport {

namespace {

// Turns the symbols of a map into six tables of text cells and saves them as a workbook.
// CommandFile takes the current map, SymbolSheets sorts its symbols onto the sheets with one row
// builder per symbol type, and WriteWorkbook sends the result through an Xlsx::TStream. Cells
// match titles by position alone, so a column added to or moved in a row builder must change at
// the same place in the title list of SymbolSheets. Numbers become text in the small helpers
// first: a stored 25 is written as "0.25" by Mm and as "2.5" by Tenth.
QString Mm(int v) { return FloatToFixedStr(v / 100.0, 2); }
QString Tenth(int v) { return FloatToFixedStr(v / 10.0, 1); }
QString Int(long long v) { return QString::number(v); }
QString Bool(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }
// The number comes first and the name follows in brackets, so colour 3 named Black reads
// "3(Black)".
QString Color(TKmd& kmd, int c) { return QString::number(c) + u'(' + kmd.GetColorName(c) + u')'; }
QString ShortText(const uint8_t* slot, int size) { return ShortStringToText(slot, size); }

// The walker must be standing on e when this is called, because the check on how many coordinates
// may be read asks the walker about its current element.
QString ElementText(TKmd& kmd, const TSymElt& e, const TOSym& walk)
{
    QString s;
    switch (e.stType) {
    case seLine:
        s = QStringLiteral("Line, LineStyle:") + Int(e.stFlags) + QStringLiteral(", Color:") + Color(kmd, e.stColor)
            + QStringLiteral(", LineWidth:") + Mm(e.stLineWidth);
        break;
    case seArea: s = QStringLiteral("Area, Color:") + Color(kmd, e.stColor); break;
    case seCircle:
        s = QStringLiteral("Circle, Color:") + Color(kmd, e.stColor) + QStringLiteral(", LineWidth:")
            + Mm(e.stLineWidth) + QStringLiteral(", Diameter:") + Mm(e.stDiameter);
        break;
    case seDot:
        s = QStringLiteral("Dot, Color:") + Color(kmd, e.stColor) + QStringLiteral(", Diameter:") + Mm(e.stDiameter);
        break;
    // An element of an unknown type still gets its point count and coordinates below, so it stays
    // visible in the report.
    default: s = QStringLiteral("???"); break;
    }
    s += QStringLiteral(", nPoly:") + Int(e.stnPoly) + QStringLiteral(", PolyData:");
    // Coordinates only as far as the record holds them.
    const int n = walk.CurrentEltFits() ? e.stnPoly : 0;
    for (int i = 0; i < n; ++i) {
        const TPoint p = e.Coord(i);
        // The low byte of a coordinate is printed separately in brackets, and 25600 is 256 for
        // that byte times 100 for the two decimals. An x of 38401 at point 0 gives " X0:1.50(1)".
        s += QStringLiteral(" X") + Int(i) + u':' + FloatToFixedStr(p.x / 25600.0, 2) + u'(' + Int(p.x & 0xFF)
             + QStringLiteral("),Y") + Int(i) + u':' + FloatToFixedStr(p.y / 25600.0, 2) + u'(' + Int(p.y & 0xFF) + u')';
    }
    return s;
}

// Two cells are added whether or not the part exists. Leaving them out for an absent part would
// move every later value of the row under the wrong title.
void LinePart(TKmd& kmd, const TLineSym* l, int part, bool present, QStringList& row)
{
    row << Bool(present) << (present ? SymbolElementsText(kmd, l, part) : QString());
}

QStringList PointRow(TKmd& kmd, const TPointSym* p)
{
    // Bit 0 of Flags is inverted for the third column: a set bit gives "0", a clear one "1".
    return {SymToStr(p->SymNum), p->GetDescription(), Bool((p->Flags & 1) == 0), SymbolElementsText(kmd, p)};
}

QStringList LineRow(TKmd& kmd, const TLineSym* l)
{
    // LineStyle is split over two columns: the mask 5 drops bit 1, which has its own column
    // through the mask 2. A style of 6 gives "4" in the first and "1" in the second. MinSym is
    // shown one higher than stored, so 0 reads "1".
    QStringList r{SymToStr(l->SymNum), l->GetDescription(), Color(kmd, l->LineColor), Mm(l->LineWidth),
                  Int(l->LineStyle & 5), Mm(l->DistFromStart), Mm(l->DistToEnd), Bool(l->LineStyle & 2),
                  Mm(l->MainLength), Mm(l->EndLength), Int(l->MinSym + 1), Mm(l->MainGap), Mm(l->SecGap),
                  Mm(l->EndGap)};
    const bool prim = l->HasPrimarySymbol();
    // Without a primary symbol the count is written as "0" and the other two cells stay empty,
    // which keeps the row at three cells for this group.
    r << (prim ? Int(l->nPrimSym) : QStringLiteral("0")) << (prim ? SymbolElementsText(kmd, l, lgPrimary) : QString())
      << (prim ? Mm(l->PrimSymDist) : QString());
    LinePart(kmd, l, lgSecondary, l->HasSecondarySymbol(), r);
    LinePart(kmd, l, lgCorner, l->HasCornerSymbol(), r);
    LinePart(kmd, l, lgStart, l->HasStartSymbol(), r);
    LinePart(kmd, l, lgEnd, l->HasEndSymbol(), r);
    r << Int(l->DblMode) << Mm(l->DblWidth) << Int(l->DblFlags) << Color(kmd, l->DblFillColor)
      << Color(kmd, l->DblLeftColor) << Mm(l->DblLeftWidth) << Color(kmd, l->DblRightColor) << Mm(l->DblRightWidth)
      << Mm(l->DblLength) << Mm(l->DblGap) << Int(l->DecMode) << Int(l->DecSymbolSize) << Bool(l->DecSymbolDistance)
      << Bool(l->DecSymbolWidth) << Color(kmd, l->FrColor) << Mm(l->FrWidth) << Int(l->FrStyle);
    return r;
}

QStringList AreaRow(TKmd& kmd, const TAreaSym* a)
{
    // A mode of 0 means the group is off. Its detail cells are then left empty, though the mode
    // itself is still written, so values remaining in the record do not appear as if they were in
    // use.
    const bool hatch = a->HatchMode != 0, structure = a->StructMode != 0;
    // Both arguments are evaluated before the choice, so the colour name is looked up even for a
    // cell that ends up empty.
    auto when = [](bool on, const QString& v) { return on ? v : QString(); };
    return {SymToStr(a->SymNum), a->GetDescription(), Bool(a->FillOn), when(a->FillOn, Color(kmd, a->FillColor)),
            Bool(a->BorderOn), SymToStr(a->BorderSym), Bool((a->Flags & 1) == 0), Int(a->HatchMode),
            when(hatch, Color(kmd, a->HatchColor)), when(hatch, Mm(a->HatchLineWidth)), when(hatch, Mm(a->HatchDist)),
            when(hatch, Tenth(a->HatchAngle1)), when(hatch, Tenth(a->HatchAngle2)), Int(a->StructMode),
            when(structure, Int(a->StructDraw)), when(structure, Mm(a->StructWidth)),
            when(structure, Mm(a->StructHeight)), when(structure, Tenth(a->StructAngle)),
            when(structure, Int(a->StructIrregularVarX)), when(structure, Int(a->StructIrregularVarY)),
            when(structure, Mm(a->StructIrregularMinDist)), SymbolElementsText(kmd, a)};
}

QStringList TextRow(TKmd& kmd, const TTextSym* t)
{
    QStringList tabs;
    // At most 32 tabs are read whatever count the record holds, and a negative count reads none.
    // The count column below still shows the stored number. Tabs of 500 and 1000 become
    // "5.00|10.00".
    for (int i = 0; i < std::clamp<int>(t->nTabs, 0, 32); ++i)
        tabs << Mm(t->Tabs[i]);
    return {SymToStr(t->SymNum), t->GetDescription(), ShortText(t->FontName, 32), Color(kmd, t->FontColor),
            Tenth(t->FontSize), Int(t->Weight), Bool(t->Italic), Int(t->Flags), Int(t->CharSpace), Int(t->WordSpace),
            Int(t->Alignment), Int(t->LineSpace), Mm(t->ParaSpace), Mm(t->IndentFirst), Mm(t->IndentOther),
            Int(t->nTabs), tabs.join(u'|'), Bool(t->LBOn), Color(kmd, t->LBColor), Mm(t->LBWidth), Mm(t->LBDist),
            Int(t->FrMode), Mm(t->FrWidth), Int(t->FrLineStyle), Mm(t->FrOfX), Mm(t->FrOfY), Mm(t->FrLeft),
            Mm(t->FrRight), Mm(t->FrBottom), Mm(t->FrTop), Color(kmd, t->FrColor), Bool(t->PointSymOn),
            SymToStr(t->PointSymNumber)};
}

QStringList LineTextRow(TKmd& kmd, const TLTextSym* t)
{
    return {SymToStr(t->SymNum), t->GetDescription(), ShortText(t->FontName, 32), Color(kmd, t->FontColor),
            Tenth(t->FontSize), Int(t->Weight), Bool(t->Italic), Int(t->CharSpace), Int(t->WordSpace),
            Int(t->Alignment), Int(t->FrMode), Mm(t->FrWidth), Int(t->FrLineStyle), Mm(t->FrOfX), Mm(t->FrOfY),
            Color(kmd, t->FrColor)};
}

QStringList RectangleRow(TKmd& kmd, const TRectSym* r)
{
    // Scales differ within this row: line width and radius are divided by 100, cell sizes and font
    // size by 10. A stored 50 reads "0.50" as a radius but "5.0" as a cell width.
    return {SymToStr(r->SymNum), r->GetDescription(), Color(kmd, r->LineColor), Mm(r->LineWidth), Mm(r->Radius),
            Int(r->LineStyle), Int(r->GridFlags), Tenth(r->CellWidth), Tenth(r->CellHeight), Int(r->UnNumCells),
            ShortText(r->UnNumText, 4), Tenth(r->FontSize)};
}

// Splits at each single space, so a title can't contain one. In a list spread over several
// literals each piece but the last must end in a space, or two titles fuse and the following ones
// move one column to the left.
QStringList Words(const char* text) { return QString::fromLatin1(text).split(u' '); }

}

// A line symbol needs a part number from 0 up; with the default of -1 it gives an empty text, as
// do the symbol types that have no elements here. The casts are needed because the walker takes
// non-const pointers.
QString SymbolElementsText(TKmd& kmd, const TBaseSym* sm, int linePart)
{
    TOSym walk;
    if (sm->Otp == stLineSym && linePart >= 0)
        walk.SetLineGroup(const_cast<TLineSym*>(static_cast<const TLineSym*>(sm)), linePart);
    else if (sm->Otp == stPointSym || sm->Otp == stAreaSym)
        walk.Data = const_cast<TBaseSym*>(sm);
    else
        return QString();
    // The walker is set to the start before the loop, since NextSymElt steps first and SymElt is
    // read only after it has returned true.
    walk.FirstSymElt();
    QStringList parts;
    while (walk.NextSymElt())
        parts << ElementText(kmd, *walk.SymElt, walk);
    return parts.join(QStringLiteral("; "));
}

std::vector<TSymbolSheet> SymbolSheets(TKmd& kmd)
{
    // The position of each sheet in this list is used as an index in the switch below, so
    // reordering the sheets means changing both. Empty Widths leave the columns at their default
    // width.
    std::vector<TSymbolSheet> sheets{
        {QStringLiteral("Point Symbols"),
         Words("SymNum Description OrientatedToNorthWhenRotatingTheMap SymbolElement"), {}, {8, 36, 36, 120}},
        {QStringLiteral("Line Symbols"),
         Words("SymNum Description LineColor LineWidth LineStyle DistFromStart DistToEnd PointedEnd MainLength "
               "EndLength GapSymbol MainGap SecGap EndGap nMainSymbol MainSymbolElement MainSymbolDist SecSym "
               "SecSymbolElement CornerSym CornerSymbolElement StartSymbol StartSymbolElement EndSym EndSymbolElement "
               "DblMode DblWidth DblFlags DblFillColor DblLeftColor DblLeftWidth DblRightColor DblRightWidth DblLength "
               "DblGap DecMode DecSymbolSize DecSymbolDistance DecSymbolLineWidth FrColor FrWidth FrStyle"),
         {}, {}},
        {QStringLiteral("Area Symbols"),
         Words("SymNum Description FillOn FillColor BorderOn BorderSym HatchStructureNorth HatchMode HatchColor "
               "HatchLineWidth HatchDist HatchAngle1 HatchAngle2 StructMode StructDraw StructWidth StructHeight "
               "StructAngle StructIrregularVarX StructIrregularVarY StructIrregularMinDist StructureSymbolElement"),
         {}, {}},
        {QStringLiteral("Text Symbols"),
         Words("SymNum Description FontName Color FontSize[pt] Weight Italic RotatedText CharSpace WordSpace "
               "Alignment LineSpace ParaSpace IndentFirst IndentOther NoOfTabs Tabs LBOn LBColor LBWidth LBDist FrMode "
               "FrWidth FrLineStyle FrOfX FrOfY FrLeft FrRight FrBottom FrTop FrColor FrPointSymOn FrPointSymNumber"),
         {}, {}},
        {QStringLiteral("Linetext Symbols"),
         Words("SymNum Description FontName Color FontSize[pt] Weight Italic CharSpace WordSpace Alignment FrMode "
               "FrWidth FrLineStyle FrOfX FrOfY FrColor"),
         {}, {}},
        {QStringLiteral("Rectangle Symbols"),
         Words("SymNum Description LineColor LineWidth Radius LineStyle GridFlags CellWidth CellHeight UnNumCells "
               "UnNumText FontSize"),
         {}, {}},
    };
    // A map without a symbol table still gives all six sheets, with titles and no rows.
    if (!kmd.Symbols)
        return sheets;
    const TSymbols& symbols = *kmd.Symbols;
    for (int i = 0; i < symbols.SymList.Count(); ++i) {
        const TBaseSym* sm = symbols.SymList.GetSym(i);
        // A record shorter than the fixed part of its type is left out, because the row builders
        // cast it to the full structure and would read past its end.
        if (sm->Size < FixedSymbolSize(sm->Otp))
            continue;
        switch (sm->Otp) {
        case stPointSym: sheets[0].Rows.push_back(PointRow(kmd, static_cast<const TPointSym*>(sm))); break;
        case stLineSym: sheets[1].Rows.push_back(LineRow(kmd, static_cast<const TLineSym*>(sm))); break;
        case stAreaSym: sheets[2].Rows.push_back(AreaRow(kmd, static_cast<const TAreaSym*>(sm))); break;
        case stTextSym: sheets[3].Rows.push_back(TextRow(kmd, static_cast<const TTextSym*>(sm))); break;
        case stLineTextSym: sheets[4].Rows.push_back(LineTextRow(kmd, static_cast<const TLTextSym*>(sm))); break;
        case stRectSym: sheets[5].Rows.push_back(RectangleRow(kmd, static_cast<const TRectSym*>(sm))); break;
        // Symbol types without a sheet of their own are passed over.
        default: break;
        }
    }
    return sheets;
}

QString WorkbookFileName(const QString& chosen)
{
    const QFileInfo f(chosen);
    QString base = chosen;
    // Only the part after the last dot is replaced, together with the dot, hence the + 1:
    // "set.ocd" becomes "set.xlsx" and "a.b.txt" becomes "a.b.xlsx". A name without an extension
    // just gets the new one.
    if (!f.suffix().isEmpty())
        base.chop(f.suffix().size() + 1);
    return base + QStringLiteral(".xlsx");
}

// If anything throws while the cells are written, the destructor of the stream closes the book and
// removes the partial file.
bool WriteWorkbook(const QString& fileName, const std::vector<TSymbolSheet>& sheets, QString& error)
{
    Xlsx::TStream out;
    if (!out.Open(fileName, false, error))
        return false;
    Xlsx::TStyle bold;
    bold.Bold = true;
    for (const TSymbolSheet& s : sheets) {
        // Widths and cells go to the sheet added last, so this call has to come before them.
        out.AddSheet(s.Name);
        for (size_t w = 0; w < s.Widths.size(); ++w)
            out.ColumnWidth(int(w) + 1, s.Widths[w]);
        for (int c = 0; c < s.Titles.size(); ++c)
            out.Text(1, c + 1, s.Titles[c], &bold);
        // Row 1 holds the titles and the stream counts from 1, so Rows[0] lands in row 2. Empty
        // cells are not written at all.
        for (size_t r = 0; r < s.Rows.size(); ++r)
            for (int c = 0; c < s.Rows[r].size(); ++c)
                if (!s.Rows[r][c].isEmpty())
                    out.Text(int(r) + 2, c + 1, s.Rows[r][c]);
    }
    // Failures of single cells above are not checked there; the stream remembers them and this
    // call returns false with the text.
    return out.Close(error);
}

bool CommandFile(const QString& chosen, bool openAfter)
{
    // Without an open map the command ends with false and shows no message.
    TKmd* kmd = MapIsOpen ? CurrentKmd : nullptr;
    if (!kmd)
        return false;
    const QString fileName = WorkbookFileName(chosen);
    QString error;
    // Building the sheets happens inside the try as well, so an exception while reading the
    // symbols is logged and shown in the same way as one while writing.
    try {
        if (!WriteWorkbook(fileName, SymbolSheets(*kmd), error)) {
            ErrorMessage(error, fileName, 0);
            return false;
        }
    } catch (...) {
        const QString reason = CurrentExceptionReason();
        SilentErrorLog(QStringLiteral("SymbolListReport.WriteSymData: ") + reason);
        ErrorMessage(QStringLiteral("Can not write data!"), fileName + QStringLiteral("\r\n") + reason, 0, false);
        return false;
    }
    // Reached only when the workbook is complete under its final name, so a failed report is never
    // listed or opened.
    RecentlyExportedDocuments::AddDoc(fileName);
    if (openAfter)
        OpenExternalFile(fileName, 1);
    return true;
}

}
