#include "reports/DbActDb.h"

namespace DbActDb {
namespace {
const TActDb* (*Source)() = nullptr;
}

const TActDb* CurrentMapConnection() { return Source ? Source() : nullptr; }
void SetCurrentMapConnectionSource(const TActDb* (*source)()) { Source = source; }

}
