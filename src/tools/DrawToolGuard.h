// DrawToolGuard.h — the failure report around a tool's routine.
#pragma once
#include <exception>
#include <QString>

#include "foundation/Messages.h"

namespace DrawTool {

// Runs a tool's routine and turns a std::exception into a silent log entry or an error box; an
// exception of another type still passes to the caller.
template <class F> void Guard(const char* where, bool silent, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(where) + QStringLiteral("\n") + QString::fromUtf8(e.what());
        if (silent)
            SilentErrorLog(text);
        else
            InternalErrorMessage(QString::fromUtf8(where), QString::fromUtf8(e.what()));
    }
}

}
