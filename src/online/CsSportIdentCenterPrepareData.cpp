/*
 * Produces the picture and PDF files of an upload by driving the course preview through its states
 * and exporting after each one. CourseWalk is the engine: it takes its steps from WalkSteps, names
 * each picture and hands the name to a write callback, which the SVG and PDF exports supply. The
 * exports change shared state, namely the preview, the busy cursor, the background map's hiding
 * and the document's export settings, and scope objects put it back on normal return and on
 * exceptions alike. The global UserAbort ends a walk early without an error, so callers have to
 * test it themselves. SetExtent stands apart and only adjusts the rectangle it is given.
 */
#include "online/CsSportIdentCenterPrepareData.h"

#include <algorithm>
#include <cmath>
#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>
#include <QThread>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "coords/Scale.h"
#include "course/CdIofSymbol.h"
#include "course/Cs.h"
#include "course/CsPreview.h"
#include "course/CsVariation.h"
#include "course/Preview.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "exchange/ExpPdf.h"
#include "exchange/ExpPng.h"
#include "exchange/ExpSvg.h"
#include "foundation/Compress.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "online/CsSportIdentCenterHashFunctions.h"
#include "terrain/Dem.h"

namespace CsSportIdentCenterPrepareData {

namespace {

// Looked up at each call and never stored, since WalkSteps keeps the step functions for the whole
// run while the current document may change. Null without an open map or document.
TCs* PrepareCs() { return MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr; }

TWalkSteps CourseModelSteps() {
    TWalkSteps s;
    s.CourseCount = [] { return PrepareCs() ? int32_t(PrepareCs()->CourseCount()) : 0; };
    s.CheckCourse = [](int32_t course) { return CsPreview::CheckCourse(course, false, true, true, false, true); };
    s.InitControlDescriptionSize = [] {
        const TCs* cs = PrepareCs();
        CdIofSymbol::InitControlDescriptionSize(GetFloatField(cs ? cs->OptionsPs : QString(), u's', 6));
    };
    s.DoCourse = [](int32_t leg) { CsPreview::DoCourse(leg, -1, true, false); };
    s.MakeCoursePreview = [](int32_t leg, int32_t& page) { return Preview::MakeCoursePreview(leg, 0, page); };
    s.MakeAllObjectsPreview = [] { return Preview::MakeAllObjectsPreview(); };
    // Lets repaints and timers run between courses. User input stays queued, so a click cannot
    // change the document in the middle of the walk.
    s.ProcessIdle = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    s.RestorePreview = [] {
        CsPreview::ClassesSelected = false;
        RestoreFromCoursePreview();
        UpdateCsPreview();
    };
    return s;
}

void Report(const char* routine, const QString& detail) {
    InternalErrorMessage(QStringLiteral("CsSportIdentCenterPrepareData.") + QLatin1String(routine),
                         QStringLiteral("\r\n") + detail);
}

// Busy while an export runs; the background map's hiding comes back however it ends.
struct TBusyWithBackground {
    // Bm has to be declared before WasHidden: members are initialised in declaration order and
    // WasHidden reads Bm. The plain pointer requires the document to keep its background map for
    // as long as this object lives.
    TBackgroundMap* const Bm = CurrentKmd ? CurrentKmd->Bm.get() : nullptr;
    const bool WasHidden = Bm && Bm->Hide;
    TBusyWithBackground() { SetBusy(true); }
    ~TBusyWithBackground() {
        if (Bm)
            Bm->Hide = WasHidden;
        SetBusy(false);
    }
    // A copy would put the hiding back and clear the busy cursor a second time, possibly while the
    // export still runs.
    TBusyWithBackground(const TBusyWithBackground&) = delete;
    TBusyWithBackground& operator=(const TBusyWithBackground&) = delete;
};

// Every combination of the current leg's branches, the last fork turning
// fastest; false after the one where every fork is on its last branch.
bool NextBranches() {
    const int forks = std::clamp<int>(CsPreview::ForkCount, 0, CsPreview::MaxForks);
    for (int f = forks - 1; f >= 0; --f) {
        // Works like an odometer. Two forks with 2 and 3 branches run (0,0), (0,1), (0,2), (1,0),
        // (1,1), (1,2); the next call sets both back to 0 and returns false. A count of 0 is taken
        // as one branch, and without forks the first call returns false, so the caller's do loop
        // runs once.
        if (++CsPreview::SelectedBranch[size_t(f)] < std::max<int>(CsPreview::BranchCount[size_t(f)], 1))
            return true;
        CsPreview::SelectedBranch[size_t(f)] = 0;
    }
    return false;
}

void WalkRelay(const TWalkSteps& s, const QString& course, const QString& extension,
               const std::function<void(const QString&)>& write) {
    CsPreview::TCourseInfo& info = CsPreview::CourseInfo;
    // Page -1 asks for the whole course in one picture, written first under the bare course
    // number; the leg pictures follow.
    int32_t page = -1;
    if (s.MakeCoursePreview(0, page))
        write(course + extension);
    info.FromLeg = 1;
    // Without LegVar leg 1 alone is walked; with it, legs 1 to nLegs.
    info.ToLeg = info.LegVar ? info.nLegs : info.FromLeg;
    const bool paged = info.MapChange || info.MapFlip;
    for (int32_t leg = info.FromLeg; leg <= info.ToLeg && !UserAbort; ++leg) {
        s.DoCourse(leg);
        CsVariation::ResetVariationSelection();
        do {
            // Each branch combination counts its pages anew. MakeCoursePreview raises page before
            // the name is built, so the first page of a paged course gets the suffix -1, and the
            // loop ends when no further page can be made.
            page = 0;
            while (!UserAbort && s.MakeCoursePreview(leg, page)) {
                QString name = course + u'_' + CsPreview::GetVariationString(leg, true);
                if (paged)
                    name += u'-' + QString::number(page);
                write(name + extension);
                // Without a map change there is one page; asking again would repeat it.
                if (!paged)
                    break;
            }
        } while (!UserAbort && NextBranches());
    }
}

}  // namespace

void SetBusy(bool busy) {
    if (Preview::Hooks().SetBusyCursor)
        Preview::Hooks().SetBusyCursor(busy);
}

void RedrawMap() {
    if (Preview::Hooks().RedrawMap)
        Preview::Hooks().RedrawMap();
}

// Takes copies of the two settings, so it must be constructed before the first change. The
// document is held by reference and has to outlive this object.
TKeptExportSettings::TKeptExportSettings(TKmd& kmd) : Kmd(kmd), ExportPar(kmd.ExportPar), HideMap(kmd.HideMap) {}

// Both values go back before the redraw; the other way round the map would be drawn with the
// export's settings.
TKeptExportSettings::~TKeptExportSettings() {
    Kmd.ExportPar = ExportPar;
    Kmd.HideMap = HideMap;
    RedrawMap();
}

TWalkSteps& WalkSteps() {
    // Built at the first call and shared from then on. The caller gets a reference that can be
    // written to, so a replaced step stays in force until it is set back.
    static TWalkSteps steps = CourseModelSteps();
    return steps;
}

void CourseWalk(const QString& extension, const std::function<void(const QString& name)>& write) {
    const TWalkSteps& s = WalkSteps();
    // Runs on every way out, including an exception thrown by write, so the preview does not stay
    // on the last exported course.
    const auto restore = qScopeGuard([&] {
        if (s.RestorePreview)
            s.RestorePreview();
    });
    const int32_t count = s.CourseCount();
    for (int32_t i = 0; i < count; ++i) {
        // A refused course is passed over but keeps its number: if course 1 fails the check, the
        // files are 0.svg and 2.svg. After an abort the remaining rounds do nothing.
        if (UserAbort || !s.CheckCourse(i))
            continue;
        s.InitControlDescriptionSize();
        const QString course = QString::number(i);
        const int32_t type = CsPreview::CourseInfo.CourseType;
        if (type == 1 || type == 2) {
            WalkRelay(s, course, extension, write);
        } else {
            s.DoCourse(0);
            int32_t page = -1;
            if (s.MakeCoursePreview(0, page))
                write(course + extension);
        }
        s.ProcessIdle();
    }
}

QStringList ListedFiles(const QString& folder, const QString& extension) {
    // The order matters to DoCsSvgExport, whose fingerprint depends on it. Names compare character
    // by character, so 10.svg comes before 2.svg. A missing folder gives an empty list.
    return QDir(folder).entryList({QStringLiteral("*.") + extension}, QDir::Files, QDir::Name);
}

void ExportCourseSvgsToZip(const LRect& extent, const QString& svgFolder, const QString& zipFile,
                           const std::function<void(const QStringList& names)>& listed,
                           const std::function<void(const char* routine, const QString& detail)>& report) {
    // Declared outside the try block, so the hiding and the busy cursor are put back only after a
    // caught exception has been reported.
    const TBusyWithBackground busy;
    TBackgroundMap* bm = busy.Bm;
    try {
        // The pictures hold the course objects only.
        if (bm)
            bm->Hide = true;
        RedrawMap();
        QDir().mkpath(svgFolder);
        auto write = [&](const QString& name) { ExpSvg::ExpSvgFile(extent, svgFolder + name, false); };
        if (WalkSteps().MakeAllObjectsPreview())
            write(QStringLiteral("all.svg"));
        CourseWalk(QStringLiteral(".svg"), write);
        // The listing has to happen here, because the callback may read the files and the folder
        // is deleted further down.
        listed(ListedFiles(svgFolder, QStringLiteral("svg")));
        QThread::msleep(unsigned(CompressPauseMs));
        // A failed zip is reported but does not stop the clean-up that follows.
        if (!Compress::CompressDirectoryToZip(svgFolder, zipFile))
            report("DoCsSvgExport", zipFile);
        QThread::msleep(unsigned(CompressPauseMs));
        if (QDir(svgFolder).exists())
            QDir(svgFolder).removeRecursively();
    } catch (const std::exception& e) {
        report("DoCsSvgExport", ExceptionText(e));
    }
}

void DoCsSvgExport(const LRect& extent, const QString& uploadFolder, const QString& svgFolder, QString& fingerprint) {
    fingerprint.clear();
    // The fingerprint covers the SVG texts and not the zip, since zip entries carry file times and
    // equal pictures could give different archives. For 0.svg and all.svg it is the hash of
    // all.svg with the hash of 0.svg appended. If the export throws before the listing, it stays
    // empty.
    ExportCourseSvgsToZip(
        extent, svgFolder, uploadFolder + QStringLiteral("courses-svg.zip"),
        [&](const QStringList& names) {
            for (const QString& name : names)
                fingerprint = CsSportIdentCenterHashFunctions::GetHashFromTextFile(svgFolder + name, fingerprint);
        },
        Report);
}

void DoPdfExport(const LRect& extent, const QString& folder, std::vector<TCourseMapPdf>& courseMapsPdf) {
    const TBusyWithBackground busy;
    try {
        courseMapsPdf.clear();
        auto write = [&](const QString& name) { ExpPdf::PrintPdf(extent, folder + name, true); };
        if (WalkSteps().MakeAllObjectsPreview())
            write(QStringLiteral("all.pdf"));
        CourseWalk(QStringLiteral(".pdf"), write);
        // Takes in every PDF found in the folder, not just those written above, so the folder must
        // hold no others at the start. PrepareUpload empties it beforehand.
        for (const QString& name : ListedFiles(folder, QStringLiteral("pdf")))
            courseMapsPdf.push_back({name, CsSportIdentCenterHashFunctions::GetHashFromBinaryFile(folder + name)});
    } catch (const std::exception& e) {
        Report("DoPdfExport", QString::fromUtf8(e.what()));
    }
}

void DoMapPngExport(const LRect& extent, const QString& fileName, double resolution) {
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    // Must stand before the first change below, and outside the try block so that a failed export
    // is undone as well.
    const TKeptExportSettings kept(*kmd);
    try {
        // Only the background maps: the course objects are the document's own.
        SetBoolField(kmd->ExportPar, u'w', false);
        kmd->HideMap = true;
        RedrawMap();
        if (!ExpPng::ExpPngFile(extent, resolution, fileName, true, true, false, 0))
            Report("DoMapPngExport", fileName);
    } catch (const std::exception& e) {
        Report("DoMapPngExport", QString::fromUtf8(e.what()));
    }
}

void SetExtent(TKmd& kmd, bool entire, LRect& extent) {
    try {
        if (entire) {
            LRect full;
            // When no extent can be determined, the rectangle passed in is kept and still goes
            // through the widening.
            if (BackgroundMapOptions::BackgroundMapExtent(kmd, full))
                extent = full;
        }
        if (!kmd.Dem || !kmd.Dem->Loaded || !kmd.ScaleCs)
            return;
        const TDemHeader& h = kmd.Dem->Header;
        const int64_t cell = h.Cellsize100;
        // The cell size is the divisor in widen, so zero has to be kept out.
        if (cell <= 0)
            return;
        const TScaleAndCooSystem& cs = *kmd.ScaleCs;
        const TFPoint lb = Zelk2RealWorld(cs, TPoint{extent.x1, extent.y1});
        const TFPoint rt = Zelk2RealWorld(cs, TPoint{extent.x2, extent.y2});
        // Hundredths as whole numbers, the unit of the model's header, make the remainder below
        // exact.
        const int64_t eLeft = std::llround(lb.x * 100), nBottom = std::llround(lb.y * 100);
        const int64_t eRight = std::llround(rt.x * 100), nTop = std::llround(rt.y * 100);
        // The remainder takes the dividend's sign (C++ %): a side outside
        // the model gives a negative one and stays where it is.
        auto widen = [&](int64_t distance) {
            const int64_t c = distance % cell;
            return c > 0 ? RealWorldDistance2Zelk(cs, double(cell - c) / 100.0) : 0;
        };
        // Each side is measured from the model's opposite edge, so a longer distance means
        // outward. With a cell of 200 and the left side 1050 from the eastern edge, the remainder
        // is 50 and the side moves by 150, that is 1.50 in real-world units, to 1200 or six cells.
        // A side already on the grid has remainder 0 and does not move.
        extent.x1 -= widen(int64_t(h.EastingMax100) - eLeft);
        extent.y2 += widen(nTop - int64_t(h.NorthingMin100));
        extent.x2 += widen(eRight - int64_t(h.EastingMin100));
        extent.y1 -= widen(int64_t(h.NorthingMax100) - nBottom);
    } catch (const std::exception& e) {
        Report("SetExtent", QString::fromUtf8(e.what()));
    }
}

}
