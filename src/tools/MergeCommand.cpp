// MergeCommand.cpp — the menu entry of the merge.
#include "tools/MergeCommand.h"

#include "shell/Commands.h"
#include "shell/MenuState.h"
#include "document/Merge.h"

namespace MergeCommand {

void Install()
{
    Commands::FeatureCommands()[QStringLiteral("ObjectMerge")] = [] { Merge::Command(); };
    MenuState::FeatureQueries()[QStringLiteral("Merge.IsFunctionEnabled")] = Merge::IsFunctionEnabled;
}

}
