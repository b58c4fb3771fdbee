// ExpEkmd.cpp — writing the current map as an encrypted map file.
#include "document/ExpEkmd.h"

#include <QFile>
#include <QFileInfo>
#include <openssl/rand.h>

#include "document/EkmdCrypt.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/MapSubsetWriter.h"
#include "document/ObjectIteration.h"
#include "document/Optimize.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace ExpEkmd {

namespace {

// Enciphers count bytes at pos of the document's work file where they lie.
void CipherInPlace(TKmd& doc, uint32_t pos, uint32_t count, std::vector<char>& buffer)
{
    if (pos == 0 || count == 0)
        return;
    if (uint64_t(pos) + count > doc.WorkFile.Size())
        throw std::runtime_error("a record lies outside the file");
    buffer.resize(count);
    if (!doc.WorkFile.ReadAt(pos, buffer.data(), count) || !doc.Crypter->Crypt(pos, buffer.data(), count)
        || !doc.WorkFile.WriteAt(pos, buffer.data(), count))
        throw std::runtime_error("a record cannot be written");
}

// Every object record, used or not, enciphered as it stands, its entry
// marked. Records are not saved anew: one that grew would move and leave
// its plain bytes behind.
void CipherObjects(TKmd& doc, std::vector<char>& buffer)
{
    for (uint32_t b = 0; b < doc.GetNumberOfObjectIndexLists(); ++b) {
        TObjectIndexBlock* block = doc.Block(b);
        if (!block)
            continue;
        bool changed = false;
        for (TObjectIndex& e : block->TableObjectIndex) {
            if (e.Pos == 0 || e.Len == 0 || e.EncryptedMode == 1)
                continue;
            CipherInPlace(doc, e.Pos, e.Len, buffer);
            e.EncryptedMode = 1;
            changed = true;
        }
        if (changed && !doc.WorkFile.WriteAt(block->BlockFilePos, block->TableObjectIndex, sizeof block->TableObjectIndex))
            throw std::runtime_error("an object index block cannot be written");
    }
}

// Every string record with a position, whoever owns its type: a type no one
// loads would stay plain if only the owned strings were written again.
void CipherStrings(TKmd& doc, std::vector<char>& buffer)
{
    for (int32_t n = 0; n < doc.NumberOfStringEntries(); ++n)
        if (const TStringIndex* e = doc.StringEntry(n); e && e->Pos != 0)
            CipherInPlace(doc, e->Pos, e->Len, buffer);
}

void CipherSymbols(TKmd& doc, std::vector<char>& buffer)
{
    const TSymList& list = doc.Symbols->SymList;
    for (int i = 0; i < list.Count(); ++i)
        if (const TBaseSym* sm = list.GetSym(i); sm && sm->FilePos != 0 && sm->Size > 0)
            CipherInPlace(doc, sm->FilePos, uint32_t(sm->Size), buffer);
}

void ReportLoadFailure()
{
    InternalErrorMessage(QStringLiteral("ExpEkmdDlg.Command.LoadKmd"), QStringLiteral("\nZELK can not load the temporary file!"));
}

// Turns the plain copy at copyName into the encrypted map.
bool EncipherCopy(const QString& copyName, const TExportRequest& request)
{
    // The copy is loaded as a document of its own; the program-wide edit
    // object and index entry belong to the current map.
    const TMainObjectIndex keepIndex = MainObjectIndex;
    auto doc = std::make_unique<TKmd>();
    doc->FileName = copyName;
    if (!doc->WorkFile.OpenLeftOver(copyName) || !doc->LoadKmd(false)) {
        MainObjectIndex = keepIndex;
        ReportLoadFailure();
        return false;
    }
    MainObjectIndex = keepIndex;
    try {
        TCryptInfoRecord& info = doc->CryptInfo->Info;
        info = TCryptInfoRecord();
        info.Version = EkmdCryptVersion;
        info.IsEncoded = true;
        info.Method = QString::fromLatin1(EkmdMethod);
        info.AllowPrintExport = request.AllowPrintExport;
        info.MapOwner = request.MapOwner;
        info.Iterations = EkmdKeyIterations;
        info.Salt = QByteArray(EkmdSaltSize, '\0');
        if (RAND_bytes(reinterpret_cast<unsigned char*>(info.Salt.data()), EkmdSaltSize) != 1)
            throw std::runtime_error("no random salt");
        const QByteArray password = request.Password.toUtf8();
        QByteArray key, verifier;
        if (!TEkmdCrypter::DeriveKey(password, info.Salt, info.Iterations, key, verifier))
            throw std::runtime_error("the key cannot be derived");
        info.PasswordCrc = QString::fromLatin1(verifier.toHex());
        doc->Crypter->SetKey(password, key);
        doc->Crypter->IsEncoded = true;
        std::vector<char> buffer;
        doc->WorkFile.BeginBatch();
        CipherObjects(*doc, buffer);
        CipherStrings(*doc, buffer);
        CipherSymbols(*doc, buffer);
        if (!doc->WorkFile.EndBatch())
            throw std::runtime_error("the file cannot be written");
        // Unlike the information's own report, a failure here ends the
        // export: a file without it would open as plain and show garbage.
        if (!doc->CryptInfo->SaveParameterStringList())
            return false;
        doc->WorkFile.Close();
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExpEkmdDlg.Command"), QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
        return false;
    }
}

// Writes the map compactly to name, as Optimize would, leaving the document
// as it stands: its work file, its objects and the program-wide edit object.
// Objects Optimize drops as spurious are not written; the map keeps them.
bool WriteCompactCopy(TKmd& kmd, const QString& name)
{
    const TMainObjectIndex keepIndex = MainObjectIndex;
    const uint32_t keepSelected = SingleSelectedObject;
    bool ok = MapSubsetWriter::CreateSubsetFile(name, kmd.FileName, kmd.FileHeader.FileType);
    TZelkObject object;
    for (uint32_t l = 1; ok && l <= kmd.nIndex; ++l) {
        const TObjectIndex* e = kmd.Entry(l);
        // Deleted, kept for undo or temporary: left behind as Optimize leaves them.
        if (!e || !e->IsLive() || e->ViewType > 2 || !kmd.GetObject(l, object, false))
            continue;
        SingleSelectedObject = l;
        ok = MapSubsetWriter::SaveSubsetEditObject(object);
    }
    ok = ok && MapSubsetWriter::SaveSubsetEmbeddedDem() && MapSubsetWriter::SaveSubsetParameterStrings(false, false)
         && MapSubsetWriter::SaveSubsetSymbols(true, false) && MapSubsetWriter::SaveSubsetSketchLayer();
    const QString failure = MapSubsetWriter::FailureReason();
    ok = MapSubsetWriter::CloseSubsetFile() && ok;
    SingleSelectedObject = keepSelected;
    MainObjectIndex = keepIndex;
    if (!ok)
        InternalErrorMessage(QStringLiteral("ExpEkmdDlg.Command"), QStringLiteral("\nThe map cannot be copied: ") + failure);
    return ok;
}

}

