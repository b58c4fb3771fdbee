// CsRelayCourses.cpp — the relay maps: variant enumeration, the runs by
// variants and by start numbers, and what each map becomes.
#include "course/CsRelayCourses.h"

#include "course/CsCourseSelect.h"

#include <algorithm>
#include <exception>

#include "course/Cs.h"
#include "course/CsCourseSelect.h"
#include "course/CsOptions.h"
#include "course/CsPreview.h"
#include "course/CsVariation.h"
#include "course/Preview.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "exchange/ExpCourseMaps.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "print/PrinterSys.h"
#include "render/GlyphText.h"

namespace CsRelayCourses {

using namespace CsPreview;

namespace {

// Set by a map file or export that could not be written: the run ends there
// instead of going on to the next variant.
bool WriteFailed = false;

// Text drawn from glyph outlines for the time of one map, as relay prints
// and exports want it.
struct TOutlinedText {
    // The member initializer runs before the constructor body, so Saved holds the setting from
    // before this map. The destructor puts it back on every way out, including an early return and
    // an exception, and that is why the print and export functions hold the object as a local.
    bool Saved = GraphSys::GlyphOutlinesOnly;
    TOutlinedText() { GraphSys::GlyphOutlinesOnly = true; }
    ~TOutlinedText() { GraphSys::GlyphOutlinesOnly = Saved; }
};

// Clamped so that loops running up to it index BranchCount and SelectedBranch below MaxForks,
// whatever ForkCount holds.
int32_t ForkTotal() { return std::clamp<int32_t>(ForkCount, 0, MaxForks); }

// Leading digits of a variant code; the rest stays in rest.
int32_t LeadingNumber(const QString& code, int32_t fallback, QString& rest) {
    int i = 0;
    while (i < code.size() && code[i].isDigit())
        ++i;
    // "2BA" gives 2 with "BA" in rest. "BA" has no digits, so fallback is returned and rest is the
    // whole code. Digits that TryTextToInt refuses also give fallback, but they are still cut off
    // rest.
    rest = code.mid(i);
    int32_t n = 0;
    return i > 0 && TryTextToInt(code.left(i), n) ? n : fallback;
}

}

THooks& Hooks() {
    // Built on the first call and shared from then on, so a hook set through the returned
    // reference is seen by every later run.
    static THooks hooks;
    return hooks;
}

bool NextBranchCombination() { return CsVariation::NextBranchSelection(ForkTotal()); }

QStringList VariantCodes() {
    QStringList codes;
    for (int32_t leg = 1; leg <= CourseInfo.nLegs; ++leg) {
        DoCourse(leg, -1, true, false);
        // The walk must start from the all-first-branches combination, because
        // NextBranchCombination reports the end only after stepping past the last one.
        CsVariation::ResetVariationSelection();
        // The body runs before the first step, so a leg without forks still gives its one code.
        do {
            // Different combinations can give the same text, so only the first is kept. The order
            // matters too, as a saved choice refers to a variant by its index.
            const QString code = GetVariationString(leg, true);
            if (!codes.contains(code))
                codes << code;
        } while (NextBranchCombination());
    }
    return codes;
}

// The leg count is tested first because the rest builds the course and assigns branches for the
// first start number, which changes the shared selection. With 8 legs, forks of 8 and 9 branches
// make large 2 and the answer true; forks of 8 and 7 branches make it 1 and the answer false.
bool HasManyLargeForks() {
    if (CourseInfo.nLegs <= 7)
        return false;
    CsVariation::InitVariationPermutations();
    DoCourse(CourseInfo.FromLeg, -1, true, false);
    CsVariation::SetVariationsForStartNumber(CourseInfo.FromNum);
    int large = 0;
    for (int32_t f = 0; f < ForkTotal(); ++f)
        large += BranchCount[size_t(f)] > 7;
    return large > 1;
}

bool ReadStartNumbers(const QString& text, int32_t& first, int32_t& last) {
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    const QString a = dash < 0 ? text : text.left(dash);
    // Without a "-" both ends are the whole text, so "23" reads as 23 to 23.
    const QString b = dash < 0 ? text : text.mid(dash + 1);
    int32_t x = 0, y = 0;
    if (!TryTextToInt(a, x) || !TryTextToInt(b, y))
        return false;
    // Written only once both ends have parsed, so a refused text leaves the caller's numbers as
    // they were.
    first = x;
    last = y;
    return true;
}

TStartNumberCheck CheckStartNumbers(const QString& text) {
    int32_t first = 0, last = 0;
    if (!ReadStartNumbers(text, first, last))
        return snNotANumber;
    return first < CourseInfo.FromNum || last > CourseInfo.ToNum ? snOutOfRange : snOk;
}

// All variants, all numbers and all legs are each written as -1. Only the fields of the chosen way
// are written, so the other way's values are not kept.
QString RelaySettingsString(const QString& courseName, const TRelayChoice& c) {
    QString s = courseName;
    s += MakeStrField(u'p', c.ByVariants ? QStringLiteral("1") : QStringLiteral("0"));
    if (c.ByVariants) {
        s += MakeIntField(u'v', c.AllVariants ? -1 : c.VariantIndex);
    } else {
        s += MakeStrField(u's', c.AllNumbers ? QStringLiteral("-1") : c.StartNumbers);
        s += MakeIntField(u'l', c.AllLegs ? -1 : c.Leg);
    }
    return s;
}

bool ApplyRelaySettings(const QString& saved, const QString& courseName, int32_t variantCount, TRelayChoice& c) {
    if (saved.isEmpty() || GetFirstField(saved) != courseName)
        return false;
    // A course with many large forks is forced to the variant way even when the saved p says start
    // numbers. A missing p also counts as variants.
    if (GetBoolField(saved, u'p', true) || HasManyLargeForks()) {
        c.ByVariants = true;
        // With 5 variants a saved 4 is taken as the last entry, while 5 or -1 means all. Only the
        // index is restored here; RunRelayItems goes by VariantText, which stays as the caller had
        // it.
        const int32_t v = GetIntField(saved, u'v', -1);
        // An entry the list no longer has falls back to all variants.
        c.AllVariants = v < 0 || v >= variantCount;
        if (!c.AllVariants)
            c.VariantIndex = v;
        return true;
    }
    c.ByVariants = false;
    const QString s = GetStrField(saved, u's');
    c.AllNumbers = s == QLatin1String("-1");
    if (!c.AllNumbers && s.contains(QLatin1Char('-'))) {
        // Both ends must lie inside the course's range before the text is taken: with numbers 1 to
        // 50, "23-31" is accepted and "23-60" leaves StartNumbers unchanged.
        int32_t a = 0, b = 0;
        if (ReadStartNumbers(s, a, b) && a >= CourseInfo.FromNum && a <= CourseInfo.ToNum && b >= CourseInfo.FromNum
            && b <= CourseInfo.ToNum)
            c.StartNumbers = s;
    }
    // A missing field reads as -1 and so means all legs. The leg is not compared with nLegs here;
    // a run copes with one that is too large by making nothing.
    const int32_t l = GetIntField(saved, u'l', -1);
    c.AllLegs = l == -1;
    if (!c.AllLegs)
        c.Leg = l;
    return true;
}

bool LoadRelaySettings(TKmd& kmd, int32_t variantCount, TRelayChoice& choice) {
    TNumStringList list;
    if (!kmd.LoadPStringList(list, RelayChoiceRecType) || list.Count() < 1)
        return false;
    return ApplyRelaySettings(list.Strings(0), CourseInfo.sName, variantCount, choice);
}

void SaveRelaySettings(TKmd& kmd, const TRelayChoice& choice) {
    kmd.SavePStringType(RelaySettingsString(CourseInfo.sName, choice), RelayChoiceRecType);
}

bool RunRelayItems(const TRelayChoice& c, const TRelayItem& item) {
    TCourseInfo& info = CourseInfo;
    // Cleared for each run, since a failure left over from an earlier run would stop this one
    // after its first map.
    WriteFailed = false;
    const auto stopped = [] {
        LongWork::TestAbort();
        return UserAbort || WriteFailed;
    };
    try {
        // By variants the leg choice is not offered: every leg counts.
        if (c.AllLegs || c.ByVariants) {
            info.FromLeg = 1;
            info.ToLeg = info.nLegs;
        } else {
            info.FromLeg = info.ToLeg = c.Leg;
            // A leg the course lacks gives an empty range: leg 5 of a 3-leg course sets ToLeg to
            // 4, so the start-number loops do not run.
            if (info.FromLeg > info.nLegs)
                info.ToLeg = info.FromLeg - 1;
        }
        if (c.ByVariants && c.AllVariants) {
            // Without LegVar only the first leg's combinations are run.
            if (!info.LegVar)
                info.ToLeg = info.FromLeg;
            for (int32_t leg = info.FromLeg; leg <= info.ToLeg; ++leg) {
                DoCourse(leg, -1, true, false);
                CsVariation::ResetVariationSelection();
                do {
                    // The item's result is not looked at here. A failed file write ends this loop
                    // through WriteFailed, which stopped() reads along with UserAbort.
                    item(leg, 0, GetVariationString(leg, true));
                    if (stopped())
                        return false;
                } while (NextBranchCombination());
            }
            return true;
        }
        if (c.ByVariants) {
            CsVariation::ResetVariationSelection();
            QString letters;
            const int32_t leg = LeadingNumber(c.VariantText, info.FromLeg, letters);
            // Must come before the letters are applied, as they are checked against this leg's
            // branch counts.
            DoCourse(leg, -1, true, false);
            int32_t fork = 0;
            for (const QChar ch : letters) {
                // Letters are spent only on forks with a real choice. For "2BA" with branch counts
                // 3, 1, 2 on leg 2, B selects branch 1 of fork 0, fork 1 is passed over, and A
                // selects branch 0 of fork 2.
                while (fork < ForkTotal() && BranchCount[size_t(fork)] <= 1)
                    ++fork;
                // Letters left over when the forks run out are ignored.
                if (fork >= ForkTotal())
                    break;
                const int32_t branch = ch.unicode() - u'A';
                // A letter beyond the fork's branches leaves it on its first.
                if (branch >= 0 && branch < BranchCount[size_t(fork)])
                    SelectedBranch[size_t(fork)] = uint8_t(branch);
                ++fork;
            }
            // The code is made afresh from the selection, so the map is named after the branches
            // really drawn, even when a letter was not usable.
            if (!item(leg, 0, GetVariationString(leg, true)))
                return false;
            return !stopped();
        }
        if (!c.AllNumbers) {
            int32_t first = info.FromNum, last = info.ToNum;
            const qsizetype dash = c.StartNumbers.indexOf(QLatin1Char('-'));
            const QString a = dash < 0 ? c.StartNumbers : c.StartNumbers.left(dash);
            const QString b = dash < 0 ? c.StartNumbers : c.StartNumbers.mid(dash + 1);
            // An end that does not parse keeps the limit CourseInfo already has.
            if (TryTextToInt(a, first))
                info.FromNum = first;
            if (TryTextToInt(b, last))
                info.ToNum = last;
        }
        // A reversed range such as 31-23 gives -7 and is raised to 0; cast straight to size_t it
        // would ask for a huge list.
        const size_t teams = size_t(std::max<int32_t>(info.ToNum - info.FromNum + 1, 0));
        // One sum per start number, sized before the loops add to it leg by leg.
        CsVariation::VariationCheckSumList.assign(teams, 0);
        const TCs* cs = CurrentKmd ? CurrentKmd->Cs.get() : nullptr;
        if (info.CourseType == 2 && cs && CsOptions::Read(cs->OptionsPs).OneManRelayContinuousNumbers)
            info.OneManRelayPreviousLegLastControl.assign(teams, 0);
        // Done once ahead of the leg loop, so the assignments for all legs start from the same
        // set-up.
        CsVariation::InitVariationPermutations();
        for (int32_t leg = info.FromLeg; leg <= info.ToLeg; ++leg) {
            DoCourse(leg, -1, true, false);
            // Start numbers run inside legs, so the course is built once per leg and the maps come
            // in the order 1.1, 2.1, 3.1, then 1.2, 2.2, 3.2.
            for (int32_t k = info.FromNum; k <= info.ToNum; ++k) {
                // The branches must be chosen before the check sum is added and before the item
                // draws the map, as both depend on the selection.
                CsVariation::SetVariationsForStartNumber(k);
                CsVariation::AddVariationCheckSum(k, leg);
                if (!item(leg, k, QString::number(k) + QLatin1Char('.') + QString::number(leg)))
                    return false;
                if (stopped())
                    return false;
            }
        }
        // A team's sum is complete only when all its legs were run, so a single leg is not
        // checked.
        if (c.AllLegs)
            CsVariation::CheckVariationCheckSumList();
        return true;
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("TCsRelayCoursesDlg.RunRelayJob: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

// Master "Cup", course "Relay" and code "2BA" give "Cup.Relay.2BA". Only the course name is
// cleaned; the master is used as it stands because it may hold a path.
QString RelayFileBase(const QString& masterFile, const QString& courseName, const QString& code) {
    return masterFile + QLatin1Char('.') + ReplaceInvalidFileNameChars(courseName) + QLatin1Char('.') + code;
}

bool PrintRelayItem(int32_t leg, int32_t startNumber, int32_t copies, int32_t printSize) {
    const THooks& h = Hooks();
    if (!h.PrintPreview)
        return false;
    TOutlinedText outlined;
    try {
        DoCourse(leg, -1, false, false);
        int32_t part = 0;
        // The call moves part on and ends the loop by returning false, so part must start at 0 and
        // be left alone in between.
        while (Preview::MakeCoursePreview(leg, startNumber, part))
            if (!h.PrintPreview(printSize, copies))
                return false;
        return true;
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("TCsRelayCoursesDlg.PrintRelayItem: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

bool ExportRelayItem(TKmd& kmd, int32_t mode, int32_t leg, int32_t startNumber, const QString& code,
                     const QString& masterFile) {
    TOutlinedText outlined;
    try {
        const QString base = RelayFileBase(masterFile, CourseInfo.sName, code);
        // A part number goes into the name only when the course can have several maps. Without it
        // the files of one leg would overwrite each other.
        const bool parts = CourseInfo.MapChange || CourseInfo.MapFlip;
        DoCourse(leg, -1, false, false);
        int32_t part = 0;
        while (Preview::MakeCoursePreview(leg, startNumber, part)) {
            // Built after the call, so the number is part as MakeCoursePreview left it, for
            // example "Cup.Relay.2BA.2.kmd".
            QString name = parts ? base + QLatin1Char('.') + QString::number(part) + QStringLiteral(".kmd")
                                 : base + QStringLiteral(".kmd");
            bool written = false;
            if (mode == rmMapFiles) {
                written = WriteRelayMapFile(kmd, name);
            } else {
                const ExpCourseMaps::THooks& x = ExpCourseMaps::Hooks();
                // An export hook that is not set counts as a failed write and ends the run.
                written = x.Export && x.Export(name, false);
            }
            if (!written) {
                // Both signals are needed: the all-variants loop looks at the flag only, the other
                // runs at the returned false.
                WriteFailed = true;
                return false;
            }
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCsRelayCoursesDlg.ExportRelayItem"), QString::fromUtf8(e.what()));
        WriteFailed = true;
        return false;
    }
}

bool WriteRelayMapFile(TKmd& kmd, const QString& fileName) {
    return CsCourseSelect::WriteVisibleMapFile(kmd, fileName, 0);
}

bool RunRelayJob(TKmd& kmd, int32_t mode, int32_t copies, const TRelayChoice& choice, const QString& masterFile,
                 int32_t printSize) {
    // An Escape that closed an earlier panel must not stop these files; the
    // print job's start clears it for a print.
    if (mode != rmPrint)
        UserAbort = false;
    // The captures by reference hold because RunRelayItems calls the item only while it runs and
    // does not keep it.
    return RunRelayItems(choice, [&](int32_t leg, int32_t startNumber, const QString& code) {
        switch (mode) {
        case rmPrint: return PrintRelayItem(leg, startNumber, copies, printSize);
        case rmMapFiles:
        case rmExportFiles: return ExportRelayItem(kmd, mode, leg, startNumber, code, masterFile);
        default: return false;
        }
    });
}

bool PrintRelayCourse(TKmd& kmd, const TRelayChoice& choice, const QString& jobName) {
    const THooks& h = Hooks();
    const TPanelJob job = h.PanelJob ? h.PanelJob() : TPanelJob{};
    int32_t copies = std::max<int32_t>(job.Copies, 1);
    bool result = false;
    // Without the panel hook no job is started. EndPrint is reached only after a successful start,
    // and also when the run failed, so the job does not stay open.
    if (h.PanelJob && PrinterSys::StartPrint(job.PrinterIndex, jobName, copies, job.OutputFile)) {
        result = RunRelayJob(kmd, rmPrint, copies, choice, QString(), job.PrintSize);
        PrinterSys::EndPrint();
    }
    SaveRelaySettings(kmd, choice);
    return result;
}

}
