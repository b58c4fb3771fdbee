// ExportBlendMode.cpp — blend modes of the colours for the PDF export.
#include "exchange/ExportBlendMode.h"

#include <algorithm>

#include "document/Kmd.h"
#include "foundation/Messages.h"

namespace ExportBlendMode {

QStringList BlendModes() { return {QStringLiteral("Normal"), QStringLiteral("Multiply"), QStringLiteral("Darken")}; }

bool IsFunctionEnabled(const TKmd* kmd) { return kmd && kmd->ColorList.Count() > 0; }

std::vector<TColorRow> LoadDataFromParameterStrings(TKmd& kmd) {
    std::vector<TColorRow> rows;
    // The try encloses the whole loop: after an exception the rows read so far are returned, so
    // the result can be shorter than the colour list.
    try {
        for (int i = 0; i < kmd.ColorList.Count(); ++i) {
            TColorRow r;
            kmd.GetColorInfo(i, r.Number, r.Cmyk);
            const QString& s = kmd.ColorList.Strings(i);
            r.Name = GetFirstField(s);
            r.Overprint = GetBoolField(s, QLatin1Char('o'), false);
            r.Opacity = GetIntField(s, QLatin1Char('t'), 100);
            // A missing or blank field means Normal, so a colour never gets an empty mode in its
            // row.
            const QString b = GetStrField(s, QLatin1Char('b')).trimmed();
            r.BlendMode = b.isEmpty() ? QStringLiteral("Normal") : b;
            rows.push_back(r);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TExportBlendModeDlg.LoadDataFromParameterStrings()"),
                             QString::fromUtf8(e.what()));
    }
    return rows;
}

bool SaveDataInParameterStrings(TKmd& kmd, const std::vector<TColorRow>& rows) {
    try {
        // Rows are matched to colours by position, not by Number, so they must keep the order in
        // which they were loaded. With 5 colours and 3 rows, the last 2 colours keep their modes.
        const int n = std::min(kmd.ColorList.Count(), int(rows.size()));
        for (int i = 0; i < n; ++i) {
            // Edits a copy of the full string and puts it back, so the name, overprint and opacity
            // stay as they are.
            QString s = kmd.ColorList.Strings(i);
            SetStrField(s, QLatin1Char('b'), rows[size_t(i)].BlendMode.trimmed());
            kmd.ColorList.SetStrings(i, s);
        }
        return kmd.SavePStringList(kmd.ColorList, 9);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TExportBlendModeDlg.SaveDataInParameterStrings()"),
                             QString::fromUtf8(e.what()));
        return false;
    }
}

}
