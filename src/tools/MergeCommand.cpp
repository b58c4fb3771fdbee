// MergeCommand.cpp — the menu entry of the merge.
#include "tools/MergeCommand.h"

#include "shell/Commands.h"
#include "shell/MenuState.h"
#include "document/Merge.h"
#include "tools/ToolDialogs.h"

namespace MergeCommand {

// Registers the merge under the command name ObjectMerge, pairing the action with the query that
// tells whether it is available.
void Install()
{
    ToolDialogs::InstallCommand(QStringLiteral("ObjectMerge"), [] { Merge::Command(); },
                                QStringLiteral("Merge.IsFunctionEnabled"), Merge::IsFunctionEnabled);
}

}
