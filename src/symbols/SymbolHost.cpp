/*
 * Keeps the one installed hook and asks it anew at each call, so the current document is null
 * while none is installed.
 */
#include "symbols/SymbolHost.h"

#include <utility>

namespace {
TCurrentSymbolHostHook CurrentHostHook = nullptr;
}

TSymbolHost* CurrentSymbolHost()
{
    return CurrentHostHook ? CurrentHostHook() : nullptr;
}

TCurrentSymbolHostHook GetCurrentSymbolHostHook()
{
    return CurrentHostHook;
}

TCurrentSymbolHostHook SetCurrentSymbolHostHook(TCurrentSymbolHostHook hook)
{
    return std::exchange(CurrentHostHook, hook);
}
