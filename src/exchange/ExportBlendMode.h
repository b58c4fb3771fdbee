// ExportBlendMode.h — the blend mode each colour of the colour table gets in
// the PDF export ("Normal", "Multiply" or "Darken"), kept in field "b" of the
// colour's parameter string beside its overprint ("o") and opacity ("t").
#pragma once
#include <cstdint>
#include <vector>
#include <QString>
#include <QStringList>

#include "foundation/StringX.h"

class TKmd;

namespace ExportBlendMode {

// The blend modes offered, stored as they are in any interface language.
QStringList BlendModes();

// One colour as the dialog shows it.
struct TColorRow {
    int32_t Number = 0;
    QString Name;
    TCmyk Cmyk{};
    bool Overprint = false;
    int32_t Opacity = 100;
    QString BlendMode = QStringLiteral("Normal");
};

// A map document is open and has colours.
bool IsFunctionEnabled(const TKmd* kmd);
// The colours in colour-list order.
std::vector<TColorRow> LoadDataFromParameterStrings(TKmd& kmd);
// Field "b" of every colour (replaced or appended) from the rows' trimmed
// modes, then the colour list stored in the document (type 9).
bool SaveDataInParameterStrings(TKmd& kmd, const std::vector<TColorRow>& rows);

}
