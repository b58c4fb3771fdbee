// Convert12Write.cpp — the current document written as a version-12 file.
#include "document/Convert12.h"

#include <cstring>
#include <stdexcept>

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdFileParts.h"
#include "document/MapSubsetWriter.h"
#include "document/OlderVersionWriter.h"
#include "document/BufferedReplacement.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace Convert12 {

namespace {

constexpr int32_t LayoutObjectsRecType = 27;
constexpr int32_t SavedSelectionRecType = 19;
constexpr int32_t ThematicObjectsRecType = 34;
constexpr int32_t MobileProjectsRecType = 58;
constexpr int32_t DemRecType = 1045;

// Types whose strings are loaded as a list, each entry becoming a record of its own in this order.
// A type in neither table is not written; 58 is one, and AddCommonLosses reports it.
constexpr int32_t ListTypes12[] = {31, 2, 3, 4, 6, 8, 35, 9, 10, 12, 13, 14, 15, 18, 23, 19, 24, 26,
                                   27, 29, 30, 32, 33, 34, 53, 36, 55};
// Types loaded as one string each; an empty one gets no record.
constexpr int32_t SingleTypes12[] = {1024, 1025, 1026, 1027, 1028, 1029, 1030, 1031, 1032, 1033, 1034, 1035,
                                     1037, 1039, 1040, 1041, 1042, 1051, 1043, 1044, 1045, 1046, 1047, 1050,
                                     1053, 1054, 1055, 1056, 1069, 1070, 1057, 1058, 1059, 1060, 1061, 1072,
                                     1062, 1063, 1064, 1065, 1066, 1067, 1068, 1086, 1071, 1074, 1075, 1076,
                                     1077, 1078, 1082, 1079, 1080, 1081, 1083, 1084, 1085};

// The range test relies on the symbol types between stPointSym and stRectSym being numbered
// without a foreign type among them.
bool IsWrittenSymbolType(uint8_t otp) { return otp >= stPointSym && otp <= stRectSym; }

}

// Goes through the objects in number order, starting at 1. One that cannot be loaded, has an
// invalid number of vertices or is a route by IsCsRoute is passed over, and an ordinary exception
// costs only the object it came from.
void WriteObjects(TKmd& doc, TOlderVersionWriter& w, const std::function<bool(TZelkObject&, const TMainObjectIndex&)>& write)
{
    TZelkObject object;
    for (uint32_t l = 1; l <= doc.nIndex; ++l) {
        try {
            if (!doc.GetObjectIndex(l, false) || !doc.GetObject(l, object, false))
                continue;
            QString reason;
            if (object.CheckObjectWithInvalidNumberOfVertexes(reason) || object.IsCsRoute())
                continue;
            // GetObjectIndex leaves its result in the shared MainObjectIndex, so the entry is
            // copied before write runs and may change it.
            const TMainObjectIndex entry = MainObjectIndex;
            if (write(object, entry))
                continue;
        } catch (const EReplacementWriteFailed&) {
            throw;   // the disk refused: the whole file fails, said once
        } catch (const std::exception&) {
            InternalErrorMessage(w.Unit + QStringLiteral(".ConvertObjects"), QStringLiteral("\nObject: ") + QString::number(l));
        }
    }
    w.FinishObjects();
}

// Position and length are not copied, because they describe the record in the document's own file
// and not the one about to be written.
TObjectIndex OlderObjectEntry(const TMainObjectIndex& index)
{
    TObjectIndex entry;
    entry.rc = index.rc;
    entry.Sym = index.Sym;
    entry.ObjType = index.ObjType;
    entry.Status = index.Status;
    entry.ViewType = index.ViewType;
    entry.Color = index.Color;
    entry.ImpLayer = index.ImpLayer;
    return entry;
}

// Only collects messages in w.Lost for TellUser; the document is not changed. For the elevation
// string, the field e decides, and a missing field counts as false.
void AddCommonLosses(TKmd& doc, TOlderVersionWriter& w)
{
    if (KmdFileParts::HasSketchFeatures(doc))
        w.Lost << s_SketchFeaturesDeleted;
    TNumStringList projects;
    if (doc.LoadPStringList(projects, MobileProjectsRecType) && projects.IsNotEmpty())
        w.Lost << s_ZELKSketchAppDataExchangeProjectsDeleted;
    if (KmdFileParts::HasEmbeddedLayoutImages(doc))
        w.Lost << s_EmbeddedLayoutImageObjectRemoved;
    QString dem;
    doc.LoadPString(dem, DemRecType);
    if (GetBoolField(dem, QLatin1Char('e'), false))
        w.Lost << s_EmbeddedDemRemoved;
}

