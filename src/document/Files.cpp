// Files.cpp — temporary map documents and readers of unopened map files.
#include "document/Files.h"

#include <functional>
#include <thread>
#include <unordered_set>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "coords/ScaleAndCooSystem.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "platform/PlatformFolders.h"

namespace {

// Walks the string index of a map file of version 11, 12 or the current one;
// f(entry, text, firstOfTypeInBlock) for every entry in use inside the file.
bool WalkStrings(const QString& fileName, const QString& where,
                 const std::function<void(const TStringIndex&, const QString&, bool)>& f)
{
    try {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot open");
        TFileHeader header;
        header.FromBytes(file.read(TFileHeader::Size()));
        if (header.Version != 11 && header.Version != 12 && header.Version != CurrentZelkFileVersion)
            return true;
        const qint64 size = file.size();
        uint32_t pos = header.FirstStringIndexBlockPosition;
        std::unordered_set<uint32_t> visited;
        while (pos != 0 && qint64(pos) < size && visited.insert(pos).second) {
            TStringIndexBlockFile block;
            if (!file.seek(pos) || file.read(reinterpret_cast<char*>(&block), sizeof block) != qint64(sizeof block))
                break;
            std::unordered_set<int32_t> seen;
            for (const TStringIndex& e : block.Table) {
                if (e.Pos == 0 || qint64(e.Pos) >= size || e.RecType <= 0)
                    continue;
                file.seek(e.Pos);
                const QString text = DecodeUtf8Slot(file.read(qint64(e.Len)));
                f(e, text, seen.insert(e.RecType).second);
            }
            pos = block.NextBlock;
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(where, QLatin1Char('\n') + fileName + QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
        return false;
    }
}

}

namespace Files {

bool CreateTempKmdFile(const QString& TemplateName, QString& TempName, TKmd*& SavedKmd, TKmd*& TempKmd)
{
    try {
        SetCurrentKmd(SavedKmd);
        if (TempName.isEmpty() || QFileInfo::exists(TempName)) {
            QTemporaryFile unique(Platform::TempFolder() + QStringLiteral("/zelk_XXXXXX.kmd"));
            if (!unique.open())
                throw std::runtime_error("no temporary name");
            TempName = unique.fileName();
        }
        if (!QFileInfo::exists(TemplateName))
            return false;
        if (!OpenKmd(TemplateName, TempName, true, false, TempKmd, true))
            return false;
        SetCurrentKmd(TempKmd);
        if (!TempKmd->SaveFileNameInHeader(TempName) || !TempKmd->WorkFile.CopyTo(TempName))
            throw std::runtime_error("cannot write the temporary map");
        if (SavedKmd) {
            TempKmd->ScaleCs->CopyScaleCsFrom(*SavedKmd->ScaleCs);
            TempKmd->ScaleCs->SaveDataInParameterStrings();
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CreateTempKmdFile"), QLatin1Char('\n') + TemplateName + QLatin1Char('\n') + TempName
                                                                      + QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
        return false;
    }
}

bool ResetToSaveKmdAndDeleteTempKmdFile(const QString& TempName, TKmd*& SavedKmd, TKmd*& TempKmd)
{
    try {
        SetCurrentKmd(SavedKmd);
        if (TempKmd && TempKmd->WorkFile.IsOpen())
            ReleaseMap(TempKmd);
        TempKmd = nullptr;
        QFile::remove(TempName);
        const QFileInfo info(TempName);
        QFile::remove(info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".tmp"));
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ResetToSaveKmdAndDeleteTempKmdFile") + TempName,
                             QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
        return false;
    }
}

bool GetFileInfo(const QString& FileName, QStringList& Info, QStringList& Translation, QString& Scale)
{
    return WalkStrings(FileName, QStringLiteral("TFiles.GetFileInfo"), [&](const TStringIndex& e, const QString& s, bool first) {
        if (e.RecType == 1061 && first)
            Info = s.split(QLatin1Char('\n'));
        else if (e.RecType == 1039 && first)
            Scale = QString::number(std::llround(GetFloatField(s, QLatin1Char('m'), 0)));
        else if (e.RecType == 55)
            Translation.append(s.trimmed());
    });
}

bool GetFileInfo(const QString& FileName, QString& Scale)
{
    QStringList info, translation;
    return GetFileInfo(FileName, info, translation, Scale);
}

bool GetParStringFromFile(const QString& FileName, int32_t RecType, QString& Value)
{
    return WalkStrings(FileName, QStringLiteral("TFiles.GetParStringFromFile"),
                       [&](const TStringIndex& e, const QString& s, bool) {
                           if (e.RecType == RecType)
                               Value = s;
                       });
}

bool GetParStringListFromFile(const QString& FileName, int32_t RecType, TNumStringList& List)
{
    return WalkStrings(FileName, QStringLiteral("TFiles.GetParStringListFromFile"),
                       [&](const TStringIndex& e, const QString& s, bool) {
                           if (e.RecType == RecType)
                               List.Add(s);
                       });
}

}
