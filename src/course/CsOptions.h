// CsOptions.h — the project-wide settings of a course-setting project, kept
// in its options string (type 1031): every letter with its type and default.
#pragma once
#include <cstdint>
#include <QString>

namespace CsOptions {

// Punching systems of the punching-unit ids.
enum : int32_t { psSportIdent = 0, psEmit = 1, psOther = 2 };

struct TCsOptions {
    QString EventTitle;                     // e, trimmed
    int32_t CourseTitle = 0;                // t: 0 classes, 1 course and classes, 2 course only
    int32_t ControlNumbering = 0;           // c: 0 number, 1 number and code, 2 code only
    double NumberDistance = 2.0;            // n, mm
    bool FullStopAfterNumber = false;       // p
    bool WhiteOutlineOnNumber = false;      // g
    double LineDistance = 0.0;              // l, mm
    int32_t ThickerLine = 1;                // h: 0 none, 1 every third row, 2 every fourth
    int32_t MaxDescriptionRows = 20;        // i
    bool StartNumberInStartRow = false;     // w
    double CdBoxSize = 6.0;                 // s, mm
    bool CdWhiteBackground = false;         // b
    bool CdWhiteBackgroundInDraft = false;  // B, only while b
    bool CdForAllControls = true;           // d
    bool ExportRelayCombinations = true;    // r
    bool ExportTextDescription = false;     // u
    int32_t PunchingSystem = psOther;       // U; older strings keep it in u
    bool OneManRelayContinuousNumbers = false;  // f
    bool ClassesCreatedAutomatically = true;    // a
    bool ObjectsLocked = false;             // o
    bool CoursesLocked = false;             // q
};

// Every letter of the string, absent ones with their defaults.
TCsOptions Read(const QString& optionsPs);
// Writes every letter into the string, other fields kept: booleans "1" or
// "0", lengths with "." and two decimals, B only while b is set.
void Write(QString& optionsPs, const TCsOptions& options);
// A length field as the string stores it.
QString LengthText(double mm);

}