// Needs the finished ObjectIndexReplacementList, so objects have to be written before strings. If
// object 12 became 9, its string gets 9 in the index field and in the entry. If object 12 was not
// written, the string goes out under the negated type, such as -27, with object 0. An objIndex of
// 0 means that the string belongs to no object.
void AppendListString(TOlderVersionWriter& w, TStringRecordEncoder record, int32_t type, QString text,
                      uint32_t objIndex, QChar indexField)
{
    try {
        int32_t writeType = type;
        uint32_t now = 0;
        if (objIndex != 0) {
            if (ObjectIndexReplacementList.Find(objIndex, now) && now != 0) {
                if (!indexField.isNull())
                    SetIntField(text, indexField, int32_t(now));
            } else {
                now = 0;
                writeType = -type;   // its object was not written
            }
        }
        // A saved selection names its objects inside the text, so the numbers are replaced there.
        // If no objects remain in field o, the record is written as type -19.
        if (type == SavedSelectionRecType) {
            ObjectIndexReplacementList.Replace(text);
            if (GetStrField(text, QLatin1Char('o')).isEmpty())
                writeType = -type;
        }
        if (!text.isEmpty())
            w.AppendString(record(text), writeType, now);
    } catch (const EReplacementWriteFailed&) {
        throw;   // the disk refused: the whole file fails, said once
    } catch (const std::exception&) {
        InternalErrorMessage(w.Unit + QStringLiteral(".SaveParameterStringList"),
                             QStringLiteral("\nParameter string list: ") + QString::number(type));
    }
}

// Symbols, objects and strings are written first and the header last, because the header holds the
// block positions that are known only then. Without a current document it returns false with no
// message.
bool MakeZelk12File(uint8_t Version, const QString& FileName)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return false;
    TKmd& doc = *kmd;
    TOlderVersionWriter w(QStringLiteral("Convert12.MakeZelk12File"), Version, TFileHeader::Size());
    try {
        if (!w.Begin(FileName))
            return false;

        const TSymList& list = doc.Symbols->SymList;
        for (int i = 0; i < list.Count(); ++i) {
            try {
                // The record is copied as sm->Size raw bytes, so a size smaller than the base
                // structure marks a symbol that cannot be a complete record.
                const TBaseSym* sm = list.GetSym(i);
                // A record of a type version 12 does not know has no place at all.
                if (!sm || !IsWrittenSymbolType(sm->Otp) || sm->Size < int32_t(sizeof(TBaseSym)))
                    continue;
                w.AppendSymbol(QByteArray(reinterpret_cast<const char*>(sm->Bytes()), qsizetype(sm->Size)));
            } catch (const EReplacementWriteFailed&) {
                throw;   // the disk refused: the whole file fails, said once
            } catch (const std::exception&) {
                InternalErrorMessage(w.Unit + QStringLiteral(".SaveSymbol"), QLatin1Char('\n') + QString::number(i));
            }
        }
        w.FinishSymbols();

        WriteObjects(doc, w, [&](TZelkObject& object, const TMainObjectIndex& index) {
            // The strings have to be in Poly before the record is written, since the record is
            // just the header followed by Poly, and the length is taken from it. Afterwards they
            // are split off again.
            if (!object.AllStringsToPoly()) {
                InternalErrorMessage(w.Unit + QStringLiteral(".ConvertObject"));
                object.PolyToAllStrings();
                return false;
            }
            const TObjectIndex entry = OlderObjectEntry(index);
            const uint32_t n = w.AppendObject(&object.Header(), sizeof(TObjectHeader), object.Poly.data(),
                                              size_t(object.GetPolyLengthByte()), entry);
            object.PolyToAllStrings();
            // Maps the document's number to the new one. Skipped objects get no entry here, which
            // is how AppendListString recognises their strings.
            ObjectIndexReplacementList.Add(index.Index, n);
            return true;
        });

        for (const int32_t type : ListTypes12) {
            TNumStringList strings;
            if (!doc.LoadPStringList(strings, type))
                continue;
            for (int k = 0; k < strings.Count(); ++k) {
                const TStringIndex* e = doc.StringEntry(strings.GetNum(k));
                // Only layout and thematic object strings keep their link to an object; strings of
                // the other types are written with object 0.
                const bool ofObject = e && (type == LayoutObjectsRecType || type == ThematicObjectsRecType);
                AppendListString(w, &Utf8StringRecord, type, strings.Strings(k), ofObject ? e->ObjIndex : 0,
                                 QLatin1Char('n'));
            }
        }
        for (const int32_t type : SingleTypes12) {
            QString text;
            doc.LoadPString(text, type);
            if (!text.isEmpty())
                w.AppendString(Utf8StringRecord(text), type, 0);
        }
        w.FinishStrings();

        AddCommonLosses(doc, w);

        // A copy, so the version and positions set below do not reach the open document's own
        // header.
        TFileHeader header = doc.FileHeader;
        header.Version = Version;
        header.Subversion = 18;
        header.SubSubversion = 18;
        header.CurrentFileVersion = 2;
        header.MrHeaderPosition = 0;
        // Positions into the document's own file point at nothing here.
        header.CryptInfoPosition = 0;
        header.CryptInfoSize = 0;
        header.SketchLayerHeaderPosition = 0;
        header.FileNamePosition = TFileHeader::Size();
        header.FileNameSize = w.FileNameSize;
        // These three positions are valid only after FinishSymbols, FinishObjects and
        // FinishStrings have run.
        header.FirstSymbolIndexBlockPosition = w.FirstSymbolBlock;
        header.ObjectIndexBlockPosition = w.FirstObjectBlock;
        header.FirstStringIndexBlockPosition = w.FirstStringBlock;
        const QByteArray bytes = header.ToBytes();
        w.WriteAt(0, bytes.constData(), size_t(bytes.size()));
        if (!w.Commit())
            return false;
    } catch (const std::exception& e) {
        w.ReportFailure(e);
        return false;
    }
    // Reached only after a successful Commit, so the losses are not listed for a file that was
    // never put in place.
    w.TellUser();
    return true;
}

}
