// DrMultiple.cpp — the multiple point objects tool and "Draw Multiple PointObjects".
#include "tools/DrMultiple.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/FormButtons.h"
#include "shell/ShellWindow.h"
#include "coords/Scale.h"
#include "document/Index.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "forms/Boxes.h"
#include "forms/Status.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"
#include "render/EditObjectFeedback.h"
#include "settings/Settings.h"
#include "shell/MenuState.h"
#include "symbols/SymbolSys.h"
#include "tools/DrRectangular.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/ToolDialogs.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace DrMultiple {

namespace {

using DrawTool::Guard;

bool LineShown = false;
TPoint ShownA{}, ShownB{};

void ToggleLine()
{
    if (LineShown) {
        EditSys::DrawEditLine(ShownA, ShownB);
        LineShown = false;
        return;
    }
    ShownA = StartPt;
    ShownB = EndPt;
    EditSys::DrawEditLine(ShownA, ShownB);
    LineShown = true;
}
void RemoveLine()
{
    if (LineShown)
        ToggleLine();
}

}

TPoint PositionOf(const TPoint& start, const TPoint& end, int32_t a, int32_t n)
{
    const double sx = start.x & CoordinateMask, sy = start.y & CoordinateMask;
    const double dx = double(end.x & CoordinateMask) - sx, dy = double(end.y & CoordinateMask) - sy;
    auto step = [a, n](double d) { return std::nearbyint(n >= 2 ? double(a) * d / (n - 1) : d / 2); };
    return TPoint{int32_t(std::llround(sx + step(dx))) & CoordinateMask,
                  int32_t(std::llround(sy + step(dy))) & CoordinateMask};
}

void PlacePoints(int32_t n)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->Symbols || !kmd->Symbols->ActSym)
        return;
    const TBaseSym& sym = *kmd->Symbols->ActSym;
    for (int32_t a = 0; a < n; ++a) {
        // Each point is an undo step of its own.
        PrepareObjectChange(0, 0);
        LMain.CheckSize();
        LMain.Init(sym.SymNum, sym.Otp, 0, 0);
        LMain.AddPoint(PositionOf(StartPt, EndPt, a, n));
        if (!kmd->AppendObject(0, 0, 1, true, true))
            continue;   // this one stays undrawn; the next may still go in
        if (RedrawBackground) {
            EditSys::UpdateRect(MainObjectIndex.rc);
        } else {
            Work::ReleaseEditDC();
            Redraw::DrawEditObject();
        }
    }
}

void DrMultipleInit()
{
    Guard("DrMultiple.DrMultipleInit", false, [] {
        ActTool = 26;
        Dragging = false;
        LineShown = false;
        TKmd* kmd = CurrentKmd;
        if (kmd && kmd->Symbols)
            kmd->Symbols->EditSym = kmd->Symbols->ActSym;
        Work::WorkCursor(53);
        if (TShellWindow* fm = ShellWindow())
            fm->SetHelpContext(1172);
    });
}

void DrMultipleClose()
{
    Guard("DrMultiple.DrMultipleClose", false, [] {
        if (ActTool != 26)
            return;
        RemoveLine();
        Dragging = false;
        ActTool = 0;
        Work::WorkCursor(0);
    });
}

void DrMultipleLdown()
{
    Guard("DrMultiple.DrMultipleLdown", false, [] {
        if (Dragging)
            return;
        ObjectIteration::DeselectAllObjects();
        const TKmd* kmd = CurrentKmd;
        if (!kmd || kmd->EditLayout || (kmd->Symbols && kmd->Symbols->SymEditor))
            return;
        StartPt = EndPt = TPoint{CursorPosMap.x & CoordinateMask, CursorPosMap.y & CoordinateMask};
        Dragging = true;
    });
}

void DrMultipleMove1()
{
    Guard("DrMultiple.DrMultipleMove1", true, [] {
        if (Dragging)
            RemoveLine();
    });
}

void DrMultipleMove2()
{
    Guard("DrMultiple.DrMultipleMove2", true, [] {
        if (!Dragging)
            return;
        EndPt = TPoint{CursorPosMap.x & CoordinateMask, CursorPosMap.y & CoordinateMask};
        RemoveLine();
        ToggleLine();
        TempHintOnStatusBar(DrRectangular::LengthText(s_Length, Zelk2Mm(Calc::GetPoint2PointDistance(StartPt, EndPt))));
    });
}

