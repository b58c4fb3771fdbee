// ToolSelector.h — a button that opens a grid of picture buttons and shows
// the chosen one: the icon selector of symbol choices.
#pragma once
#include <functional>
#include <vector>
#include <QString>
#include <QToolButton>

class QGridLayout;
class QMenu;
class TVirtualImageList;

struct TToolSelectorItem {
    int ImageIndex = -1;
    QString Caption;
    QString Hint;
    QString Value;
};

class TToolSelector : public QToolButton {
public:
    explicit TToolSelector(QWidget* parent = nullptr);

    std::vector<TToolSelectorItem> Items;
    TVirtualImageList* Images = nullptr;
    // Buttons per row of the popup.
    int Columns = 1;

    int ItemIndex() const { return FItemIndex; }
    // -1 selects nothing; the button shows the item's picture and caption.
    void SetItemIndex(int index);
    void ClearItems();

    // Raised when the user picks an item in the popup.
    std::function<void(TToolSelector* sender, int index)> OnSelect;

    // The popup's grid of buttons, one per item, Columns per row (built anew
    // each time the popup opens).
    QWidget* BuildPopupGrid();

private:
    QMenu* Popup;
    int FItemIndex = -1;
};
