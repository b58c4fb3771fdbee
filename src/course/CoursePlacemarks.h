// CoursePlacemarks.h — the starts, controls and finishes of a course with
// their places on the earth, as the KML and KMZ exports write them.
#pragma once
#include <QString>

#include "course/Cs.h"
#include "course/CourseFields.h"
#include "document/ZelkObject.h"
#include "exchange/ExpWeb.h"
#include "foundation/Messages.h"

namespace CoursePlacemarks {

// f(code, value, placed, lat, lon) for each start, control and finish of the
// course string in its order; placed where its object is found with a point
// (cs.CsObj then holds it) whose WGS84 place is known. A place that cannot
// be had is reported under failure with the object's code.
template <class F>
void ForEach(TCs& cs, TKmd& kmd, const QString& course, const QString& failure, F&& f)
{
    for (const CourseFields::TField& field : CourseFields::FieldsAfterName(course)) {
        if (field.Code != u's' && field.Code != u'c' && field.Code != u'f')
            continue;
        QString s;
        double lat = 0, lon = 0;
        bool placed = cs.GetObject(field.Value, s) && cs.CsObj && cs.CsObj->nItem != 0;
        if (placed && !ExpWeb::MapToWgs84(kmd, cs.CsObj->Poly[0], lat, lon)) {
            InternalErrorMessage(failure, field.Value);
            placed = false;
        }
        f(field.Code, field.Value, placed, lat, lon);
    }
}

}
