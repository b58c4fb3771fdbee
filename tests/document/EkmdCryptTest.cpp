// Encrypted map files: the export, loading as a background map, the
// information lines, the password's tries and the print permission.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "document/EkmdCrypt.h"
#include "document/EkmdPassword.h"
#include "document/ExpEkmd.h"
#include "exchange/ExpVector.h"
#include "background/BackgroundMapSys.h"
#include "document/Optimize.h"
#include "document/ObjectIteration.h"
#include "languages/Strings.h"
#include "MapBytes.h"
#include "SubsetTestSupport.h"
#include "support/TestSupport.h"

using namespace ZelkTest;

namespace {

constexpr int32_t EkmdCryptLineSym = 101000;
constexpr int32_t EkmdCryptAreaSym = 102000;
constexpr int32_t EkmdCryptTextSym = 103000;
constexpr int32_t LineTextSym = 104000;
constexpr int32_t RectSym = 105000;
constexpr int32_t EkmdCryptPointSym = 110000;   // and the next seven
constexpr int32_t UnownedRecType = 4;
// The umlauts take two bytes each in UTF-8 and differ from the UTF-16 form, so a search for leaked
// text has to try both encodings.
const QString Marker = QStringLiteral("Geheim\u00e4\u00f6\u00fc");

class EkmdTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetBoxes();
        Iterations = EkmdKeyIterations;
        EkmdKeyIterations = 1000;   // the tests' derivations stay quick
        // The hook stands in for the password dialog. Each call takes the next entry of Answers;
        // an empty list or the entry "<cancel>" returns false, as a cancelled dialog does.
        // SetAskPasswordHook returns the previous hook, which TearDown puts back.
        Before = EkmdPassword::SetAskPasswordHook([this](TKmd&, QString& typed) {
            ++Asked;
            OpeningAllowedWhileAsked = OpeningAllowedWhileAsked && MapOpeningAllowed;
            if (Answers.empty())
                return false;
            typed = Answers.front();
            Answers.erase(Answers.begin());
            return typed != QLatin1String("<cancel>");
        });
    }
    // Everything changed here is global and would leak into the next test. The file fault hook is
    // removed before the documents are released, so that closing their files meets no planned
    // failure.
    void TearDown() override
    {
        EkmdPassword::SetAskPasswordHook(std::move(Before));
        EkmdKeyIterations = Iterations;
        Platform::SetFileFaultHook({});
        MapOpeningAllowed = true;
        SingleSelectedObject = 0;
        MapIsOpen = false;
        SetCurrentKmd(nullptr);
        ReleaseAllDocuments();
        ResetBoxes();
    }

    QString File(const QString& name) const { return Folder.File(name); }

    // A map with an object of every type, eight point symbols whose records
    // end 0 to 7 bytes past a multiple of 8 after the fixed head, the marker
    // in texts, object strings, symbol descriptions and strings of an owned
    // and an unowned type; a deleted object leaves a record the export drops.
    TKmd* BuildMap(const QString& name)
    {
        TKmd* kmd = OpenNewMap(File(name));
        if (!kmd)
            return nullptr;
        auto add = [&](int otp, int32_t number, const QString& description) {
            PBaseSym sm = NewSymbolRecord(otp);
            sm->SymNum = number;
            sm->SetDescription(description);
            EXPECT_TRUE(AddSymbol(kmd, sm));
        };
        add(stLineSym, EkmdCryptLineSym, Marker + QStringLiteral(" line"));
        add(stAreaSym, EkmdCryptAreaSym, QStringLiteral("area"));
        add(stTextSym, EkmdCryptTextSym, QStringLiteral("text"));
        add(stLineTextSym, LineTextSym, QStringLiteral("line text"));
        add(stRectSym, RectSym, QStringLiteral("rectangle"));
        for (int k = 0; k < 8; ++k) {
            // The eight records are 812 to 819 bytes long. Less the head of 796 bytes that leaves
            // 16 to 23, so each remainder from 0 to 7 modulo 8 occurs once and a cipher or copy
            // that loses the last odd bytes shows up.
            PBaseSym sm = AllocSym(796 + 8 * 2 + k);
            sm->Otp = stPointSym;
            sm->SymNum = EkmdCryptPointSym + 1000 * k;
            sm->SetDescription(QStringLiteral("point %1").arg(k));
            EXPECT_TRUE(AddSymbol(kmd, sm));
        }
        // Fills the global edit object LMain and appends it to the map, so whatever LMain held
        // before is lost. Every object gets the marker as its object string, even those without a
        // text.
        auto object = [&](int32_t sym, uint8_t otp, int points, const QString& text) {
            LMain.Init(sym, otp, 0, 0);
            for (int i = 0; i < points; ++i)
                LMain.AddPoint({(1000 + 300 * i) * 256, (i % 2) * 40000 + 20000 * (otp % 3)});
            LMain.Text = text;
            LMain.ObjectString = Marker + QStringLiteral(" object");
            EXPECT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
        };
        for (int k = 0; k < 8; ++k)
            object(EkmdCryptPointSym + 1000 * k, otPoint, 1, QString());
        object(EkmdCryptLineSym, otLine, 3, QString());
        object(EkmdCryptAreaSym, otArea, 4, QString());
        object(EkmdCryptTextSym, otUnformattedText, 1, Marker + QStringLiteral(" unformatted"));
        object(EkmdCryptTextSym, otFormattedText, 4, Marker + QStringLiteral(" formatted"));
        object(LineTextSym, otLineText, 2, Marker + QStringLiteral(" along"));
        object(RectSym, otRectangle, 4, QString());
        object(-2, otLine, 2, QString());
        object(-2, otArea, 4, QString());
        // This object is appended last, so nIndex is its index and the deletion hits it alone.
        // Sixteen live objects remain.
        object(EkmdCryptLineSym, otLine, 2, Marker + QStringLiteral(" deleted"));
        kmd->DeleteObject(kmd->nIndex);
        kmd->GroupList.AddNum(Marker + QStringLiteral(" group\tn5"), 0);
        EXPECT_TRUE(kmd->SavePStringList(kmd->GroupList, 23));
        kmd->MapNotes = Marker + QStringLiteral(" notes");
        EXPECT_TRUE(kmd->SavePStringType(kmd->MapNotes, 1061));
        // AppendParString reports success by a result of 0 or more. This type goes in as a single
        // string, without a list or text member of the map behind it.
        EXPECT_GE(kmd->AppendParString(Marker + QStringLiteral(" unowned"), UnownedRecType, 0), 0);
        MapIsOpen = true;
        return kmd;
    }

    // The request names no map: the export takes the current one, so a test has to leave its map
    // current, with MapIsOpen set, before it calls this.
    bool Export(const QString& target, const QString& password, bool allow = true)
    {
        ExpEkmd::TExportRequest r;
        r.FileName = target;
        r.Password = password;
        r.MapOwner = QStringLiteral("Owner");
        r.AllowPrintExport = allow;
        return ExpEkmd::Export(r);
    }

    // An encrypted map of a small map made under name.
    QString MakeEkmd(const QString& name, const QString& password, bool allow = true)
    {
        TKmd* kmd = OpenNewMap(File(name + QStringLiteral(".kmd")));
        EXPECT_TRUE(AppendLine(kmd, -2, 1000));
        MapIsOpen = true;
        const QString target = File(name + QStringLiteral(".ekmd"));
        EXPECT_TRUE(Export(target, password, allow));
        // The source map is closed again and only the file stays, so a test that opens the result
        // starts with no current map.
        MapIsOpen = false;
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
        return target;
    }

    // Returns null when the opening fails. The third argument asks for a background map; the same
    // call with false there opens a map of its own. The map stays among the documents until
    // ReleaseMap or TearDown releases it.
    TKmd* OpenAsBackground(const QString& name)
    {
        TKmd* kmd = nullptr;
        return OpenKmd(name, name, true, false, kmd, true) ? kmd : nullptr;
    }

    std::vector<QString> Answers;
    int Asked = 0;
    // The hook only ever turns this to false, when a password is asked while MapOpeningAllowed is
    // false. A test that asks several times has to set it back to true itself.
    bool OpeningAllowedWhileAsked = true;
    TTempFolder Folder;

