// PlatformShell.h — handing a file or web address to the program the desktop
// associates with it.
#pragma once
#include <functional>
#include <QString>

namespace Platform {

// False with a reason when nothing could open it. Runs no shell: the desktop
// service gets the name as one argument.
bool OpenWithAssociatedProgram(const QString& fileOrAddress, QString& error);

// Tests take the request instead of starting a program; an empty function
// removes the handler.
using TOpenHandler = std::function<bool(const QString& fileOrAddress, QString& error)>;
void SetOpenHandler(TOpenHandler handler);

}
