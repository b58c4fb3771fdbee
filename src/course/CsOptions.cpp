// CsOptions.cpp — reading and writing the options string with its defaults.
#include "course/CsOptions.h"

#include "foundation/StringX.h"

namespace CsOptions {

namespace {

// The default applies when the field is absent and also when its text is not a number. Parsing
// expects a decimal point whatever the locale: "7.5" is read, while "7,5" gives the default.
double Length(const QString& ps, QChar code, double def)
{
    if (!HasField(ps, code))
        return def;
    bool ok = false;
    const double v = GetStrField(ps, code).trimmed().toDouble(&ok);
    return ok ? v : def;
}

// U wins whenever it is present and is taken as it stands. Only the older letter u is held to the
// range, with anything outside it read as psOther.
int32_t Punching(const QString& ps)
{
    if (HasField(ps, u'U'))
        return GetIntField(ps, u'U', psOther);
    // Strings written before the punching system had a letter of its own.
    const int32_t v = GetIntField(ps, u'u', psOther);
    return v >= psSportIdent && v <= psOther ? v : psOther;
}

// Off is written as "0" rather than left out, because Read takes an absent d, r or a as true.
void SetFlag(QString& ps, QChar code, bool on) { SetStrField(ps, code, on ? QStringLiteral("1") : QStringLiteral("0")); }

}

// Writes a point and two decimals, the form Length reads back: 6 becomes "6.00".
QString LengthText(double mm) { return QString::number(mm, 'f', 2); }

// Numeric defaults are the initial values of TCsOptions, passed in as each field's own fallback.
TCsOptions Read(const QString& ps)
{
    TCsOptions o;
    o.EventTitle = GetStrField(ps, u'e').trimmed();
    o.CourseTitle = GetIntField(ps, u't', o.CourseTitle);
    o.ControlNumbering = GetIntField(ps, u'c', o.ControlNumbering);
    o.NumberDistance = Length(ps, u'n', o.NumberDistance);
    o.FullStopAfterNumber = GetBoolField(ps, u'p', false);
    o.WhiteOutlineOnNumber = GetBoolField(ps, u'g', false);
    o.LineDistance = Length(ps, u'l', o.LineDistance);
    o.ThickerLine = GetIntField(ps, u'h', o.ThickerLine);
    o.MaxDescriptionRows = GetIntField(ps, u'i', o.MaxDescriptionRows);
    o.StartNumberInStartRow = GetBoolField(ps, u'w', false);
    o.CdBoxSize = Length(ps, u's', o.CdBoxSize);
    o.CdWhiteBackground = GetBoolField(ps, u'b', false);
    // B counts only together with b, so a leftover B in a string without b is ignored.
    o.CdWhiteBackgroundInDraft = o.CdWhiteBackground && GetBoolField(ps, u'B', false);
    o.CdForAllControls = GetBoolField(ps, u'd', true);
    o.ExportRelayCombinations = GetBoolField(ps, u'r', true);
    o.ExportTextDescription = GetBoolField(ps, u'u', false);
    o.PunchingSystem = Punching(ps);
    o.OneManRelayContinuousNumbers = GetBoolField(ps, u'f', false);
    o.ClassesCreatedAutomatically = GetBoolField(ps, u'a', true);
    o.ObjectsLocked = GetBoolField(ps, u'o', false);
    o.CoursesLocked = GetBoolField(ps, u'q', false);
    return o;
}

// Replaces only the fields named here, so any other field already in ps survives.
void Write(QString& ps, const TCsOptions& o)
{
    SetStrField(ps, u'e', o.EventTitle.trimmed());
    SetIntField(ps, u't', o.CourseTitle);
    SetIntField(ps, u'c', o.ControlNumbering);
    SetStrField(ps, u'n', LengthText(o.NumberDistance));
    SetFlag(ps, u'p', o.FullStopAfterNumber);
    SetFlag(ps, u'g', o.WhiteOutlineOnNumber);
    SetStrField(ps, u'l', LengthText(o.LineDistance));
    SetIntField(ps, u'h', o.ThickerLine);
    SetIntField(ps, u'i', o.MaxDescriptionRows);
    SetFlag(ps, u'w', o.StartNumberInStartRow);
    SetStrField(ps, u's', LengthText(o.CdBoxSize));
    SetFlag(ps, u'b', o.CdWhiteBackground);
    if (o.CdWhiteBackground)
        SetFlag(ps, u'B', o.CdWhiteBackgroundInDraft);
    else
        DeleteField(ps, u'B');
    SetFlag(ps, u'd', o.CdForAllControls);
    SetFlag(ps, u'r', o.ExportRelayCombinations);
    SetFlag(ps, u'u', o.ExportTextDescription);
    // Has to be written along with u, which now holds the text-description flag: without U,
    // Punching would read that 0 or 1 as a punching system.
    SetIntField(ps, u'U', o.PunchingSystem);
    SetFlag(ps, u'f', o.OneManRelayContinuousNumbers);
    SetFlag(ps, u'a', o.ClassesCreatedAutomatically);
    SetFlag(ps, u'o', o.ObjectsLocked);
    SetFlag(ps, u'q', o.CoursesLocked);
}

}
