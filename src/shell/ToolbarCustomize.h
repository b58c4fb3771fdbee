// ToolbarCustomize.h — which buttons of the five main toolbars show: the
// offered buttons by toolbar, and their visibility kept in the settings store.
#pragma once
#include <vector>
#include <QString>

namespace ToolbarCustomize {

struct TButton {
    const char* Name;
    const QString* Hint;
    const QString* Hint2;   // second part of a joined hint; nullptr none
    const char* Literal;    // a hint that is no interface string; nullptr none
    QString HintText() const;
};

struct TToolbarGroup {
    const char* Toolbar;
    const char* Group;
    const QString* Caption;
    std::vector<TButton> Buttons;
};

// The five toolbars in the dialog's order, 100 buttons in all.
const std::vector<TToolbarGroup>& Groups();

// The button the dialog never lets the user show.
inline constexpr const char* AlwaysHiddenButton = "SelectLineTextObjectswithtooShortaLineBtn";

// Every button of the five toolbars visible or hidden by its stored value under
// settingsKey's "ToolbarCustomize"; a missing value leaves it visible.
void LoadFromRegistry(const QString& settingsKey);
// The offered buttons' visibility under the program key, 1 shown, 0 hidden.
void SaveToRegistry();

}
