// BuildingsFixture.h — a map of its own with an active undo ring and undo
// file, for the building commands: objects made from points in millimetres,
// their stored bytes for byte-for-byte undo checks, and everything the
// commands set put back.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>
#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "document/Act.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "languages/Strings.h"
#include "support/MapPoints.h"
#include "support/TestSupport.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace ZelkTest {

inline TPoint Pure(TPoint p) { return Bare(p); }

// Every interface string reads as its own key while it lives.
class TKeysAsTexts {
public:
    TKeysAsTexts()
    {
        // Saved in the order of the key table; the destructor finds each text again by the same
        // index.
        for (int i = 0; i < Strings::LanguageKeyCount; ++i) {
            Saved.push_back(*Strings::LanguageKeys[i].Text);
            *Strings::LanguageKeys[i].Text = QLatin1String(Strings::LanguageKeys[i].Key);
        }
    }
    ~TKeysAsTexts()
    {
        for (int i = 0; i < Strings::LanguageKeyCount; ++i)
            *Strings::LanguageKeys[i].Text = Saved[size_t(i)];
    }
    // A copy would write the saved texts back a second time, perhaps while another object still
    // needs the keys in place.
    TKeysAsTexts(const TKeysAsTexts&) = delete;
    TKeysAsTexts& operator=(const TKeysAsTexts&) = delete;

private:
    std::vector<QString> Saved;
};

class TBuildingsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetBoxes();
        const QString name = Folder.File(QStringLiteral("buildings.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        MapIsOpen = true;
        // UndoRing owns the object; the program-wide Act only points to it. TearDown therefore
        // clears Act before the fixture, and the ring with it, is destroyed.
        UndoRing = std::make_unique<TAct>();
        UndoRing->FileLoaded = true;
        Act = UndoRing.get();
        ASSERT_TRUE(Undo::CreateUndoFile(Folder.File(QStringLiteral("tmp"))));
        // The history starts empty, so the first undo of a test takes back the test's own command
        // and not the set-up.
        Undo::ClearUndo();
    }
    void TearDown() override
    {
        // Done first, while the map is still open and current.
        ObjectIteration::DeselectAllObjects();
        Undo::DeleteUndoFile();
        // Both flags get their resting values whatever state the test ended in, or the next test
        // might record no undo steps.
        Undo::UndoEnabled = true;
        Undo::UndoRedoRunning = false;
        UndoMain.ClearObjectHeader();
        OldMainObjectIndex = TMainObjectIndex();
        SingleSelectedObject = 0;
        SelectedHoleIndex = 0;
        MapIsOpen = false;
        Act = nullptr;
        // Releases every open document, not just Kmd. Usage is set to 1 so that a single release
        // is the last one and takes the document off the list; otherwise the loop would not end.
        // The pointer is copied first because its list entry goes away.
        while (!OpenDocumentList().empty()) {
            TKmd* kmd = OpenDocumentList().front().Kmd;
            kmd->Usage = 1;
            ReleaseMap(kmd);
        }
        SetCurrentKmd(nullptr);
    }

    // An object without symbol through the points (flags as given).
    uint32_t Add(uint8_t otp, const std::vector<TPoint>& points, int32_t sym = -2)
    {
        // LMain is shared by the whole program, so it is started afresh before any point is added;
        // AppendObject then stores what it holds.
        LMain.Init(sym, otp, 0, 0);
        for (const TPoint& p : points)
            LMain.AddPoint(p);
        LMain.Col = 1;
        LMain.LineWidth = 10;
        EXPECT_TRUE(Kmd->AppendObject(0, 0, isNormal, true, true));
        // New objects go to the end, so the last index is the one just added. Indexes start at 1.
        return Kmd->nIndex;
    }
    TZelkObject Stored(uint32_t l)
    {
        TZelkObject o;
        EXPECT_TRUE(Kmd->GetObject(l, o, true));
        return o;
    }
    std::vector<TPoint> PurePoints(uint32_t l)
    {
        const TZelkObject o = Stored(l);
        std::vector<TPoint> out;
        for (uint32_t i = 0; i < o.nItem; ++i)
            out.push_back(Pure(o.Poly[i]));
        return out;
    }
    // Entry status, header and coordinates with flags of every object: what
    // undo must give back unchanged. Undo stamps what it writes back with a
    // new modification date; that date is left out.
    std::vector<QByteArray> Bytes()
    {
        // Element l - 1 belongs to object l. An entry that is not live still adds one zero byte,
        // so positions do not shift when an object is deleted.
        std::vector<QByteArray> out;
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l) {
            const TObjectIndex* e = Kmd->Entry(l);
            QByteArray b(1, char(e->IsLive() ? e->Status : 0));
            if (e->IsLive()) {
                TZelkObject o;
                EXPECT_TRUE(Kmd->GetObject(l, o, false));
                o.ModificationDate1 = o.ModificationDate2 = 0;
                // A live object with 4 coordinates gives 1 status byte, 56 header bytes and 4 × 8
                // coordinate bytes, 89 in all.
                b += QByteArray(reinterpret_cast<const char*>(&o.Header()), 56);
                b += QByteArray(reinterpret_cast<const char*>(o.Poly.data()), int(8 * o.nItem));
            }
            out.push_back(b);
        }
        return out;
    }
    std::vector<uint32_t> Live()
    {
        std::vector<uint32_t> out;
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            if (Kmd->Entry(l)->IsLive())
                out.push_back(l);
        return out;
    }
    static void Select(const std::vector<uint32_t>& list)
    {
        ObjectIteration::SelectObjectsFromList(list);
        // Holds an index only when exactly one object is selected, and 0 for none or several. It
        // must agree with the list, since commands may read either.
        SingleSelectedObject = list.size() == 1 ? list.front() : 0;
    }
    static QJsonObject Fixture()
    {
        QFile f(FixturesFolder() + QStringLiteral("/rectify_buildings.json"));
        // A file that cannot be opened fails the test but still returns, with an empty object.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    // Reads an array of [x, y] pairs. toInt gives 0 for a value that is not a whole number, so the
    // file must hold integers.
    static std::vector<TPoint> RingOf(const QJsonArray& a)
    {
        std::vector<TPoint> out;
        for (const QJsonValue& v : a)
            out.push_back({v.toArray()[0].toInt(), v.toArray()[1].toInt()});
        return out;
    }

    // Declared first and so destroyed last, after the undo ring.
    TTempFolder Folder;
    // Not owned here: the map is given back with ReleaseMap, never deleted.
    TKmd* Kmd = nullptr;
    std::unique_ptr<TAct> UndoRing;
};

}