private:
    int32_t Iterations = 0;
    EkmdPassword::TAskPasswordHook Before;
};

// What a document shows: every object read, every string list, every symbol record.
struct TContent {
    std::vector<QByteArray> Objects;
    std::vector<QStringList> Strings;
    std::vector<QByteArray> Symbols;
    bool operator==(const TContent&) const = default;
};

TContent ContentOf(TKmd* kmd)
{
    TContent c;
    TZelkObject object;
    // Object indices run from 1 up to and including nIndex. Entries that GetObject does not give,
    // such as deleted ones, are skipped, so a map with gaps and its compact copy yield the same
    // list.
    for (uint32_t l = 1; l <= kmd->nIndex; ++l) {
        if (!kmd->GetObject(l, object, false))
            continue;
        // Each object becomes one byte string: 56 bytes of header, 8 bytes for each of its nItem
        // points, then the text, a bar and the object string. ExpectSameContent cuts these strings
        // at fixed offsets, so both have to change together.
        QByteArray bytes(reinterpret_cast<const char*>(&object.Header()), 56);
        bytes += QByteArray(reinterpret_cast<const char*>(object.Poly.data()), 8 * qsizetype(object.nItem));
        bytes += (object.Text + QLatin1Char('|') + object.ObjectString).toUtf8();
        c.Objects.push_back(bytes);
    }
    for (int type : {9, 23, 1061, UnownedRecType}) {
        TNumStringList list;
        EXPECT_TRUE(kmd->LoadPStringList(list, type));
        QStringList texts;
        for (int i = 0; i < list.Count(); ++i)
            texts << list.Strings(i);
        c.Strings.push_back(texts);
    }
    for (int i = 0; i < kmd->Symbols->SymList.Count(); ++i) {
        // FilePos says where the record lies in its file and differs between a map and its export.
        // It is cleared in a copy of the head, so the loaded symbol keeps its position.
        TBaseSym head = *kmd->Symbols->SymList.GetSym(i);
        head.FilePos = 0;
        // The rest of the record is taken from behind the head up to Size, and the cleaned head is
        // put in front, so the comparison covers the whole record.
        c.Symbols.push_back(QByteArray(reinterpret_cast<const char*>(kmd->Symbols->SymList.GetSym(i)) + sizeof head,
                                       kmd->Symbols->SymList.GetSym(i)->Size - int(sizeof head))
                            .prepend(reinterpret_cast<const char*>(&head), sizeof head));
    }
    return c;
}

