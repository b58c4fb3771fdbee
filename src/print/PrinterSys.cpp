#include "print/PrinterSys.h"

#include "languages/Strings.h"

namespace PrinterSys {

std::vector<TPaperFormat> PaperFormats;

void AddPaperFormat(int32_t id, const QString& name, double width, double height) {
    PaperFormats.push_back({id, name, width, height});
}

void InitPaperFormat() {
    struct TRow { int32_t Id; const char* Size; bool Landscape; double Width, Height; };
    static const TRow rows[] = {
        {2014, "A0 ", false, 841, 1189}, {2015, "A0 ", true, 1189, 841},
        {2016, "A1 ", false, 594, 841}, {2017, "A1 ", true, 841, 594},
        {2018, "A2 ", false, 420, 594}, {2019, "A2 ", true, 594, 420},
        {2012, "A3+ ", false, 329, 483}, {2013, "A3+ ", true, 483, 329},
        {8, "A3 ", false, 297, 420}, {67, "A3 ", true, 420, 297},
        {9, "A4 ", false, 210, 297}, {55, "A4 ", true, 297, 210},
        {11, "A5 ", false, 148, 210}, {61, "A5 ", true, 210, 148},
        {1, "US Letter ", false, 215.9, 279.4}, {1001, "US Letter ", true, 279.4, 215.9},
        {3, "US Tabloid ", false, 279, 432}, {1003, "US Tabloid ", true, 432, 279},
        {2000, "SRA 0 ", false, 900, 1280}, {2001, "SRA 0 ", true, 1280, 900},
        {2002, "SRA 1 ", false, 640, 900}, {2003, "SRA 1 ", true, 900, 640},
        {2004, "SRA 2 ", false, 450, 640}, {2005, "SRA 2 ", true, 640, 450},
        {2006, "SRA 3 ", false, 320, 450}, {2007, "SRA 3 ", true, 450, 320},
        {2008, "SRA 4 ", false, 225, 320}, {2009, "SRA 4 ", true, 320, 225},
        {2010, "SRA 5 ", false, 160, 225}, {2011, "SRA 5 ", true, 225, 160},
    };
    PaperFormats.clear();
    for (const TRow& r : rows)
        AddPaperFormat(r.Id, QLatin1String(r.Size) + (r.Landscape ? s_Landscape : s_Portrait), r.Width, r.Height);
}

void GetPaperFormat(int32_t id, TPaperFormat& format) {
    for (const TPaperFormat& f : PaperFormats)
        if (f.Id == id) {
            format = f;
            return;
        }
}

}
