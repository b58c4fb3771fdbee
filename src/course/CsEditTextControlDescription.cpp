// CsEditTextControlDescription.cpp — the automatic texts and storing the
// user's texts.
#include "course/CsEditTextControlDescription.h"

#include <stdexcept>

#include "course/Cs.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "languages/Language.h"
#include "languages/Strings.h"
#include "symbols/Config.h"
#include "symbols/Symbols.h"

namespace CsEditTextControlDescription {

namespace {

// The description of the symbol in field code, empty when the field is
// empty; a number the set lacks is noted in missing.
QString ColumnText(TKmd& kmd, const QString& objectString, QChar code, QStringList& missing)
{
    const QString field = GetStrField(objectString, code).trimmed();
    if (field.isEmpty())
        return QString();
    int32_t number = 0;
    // A field that is no symbol number ends the whole text: the exception is caught in
    // CreateTextControlDescriptionFromIofSymbol, not here. A readable number without a symbol only
    // adds nothing.
    if (!TryStrToSym(field, number))
        throw std::runtime_error("symbol number");
    const TBaseSym* sym = nullptr;
    if (!kmd.GetSymbolFromSymNumber(number, sym) || !sym) {
        const QString shown = SymToStr(number);
        // missing is shared by all columns and, in LoadData, by all rows, so the test keeps a
        // number from being listed twice.
        if (!missing.contains(shown))
            missing << shown;
        return QString();
    }
    return sym->GetDescription();
}

void Join(QString& text, const QString& part)
{
    // An empty part must not leave a separator behind: "boulder", "" and "2m" become "boulder,
    // 2m".
    if (part.isEmpty())
        return;
    if (!text.isEmpty())
        text += QStringLiteral(", ");
    text += part;
}

}

QString CreateTextControlDescriptionFromIofSymbol(TKmd& kmd, const QString& objectString, QStringList& missing)
{
    QString text;
    try {
        const QString c = ColumnText(kmd, objectString, u'c', missing);
        // Column C stands directly before D as its qualifier, so it gets a blank and not the comma
        // of Join; French takes the comma here too.
        if (!c.isEmpty())
            text += c + (IsLanguageFrench() ? QStringLiteral(", ") : QStringLiteral(" "));
        text += ColumnText(kmd, objectString, u'd', missing);
        Join(text, ColumnText(kmd, objectString, u'e', missing));
        Join(text, ColumnText(kmd, objectString, u'f', missing));
        const QString size = GetStrField(objectString, u's');
        // A size with an m anywhere is taken as it stands, otherwise the unit is added: "1.5"
        // becomes "1.5m", "2m" stays.
        if (!size.isEmpty())
            Join(text, size.contains(u'm') ? size : size + u'm');
        Join(text, ColumnText(kmd, objectString, u'g', missing));
        Join(text, ColumnText(kmd, objectString, u'h', missing));
    } catch (...) {
        // The error is reported but not passed on, so the caller gets the parts joined before the
        // failing column and the other rows are still loaded.
        InternalErrorMessage(QStringLiteral("CreateTextControlDescriptionFromIofSymbol: ") + objectString);
    }
    return text;
}

std::vector<TControlDescriptionTable> LoadData(TCs& cs)
{
    std::vector<TControlDescriptionTable> table;
    QStringList missing;
    for (int i = 0; i < cs.ObjectList.Count(); ++i) {
        const QString& s = cs.ObjectList.Strings(i);
        const QChar type = GetCharField(s, u'Y');
        if (type != u'c' && type != u's')
            continue;
        TControlDescriptionTable row;
        // Other kinds of objects are skipped, so a row's place in the table is not its place in
        // the object list; SaveData needs this index to find the object again.
        row.CsObjectIndex = i;
        row.ParameterString = s;
        row.AutoTextFromIofSymbol = CreateTextControlDescriptionFromIofSymbol(*cs.o, s, missing);
        table.push_back(std::move(row));
    }
    if (!missing.isEmpty())
        ErrorMessage(s_TheFollowingSymbolsWereNotFound + QStringLiteral(": ") + missing.join(QStringLiteral(", ")),
                     QString(), 1344, false);
    return table;
}

bool SaveData(TCs& cs, const std::vector<TControlDescriptionTable>& table, const QStringList& userTexts)
{
    try {
        // Rows and texts are paired by position, so userTexts must keep the order of LoadData. The
        // shorter of the two ends the loop.
        for (size_t r = 0; r < table.size() && qsizetype(r) < userTexts.size(); ++r) {
            const int index = table[r].CsObjectIndex;
            if (!cs.ObjectList.InRange(index))
                continue;
            // The current string is read again instead of the loaded ParameterString, so changes
            // made to other fields since loading are kept.
            QString s = cs.ObjectList.Strings(index);
            const QString before = s;
            SetStrField(s, u't', userTexts[qsizetype(r)].trimmed());
            if (s != before)
                cs.ObjectListSaveObject(index, s);
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsEditTextControlDescriptionDlg.SaveData"), ExceptionText(e));
        // Rows saved before the exception stay saved; nothing is rolled back.
        return false;
    }
}

}
