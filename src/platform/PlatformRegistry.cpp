#include "platform/PlatformRegistry.h"

#include <cstring>
#include <memory>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

namespace Platform {
namespace {

QString& RegistryFileOverride() {
    static QString path;
    return path;
}

// Stored form of each type: texts as they are (with "sz:" in front when they
// would look like another type), numbers as "dword:" and 8 hex digits, bytes
// as "hex:" and hex digits.
const QString kDword = QStringLiteral("dword:");
const QString kHex = QStringLiteral("hex:");
const QString kSz = QStringLiteral("sz:");

QString EncodeString(const QString& v) {
    if (v.startsWith(kDword) || v.startsWith(kHex) || v.startsWith(kSz))
        return kSz + v;
    return v;
}

TRegType TypeOf(const QString& stored) {
    if (stored.startsWith(kDword)) return TRegType::Integer;
    if (stored.startsWith(kHex)) return TRegType::Binary;
    return TRegType::String;
}

// Group separators of QSettings are "/": a key path's "\" becomes "/", and a
// "/" or "%" inside a name is escaped so it cannot open a group of its own.
QString EscapeName(const QString& name) {
    QString out = name;
    out.replace(QLatin1Char('%'), QLatin1String("%25"));
    out.replace(QLatin1Char('/'), QLatin1String("%2F"));
    out.replace(QLatin1Char('\\'), QLatin1String("%5C"));
    return out;
}
QString UnescapeName(const QString& name) {
    QString out = name;
    out.replace(QLatin1String("%5C"), QLatin1String("\\"));
    out.replace(QLatin1String("%2F"), QLatin1String("/"));
    out.replace(QLatin1String("%25"), QLatin1String("%"));
    return out;
}

QString GroupOf(TRegRoot root, const QString& keyPath) {
    QStringList parts;
    parts << (root == TRegRoot::CurrentUser ? QStringLiteral("HKCU") : QStringLiteral("HKLM"));
    for (const QString& p : keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts))
        parts << EscapeName(p);
    return parts.join(QLatin1Char('/'));
}

// A key exists when it was created (marker) or holds anything.
const QString kKeyMarker = QStringLiteral(".key");

}  // namespace

QString RegistryFile() {
    if (!RegistryFileOverride().isEmpty())
        return RegistryFileOverride();
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config + QStringLiteral("/Zelk/registry.ini");
}

void SetRegistryFile(const QString& path) { RegistryFileOverride() = path; }