// The content of an export against the map's: the same symbols, strings and
// objects, but texts and rectangles only by their strings, as the writer of
// the compact copy lays them out anew.
void ExpectSameContent(const TContent& exported, const TContent& map)
{
    EXPECT_EQ(exported.Symbols, map.Symbols);
    EXPECT_EQ(exported.Strings, map.Strings);
    // The loop below indexes both lists by the map's size, so unequal sizes have to stop the
    // function here.
    ASSERT_EQ(exported.Objects.size(), map.Objects.size());
    // Drops the header and the points and leaves the strings. The number of points is read at byte
    // 44 of the header: with 4 points the cut is at 56 + 8 * 4 = 88.
    auto strings = [](const QByteArray& o) {
        uint32_t items = 0;
        std::memcpy(&items, o.constData() + 44, 4);
        return o.mid(56 + 8 * qsizetype(items));
    };
    for (size_t i = 0; i < map.Objects.size(); ++i) {
        // Byte 4 of the header holds the object type. The types from unformatted text to rectangle
        // are compared by their strings alone, all others byte for byte.
        const uint8_t otp = uint8_t(map.Objects[i][4]);
        if (otp >= otUnformattedText && otp <= otRectangle)
            EXPECT_EQ(strings(exported.Objects[i]), strings(map.Objects[i])) << i;
        else
            EXPECT_EQ(exported.Objects[i], map.Objects[i]) << i;
    }
}

// Counts boxes, not occurrences: a box that holds the text twice still adds one.
int CountBoxes(const QString& text)
{
    int n = 0;
    for (const TShownBox& b : ShownBoxes())
        n += b.Request.Text.contains(text) ? 1 : 0;
    return n;
}

}  // namespace

TEST_F(EkmdTest, AnExportLoadsAsBackgroundAsTheOptimizedMapAndHidesEveryText) {
    TKmd* kmd = BuildMap(QStringLiteral("source.kmd"));
    ASSERT_NE(kmd, nullptr);
    const QString target = File(QStringLiteral("source.ekmd"));
    ASSERT_TRUE(Export(target, QStringLiteral("s\u00e9cret pass")));
    // The export holds what the map holds; the map is not optimized.
    const TContent optimized = ContentOf(kmd);
    // Eight points, one object for each of six other symbols and types, and two with symbol -2
    // make 16. The deleted line is not among them.
    EXPECT_EQ(optimized.Objects.size(), 16u);
    EXPECT_EQ(optimized.Symbols.size(), 13u);
    EXPECT_TRUE(ShownBoxes().empty());

    const QByteArray bytes = ReadFileBytes(target);
    EXPECT_FALSE(bytes.contains(Marker.toUtf8()));
    // The same marker as UTF-16, two bytes for each code unit. The search for "rectangle" covers a
    // symbol description without the marker: 9 letters are 18 bytes.
    EXPECT_FALSE(bytes.contains(QByteArray(reinterpret_cast<const char*>(Marker.utf16()), 2 * Marker.size())));
    EXPECT_FALSE(bytes.contains(QByteArray(reinterpret_cast<const char*>(u"rectangle"), 18)));
    // The entries are read from the raw bytes without a password, so the object index itself has
    // to stay readable while the objects it points to are enciphered.
    for (const TObjectIndex& e : RawObjectEntries(bytes))
        EXPECT_EQ(e.EncryptedMode, 1);
    EXPECT_TRUE(FilesIn(Folder.Path()).filter(QStringLiteral(".tmp")).isEmpty());

    Answers = {QStringLiteral("s\u00e9cret pass")};
    TKmd* background = OpenAsBackground(target);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(Asked, 1);
    EXPECT_TRUE(background->WorkFile.IsReadOnly());
    EXPECT_EQ(background->WorkFile.FileName(), target);
    EXPECT_EQ(background->CryptInfo->Info.MapOwner, QStringLiteral("Owner"));
    ExpectSameContent(ContentOf(background), optimized);
    EXPECT_EQ(ReadFileBytes(target), bytes) << "read in place, never written";
    EXPECT_TRUE(ShownBoxes().empty());

    // Under a plain map's name it loads through a work copy, whose symbols
    // stay enciphered: reading them again gives the same records.
    const QString renamed = File(QStringLiteral("renamed.kmd"));
    ASSERT_TRUE(QFile::copy(target, renamed));
    Answers = {QStringLiteral("s\u00e9cret pass")};
    TKmd* copy = OpenAsBackground(renamed);
    ASSERT_NE(copy, nullptr);
    // The file name decides here: under .ekmd the map is read in place, while the same bytes under
    // .kmd get a work copy. ReloadAllSymbols then reads the symbols from that copy, so deciphering
    // has to work there as well.
    EXPECT_TRUE(copy->WorksOnCopy());
    EXPECT_TRUE(copy->Symbols->ReloadAllSymbols());
    ExpectSameContent(ContentOf(copy), optimized);
    EXPECT_TRUE(ShownBoxes().empty());
}

