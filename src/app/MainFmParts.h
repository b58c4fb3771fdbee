// What the parts of the main window share: its single instance and the
// report of a failure inside one of its handlers.
#pragma once

#include <exception>

#include "foundation/Messages.h"

class TMainFm;

namespace MainFmParts {

inline void Report(const char* where, const std::exception& e) {
    InternalErrorMessage(QString::fromLatin1(where), QString::fromLocal8Bit(e.what()));
}

}  // namespace MainFmParts
