// PlatformRegistry.h — settings kept under registry-style key paths.
// Key paths and value names are the program's own ("Software\Zelk\..."); the
// values live in an INI file, Zelk/registry.ini in the user's config folder.
// Every value keeps its type (text, 32-bit number, bytes), so readers can
// check it as they would with the registry.
#pragma once
#include <cstdint>
#include <optional>
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Platform {

enum class TRegRoot { CurrentUser, LocalMachine };
enum class TRegType { None, String, Integer, Binary };

// The INI file behind the registry; tests point it at their own folder.
QString RegistryFile();
void SetRegistryFile(const QString& path);   // empty: back to the default
// What a write of the file killed midway left beside it (the settings are
// written to a sibling first and renamed over it). Taken only under the
// writers' own lock, so a write at work in another instance keeps its file.
// Returns how many went.
int RemoveLeftoverRegistryWrites();

// While one lives, the keys opened on its thread write to one store, and
// the file is written once, whole, when the outermost batch ends: a run of
// saves (the program's exit) locks, writes and renames the file once instead
// of once per key. A key's Flush still writes at once.
class TRegistryWriteBatch {
public:
    TRegistryWriteBatch();
    ~TRegistryWriteBatch();
    TRegistryWriteBatch(const TRegistryWriteBatch&) = delete;
    TRegistryWriteBatch& operator=(const TRegistryWriteBatch&) = delete;
};

// An open key, in the manner of the registry: open, read and write values,
// list and delete. Writes reach the file when the key is closed or destroyed
// (in a write batch: when the batch ends).
class TRegistry {
public:
    explicit TRegistry(TRegRoot root = TRegRoot::CurrentUser);
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Opens a key path such as "Software\Zelk\ZELK 2018 Ruzadidazazo\Settings".
    // Without canCreate it fails when the key does not exist.
    bool OpenKey(const QString& keyPath, bool canCreate);
    bool OpenKeyReadOnly(const QString& keyPath) { return OpenKey(keyPath, false); }
    void CloseKey();
    bool KeyExists(const QString& keyPath) const;
    bool DeleteKey(const QString& keyPath);
    QString CurrentPath() const { return Path; }

    bool ValueExists(const QString& name) const;
    TRegType GetDataType(const QString& name) const;
    QStringList GetValueNames() const;
    QStringList GetKeyNames() const;
    bool DeleteValue(const QString& name);

    // Readers return nothing when the value is missing or of another type.
    std::optional<QString> ReadString(const QString& name) const;
    std::optional<int32_t> ReadInteger(const QString& name) const;
    std::optional<bool> ReadBool(const QString& name) const;      // stored as an integer
    std::optional<double> ReadFloat(const QString& name) const;   // stored as 8 bytes
    std::optional<QByteArray> ReadBinaryData(const QString& name) const;

    void WriteString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, int32_t value);
    void WriteBool(const QString& name, bool value);
    void WriteFloat(const QString& name, double value);
    void WriteBinaryData(const QString& name, const QByteArray& value);

    // Makes every write so far reach the file.
    void Flush();

private:
    struct TStore;
    TRegRoot Root;
    QString Path;
    bool Open = false;
    TStore* Store;
};

}