// Exporting never changes the open map: a line of one point and an area of
// two, which a compact copy leaves out, stay in it, and so do its work file,
// its changed state and the edit object.
TEST_F(EkmdTest, AnExportLeavesTheOpenMapAsItWas) {
    TKmd* kmd = BuildMap(QStringLiteral("spurious.kmd"));
    ASSERT_NE(kmd, nullptr);
    // These two objects have too few points for their types. They are what a compacting run on the
    // open map itself would remove, so their survival shows that the export works elsewhere.
    LMain.Init(EkmdCryptLineSym, otLine, 0, 0);
    LMain.AddPoint({256000, 256000});
    ASSERT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
    LMain.Init(EkmdCryptAreaSym, otArea, 0, 0);
    LMain.AddPoint({256000, 256000});
    LMain.AddPoint({512000, 256000});
    ASSERT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
    // Pending writes go to the work file first and the flag is cleared afterwards, so any later
    // difference in the bytes or in FileChanged comes from the export.
    kmd->FlushWork();
    kmd->FileChanged = false;
    const TContent before = ContentOf(kmd);
    const uint32_t objects = kmd->nIndex;
    const QByteArray work = ReadFileBytes(kmd->WorkFile.FileName());
    // Loading object 1 gives LMain and MainObjectIndex a known state. An export that went through
    // these globals without restoring them would leave another index behind.
    ASSERT_TRUE(kmd->GetObject(1, LMain, false));
    const TMainObjectIndex current = MainObjectIndex;

    const QString target = File(QStringLiteral("spurious.ekmd"));
    ASSERT_TRUE(Export(target, QStringLiteral("pass word")));
    EXPECT_TRUE(ShownBoxes().empty());
    // Flushed again before reading, as a change still waiting in memory would otherwise escape the
    // comparison of the bytes.
    kmd->FlushWork();
    EXPECT_EQ(ReadFileBytes(kmd->WorkFile.FileName()), work);
    EXPECT_EQ(kmd->nIndex, objects);
    EXPECT_FALSE(kmd->FileChanged);
    EXPECT_EQ(MainObjectIndex.Index, current.Index);
    EXPECT_EQ(ContentOf(kmd), before);
    EXPECT_EQ(before.Objects.size(), 18u);

    Answers = {QStringLiteral("pass word")};
    TKmd* background = OpenAsBackground(target);
    ASSERT_NE(background, nullptr);
    // Of the 18 objects in the open map the two short ones are left out, which gives 16 again.
    EXPECT_EQ(ContentOf(background).Objects.size(), 16u);
    EXPECT_TRUE(FilesIn(Folder.Path()).filter(QStringLiteral(".tmp")).isEmpty());
}

