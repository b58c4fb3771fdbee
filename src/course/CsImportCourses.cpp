// CsImportCourses.cpp — reading, checking and importing a course file.
#include "course/CsImportCourses.h"

#include <QSet>
#include <QStringDecoder>

#include "course/Cs.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"

namespace CsImportCourses {

namespace {

// Record types under which ImportCourses saves the course list and the project's options.
constexpr int CourseRecType = 2, OptionsRecType = 1031;

// Takes the first character only, so a header line is recognised anywhere in the file, not just at
// its top.
bool IsHeaderLine(QStringView line) { return line.startsWith(u'['); }

// The lines of text, ending at CR LF, LF or CR, as views into it. A line over
// the limit gives its number in tooLong.
QList<QStringView> SplitLines(const QString& text, int32_t& tooLong)
{
    // The views point into text, so text must outlive the returned list and stay unchanged.
    QList<QStringView> lines;
    tooLong = 0;
    const bool fits = ForEachTextLine(text, [&](QStringView line) {
        if (line.size() > MaxLineLength) {
            // Earlier lines are already in the list, so with two lines stored the failing one is
            // number 3. Zero stays free to mean that no line was too long.
            tooLong = int32_t(lines.size()) + 1;
            return false;
        }
        lines << line;
        return true;
    });
    if (!fits)
        return {};
    return lines;
}

// The field count a data line must reach so that the four fixed columns can be read without a
// range check: with the highest index 3 it is 4. StartCol is left out because the loop over the
// objects simply does not run on a short line.
int32_t NeededFields(const TColumns& c)
{
    return std::max({c.IdentCol, c.ClassCol, c.CombinationCol, c.ClimbCol}) + 1;
}

// Makes an empty code visible as a pair of quotes in the list of missing codes.
QString ShownCode(const QString& code) { return code.isEmpty() ? QStringLiteral("\"\"") : code; }

}

// Sets the columns whose words occur in the line, in capitals; the others keep the value they had.
// A word found twice takes the later position. "[IDENT];CLASS;COMBINATION;CLIMB;START" gives the
// columns 0 to 4.
void ReadHeaderLine(const QString& line, TColumns& columns)
{
    const QStringList pieces = line.split(u';');
    for (int32_t i = 0; i < int32_t(pieces.size()); ++i) {
        const QString& p = pieces[i];
        if (p.contains(QLatin1String("IDENT")))
            columns.IdentCol = i;
        else if (p.contains(QLatin1String("CLASS")))
            columns.ClassCol = i;
        else if (p.contains(QLatin1String("COMBINATION")))
            columns.CombinationCol = i;
        else if (p.contains(QLatin1String("CLIMB")))
            columns.ClimbCol = i;
        else if (p.contains(QLatin1String("START")))
            columns.StartCol = i;
    }
}

QStringList DataFields(const QString& line)
{
    // The last field is read as the finish, so one closing semicolon must not produce an extra
    // empty field. Only one is dropped: "A;B;" gives two fields, "A;B;;" gives three with the last
    // one empty.
    QString s = line;
    if (s.endsWith(u';'))
        s.chop(1);
    return s.split(u';');
}

namespace {

// Same splitting rule as DataFields, without copying; the views are valid only while the text
// behind line lives. Change both together.
QList<QStringView> DataFieldViews(QStringView line)
{
    if (line.endsWith(u';'))
        line.chop(1);
    return line.split(u';');
}

}

// Maps a code to the letters of the objects that carry it. Letters are appended in list order, so
// two objects sharing a code, the first of type m and the second of type s, give "ms". Types other
// than m and s count as u'c'.
TCodeLetters CodeLetters(const TNumStringList& objectList)
{
    TCodeLetters codes;
    for (int j = 0; j < objectList.Count(); ++j) {
        const QString& o = objectList.Strings(j);
        const QChar type = GetCharField(o, u'Y');
        codes[GetStrField(o, u'a')] += type == u'm' ? u'm' : type == u's' ? u's' : u'c';
    }
    return codes;
}

// Builds the course record: the name, then tab-separated fields that start with a letter. With
// columns 0 to 4, "A;H21;1;50;S1;31;F1" becomes A, HH21, K1, C50, sS1, c31, fF1, if S1 is a single
// object of type s. Returns false and leaves course untouched when fields are missing or the name
// is blank.
bool MakeCourseString(const QList<QStringView>& fields, const TColumns& columns, const TCodeLetters& codes,
                      QString& course)
{
    const int32_t n = int32_t(fields.size());
    if (n < NeededFields(columns) || fields[columns.IdentCol].trimmed().isEmpty())
        return false;
    QString s;
    // An estimate to spare reallocations: two extra characters per field for the tab and the
    // letter. A code with several objects may still exceed it, and the string then grows.
    qsizetype length = 8;
    for (QStringView f : fields)
        length += f.size() + 2;
    s.reserve(length);
    auto add = [&s](QChar letter, QStringView value) {
        s += u'\t';
        s += letter;
        s += value;
    };
    s += fields[columns.IdentCol];
    add(u'H', fields[columns.ClassCol].trimmed());
    add(u'K', fields[columns.CombinationCol].trimmed());
    add(u'C', fields[columns.ClimbCol].trimmed());
    // Stops before the last field, which is the finish and is added after the loop with its own
    // letter.
    for (int32_t i = columns.StartCol; i <= n - 2; ++i) {
        const QStringView f = fields[i];
        const QStringView code = f.trimmed();
        // A code starting with a digit is taken as a control without a lookup in the table.
        if (!f.isEmpty() && f.front() >= u'0' && f.front() <= u'9') {
            add(u'c', code);
            continue;
        }
        // An empty field names no object.
        if (code.isEmpty())
            continue;
        // One field per object of that code, in list order.
        const auto found = codes.constFind(code.toString());
        if (found != codes.constEnd())
            for (const QChar letter : *found)
                add(letter, code);
    }
    add(u'f', fields[n - 1].trimmed());
    course = s;
    return true;
}

// Builds the code table anew on each call; for many lines, make it once and use the overload
// above.
bool MakeCourseString(const QStringList& fields, const TColumns& columns, const TNumStringList& objectList,
                      QString& course)
{
    QList<QStringView> views;
    for (const QString& f : fields)
        views << QStringView(f);
    return MakeCourseString(views, columns, CodeLetters(objectList), course);
}

// Decides whether courses may bring in classes. With automatic creation off and no classes
// present, it answers true and sets setAutomatic, which ImportCourses needs to turn the option on;
// nothing is changed here. Existing classes with the option off are refused.
bool CheckClasses(const TCs& cs, bool& setAutomatic)
{
    setAutomatic = false;
    if (cs.IsClassesCreatedAutomatically())
        return true;
    if (cs.ClassList.Count() > 0) {
        ErrorMessage(s_CreateClassesAutomaticallyMustBeTurnedOn, QString(), 0);
        return false;
    }
    setAutomatic = true;
    return true;
}

bool CheckImportCourses(const TCs& cs, const QString& fileName, TCourseFile& file)
{
    file = TCourseFile();
    file.FileName = fileName;
    // Clears the status bar hint on every way out, including the early returns.
    struct TEnd {
        ~TEnd() { LongWork::ClearHintOnStatusBar(); }
    } end;
    LongWork::ShowHintOnStatusBar(s_CheckCoursesForImport + QStringLiteral("..."));
    QByteArray bytes;
    {
        TFileClass f;
        if (!f.fOpenReadOnly(fileName))
            return false;
        // The size is tested before the buffer is allocated, so an oversized file costs no memory.
        const uint32_t size = f.fSize();
        if (int64_t(size) > MaxFileSize) {
            ErrorMessage(QStringLiteral("The file is too large for a course file:\r\n") + fileName, QString(), 1353,
                         false);
            return false;
        }
        bytes.resize(qsizetype(size));
        if (size > 0 && !f.fRead(bytes.data(), size)) {
            ErrorMessage(QStringLiteral("The file could not be read:\r\n") + fileName, QString(), 1353, false);
            return false;
        }
    }
    int32_t tooLong = 0;
    // The decoded text is kept in file because the fields in DataLines are views into it; it must
    // not change while they are in use. A leading byte-order mark is cut off so that it does not
    // become part of the first field.
    file.Text = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    bytes.clear();
    const QList<QStringView> lines = SplitLines(file.Text, tooLong);
    if (tooLong > 0) {
        ErrorMessage(QStringLiteral("Line %1 is too long for a course line; nothing was imported:\r\n")
                             .arg(tooLong) + fileName,
                     QString(), 1353, false);
        return false;
    }
    for (int32_t i = 0; i < int32_t(lines.size()); ++i) {
        LongWork::TestAbort();
        if (UserAbort)
            return false;
        const QStringView line = lines[i];
        if (line.isEmpty())
            continue;
        if (IsHeaderLine(line)) {
            ReadHeaderLine(line.toString(), file.Columns);
            continue;
        }
        TCourseFile::TLine data;
        // Counts empty and header lines too, so the number in a message matches the line in a text
        // editor.
        data.LineNumber = i + 1;
        data.Fields = DataFieldViews(line);
        if (data.Fields.size() > MaxFields) {
            ErrorMessage(QStringLiteral("Line %1 has too many fields for a course line; nothing was imported:\r\n")
                                 .arg(i + 1) + fileName,
                         QString(), 1353, false);
            return false;
        }
        QString row;
        // Each field gets a blank in front, one more than there are semicolons between them, hence
        // the extra character.
        row.reserve(line.size() + 1);
        for (QStringView f : data.Fields) {
            row += u' ';
            row += f.trimmed();
        }
        if (file.DataLines.size() % 10 == 0)
            LongWork::ShowHintOnStatusBar(s_CheckCoursesForImport + QStringLiteral(": ")
                                          + QString::number(file.DataLines.size()));
        file.Rows << row;
        file.DataLines.push_back(std::move(data));
    }
    // The columns of the last header hold for every line: what the import
    // will read is what is checked.
    const TCodeLetters codes = CodeLetters(cs.ObjectList);
    // Views of the table's keys: the check of every field takes no copy.
    QSet<QStringView> known;
    // The keys stay in place because codes is const and outlives the set.
    for (auto it = codes.constBegin(); it != codes.constEnd(); ++it)
        known.insert(QStringView(it.key()));
    QSet<QString> missingLower;
    for (const TCourseFile::TLine& data : file.DataLines) {
        QString course;
        if (!MakeCourseString(data.Fields, file.Columns, codes, course)) {
            ErrorMessage(QStringLiteral("Line %1 has no course name or fewer fields than the header names; nothing "
                                        "was imported:\r\n")
                                 .arg(data.LineNumber) + fileName,
                         QString(), 1353, false);
            return false;
        }
        file.Courses << course;
        const int32_t n = int32_t(data.Fields.size());
        // Runs through the finish too, unlike the loop in MakeCourseString: an empty finish counts
        // as missing unless an object has an empty code.
        for (int32_t i = file.Columns.StartCol; i < n; ++i) {
            const QStringView trimmed = data.Fields[i].trimmed();
            // An empty field between start and finish names nothing.
            if (trimmed.isEmpty() && i < n - 1)
                continue;
            if (known.contains(trimmed))
                continue;
            const QString code = trimmed.toString();
            if (missingLower.contains(code.toLower()))
                continue;
            // Lookup in the map is case-sensitive, but the list of missing codes is not: if both
            // "S9" and "s9" are missing, only the first spelling met is shown.
            missingLower.insert(code.toLower());
            file.MissingCodes << code;
        }
    }
    if (file.MissingCodes.isEmpty())
        return true;
    QStringList shown;
    for (const QString& c : file.MissingCodes)
        shown << ShownCode(c);
    ErrorMessage(s_CourseObjectsUsedInCourseNotFoundInMap + u' ' + shown.join(u',') + QStringLiteral(". "),
                 s_AddCourseObjectsBeforeImportingCourses, 0);
    return false;
}

bool ImportCourses(TCs& cs, const TCourseFile& file, bool setAutomatic)
{
    struct TEnd {
        ~TEnd() { LongWork::CloseProgress(); }
    } end;
    const int32_t total = int32_t(file.DataLines.size());
    LongWork::ShowProgressOnStatusBar(s_Importing, QString(), total, 10, false);
    // Every line first: a line that fails leaves the project as it was.
    const bool checked = file.Courses.size() == qsizetype(file.DataLines.size());
    QStringList courses = checked ? file.Courses : QStringList();
    const TCodeLetters codes = checked ? TCodeLetters() : CodeLetters(cs.ObjectList);
    for (size_t i = 0; !checked && i < file.DataLines.size(); ++i) {
        const TCourseFile::TLine& data = file.DataLines[i];
        LongWork::Progress(int32_t(courses.size()), int32_t(courses.size()));
        LongWork::TestAbort();
        if (UserAbort)
            return false;
        QString course;
        if (!MakeCourseString(data.Fields, file.Columns, codes, course)) {
            ErrorMessage(QStringLiteral("Line %1 has no course name or fewer fields than the header names; nothing "
                                        "was imported:\r\n")
                                 .arg(data.LineNumber) + file.FileName,
                         QString(), 1353, false);
            return false;
        }
        courses << course;
    }
    // The first change to the project; the returns for abort and bad lines lie above it. The
    // option is saved even when there are no courses to add.
    if (setAutomatic) {
        SetBoolField(cs.OptionsPs, u'a', true);
        cs.o->SavePStringType(cs.OptionsPs, OptionsRecType);
    }
    if (courses.isEmpty())
        return true;
    // The list as it was before adding, which the undo step needs beside the new one; it must be
    // taken before the first AddNum.
    const TNumStringList before = cs.CourseList;
    for (const QString& c : courses)
        cs.CourseList.AddNum(c, 0);
    Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
    Undo::StoreUndoWholeStringList(Undo::u_Course, before, cs.CourseList);
    if (CsBoxListener)
        CsBoxListener->UpdateCourses();
    cs.o->SavePStringList(cs.CourseList, CourseRecType);
    if (Undo::UndoRedoButtonsHook)
        Undo::UndoRedoButtonsHook();
    cs.o->FlushWork();
    return true;
}

}