QString ProposedFileName(const TKmd* kmd)
{
    if (kmd && !kmd->FileName.isEmpty()) {
        const QFileInfo info(kmd->FileName);
        return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".ekmd");
    }
    return Files::GetMapPath() + s_Untitled + QStringLiteral(".ekmd");
}

QString DefaultOwnerName() { return QString(); }

bool IsPasswordLongEnough(const QString& password) { return password.size() > 3; }

bool Export(const TExportRequest& request)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return false;
    if (request.Password.isEmpty()) {
        InternalErrorMessage(QStringLiteral("ExpEkmdDlg.Command"));
        return false;
    }
    // Only a compact copy is enciphered: records left behind by edits would
    // stay plain in it. The copy is made apart, so that exporting changes
    // nothing of the open map.
    const QString compact = Optimize::CreateOptTempFile();
    if (compact.isEmpty()) {
        InternalErrorMessage(QStringLiteral("ExpEkmdDlg.Command"), QStringLiteral("\nNo temporary file can be made."));
        return false;
    }
    kmd->FlushWork();
    bool ok = WriteCompactCopy(*kmd, compact);
    if (ok) {
        TWorkFile plain;
        ok = plain.OpenLeftOver(compact);
        if (!ok)
            ReportLoadFailure();
        ok = ok && plain.CopyTo(request.FileName, [&](const QString& copy) { return EncipherCopy(copy, request); });
        plain.Close();
    }
    QFile::remove(compact);
    return ok;
}

QStringList SummaryLines(const QString& mapFileName, const TExportRequest& request)
{
    return {s_Summary + QLatin1Char(':'),
            QString(),
            QStringLiteral("kmd ") + s_FileName + QStringLiteral(": ") + mapFileName,
            QStringLiteral("ekmd ") + s_FileName + QStringLiteral(": ") + request.FileName,
            s_DocumentOpenPassword + QStringLiteral(": ") + QString(request.Password.size(), QLatin1Char('*')),
            s_AllowPrintExport + QStringLiteral(": ") + (request.AllowPrintExport ? s_Yes : s_No),
            s_MapOwnerName + QStringLiteral(": ") + request.MapOwner};
}

}
