// SettingsBackup.h — the backup of the preferences and the shortcuts as a
// registry text file (version 5.00), and the careful reading of one back.
#pragma once
#include <cstdint>
#include <functional>
#include <variant>
#include <vector>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/PlatformRegistry.h"

namespace SettingsBackup {

// The file's bytes: UTF-16LE with its byte order mark, lines ending in CR LF.
// programKey is the path below HKEY_CURRENT_USER; values named in `skipped`
// (secrets) are never written.
QByteArray BuildBackup(const QString& programKey, bool preferences, bool shortCuts, const QStringList& skipped);
// One value line: "name"=dword:…, "name"="text" or "name"=hex:….
QString ValueLine(const QString& name, const std::variant<QString, int32_t, QByteArray>& data);

// One value of a backup file.
struct TValue {
    QString Subkey;   // "Preferences" or "ShortCuts"
    QString Name;
    std::variant<QString, int32_t> Data;
};
// What a subkey may hold: the type of a name, TRegType::None when unknown.
using TKnownType = std::function<Platform::TRegType(const QString& subkey, const QString& name)>;
// Reads a backup file. Only the two keys below programKey, names that
// `known` knows and data of their type are taken; anything else refuses the
// whole file with the offending line in `error`.
bool ParseBackup(const QByteArray& bytes, const QString& programKey, const TKnownType& known,
                 std::vector<TValue>& values, QString& error);
// The values that differ from the store, one line each: key\name: old -> new.
QStringList Changes(const QString& programKey, const std::vector<TValue>& values);
// Writes the values into the store.
void Apply(const QString& programKey, const std::vector<TValue>& values);

}
