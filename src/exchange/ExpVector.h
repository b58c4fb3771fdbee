// ExpVector.h — whether the owners of the encrypted maps a map shows let it
// be printed and exported.
#pragma once

class TKmd;

namespace ExpVector {

// True with no map; false when a shown map-file background map of the
// document, or in turn one of its own, is an encrypted map whose owner does
// not allow printing and export.
bool AllowPrintExport(TKmd* document);

}
