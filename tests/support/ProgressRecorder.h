// ProgressRecorder.h — records what long work shows on the status bar's
// progress display: each start's total and each step's position. The hooks
// in place before are put back at the end of the scope.
#pragma once
#include <vector>

#include "document/LongWork.h"

namespace ZelkTest {

class TProgressRecorder {
public:
    TProgressRecorder() : Saved(LongWork::Hooks())
    {
        LongWork::Hooks().ShowProgress = [this](const QString&, const QString&, int total, int, bool) {
            Totals.push_back(total);
        };
        LongWork::Hooks().Progress = [this](int, int position) { Positions.push_back(position); };
        LongWork::Hooks().CloseProgress = {};
    }
    ~TProgressRecorder() { LongWork::Hooks() = Saved; }
    TProgressRecorder(const TProgressRecorder&) = delete;
    TProgressRecorder& operator=(const TProgressRecorder&) = delete;

    std::vector<int> Totals;
    std::vector<int> Positions;

private:
    LongWork::THooks Saved;
};

}  // namespace ZelkTest
