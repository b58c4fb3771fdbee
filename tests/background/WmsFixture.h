// WmsFixture.h — an empty server folder, an in-memory secret store and the
// server list put back after every test.
#pragma once
#include <map>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "background/WmsWmts.h"
#include "support/TestSupport.h"

namespace ZelkTest {

class TFakeSecretStore : public TSecretStore {
public:
    // A key without an entry gives nullopt, while a stored empty string comes back as a value, so
    // a caller can tell the two apart.
    std::optional<QString> Read(const QString& key) override {
        const auto it = Values.find(key);
        return it == Values.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    bool Write(const QString& key, const QString& value) override {
        // A refused write leaves an earlier value under the key as it was.
        if (Refuse) return false;
        Values[key] = value;
        return true;
    }
    void Remove(const QString& key) override { Values.erase(key); }
    std::map<QString, QString> Values;
    bool Refuse = false;
};

class WmsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SavedStore = std::move(TWmsWmts::SecretStore);
        auto fake = std::make_unique<TFakeSecretStore>();
        // The raw pointer is taken before the move, because the static store then owns the fake;
        // Secrets stops being valid when TearDown puts the old store back.
        Secrets = fake.get();
        TWmsWmts::SecretStore = std::move(fake);
        SavedHook = WmsTokenRequestHook;
        Folder = TWmsWmts::GetUserPath(false);
        // QDir reads an empty path as the working directory, so SetUp stops here before the
        // recursive removal.
        ASSERT_FALSE(Folder.isEmpty());
        QDir(Folder).removeRecursively();
        QDir().mkpath(Folder);
        ResetBoxes();
    }
    void TearDown() override {
        QDir(Folder).removeRecursively();
        // The pointer goes before the list is cleared, as it can point at a server the list owns.
        WmsWmts.ActServer = nullptr;
        WmsWmts.ServerIndex = -1;
        WmsWmts.ServiceList.clear();
        TWmsWmts::SecretStore = std::move(SavedStore);
        WmsTokenRequestHook = SavedHook;
        ResetBoxes();
    }

    void WriteFile(const QString& name, const QByteArray& text) {
        QFile f(QDir(Folder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray ReadFile(const QString& name) {
        QFile f(QDir(Folder).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString Folder;
    TFakeSecretStore* Secrets = nullptr;

private:
    std::unique_ptr<TSecretStore> SavedStore;
    bool (*SavedHook)(const QString&, QByteArray&) = nullptr;
};

}
