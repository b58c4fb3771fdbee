// CsClasses.h — the class rules of a course-setting project that the classes
// dialog keeps: reading a class assignment file (course and class per line,
// from event software) and the class strings the dialog writes.
#pragma once
#include <vector>
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace CsClasses {

// A byte-order mark selects the encoding; without one UTF-8 when the bytes
// are valid UTF-8, else Windows-1252.
QString DecodeText(const QByteArray& bytes);

// Cells of one line: ";" counts as a tab, empty cells are kept.
QStringList SplitLine(const QString& line);

// Columns found in the header by lower-case substrings; the last match wins; -1 none.
struct THeader {
    int Course = -1, Class = -1, Runners = -1, Comment = -1;
};
THeader ReadHeader(const QStringList& cells);

struct TClassRow {
    QString Class, Course, Runners, Comment;
};

// The rows of a class assignment file after its header. A line with fewer
// than 2 cells or an empty course or class is passed over. False with error
// when the header names no course or class column, or a line lacks one of
// those cells; the rows read before stay in rows.
bool ReadClassFile(const QString& text, std::vector<TClassRow>& rows, QString& error);

// The class string in its five-field form: name, c, r, f, t, d.
QString ClassString(const TClassRow& row, const QString& from, const QString& to);

}
