// LanguageSalt.h — the salt of the language files' digests when the
// installation sets none; the build computes the shipped file's digest with it.
#pragma once

inline constexpr const char* DefaultLanguageSalt = "Zk$18Lng";
