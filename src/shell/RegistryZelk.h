// RegistryZelk.h — the load of the program-wide settings from the settings
// store and their save back to it; the values themselves are in Settings.h.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>
#include <QString>

#include "document/WorkState.h"
#include "platform/PlatformRegistry.h"
#include "settings/Settings.h"

namespace RegistryZelk {

// "Software\Zelk\ZELK 2018 Ruzadidazazo" and the keys below it.
QString ProgramKey();
QString InstallationKey();
// Keys of older program generations, read only for migration.
QString Zelk12Key();
QString Zelk11Key();

// Every setting from the store, then the range checks. A value of the wrong
// type is skipped alone and reported once at the end.
void LoadRegistry2Config();
// Every setting back into the current program key.
void SaveConfigRegistry();
// Forces the loaded integers into their ranges.
void CheckSettingRanges();
// Notes every setting's value as its default. The values are set where they
// are defined, in another file, so this runs at the start of main, before
// anything changes a setting, and not while static objects are made.
void KeepSettingsDefaults();
// Puts every setting back to its default (tests, and a restore of settings).
void ResetSettingsToDefaults();

// The values the program keeps in a subkey with their types; secrets are
// left out (they never leave their own file).
std::vector<std::pair<QString, Platform::TRegType>> SubkeyValueTypes(const QString& subkey);

// The default web-map address of ViewUrl.
QString DefaultViewUrl();

// The file beside the settings store that keeps the secrets (mode 0600).
QString SecretsFile();

// Single values; the readers open the key read-only and report a value of
// another type (when report is set) before returning false.
bool OpenKeyAndReadString(Platform::TRegRoot root, const QString& keyPath, const QString& name, QString& text,
                          bool report = true);
bool OpenKeyAndReadBoolean(Platform::TRegRoot root, const QString& keyPath, const QString& name, bool& flag);
bool OpenKeyAndReadInteger(Platform::TRegRoot root, const QString& keyPath, const QString& name, int32_t& number);
bool OpenKeyAndReadBinary(Platform::TRegRoot root, const QString& keyPath, const QString& name, int32_t& number);
bool OpenKeyAndWriteString(Platform::TRegRoot root, const QString& keyPath, const QString& name, const QString& text);

}

namespace Settings {
// The two border widths of the subkey "Settings", each forced into 0..10.
void ReadSettingsFromRegistry();
}
