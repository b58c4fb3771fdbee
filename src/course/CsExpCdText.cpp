// CsExpCdText.cpp — joining and writing the text control descriptions.
#include "course/CsExpCdText.h"

#include "course/CdIofText.h"
#include "course/Cs.h"
#include "course/CsPreview.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "exchange/ExpWeb.h"
#include "exchange/RecentlyExportedDocuments.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"

namespace CsExpCdText {

namespace {

TCs* CdTextCs()
{
    TCs* cs = MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr;
    return cs && cs->o ? cs : nullptr;
}

}

bool CdText(const TCsListBox& list, bool classes, QString& text)
{
    text.clear();
    if (!CdTextCs())
        return false;
    // The titles name classes only while the blocks are made.
    struct TClassSelection {
        explicit TClassSelection(bool on) { CsPreview::ClassesSelected = on; }
        ~TClassSelection() { CsPreview::ClassesSelected = false; }
    } selection(classes);
    if (!AreSelectedItemsValid(list, classes, -1))
        return false;
    QString out;
    for (int32_t i = 0; i < int32_t(list.size()); ++i) {
        if (!IsItemSelectedAndValid(list, i, classes, -1))
            continue;
        if (i == 0) {
            out += CdIofText::AllTextCdAsString();
        } else {
            const QString block = CdIofText::TextCdAsString();
            // A course block always holds its course line: empty is a failure
            // the description routine has reported.
            if (block.isEmpty())
                return false;
            out += block;
        }
        out += QStringLiteral("\r\n");
    }
    text = out;
    return true;
}

bool ExportCdTextFile(const QString& fileName, const TCsListBox& list, bool classes)
{
    QString text;
    if (!CdText(list, classes, text))
        return false;
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // The text ends in CR LF: its last piece is empty, and every line gets
    // its CR LF back when written.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    if (!ExpWeb::WriteTextLines(fileName, lines, true, QStringLiteral("CsExpCdText.Command")))
        return false;
    RecentlyExportedDocuments::AddDoc(fileName);
    return true;
}

bool HasRelayCourses()
{
    const TCs* cs = CdTextCs();
    if (!cs)
        return false;
    for (int i = 0; i < cs->CourseList.Count(); ++i) {
        const QChar y = GetCharField(cs->CourseList.Strings(i), u'Y');
        if (y == u's' || y == u'o')
            return true;
    }
    return false;
}

}
