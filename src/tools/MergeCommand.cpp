// MergeCommand.cpp — the menu entry of the merge.
#include "tools/MergeCommand.h"

#include "app/Commands.h"
#include "app/MenuState.h"
#include "document/Merge.h"

namespace MergeCommand {

void Install()
{
    Commands::FeatureCommands()[QStringLiteral("ObjectMerge")] = [] { Merge::Command(); };
    MenuState::FeatureQueries()[QStringLiteral("Merge.IsFunctionEnabled")] = Merge::IsFunctionEnabled;
}

}
