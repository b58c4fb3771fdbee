/*
 * The button's face shows the selected item, while the popup's grid is built afresh from Items
 * just before each opening, so changed items, pictures or column counts appear there without
 * further calls. A pick in the grid runs through SetItemIndex, closes the popup and then reaches
 * OnSelect; selecting from code leaves OnSelect alone.
 */
#include "forms/ToolSelector.h"

#include <QGridLayout>
#include <QMenu>
#include <QWidgetAction>

#include "forms/DpiSys.h"

TToolSelector::TToolSelector(QWidget* parent) : QToolButton(parent) {
    Popup = new QMenu(this);
    setMenu(Popup);
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QObject::connect(Popup, &QMenu::aboutToShow, this, [this] {
        Popup->clear();
        auto* action = new QWidgetAction(Popup);
        action->setDefaultWidget(BuildPopupGrid());
        Popup->addAction(action);
    });
}

void TToolSelector::ClearItems() {
    Items.clear();
    SetItemIndex(-1);
}

void TToolSelector::SetItemIndex(int index) {
    // An index outside Items becomes -1, which clears the face; ClearItems relies on this.
    FItemIndex = index >= 0 && index < int(Items.size()) ? index : -1;
    if (FItemIndex < 0) {
        setIcon(QIcon());
        setText(QString());
        setToolTip(QString());
        return;
    }
    const TToolSelectorItem& item = Items[size_t(FItemIndex)];
    setIcon(Images && item.ImageIndex >= 0 && item.ImageIndex < Images->Count()
                ? QIcon(Images->Image(item.ImageIndex, devicePixelRatioF()))
                : QIcon());
    if (Images)
        setIconSize(QSize(Images->Width, Images->Height));
    setText(item.Caption);
    setToolTip(item.Hint);
}

QWidget* TToolSelector::BuildPopupGrid() {
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    // Columns is also the divisor below, so 0 or less counts as one. With 4 columns, item 5 lands
    // in row 1, column 1.
    const int columns = std::max(1, Columns);
    for (int i = 0; i < int(Items.size()); ++i) {
        const TToolSelectorItem& item = Items[size_t(i)];
        auto* b = new QToolButton(grid);
        b->setAutoRaise(true);
        b->setCheckable(true);
        b->setChecked(i == FItemIndex);
        b->setToolTip(item.Hint);
        if (Images && item.ImageIndex >= 0 && item.ImageIndex < Images->Count()) {
            b->setIcon(QIcon(Images->Image(item.ImageIndex, devicePixelRatioF())));
            b->setIconSize(QSize(Images->Width, Images->Height));
        } else {
            b->setText(item.Caption);
        }
        // Captures the number, not the item. The selection is set first, so OnSelect already sees
        // the new ItemIndex.
        QObject::connect(b, &QToolButton::clicked, this, [this, i] {
            SetItemIndex(i);
            Popup->close();
            if (OnSelect)
                OnSelect(this, i);
        });
        layout->addWidget(b, i / columns, i % columns);
    }
    return grid;
}
