// CsBoxObject.cpp — the object panel's rules and the edits it stores at once.
#include "course/CsBoxObject.h"

#include <exception>
#include <QStringList>

#include "course/Cs.h"
#include "course/CsStatistik.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Undo.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace CsBoxObject {

TPanelView PanelViewOf(const QString& objectString)
{
    const QString y = GetStrField(objectString, u'Y');
    const QChar type = y.isEmpty() ? QChar(u' ') : y.at(0);
    TPanelView v;
    v.Classes = type != u'd';
    switch (type.unicode()) {
    case u'c':
    case u's':
        v.Description = v.Grid = v.ClassesFilled = true;
        break;
    case u'm':
        v.Description = v.Funnel = v.ClassesFilled = true;
        break;
    case u'f':
        v.ClassesFilled = true;
        break;
    case u'd':
        v.TypeAndPosition = true;
        break;
    case u't':
        v.TextBlock = true;
        break;
    default:
        break;
    }
    return v;
}

QString ClassLines(const QString& classes)
{
    QStringList lines;
    QString line;
    for (const QString& part : classes.split(u';')) {
        if (!line.isEmpty())
            line += QStringLiteral("; ");
        line += part.trimmed();
        if (line.size() >= 51) {
            lines << line;
            line.clear();
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines.join(QStringLiteral("\r\n"));
}

TDimensions SplitColumnF(const QString& text)
{
    TDimensions d;
    d.Slope = text.contains(u'/');
    int at = text.indexOf(u'/');
    if (at < 0)
        at = text.indexOf(u';');
    if (at < 0) {
        d.First = text;
        return d;
    }
    d.First = text.left(at);
    d.Second = text.mid(at + 1);
    return d;
}

QString ColumnFText(const TDimensions& d)
{
    const QString a = d.First.trimmed(), b = d.Second.trimmed();
    if (d.Slope)
        return a + QLatin1Char('/') + b;
    if (a.isEmpty())
        return b;
    if (!b.isEmpty())
        return a + QLatin1Char(';') + b;
    return a;
}

void SetColumnSymbol(QString& objectString, int column, int32_t symbolNumber)
{
    if (column < 1 || column > 7)
        return;
    const QChar letter = ColumnLetter(column);
    DeleteField(objectString, letter);
    if (symbolNumber > 0)
        objectString += QLatin1Char('\t') + letter + SymToStr(symbolNumber);
    if (column == ColumnF)
        DeleteField(objectString, u's');
}

void SetColumnFDimensions(QString& objectString, const TDimensions& d)
{
    // Emptied editors leave an empty field s, which SetStrField would drop.
    const QString text = ColumnFText(d);
    if (HasField(objectString, u's'))
        SetStrField(objectString, u's', text);
    if (!HasField(objectString, u's'))
        objectString += QStringLiteral("\ts") + text;
    DeleteField(objectString, u'f');
}

QString ColumnHint(const QString& objectString, int column)
{
    if (column < 1 || column > 7 || !CurrentKmd || !CurrentKmd->Symbols)
        return QString();
    int32_t number = 0;
    if (!TryStrToSym(GetStrField(objectString, ColumnLetter(column)), number) || number <= 0)
        return QString();
    const TBaseSym* sym = CurrentKmd->Symbols->FindSymbol(number);
    return sym ? sym->GetDescription().left(64) : QString();
}

void RunnersAndClasses(TCs& cs, const QString& code, int32_t& runners, QString& classes)
{
    const uint32_t current = MainObjectIndex.Index;
    runners = CsStatistik::GetControlStatistic(cs, code);
    if (cs.o && current != 0 && current <= cs.o->nIndex && MainObjectIndex.Index != current)
        cs.o->GetObjectIndex(current, false);
    classes = CsStatistik::GetClassesFromControl(cs, code);
}

void StoreRow(TCs& cs, int row, const QString& objectString)
{
    if (!cs.ObjectList.InRange(row) || cs.ObjectList.Strings(row) == objectString)
        return;
    if (GetStrField(objectString, u'Y') != QLatin1String("t")) {
        cs.ObjectListSaveObject(row, objectString);
        return;
    }
    const int block = cs.TextBlockList.IndexOf(cs.ObjectList.Strings(row));
    if (block < 0) {
        InternalErrorMessage(QStringLiteral("TCsBoxDlg.SaveDataToParamaterStrings: String in Text Block list not found!"));
        return;
    }
    cs.TextBlockList.SetStrings(block, objectString);
    if (cs.o)
        cs.o->SavePString(cs.TextBlockList.GetNum(block), objectString);
    cs.ObjectList.SetStrings(row, objectString);
}

void DescriptionChanged(TCs& cs, int row, const QString& text)
{
    if (!cs.ObjectList.InRange(row))
        return;
    QString s = cs.ObjectList.Strings(row);
    try {
        const QString before = s;
        SetStrField(s, u't', text);
        cs.ObjectListSaveObject(row, s);
        if (cs.IsPreview && s != before)
            UpdateCsPreview();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCsBoxDlg.DescBChange ") + s, QString::fromUtf8(e.what()));
    }
}

void SetDescriptionPosition(TCs& cs, int row, bool bottomLeft)
{
    const uint32_t n = uint32_t(cs.GetObjectIndexFromListBox(row));
    if (!cs.o || n == 0 || n > cs.o->nIndex || !cs.o->GetObject(n, LMain, false)) {
        InternalErrorMessage(QStringLiteral("TCsBoxDlg.ControlDescriptionPositionRbClick"),
                             QStringLiteral("Object index: ") + QString::number(n));
        return;
    }
    Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
    static_cast<TObjectIndex&>(OldMainObjectIndex) = MainObjectIndex;
    OldMainObjectIndex.Index = n;
    UndoMain.CopyFrom(LMain);
    LMain.Ang = bottomLeft ? 900 : 0;
    cs.o->SaveObject(n, false, true);
}

}
