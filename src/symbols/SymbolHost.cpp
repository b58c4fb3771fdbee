#include "symbols/SymbolHost.h"

#include <utility>

namespace {
TCurrentSymbolHostHook CurrentHostHook = nullptr;
}

TSymbolHost* CurrentSymbolHost()
{
    return CurrentHostHook ? CurrentHostHook() : nullptr;
}

TCurrentSymbolHostHook SetCurrentSymbolHostHook(TCurrentSymbolHostHook hook)
{
    return std::exchange(CurrentHostHook, hook);
}
