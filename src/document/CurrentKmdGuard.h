// CurrentKmdGuard.h — makes a document the current one for a scope and puts
// the one before back however the scope is left.
#pragma once
#include "document/Kmd.h"

class TCurrentKmdGuard {
public:
    explicit TCurrentKmdGuard(TKmd* kmd) : Saved(CurrentKmd) { SetCurrentKmd(kmd); }
    ~TCurrentKmdGuard() { SetCurrentKmd(Saved); }
    TCurrentKmdGuard(const TCurrentKmdGuard&) = delete;
    TCurrentKmdGuard& operator=(const TCurrentKmdGuard&) = delete;

private:
    TKmd* Saved;
};
