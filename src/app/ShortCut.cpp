/*
 * Puts the edit shortcuts on three main window actions looked up by name, or takes them off by
 * assigning an empty key sequence; a missing window or action is passed over, so either call may
 * come early.
 */
#include "app/ShortCut.h"

#include <QAction>

#include "app/MainFm.h"

namespace ShortCut {

namespace {

void Assign(const char* cut, const char* copy, const char* paste) {
    TMainFm* fm = MainFm();
    if (!fm)
        return;
    const std::pair<const char*, const char*> items[] = {{"ObjectCut", cut}, {"ObjectCopy", copy},
                                                         {"ObjectPaste", paste}};
    for (const auto& [name, keys] : items)
        if (QAction* a = fm->Action(QString::fromLatin1(name)))
            a->setShortcut(QKeySequence(QString::fromLatin1(keys)));
}

}  // namespace

void SetCutCopyPasteShortCuts() { Assign("Ctrl+X", "Ctrl+C", "Ctrl+V"); }
void DeleteCutCopyPasteShortCuts() { Assign("", "", ""); }

}
