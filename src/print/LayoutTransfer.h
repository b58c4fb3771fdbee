// LayoutTransfer.h — layouts moved between maps: Layout > Import, Save and
// Add North Arrow or Scale Bar. The file dialogs come through hooks.
#pragma once
#include <functional>
#include <QString>

class TKmd;

namespace LayoutTransfer {

struct THooks {
    // A map file to open (caption, proposed folder; a relative one lies in
    // the program's folder); empty: cancelled.
    std::function<QString(const QString& caption, const QString& proposal)> ChooseMapToOpen;
    // A map file to write; empty: cancelled.
    std::function<QString(const QString& caption)> ChooseMapToSave;
};
THooks& Hooks();

// The layout elements and images of another map into kmd: in place when both
// maps are placed alike in the real world, else centred in the view. The new
// elements end up selected, under one undo step. False when nothing could be read.
bool ImportFromFile(TKmd& kmd, const QString& fileName);
// The layout elements of kmd into a new map file, with their layout strings.
bool SaveToFile(TKmd& kmd, const QString& fileName);
// Every object of a template map as layout elements of kmd, centred in the
// view, selected, under one undo step; the template file is not changed.
bool AddNorthArrowOrScaleBarFromFile(TKmd& kmd, const QString& fileName);

// The menu commands: ask for the file, then run the above on the current document.
bool ImportCommand();
bool SaveCommand();
bool AddNorthArrowOrScaleBarCommand();

}
