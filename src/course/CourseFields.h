// CourseFields.h — the fields of a course record behind its name, read once
// for the checks and the statistics that walk them.
#pragma once
#include <vector>

#include <QChar>
#include <QString>

#include "foundation/StringX.h"

namespace CourseFields {

struct TField {
    QChar Code;
    QString Value;
};

inline std::vector<TField> FieldsAfterName(const QString& course)
{
    std::vector<TField> fields;
    int position = FirstFieldEnd(course);
    while (position < course.size()) {
        TField f;
        ReadNextField(course, f.Code, f.Value, position);
        fields.push_back(f);
    }
    return fields;
}

}
