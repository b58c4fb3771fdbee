// CsCanvasExport.cpp — PDF course maps through canvases.
#include "course/CsCanvasExport.h"

#include <exception>
#include <QDir>
#include <QDomDocument>
#include <QFileInfo>

#include "background/BackgroundMapSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/Canvases.h"
#include "course/Cs.h"
#include "course/CsPreview.h"
#include "document/Kmd.h"
#include "document/ScreenWinState.h"
#include "exchange/ExpCourseMaps.h"
#include "exchange/ExpGlobal.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "print/Print.h"
#include "settings/Settings.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace CsExportXml {

namespace {

// Turns a CsCanvas script element into a run of ordinary course-map exports in PDF format. The
// text entry point parses the script and hands its element on. The command first reads everything
// into plain structures, then checks names and folder, and then runs one export per listed entry.
// For each entry it sets up state shared with the rest of the program (the course options, print
// scale, screen rectangle, background map list and symbol status) and calls the normal export
// through a temporarily replaced hook. The checks must stay ahead of the loop, because the loop
// changes and saves map settings.
constexpr int32_t ExportSettingsRecType = 1035;

// One Canvas element as read. Symbols holds each symbol number as decimal text, already converted
// by StrToSym, so later lookups only need toInt.
struct TCanvasXml {
    QString Name, ExportRectangleName;
    int32_t Scale = 0;
    double CdSymbolsSize = 0;
    int32_t CdMaxLength = 0;
    std::vector<TCanvasEntry> BackgroundMaps, Symbols;
};

// One course or class to export. It refers to its canvas by name, not by index or pointer, and the
// export loop looks the canvas up again.
struct TExportEntry {
    QString Name, Canvas;
};

QString CanvasXmlText(const QDomElement& e, const char* name) {
    return e.firstChildElement(QLatin1String(name)).text().trimmed();
}

// Compares cleaned paths as text, so case counts. The slash added to the base keeps siblings out:
// with base /maps/club, /maps/club/out is inside but /maps/club2 is not. An empty base contains
// nothing, which covers a map without a file name and an unset export folder.
bool InsideFolder(const QString& folder, const QString& base) {
    if (base.isEmpty())
        return false;
    const QString b = QDir::cleanPath(QFileInfo(base).absoluteFilePath());
    const QString f = QDir::cleanPath(folder);
    return f == b || f.startsWith(b + QLatin1Char('/'));
}

// A script naming what the map lacks is the user's mistake, not an internal error.
void CanvasXmlReport(const QString& text) { ErrorMessage(QStringLiteral("CsExportXml.CommandXml: ") + text, QString(), 0, false); }

}

// Replaces each ".kmd" in the name and resumes the search behind the inserted text, since that
// text itself ends in ".kmd" and would otherwise match forever. Map.KMD with canvas A becomes
// Map.A.kmd. A name without the extension comes back unchanged.
QString CanvasFileName(const QString& fullName, const QString& canvasName) {
    QString s = fullName;
    const QString insert = QLatin1Char('.') + ReplaceInvalidFileNameChars(canvasName) + QStringLiteral(".kmd");
    // Any case of the extension: ".KMD" must not make every canvas write one file.
    for (int at = s.indexOf(QLatin1String(".kmd"), 0, Qt::CaseInsensitive); at >= 0;
         at = s.indexOf(QLatin1String(".kmd"), at + int(insert.size()), Qt::CaseInsensitive))
        s.replace(at, 4, insert);
    return s;
}

bool PrepareExportFolder(const TKmd& kmd, const QString& folder, QString& error) {
    const QString f = QDir::fromNativeSeparators(folder);
    // The path is split at slashes, so only a whole ".." component is refused; a folder called
    // a..b passes.
    if (f.isEmpty() || !QDir::isAbsolutePath(f) || f.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
        error = QStringLiteral("Export folder ") + InSingleQuotes(folder) + QStringLiteral(" must be an absolute path without \"..\"!");
        return false;
    }
    // An existing folder is accepted wherever it lies; the location rule below applies only to
    // folders that would have to be created.
    if (QFileInfo(f).isDir())
        return true;
    const QString mapFolder = kmd.FileName.isEmpty() ? QString() : QFileInfo(kmd.FileName).absolutePath();
    if (!InsideFolder(f, mapFolder) && !InsideFolder(f, ExportFolder)) {
        error = QStringLiteral("Export folder ") + InSingleQuotes(folder) + QStringLiteral(" not found!");
        return false;
    }
    // Creates missing parent folders as well, so several new levels below an allowed folder work
    // in one call.
    if (!QDir().mkpath(f)) {
        error = QStringLiteral("Export folder ") + InSingleQuotes(folder) + QStringLiteral(" cannot be created!");
        return false;
    }
    return true;
}

