// DeferredMessages.h — messages raised on a worker thread (the renderer's
// bands): no box can be shown there, so each waits in the thread's list,
// when one is set, until the thread that started the work shows it. Such a
// box answers 0 on the worker. The routines live in Messages.cpp.
#pragma once
#include <vector>
#include <QString>

struct TDeferredMessage {
    QString Text, Detail;
    int HelpContext = 0, Style = 0;
    bool Join = false;
};
// The list of the calling thread; none shows the boxes at once.
void SetDeferredMessages(std::vector<TDeferredMessage>* list);
void ShowDeferredMessages(const std::vector<TDeferredMessage>& list);