void DrMultipleLUp()
{
    Guard("DrMultiple.DrMultipleLUp", false, [] {
        if (!Dragging)
            return;
        RemoveLine();
        PrepareObjectChange(0, 0);
        ObjectIteration::DeselectAllObjects();
        Dragging = false;
        const QPoint a = Zelk2ScreenPoint(StartPt), b = Zelk2ScreenPoint(EndPt);
        const int32_t px = DrawTool::DpiAwarePx(10);
        if (std::abs(a.x() - b.x()) > px || std::abs(a.y() - b.y()) > px)
            TDrMultipleDlg::Instance().Command();
    });
}

void DrMultipleChar(uint16_t) {}

void Install()
{
    Work::TTool& t = Work::Tools()[26];
    t.Init = [](int32_t, bool) { DrMultipleInit(); };
    t.Close = DrMultipleClose;
    t.LDown = DrMultipleLdown;
    t.Move1 = DrMultipleMove1;
    t.Move2 = DrMultipleMove2;
    t.LUp = DrMultipleLUp;
    t.Char = DrMultipleChar;
    MenuState::FeatureQueries()[QStringLiteral("DrMultipleBtn")] = TDrMultipleDlg::IsFunctionEnabled;
}

}

// ---- "Draw Multiple PointObjects"

TDrMultipleDlg::TDrMultipleDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("DrMultipleDlg"));
    NumberL = new QLabel(this);
    NumberE = new QLineEdit(QStringLiteral("10"), this);
    NumberE->setObjectName(QStringLiteral("NumberE"));
    NumberB = new TIntUpDown(this);
    NumberB->SetThousands(false);
    NumberB->SetMin(0);
    NumberB->SetMax(100);
    NumberB->SetAssociate(NumberE);
    NumberB->SetPosition(10);
    OKBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* number = new QHBoxLayout;
    number->addWidget(NumberL);
    number->addWidget(NumberE);
    number->addWidget(NumberB);
    auto* buttons = FormButtons::Row({OKBtn, CancelBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addLayout(number);
    all->addLayout(buttons);
    OKBtn->setDefault(true);
    ToolDialogs::ConnectOkCancelHelp(*this, OKBtn, CancelBtn, HelpBtn, Platform::IDCANCEL,
                                     [this] { return FormCloseQuery(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

TDrMultipleDlg& TDrMultipleDlg::Instance()
{
    static TDrMultipleDlg* dialog = new TDrMultipleDlg;
    return *dialog;
}

bool TDrMultipleDlg::IsFunctionEnabled()
{
    TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd || !kmd->Symbols || !kmd->IsOneSymbolSelectedOrSymEditorOrEditLayout())
        return false;
    const TSymbols& s = *kmd->Symbols;
    return s.ActSym && s.ActSym->Otp == otPoint && !s.IsCourseOrControlDescriptionSymbol();
}

void TDrMultipleDlg::FormCreate()
{
    try {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
    } catch (const std::exception& e) {
        InternalErrorMessage(objectName() + QStringLiteral(".FormCreate"), QString::fromUtf8(e.what()));
    }
}

void TDrMultipleDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1172;
    SetFormFontByLanguage(this);
    setWindowTitle(s_DrawMultiplePointObjects);
    NumberL->setText(s_NumberOfObjects + QStringLiteral(":"));
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TDrMultipleDlg::FormShow()
{
    NumberB->SetPosition(10);
    NumberE->selectAll();
    NumberE->setFocus();
}

bool TDrMultipleDlg::FormCloseQuery() { return CheckIntUpDown(NumberB, NumberL, nullptr); }

void TDrMultipleDlg::Command()
{
    try {
        if (ShowModal() == Platform::IDOK) {
            const QString text = NumberE->text().trimmed();
            DrMultiple::PlacePoints(text.isEmpty() ? 0 : NumberB->Position());
        }
        if (TKmd* kmd = CurrentKmd)
            kmd->FlushWork();
        if (Work::UpdateToolBarHook)
            Work::UpdateToolBarHook();
        if (Undo::UndoRedoButtonsHook)
            Undo::UndoRedoButtonsHook();
    } catch (const std::exception& e) {
        InternalErrorMessage(objectName() + QStringLiteral(".Command"), QString::fromUtf8(e.what()));
    }
}
