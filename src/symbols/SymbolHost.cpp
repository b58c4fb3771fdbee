#include "symbols/SymbolHost.h"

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

void SetCurrentSymbolHostHook(TCurrentSymbolHostHook hook)
{
    CurrentHostHook = hook;
}