// An outside implementation deciphers what we write: a unit cut out of the
// file, deciphered by openssl with the key python derives, is the plain record.
TEST_F(EkmdTest, AUnitDeciphersWithOpensslAndAKeyPythonDerives) {
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (openssl.isEmpty() || python.isEmpty())
        GTEST_SKIP() << "openssl or python3 is not installed";
    TKmd* kmd = BuildMap(QStringLiteral("oracle.kmd"));
    ASSERT_NE(kmd, nullptr);
    const QString target = File(QStringLiteral("oracle.ekmd"));
    // A compact map is copied as it stands.
    ASSERT_TRUE(Optimize::Command(false));
    ASSERT_TRUE(Export(target, QStringLiteral("four")));
    kmd->FlushWork();
    const QByteArray plain = ReadFileBytes(kmd->WorkFile.FileName());
    const QByteArray bytes = ReadFileBytes(target);

    Answers = {QStringLiteral("four")};
    TKmd* background = OpenAsBackground(target);
    ASSERT_NE(background, nullptr);
    const TCryptInfoRecord& info = background->CryptInfo->Info;
    QProcess derive;
    // Derives 64 bytes with PBKDF2 over SHA-256 and keeps the first 32 as the AES-256 key, printed
    // as 64 hex digits. Salt and iteration count come from the loaded map's information, so the
    // test's lowered count applies here too.
    derive.start(python, {QStringLiteral("-c"),
                          QStringLiteral("import hashlib,sys;print(hashlib.pbkdf2_hmac('sha256',b'four',bytes.fromhex('%1'),%2,64)[:32].hex())")
                              .arg(QString::fromLatin1(info.Salt.toHex()))
                              .arg(info.Iterations)});
    ASSERT_TRUE(derive.waitForFinished(ZelkTest::WaitMs));
    const QString key = QString::fromLatin1(derive.readAllStandardOutput()).trimmed();
    ASSERT_EQ(key.size(), 64);

    const std::vector<TObjectIndex> entries = RawObjectEntries(bytes);
    ASSERT_FALSE(entries.empty());
    const TObjectIndex unit = entries[3];
    // The counter starts at the unit's 16-byte block; dd cuts from there.
    const uint32_t from = unit.Pos / 16 * 16;
    const QString cut = File(QStringLiteral("unit.bin"));
    QProcess dd;
    // In counter mode a block's key stream depends on its number alone, so deciphering can begin
    // at any block border. For a unit at position 1000 the cut starts at 992, and its count
    // includes the 8 bytes before the unit.
    dd.start(QStringLiteral("dd"), {QStringLiteral("if=") + target, QStringLiteral("of=") + cut, QStringLiteral("bs=1"),
                                    QStringLiteral("skip=%1").arg(from), QStringLiteral("count=%1").arg(unit.Pos + unit.Len - from)});
    ASSERT_TRUE(dd.waitForFinished(ZelkTest::WaitMs));
    QProcess dec;
    // The start value is the block number as 32 hex digits: a cut at 992 is block 62, written as
    // 3e with zeros in front. It counts from the start of the file, so the same bytes at another
    // position would need another value.
    dec.start(openssl, {QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-aes-256-ctr"), QStringLiteral("-K"), key,
                        QStringLiteral("-iv"), QStringLiteral("%1").arg(from / 16, 32, 16, QLatin1Char('0')),
                        QStringLiteral("-in"), cut});
    ASSERT_TRUE(dec.waitForFinished(ZelkTest::WaitMs));
    // The bytes between the block border and the unit were only deciphered to keep the key stream
    // in step and are dropped here.
    const QByteArray deciphered = dec.readAllStandardOutput().mid(unit.Pos - from);
    // The plain bytes are taken from the work file at the same position. That works because the
    // map was optimized before the export, so both files have one layout.
    EXPECT_EQ(deciphered, plain.mid(unit.Pos, unit.Len));
    // Without this a file written in plain could slip through if the tool changed nothing.
    EXPECT_NE(deciphered, bytes.mid(unit.Pos, unit.Len));
}

