#include "symbols/SymbolHost.h"

namespace {
TCurrentSymbolHostHook CurrentHostHook = nullptr;
}

TSymbolHost* CurrentSymbolHost()
{
    return CurrentHostHook ? CurrentHostHook() : nullptr;
}

void SetCurrentSymbolHostHook(TCurrentSymbolHostHook hook)
{
    CurrentHostHook = hook;
}
