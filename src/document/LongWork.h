// LongWork.h — progress and the Escape key for long work of the model, such
// as converting an old map file. The interface installs the status bar's
// progress display and its Escape poll; without them the calls do nothing.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>

namespace LongWork {

struct THooks {
    // A total below 0: work of no known length, each Progress a step on.
    std::function<void(const QString& caption, const QString& label, int total, int step, bool escapeHint)> ShowProgress;
    // counter is shown in the label, position against the total of the bar.
    std::function<void(int counter, int position)> Progress;
    std::function<void()> CloseProgress;
    // Looks for Escape among the input that has arrived and raises UserAbort.
    std::function<void()> TestAbort;
    // Forgets the Escape and clicks seen so far and lowers UserAbort.
    std::function<void()> ForgetAbort;
    // The status bar's hint text while the work runs.
    std::function<void(const QString& text)> ShowHint;
    std::function<void()> ClearHint;
};
THooks& Hooks();

inline void ShowProgressOnStatusBar(const QString& caption, const QString& label, int total, int step, bool escapeHint)
{
    if (Hooks().ShowProgress)
        Hooks().ShowProgress(caption, label, total, step, escapeHint);
}
inline void Progress(int counter, int position)
{
    if (Hooks().Progress)
        Hooks().Progress(counter, position);
}
inline void CloseProgress()
{
    if (Hooks().CloseProgress)
        Hooks().CloseProgress();
}
inline void ShowHintOnStatusBar(const QString& text)
{
    if (Hooks().ShowHint)
        Hooks().ShowHint(text);
}
inline void ClearHintOnStatusBar()
{
    if (Hooks().ClearHint)
        Hooks().ClearHint();
}
inline void TestAbort()
{
    if (Hooks().TestAbort)
        Hooks().TestAbort();
}
inline void ForgetAbort()
{
    if (Hooks().ForgetAbort)
        Hooks().ForgetAbort();
}

// For work below the map that counts its own progress (an archive being
// unpacked) under a bar of 1,000 steps: moves the bar to done of total and
// looks for Escape; false once the user has stopped the work.
bool ProgressUntilEscape(int64_t done, int64_t total);

}