int RemoveLeftoverRegistryWrites() {
    const QFileInfo file(RegistryFile());
    // The settings are written to "<name>.XXXXXX" and renamed over the file
    // while "<name>.lock" is held; holding it ourselves, no write is at work.
    QLockFile lock(file.absoluteFilePath() + QStringLiteral(".lock"));
    if (!lock.tryLock(500))
        return 0;
    // Six random letters and digits; a word such as ".backup" or ".Backup"
    // (no capital or digit after its first letter) is the user's and stays.
    const QRegularExpression written(QStringLiteral("^") + QRegularExpression::escape(file.fileName()) +
                                     QStringLiteral("\\.[A-Za-z0-9](?=[A-Za-z0-9]{0,4}[A-Z0-9])[A-Za-z0-9]{5}$"));
    int removed = 0;
    const QDir folder(file.absolutePath());
    for (const QFileInfo& f : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        if (written.match(f.fileName()).hasMatch() && f.ownerId() == ::getuid() && QFile::remove(f.absoluteFilePath()))
            ++removed;
    return removed;
}

namespace {

// The store of the write batch at work, and the thread and file it is for.
struct TBatch {
    std::shared_ptr<QSettings> Store;
    QString File;
    Qt::HANDLE Thread = nullptr;
    int Depth = 0;
};
TBatch& Batch() {
    static TBatch batch;
    return batch;
}

}  // namespace

// A key keeps its path, not a group opened in the store: keys of one batch
// share the store.
struct TRegistry::TStore {
    std::shared_ptr<QSettings> Settings;
    QString Group;   // of the open key
    QString Full(const QString& name) const { return Group + QLatin1Char('/') + EscapeName(name); }
    // Written out when a key closes, unless a batch writes it at its end.
    void Sync() const {
        if (Settings != Batch().Store)
            Settings->sync();
    }
};

TRegistryWriteBatch::TRegistryWriteBatch() {
    TBatch& b = Batch();
    if (b.Depth++ > 0)
        return;
    b.File = RegistryFile();
    b.Thread = QThread::currentThreadId();
    QDir().mkpath(QFileInfo(b.File).absolutePath());
    b.Store = std::make_shared<QSettings>(b.File, QSettings::IniFormat);
}

TRegistryWriteBatch::~TRegistryWriteBatch() {
    TBatch& b = Batch();
    if (--b.Depth > 0)
        return;
    const std::shared_ptr<QSettings> store = std::move(b.Store);
    b.Store.reset();
    b.File.clear();
    b.Thread = nullptr;
    store->sync();
}

TRegistry::TRegistry(TRegRoot root) : Root(root), Store(new TStore) {
    const QString file = RegistryFile();
    const TBatch& b = Batch();
    if (b.Store && b.File == file && b.Thread == QThread::currentThreadId()) {
        Store->Settings = b.Store;
        return;
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    Store->Settings = std::make_shared<QSettings>(file, QSettings::IniFormat);
}

TRegistry::~TRegistry() {
    CloseKey();
    delete Store;
}

bool TRegistry::OpenKey(const QString& keyPath, bool canCreate) {
    CloseKey();
    if (!KeyExists(keyPath)) {
        if (!canCreate)
            return false;
        // Create every key along the path, as the registry would.
        QString sub;
        for (const QString& p : keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
            sub += (sub.isEmpty() ? QString() : QStringLiteral("\\")) + p;
            Store->Settings->setValue(GroupOf(Root, sub) + QLatin1Char('/') + kKeyMarker, 1);
        }
    }
    Path = keyPath;
    Open = true;
    Store->Group = GroupOf(Root, keyPath);
    return true;
}

void TRegistry::CloseKey() {
    if (!Open)
        return;
    Store->Sync();
    Open = false;
    Path.clear();
    Store->Group.clear();
}

bool TRegistry::KeyExists(const QString& keyPath) const {
    QSettings& s = *Store->Settings;
    s.beginGroup(GroupOf(Root, keyPath));
    const bool exists = !s.childKeys().isEmpty() || !s.childGroups().isEmpty();
    s.endGroup();
    return exists;
}

bool TRegistry::DeleteKey(const QString& keyPath) {
    if (!KeyExists(keyPath))
        return false;
    Store->Settings->remove(GroupOf(Root, keyPath));
    Store->Sync();
    return true;
}

bool TRegistry::ValueExists(const QString& name) const {
    return Open && Store->Settings->contains(Store->Full(name));
}

TRegType TRegistry::GetDataType(const QString& name) const {
    if (!ValueExists(name))
        return TRegType::None;
    return TypeOf(Store->Settings->value(Store->Full(name)).toString());
}

QStringList TRegistry::GetValueNames() const {
    QStringList names;
    if (!Open)
        return names;
    QSettings& s = *Store->Settings;
    s.beginGroup(Store->Group);
    for (const QString& k : s.childKeys())
        if (k != kKeyMarker)
            names << UnescapeName(k);
    s.endGroup();
    return names;
}

QStringList TRegistry::GetKeyNames() const {
    QStringList names;
    if (!Open)
        return names;
    QSettings& s = *Store->Settings;
    s.beginGroup(Store->Group);
    for (const QString& g : s.childGroups())
        names << UnescapeName(g);
    s.endGroup();
    return names;
}

bool TRegistry::DeleteValue(const QString& name) {
    if (!ValueExists(name))
        return false;
    Store->Settings->remove(Store->Full(name));
    return true;
}

std::optional<QString> TRegistry::ReadString(const QString& name) const {
    if (GetDataType(name) != TRegType::String)
        return std::nullopt;
    QString v = Store->Settings->value(Store->Full(name)).toString();
    if (v.startsWith(kSz))
        v.remove(0, kSz.size());
    return v;
}

std::optional<int32_t> TRegistry::ReadInteger(const QString& name) const {
    if (GetDataType(name) != TRegType::Integer)
        return std::nullopt;
    bool ok = false;
    const uint32_t v = Store->Settings->value(Store->Full(name)).toString().mid(kDword.size()).toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return int32_t(v);
}

std::optional<bool> TRegistry::ReadBool(const QString& name) const {
    const auto v = ReadInteger(name);
    if (!v)
        return std::nullopt;
    return *v != 0;
}

std::optional<QByteArray> TRegistry::ReadBinaryData(const QString& name) const {
    if (GetDataType(name) != TRegType::Binary)
        return std::nullopt;
    const QString hex = Store->Settings->value(Store->Full(name)).toString().mid(kHex.size());
    return QByteArray::fromHex(hex.toLatin1());
}

std::optional<double> TRegistry::ReadFloat(const QString& name) const {
    const auto bytes = ReadBinaryData(name);
    if (!bytes || bytes->size() != int(sizeof(double)))
        return std::nullopt;
    double v;
    std::memcpy(&v, bytes->constData(), sizeof v);
    return v;
}

void TRegistry::WriteString(const QString& name, const QString& value) {
    if (Open)
        Store->Settings->setValue(Store->Full(name), EncodeString(value));
}

void TRegistry::WriteInteger(const QString& name, int32_t value) {
    if (Open)
        Store->Settings->setValue(Store->Full(name),
                                 kDword + QStringLiteral("%1").arg(uint32_t(value), 8, 16, QLatin1Char('0')));
}

void TRegistry::WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TRegistry::WriteFloat(const QString& name, double value) {
    WriteBinaryData(name, QByteArray(reinterpret_cast<const char*>(&value), sizeof value));
}

void TRegistry::WriteBinaryData(const QString& name, const QByteArray& value) {
    if (Open)
        Store->Settings->setValue(Store->Full(name), kHex + QString::fromLatin1(value.toHex()));
}

void TRegistry::Flush() { Store->Settings->sync(); }

}