TEST_F(EkmdTest, TheInformationTextIsReadAsItsLinesAndVersionsSay) {
    TCryptInfoRecord good;
    good.Method = QString::fromLatin1(EkmdMethod);
    good.Version = 1;
    good.AllowPrintExport = false;
    good.MapOwner = QStringLiteral("Ann");
    // The record is marked as having no password, so the loading cases must get their key without
    // calling the hook.
    good.PasswordCrc = QString::fromLatin1(EkmdNoPassword);
    good.Salt = QByteArray(16, 'x');
    good.Iterations = 1000;
    TCryptInfoRecord second = good;
    second.Version = 2;
    TCryptInfoRecord endless = good;
    endless.Iterations = EkmdMaxKeyIterations + 1;
    TCryptInfoRecord otherMethod = good;
    otherMethod.Method = QStringLiteral("TEA");
    const QByteArray goodText = TEkmdCryptInfo::InfoText(good);
    QByteArray badCheck = goodText;
    // The owner changes but keeps its length, and the check stays as it was computed for the old
    // name, so only the check can reveal the change.
    badCheck.replace(QByteArrayLiteral("oAnn"), QByteArrayLiteral("oBob"));
    // The text is cut at its first zero byte, which removes the padding. The second line then
    // follows the first directly and brings a check of its own.
    QByteArray twoLines = goodText.left(goodText.indexOf('\0'));
    twoLines += (TEkmdCryptInfo::WithCheckField(QStringLiteral("more\tx1")) + QStringLiteral("\r\n")).toUtf8();
    QByteArray badSecond = twoLines;
    badSecond.replace(QByteArrayLiteral("x1"), QByteArrayLiteral("x2"));

    struct Case {
        const char* what;
        int16_t version;
        QByteArray text;
        bool loads;
        bool encoded;
        QString box;
    };
    // IsEncoded and the result are separate. A failed check leaves the map not encoded and
    // refused; an unsupported version, method or iteration count leaves it encoded and refused;
    // text of zeros is a plain map that loads. Under a 2017 header even the damaged text is
    // ignored.
    const Case cases[] = {
        {"a sound line", 2018, goodText, true, true, QString()},
        {"a second sound line", 2018, twoLines, true, true, QString()},
        {"a wrong check", 2018, badCheck, false, false, QStringLiteral("damaged information")},
        {"a wrong check on the second line", 2018, badSecond, false, false, QStringLiteral("damaged information")},
        {"no line", 2018, QByteArray(128, '\0'), true, false, QString()},
        {"version 2", 2018, TEkmdCryptInfo::InfoText(second), false, true, File(QStringLiteral("info.ekmd"))},
        {"a header of 2017", 2017, badCheck, true, false, QString()},
        {"a derivation beyond the limit", 2018, TEkmdCryptInfo::InfoText(endless), false, true, File(QStringLiteral("info.ekmd"))},
        {"another method", 2018, TEkmdCryptInfo::InfoText(otherMethod), false, true, File(QStringLiteral("info.ekmd"))},
    };
    // A failing check refuses the map with a message of its own.
    struct TKeepText {
        // The destructor restores the text also when an ASSERT leaves the test early, so other
        // tests do not see the replaced message.
        QString Text = s_EncryptionInfoDamaged;
        ~TKeepText() { s_EncryptionInfoDamaged = Text; }
    } keep;
    s_EncryptionInfoDamaged = QStringLiteral("; has damaged information.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetBoxes();
        // The file is built by hand: the version goes to byte 4 of the header, the position of the
        // information text to byte 24 and its length to byte 28.
        TMapBytes map;
        map.Put16(4, c.version);
        map.AddFileNameSlot("i.ekmd");
        const uint32_t at = map.Append(c.text.size());
        std::memcpy(map.Bytes.data() + at, c.text.constData(), size_t(c.text.size()));
        map.Put32(24, at);
        map.Put32(28, uint32_t(c.text.size()));
        const QString name = File(QStringLiteral("info.ekmd"));
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(map.Bytes);
        f.close();
        // OpenKmd is bypassed to test the reading of the information alone. The steps it needs are
        // done by hand, and the header has to be read first because it says where the text lies.
        TKmd kmd;
        kmd.FileName = name;
        kmd.Bm->IsBackgroundMap = true;
        ASSERT_TRUE(kmd.WorkFile.OpenReadOnly(name));
        ASSERT_TRUE(kmd.FileHeader.Read(kmd.WorkFile));
        EXPECT_EQ(kmd.CryptInfo->LoadParameterStringList(), c.loads);
        EXPECT_EQ(kmd.CryptInfo->Info.IsEncoded, c.encoded);
        EXPECT_EQ(Asked, 0) << "a map without password asks nothing";
        if (c.box.isEmpty()) {
            EXPECT_TRUE(ShownBoxes().empty());
        } else {
            // Asserted rather than expected, since the next check reads the first box and must not
            // run on an empty list.
            ASSERT_EQ(ShownBoxes().size(), 1u);
            EXPECT_TRUE(ShownBoxes()[0].Request.Text.contains(c.box)) << ShownBoxes()[0].Request.Text.toStdString();
        }
        if (c.loads && c.encoded) {
            EXPECT_FALSE(kmd.CryptInfo->Info.AllowPrintExport);
            EXPECT_EQ(kmd.CryptInfo->Info.MapOwner, QStringLiteral("Ann"));
            EXPECT_TRUE(kmd.Crypter->HasKey()) << "keyed by the empty password";
            EXPECT_TRUE(kmd.Crypter->Password().isEmpty());
        }
    }
}

