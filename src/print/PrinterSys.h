// PrinterSys.h — the paper-format table of the print and export panels.
#pragma once
#include <cstdint>
#include <vector>
#include <QString>

struct TPaperFormat {
    int32_t Id = 0;
    QString Name;     // size and orientation in the interface language
    double Width = 0;   // mm
    double Height = 0;  // mm
};

namespace PrinterSys {

extern std::vector<TPaperFormat> PaperFormats;

void AddPaperFormat(int32_t id, const QString& name, double width, double height);
// Fills the table once the interface strings are loaded (names use them).
void InitPaperFormat();
// The entry with that id; format stays as passed when none has it.
void GetPaperFormat(int32_t id, TPaperFormat& format);

}