// Returns false without a message when no document or course setting is open. Findings about the
// script are reported through CanvasXmlReport and also give false.
bool CommandXml(const QDomElement& node) {
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->Cs)
        return false;
    TCs& cs = *kmd->Cs;
    try {
        // 1. Read.
        QString folder;
        std::vector<TCanvasXml> canvases;
        std::vector<TExportEntry> entries;
        bool classes = false;
        for (QDomElement e = node.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            if (e.tagName() == QLatin1String("ExportFolder")) {
                folder = e.text();
                continue;
            }
            if (e.tagName() != QLatin1String("Canvas"))
                continue;
            TCanvasXml c;
            c.Name = CanvasXmlText(e, "Name");
            c.ExportRectangleName = CanvasXmlText(e, "ExportRectangleName");
            c.Scale = CanvasXmlText(e, "ExportScale").toInt();
            c.CdMaxLength = CanvasXmlText(e, "CdMaxLength").toInt();
            // TryTextToFloat fills a local first, so text that is no number leaves the canvas's
            // size at its initial 0.
            double size = 0;
            if (TryTextToFloat(CanvasXmlText(e, "CdSymbolsSize"), size))
                c.CdSymbolsSize = size;
            // Repeated BackgroundMaps groups are read one after another into the same list. Only
            // the exact text "true" counts as visible; a missing attribute means hidden.
            for (QDomElement g = e.firstChildElement(QStringLiteral("BackgroundMaps")); !g.isNull();
                 g = g.nextSiblingElement(QStringLiteral("BackgroundMaps")))
                for (QDomElement x = g.firstChildElement(QStringLiteral("BackgroundMap")); !x.isNull();
                     x = x.nextSiblingElement(QStringLiteral("BackgroundMap")))
                    c.BackgroundMaps.push_back({x.text(), x.attribute(QStringLiteral("visible")) == QLatin1String("true")});
            for (QDomElement g = e.firstChildElement(QStringLiteral("Symbols")); !g.isNull();
                 g = g.nextSiblingElement(QStringLiteral("Symbols")))
                for (QDomElement x = g.firstChildElement(QStringLiteral("Symbol")); !x.isNull();
                     x = x.nextSiblingElement(QStringLiteral("Symbol")))
                    c.Symbols.push_back({QString::number(StrToSym(x.text().trimmed())),
                                         x.attribute(QStringLiteral("visible")) == QLatin1String("true")});
            for (const char* group : {"Courses", "Classes"}) {
                // The second letter tells the groups apart: 'l' in Classes, 'o' in Courses. Within
                // a canvas, entries are therefore collected courses first, then classes, whatever
                // their order in the script.
                const bool isClass = group[1] == 'l';
                const QString item = isClass ? QStringLiteral("Class") : QStringLiteral("Course");
                for (QDomElement g = e.firstChildElement(QLatin1String(group)); !g.isNull();
                     g = g.nextSiblingElement(QLatin1String(group)))
                    for (QDomElement x = g.firstChildElement(item); !x.isNull(); x = x.nextSiblingElement(item)) {
                        entries.push_back({x.text(), c.Name});
                        classes = classes || isClass;
                    }
            }
            canvases.push_back(c);
        }

        // 3, 4. Every name before any file.
        if (entries.empty()) {
            CanvasXmlReport(QStringLiteral("No courses found!"));
            return false;
        }
        for (const TExportEntry& x : entries) {
            // The all-controls entry is no stored course, so it has no index to look up; the
            // export loop gives it index -1.
            if (x.Name == AllControlsName)
                continue;
            if ((classes ? cs.GetClassIndexByName(x.Name) : cs.GetCourseIndexByName(x.Name)) < 0) {
                CanvasXmlReport((classes ? QStringLiteral("Class ") : QStringLiteral("Course ")) + InSingleQuotes(x.Name)
                                + QStringLiteral(" not found!"));
                return false;
            }
        }
        for (const TCanvasXml& c : canvases) {
            for (const TCanvasEntry& b : c.BackgroundMaps) {
                bool found = false;
                // Background maps are matched by the first field of their line, exactly and with
                // case, the same comparison the export loop uses when it switches them.
                const TNumStringList& list = kmd->Bm->BackgroundMapList;
                for (int i = 0; i < list.Count() && !found; ++i)
                    found = GetFirstField(list.Strings(i)) == b.Name;
                if (!found) {
                    CanvasXmlReport(QStringLiteral("Background map ") + InSingleQuotes(b.Name) + QStringLiteral(" not found!"));
                    return false;
                }
            }
            LRect r;
            if (!Canvases::FindExportRectangle(*kmd, c.ExportRectangleName, r)) {
                CanvasXmlReport(QStringLiteral("Extent ") + InSingleQuotes(c.ExportRectangleName) + QStringLiteral(" in ")
                                + InSingleQuotes(c.Name) + QStringLiteral(" not found!"));
                return false;
            }
            for (const TCanvasEntry& s : c.Symbols)
                if (kmd->Symbols->SymList.GetSymbolIndexBySymbolNumber(s.Name.toInt()) < 0) {
                    CanvasXmlReport(QStringLiteral("Symbol ") + InSingleQuotes(s.Name) + QStringLiteral(" not found!"));
                    return false;
                }
        }
        // 2. The folder, checked as the names are.
        QString why;
        // Comes after all name checks because it may create the folder: a script with a misspelt
        // course leaves no empty folder behind.
        if (!PrepareExportFolder(*kmd, folder, why)) {
            CanvasXmlReport(why);
            return false;
        }
        // Only the file name comes from the map. Map.kmd with folder /out gives /out/Map.kmd, from
        // which CanvasFileName later derives each canvas's file.
        const QString fullName = QDir(QDir::fromNativeSeparators(folder)).filePath(QFileInfo(kmd->FileName).fileName());

        // 5, 6.
        ExpGlobal::TExpPanelValues v;
        ExpGlobal::TExpRun run;
        ExpGlobal::LoadDataFromParameterStrings(*kmd, v);
        // Saved only when the field is not yet set, so running the command again does not rewrite
        // the record. Unlike the course options, this change stays in the map.
        if (!GetBoolField(kmd->ExportPar, u'p', false)) {
            SetStrField(kmd->ExportPar, u'p', QStringLiteral("1"));
            kmd->SavePStringType(kmd->ExportPar, ExportSettingsRecType);
        }
        // Set directly on the panel values, which were loaded before the stored field was changed
        // above.
        v.PartOfMap = true;
        // Selects the PDF entry by its code rather than a fixed position in the list; without such
        // an entry the loaded format index stays.
        for (size_t i = 0; i < v.FormatCodes.size(); ++i)
            if (v.FormatCodes[i] == ExpGlobal::efPdf)
                v.FormatIndex = int(i);
        ExpCourseMaps::THooks& h = ExpCourseMaps::Hooks();
        // A copy, not a reference, because the hook itself is overwritten on the next line.
        const auto keptExport = h.Export;
        // The lambda holds references to v and run, so it must not stay installed once this block
        // ends. Later changes to v, such as the scale text of each entry, are seen by it without
        // installing it again.
        h.Export = [kmd, &v, &run](QString& fileName, bool showDialog) {
            return ExpGlobal::DoUsualExport(*kmd, v, run, fileName, showDialog, -1);
        };
        // Restores the hook on every way out, exceptions included. It is declared after v and run
        // and is therefore destroyed before them, so the installed hook never refers to dead
        // objects.
        struct TBack {
            ExpCourseMaps::THooks& H;
            std::function<bool(QString&, bool)> Export;
            ~TBack() {
                H.Export = Export;
                CsPreview::ClassesSelected = false;
            }
        } back{h, keptExport};
        bool ran = true;
        for (const TExportEntry& x : entries) {
            const bool all = x.Name == AllControlsName;
            const int index = all ? -1 : classes ? cs.GetClassIndexByName(x.Name) : cs.GetCourseIndexByName(x.Name);
            if (!all && index < 0)
                continue;
            const TCanvasXml* c = nullptr;
            // The first canvas with the entry's name supplies the settings.
            for (const TCanvasXml& k : canvases)
                if (k.Name == x.Canvas) {
                    c = &k;
                    break;
                }
            if (!c)
                continue;
            // Kept per entry, because the canvas's description size and length overwrite two
            // fields of the shared options; the copy goes back once the export has returned.
            const QString keptOptions = cs.OptionsPs;
            // Without a course-setting scale, 0 is passed on as the map scale.
            const double mapScale = kmd->ScaleCs ? kmd->ScaleCs->MapScale : 0;
            SetFloatField(cs.OptionsPs, u's', Canvases::CdSizeOnMap(c->CdSymbolsSize, mapScale, c->Scale), 2);
            SetIntField(cs.OptionsPs, u'i', c->CdMaxLength);
            PrintState().PrintScale = c->Scale;
            v.ExpScaleText = QString::number(c->Scale);
            LRect r;
            if (Canvases::FindExportRectangle(*kmd, c->ExportRectangleName, r))
                ScreenWinRect = r;
            TNumStringList& bms = kmd->Bm->BackgroundMapList;
            // Changes both the list in memory and the stored record. Background maps the canvas
            // does not name keep their state, including one set by an earlier entry.
            for (const TCanvasEntry& b : c->BackgroundMaps)
                for (int i = 0; i < bms.Count(); ++i)
                    if (GetFirstField(bms.Strings(i)) == b.Name) {
                        QString s = bms.Strings(i);
                        SetStrField(s, u's', b.Visible ? QStringLiteral("1") : QStringLiteral("0"));
                        bms.SetStrings(i, s);
                        kmd->SavePString(bms.GetNum(i), s);
                    }
            for (const TCanvasEntry& s : c->Symbols) {
                const int i = kmd->Symbols->SymList.GetSymbolIndexBySymbolNumber(s.Name.toInt());
                if (i < 0)
                    continue;
                PBaseSym sym = kmd->Symbols->SymList.GetSym(i);
                // Replaces only the low four bits of the status and keeps the upper ones: 0x31
                // becomes 0x30 when visible and 0x32 when hidden.
                sym->Status = uint8_t((sym->Status & ~15) | (s.Visible ? 0 : 2));
                Symbols::SaveSymbol(kmd, i, false);
            }
            bool exported = true;
            // Exported stays true when one of these checks fails, so that entry is passed over and
            // the loop goes on. Only a failed export stops the run.
            if (CsPreview::CheckCourse(index, classes, true, true, false, true)
                && ExpGlobal::Check(*kmd, v, run, false, false)) {
                CsPreview::ClassesSelected = classes;
                // A named variable, since the export hook takes the file name by non-const
                // reference; it is built anew from fullName for each entry.
                QString file = CanvasFileName(fullName, c->Name);
                exported = ExpCourseMaps::DoExportCourseMap(*kmd, file, false, index);
            }
            CsPreview::ClassesSelected = false;
            cs.OptionsPs = keptOptions;
            if (!exported) {
                ran = false;
                break;
            }
        }
        // Also reached when a failed export broke the loop, but not when a check above returned
        // early or an exception was thrown.
        ExpGlobal::AfterExport();
        return ran;
    } catch (const std::exception& e) {
        // By now the guard has already put the export hook back, because leaving the try block
        // destroyed it.
        InternalErrorMessage(QStringLiteral("CsExportXml.CommandXml"), QString::fromUtf8(e.what()));
        return false;
    }
}

bool CommandXmlText(const QString& script) {
    QString why;
    // Runs before the parser, so a refused text never reaches QDomDocument.
    if (!Canvases::CheckNoDoctype(script, why)) {
        CanvasXmlReport(why);
        return false;
    }
    QDomDocument doc;
    if (!doc.setContent(script, false, &why)) {
        CanvasXmlReport(why);
        return false;
    }
    QDomElement root = doc.documentElement();
    // Accepts CsCanvas as the root or as a direct child of the root. If neither exists the node is
    // null, CommandXml reads no entries from it, and with a course setting open the user gets "No
    // courses found!".
    const QDomElement node = root.tagName() == QLatin1String("CsCanvas") ? root : root.firstChildElement(QStringLiteral("CsCanvas"));
    return CommandXml(node);
}

}