TEST_F(EkmdTest, TheInformationIsPaddedToTheNextMultipleOf128AboveItsLength) {
    TCryptInfoRecord info;
    info.Method = QString::fromLatin1(EkmdMethod);
    info.PasswordCrc = QStringLiteral("0");
    const qsizetype base = TEkmdCryptInfo::InfoText(info).indexOf('\0');
    // A text of 127 bytes is padded to 128, but one of 128 goes to 256, so at least one zero byte
    // ends the text. 255 gives 256, again with a single zero.
    for (const int length : {127, 128, 255}) {
        SCOPED_TRACE(length);
        // Each owner letter adds one byte, and the check's digits stay as long
        // only by chance: the owner is grown until the text has the length.
        QByteArray text;
        // If no owner length up to 399 hits the wanted length, the loop runs out and the assertion
        // after it reports the failure.
        for (int extra = 0; extra < 400; ++extra) {
            info.MapOwner = QString(extra, QLatin1Char('n'));
            text = TEkmdCryptInfo::InfoText(info);
            if (text.indexOf('\0') == length)
                break;
        }
        ASSERT_EQ(text.indexOf('\0'), length) << "from " << base;
        EXPECT_EQ(text.size(), (length / 128 + 1) * 128);
        // Counting the zeros from the end of the text on and comparing with the bytes left shows
        // that the padding holds nothing else.
        EXPECT_TRUE(text.mid(length).count('\0') == text.size() - length);
    }
}

TEST_F(EkmdTest, APasswordHasFourTriesAndOnlyABackgroundMapIsAsked) {
    const QString secret = MakeEkmd(QStringLiteral("tries"), QStringLiteral("right one"));
    struct Case {
        const char* what;
        std::vector<QString> answers;
        bool loads;
        int asked;
        int wrong;
    };
    // In the case of four wrong answers the right one is still waiting as a fifth, so loading
    // would succeed if one more try were allowed. A cancelled prompt counts as asked but shows no
    // box about a wrong password.
    const Case cases[] = {
        {"right at once", {QStringLiteral("right one")}, true, 1, 0},
        {"three wrong, then right",
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("right one")}, true, 4, 3},
        {"four wrong",
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("right one")},
         false, 4, 4},
        {"cancelled", {QStringLiteral("a"), QStringLiteral("<cancel>")}, false, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetBoxes();
        Answers = c.answers;
        Asked = 0;
        TKmd* kmd = OpenAsBackground(secret);
        EXPECT_EQ(kmd != nullptr, c.loads);
        EXPECT_EQ(Asked, c.asked);
        EXPECT_EQ(CountBoxes(s_PasswordIncorrect), c.wrong);
        EXPECT_TRUE(MapOpeningAllowed);
        // The flag turned false because the hook ran while MapOpeningAllowed was false. The check
        // before it shows that opening is allowed again afterwards, also after a failure or a
        // cancelled prompt.
        EXPECT_FALSE(OpeningAllowedWhileAsked) << "no map opens while the password is asked";
        EXPECT_EQ(EkmdPassword::ActKmd(), nullptr);
        // The map is released after each case, so the next opening starts afresh and asks for the
        // password again. In the failing cases kmd is null here.
        ReleaseMap(kmd);
        OpeningAllowedWhileAsked = true;
    }

    // As a map of its own it is refused before any password.
    ResetBoxes();
    Asked = 0;
    TKmd* own = nullptr;
    EXPECT_FALSE(OpenKmd(secret, secret, false, false, own, true));
    EXPECT_EQ(Asked, 0);
    EXPECT_EQ(CountBoxes(s_EncryptedFileLoadOnlyAsBackgroundMap), 1);
    EXPECT_TRUE(MapOpeningAllowed);
}

