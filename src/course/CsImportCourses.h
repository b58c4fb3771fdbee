// CsImportCourses.h — courses from a ";"-separated text or CSV file: one
// course per line, by name, class, combination, climb and the codes of course
// objects that already exist in the map. Header lines ("[" first) name the
// columns. The file is read once; the courses are appended as one undo step.
#pragma once
#include <cstdint>
#include <vector>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class TCs;
class TNumStringList;

namespace CsImportCourses {

// 0-based field positions; all 0 until a header line names them.
struct TColumns {
    int32_t IdentCol = 0;
    int32_t ClassCol = 0;
    int32_t CombinationCol = 0;
    int32_t ClimbCol = 0;
    int32_t StartCol = 0;
};

// What one read of a file gave: its data lines split into fields, the
// columns of its last header line, the rows of the dialog and the codes the
// map lacks.
struct TCourseFile {
    QString FileName;
    // The file's text; the lines' fields are views into it.
    QString Text;
    TColumns Columns;
    struct TLine {
        int32_t LineNumber = 0;   // 1-based, for messages
        QList<QStringView> Fields;
    };
    std::vector<TLine> DataLines;
    QStringList Rows;
    QStringList MissingCodes;
    // The course string of every data line, as the check made them from the
    // course objects it saw (modal: they cannot change before the import).
    QStringList Courses;
};

// The longest line and the most fields of a line accepted, and the largest
// file: a course line is short; anything beyond is not a course file.
constexpr int32_t MaxLineLength = 65536;
constexpr int32_t MaxFields = 4096;
constexpr int64_t MaxFileSize = 64 * 1024 * 1024;

// A header line's pieces set the columns they name (case-sensitive,
// anywhere in the piece; the first word found counts; the last piece wins).
void ReadHeaderLine(const QString& line, TColumns& columns);
// A data line's fields: one trailing ";" dropped, then split at every ";".
QStringList DataFields(const QString& line);
// The course objects' codes, each with the field letters of its objects in
// list order (m, s, or c for any other kind).
using TCodeLetters = QHash<QString, QString>;
TCodeLetters CodeLetters(const TNumStringList& objectList);

// The course string of one data line. False when the line has fewer fields
// than a named column needs or no course name.
bool MakeCourseString(const QList<QStringView>& fields, const TColumns& columns, const TCodeLetters& codes,
                      QString& course);
bool MakeCourseString(const QStringList& fields, const TColumns& columns, const TNumStringList& objectList,
                      QString& course);

// Classes must be created automatically: with classes defined while they
// are not, the message and false. setAutomatic tells whether the option must
// be turned on when the courses are imported (no classes yet).
bool CheckClasses(const TCs& cs, bool& setAutomatic);

// Reads the file (the only read) and checks it: every code from the start
// column on must name a course object of the map. False after the message,
// or at once, without one, when the user pressed Escape.
bool CheckImportCourses(const TCs& cs, const QString& fileName, TCourseFile& file);

// Appends one course per data line, all or none, as one undo step; turns on
// automatic classes first when setAutomatic. False after the message.
bool ImportCourses(TCs& cs, const TCourseFile& file, bool setAutomatic);

}
