// CsCompose.h — what placing and composing course objects asks of the
// course-setting model, the course box and the course-object dialog. The
// answers come from the current document's course model and the box's
// composition (CsBox); the connection lines and the insert-position mark are
// still those of a document without them: none is near, none shows.
#pragma once
#include <cstdint>
#include <QString>
#include <QStringList>

#include "document/MapCoordinate.h"

namespace CsCompose {

class TCourseEntries {
public:
    virtual ~TCourseEntries() = default;

    // The course-setting model of the current document.
    virtual bool IsCoursesLocked();
    virtual void InitStandardSymbolNumbers();
    virtual bool IsCourseSelected();
    virtual bool IsCourseEmpty();
    virtual bool IsStartAndFinishUsedInCourse();
    // Map units by the map scale (the distance between different features).
    virtual int32_t GetCsMinimumDistanceZelkBetweenControls();
    // A course object within the tolerance of the point read into LMain and
    // made current (and selected with select); only starts, controls and
    // finishes with startControlFinishOnly.
    virtual bool CheckAndSelectCsObjectNear(const TPoint& p, int32_t tolerance, bool startControlFinishOnly, bool select);
    // The selected course's uses of a course object and the positions behind them.
    virtual bool IsCourseObjectUsedInCourse(const QString& code);
    virtual bool IsCourseObjectUsedAtEndOfCourse(const QString& letter, const QString& code);
    virtual bool IsNearConnectionLine(const TPoint& /*p*/, int32_t& /*insertIndex*/) { return false; }
    virtual int32_t GetPosAfterCourseObject(const QString& letter, const QString& code);
    virtual int32_t GetPosAfterLastCourseObject();
    virtual int32_t GetConnectionLineIndexByFromControl(const TPoint& /*p*/) { return -1; }
    virtual TPoint GetConnectionLineEndpoint(const TPoint& from) { return from; }
    virtual QStringList GetListWithAllCodes();
    // "s" start, "c" control, "f" finish by the type index 0, 1, 2.
    virtual QString GetCsLetterFromIndex(int32_t typeIndex);
    // The connection line whose insert mark shows (-1 none), and its mark.
    int32_t InsertIndex = -1;
    virtual void ShowMarkCs(int32_t /*index*/) {}
    virtual void HideMarkCs(int32_t /*index*/) {}

    // The course box's composition (CsBox).
    virtual int32_t GetInsertPos();
    virtual void SetInsertPos(int32_t position);
    virtual void InsertCsObjectToCourse(int32_t position);
    virtual void RemoveCsObjectFromCourse();
    virtual void SelectCourseObjectInCoursePaintPanel();

    // The course-object dialog: type and code of the current object changed everywhere.
    virtual void ChangeCsObjectCodeAndOrType(const QString& /*oldLetter*/, const QString& /*newLetter*/,
                                             const QString& /*oldCode*/, const QString& /*newCode*/)
    {
    }
    // The automatic control description's direction flag (-1 none, 0 the object has one).
    virtual bool IsAutoControlDescription();
    virtual void SetObjectDirection(int32_t direction);
};

// The entries in use; SetEntries(nullptr) puts the defaults back.
TCourseEntries& Entries();
void SetEntries(TCourseEntries* entries);

}