TEST_F(EkmdTest, ThePrintPermissionFollowsEveryShownBackgroundMapDown) {
    const QString locked = MakeEkmd(QStringLiteral("locked"), QStringLiteral("pass word"), false);
    const QString open = MakeEkmd(QStringLiteral("open"), QStringLiteral("pass word"), true);
    // top shows middle, which shows one encrypted map.
    auto chain = [&](const QString& inner, bool shown) {
        ReleaseAllDocuments();
        TKmd* middle = OpenNewMap(File(QStringLiteral("middle.kmd")));
        middle->Bm->BackgroundMapList.Clear();
        // Each entry is a file name followed by a tab and a field: s1 marks the background map as
        // shown, s0 as hidden.
        middle->Bm->BackgroundMapList.AddNum(inner + QStringLiteral("\ts1"), 0);
        EXPECT_TRUE(middle->SavePStringList(middle->Bm->BackgroundMapList, 8));
        middle->FlushWork();
        SetCurrentKmd(nullptr);
        // The work file is copied over the map's own name, so that opening middle.kmd below finds
        // the list with the inner map in it.
        EXPECT_TRUE(middle->WorkFile.CopyTo(File(QStringLiteral("middle.kmd"))));
        ReleaseMap(middle);
        TKmd* top = OpenNewMap(File(QStringLiteral("top.kmd")));
        top->Bm->BackgroundMapList.AddNum(File(QStringLiteral("middle.kmd")) + (shown ? QStringLiteral("\ts1") : QStringLiteral("\ts0")), 0);
        // One answer is enough, as only the inner map is encrypted and middle opens without a
        // prompt.
        Answers = {QStringLiteral("pass word")};
        TKmd* m = OpenAsBackground(File(QStringLiteral("middle.kmd")));
        TKmd* e = OpenAsBackground(inner);
        EXPECT_NE(m, nullptr);
        EXPECT_NE(e, nullptr);
        return top;
    };
    struct Case {
        const char* what;
        QString inner;
        bool shown;
        bool allowed;
    };
    // The third case uses the same forbidding map as the first. Only the hidden middle map
    // differs, so the permission must not be taken from anything below a map that is not shown.
    const Case cases[] = {
        {"an encrypted map that forbids it, two down", locked, true, false},
        {"one that allows it", open, true, true},
        {"one that forbids it under a hidden map", locked, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TKmd* top = chain(c.inner, c.shown);
        EXPECT_EQ(ExpVector::AllowPrintExport(top), c.allowed);
    }
    EXPECT_TRUE(ExpVector::AllowPrintExport(nullptr));
}

TEST_F(EkmdTest, AFaultAtAnObjectTheInformationOrTheRenameLeavesTheChosenNameAlone) {
    TKmd* kmd = BuildMap(QStringLiteral("faulty.kmd"));
    ASSERT_NE(kmd, nullptr);
    const QString target = File(QStringLiteral("faulty.ekmd"));
    // Optimizing first gives the export the layout of the work file, so positions read from the
    // one can be used to aim faults at the other.
    ASSERT_TRUE(Optimize::Command(false));
    kmd->FlushWork();
    const QByteArray optimized = ReadFileBytes(kmd->WorkFile.FileName());
    // The first object's position hits an enciphered object. The size of the optimized file is the
    // first byte past its end, where the information text gets appended.
    const uint32_t objectPos = RawObjectEntries(optimized).front().Pos;
    const uint32_t infoPos = uint32_t(optimized.size());
    struct Case {
        const char* what;
        Platform::TFileFaultOp op;
        int64_t pos;    // a write at this position fails
        bool before;    // a file stands at the name already
    };
    const Case cases[] = {
        {"an object's write", Platform::TFileFaultOp::Write, objectPos, false},
        {"the information's write", Platform::TFileFaultOp::Write, infoPos, false},
        {"the rename", Platform::TFileFaultOp::Rename, -1, false},
        {"the rename over an older file", Platform::TFileFaultOp::Rename, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetBoxes();
        QFile::remove(target);
        if (c.before) {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("older");
        }
        bool hit = false;
        // The hook sees every file operation in its scope. Returning -1 lets one pass, while 0
        // makes it fail, and hit records that this happened.
        TFaultScope scope([&](const Platform::TFileFault& x) -> int64_t {
            // The enciphering's writes into the copy beside the target, not the copy itself.
            const bool ours = QFileInfo(x.Name).fileName().startsWith(QLatin1String(".faulty.ekmd"));
            // A write counts when its range from Pos up to, but not including, Pos + Count holds
            // the wanted position. Writes as large as the whole map are the plain copy being made
            // and are let through.
            const bool covers = x.Pos <= c.pos && c.pos < x.Pos + int64_t(x.Count) && x.Count < size_t(optimized.size());
            if (x.Op != c.op || (c.op == Platform::TFileFaultOp::Write && !(ours && covers)))
                return -1;
            hit = true;
            return 0;
        });
        EXPECT_FALSE(Export(target, QStringLiteral("pass word")));
        // Without this the case could pass although the planned fault was never reached and the
        // export failed for another reason.
        EXPECT_TRUE(hit);
        EXPECT_FALSE(ShownBoxes().empty()) << "the failure is reported";
        if (c.before)
            EXPECT_EQ(ReadFileBytes(target), QByteArrayLiteral("older"));
        else
            EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_TRUE(FilesIn(Folder.Path()).filter(QStringLiteral(".tmp")).isEmpty()) << FilesIn(Folder.Path()).join(' ').toStdString();
    }
}

TEST_F(EkmdTest, APlainMapNamedEkmdOpensReadOnlyInPlace) {
    const QString name = File(QStringLiteral("plain.ekmd"));
    ASSERT_TRUE(WriteNewMapFile(name, false));
    const QByteArray before = ReadFileBytes(name);
    TKmd* kmd = nullptr;
    // Opened as a map of its own, which is refused for an encrypted one. The ending alone must not
    // cause that refusal or a question for a password.
    ASSERT_TRUE(OpenKmd(name, name, false, false, kmd, true));
    EXPECT_TRUE(kmd->WorkFile.IsReadOnly());
    EXPECT_EQ(kmd->WorkFile.FileName(), name);
    EXPECT_FALSE(kmd->CryptInfo->Info.IsEncoded);
    EXPECT_EQ(Asked, 0);
    ReleaseMap(kmd);
    // Compared after the release, so that a write made while closing would be noticed too.
    EXPECT_EQ(ReadFileBytes(name), before);
}
