/*
 * Puts the checked, visible, caption and tag fields that are set on the action; unset ones change
 * nothing.
 */
#include "shell/MenuItemLooks.h"

namespace MenuState {

void ApplyItemLooks(QAction& a, const TItemState& st) {
    if (st.Checked) {
        a.setCheckable(true);
        a.setChecked(*st.Checked);
    }
    if (st.Visible)
        a.setVisible(*st.Visible);
    if (st.Caption)
        a.setText(*st.Caption);
    if (st.Tag)
        a.setData(*st.Tag);
}

}  // namespace MenuState
