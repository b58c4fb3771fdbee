// InterpolateObjectsDlg.cpp — new objects between two selected ones.
#include "tools/InterpolateObjectsDlg.h"

#include <exception>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/FormButtons.h"
#include "shell/Commands.h"
#include "shell/MenuState.h"
#include "course/Cs.h"
#include "document/Check.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/ObjectTransform.h"
#include "document/Undo.h"
#include "document/ZelkObject.h"
#include "forms/Boxes.h"
#include "forms/MessageDialogs.h"
#include "forms/ToolSelector.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "symbols/SymbolSys.h"
#include "tools/ToolDialogs.h"

namespace InterpolateObjects {

namespace {

// Creates new objects between two selected ones by mixing their vertices and angles. ReadPair
// loads both objects into the variables here, and InterpolateObjects computes from these, with
// LMain as the template for each new object. Menu queries overwrite the same variables, so
// InterpolateObjects reads the pair again before it starts. The dialog's Command checks the pair
// first, which also puts the second object into LMain for FormShow, then asks for number and
// symbol and calls InterpolateObjects.
TDPoly FirstPoly, SecondPoly;
uint32_t Count = 0;
int32_t A1 = 0, A2 = 0;
int32_t InterpolateSymbol = 0;

// The two selected objects' indices in object order; false unless exactly two.
bool SelectedPair(uint32_t& first, uint32_t& second)
{
    if (SelectedObjectCount != 2)
        return false;
    // The walk uses the program's shared cursor, so its position is put back whether or not a pair
    // is found; a menu query must not disturb an iteration elsewhere.
    const TMainObjectIndex keep = MainObjectIndex;
    const uint32_t cursor = SelectionCursor;
    ObjectIteration::FirstSelectedObject();
    // The comma expressions give true whatever index was stored, so the chain breaks off only when
    // the walk finds no object.
    const bool ok = ObjectIteration::NextSelectedObject() && (first = MainObjectIndex.Index, true)
                    && ObjectIteration::NextSelectedObject() && (second = MainObjectIndex.Index, true);
    MainObjectIndex = keep;
    SelectionCursor = cursor;
    return ok;
}

// Reads the pair into the unit's lists; the second object ends in o.
bool ReadPair(TZelkObject& o)
{
    TKmd* kmd = CurrentKmd;
    uint32_t l1 = 0, l2 = 0;
    if (!kmd || !SelectedPair(l1, l2) || !kmd->GetObject(l1, o, false))
        return false;
    // Copied out because the second GetObject reuses o; only the first nItem vertices are taken.
    FirstPoly.assign(o.Poly.begin(), o.Poly.begin() + o.nItem);
    const uint8_t otp = o.Otp;
    InterpolateSymbol = o.Sym;
    A1 = o.Ang;
    if (!kmd->GetObject(l2, o, false))
        return false;
    SecondPoly.assign(o.Poly.begin(), o.Poly.begin() + o.nItem);
    A2 = o.Ang;
    Count = o.nItem;
    // Objects of different type or vertex count cannot be paired vertex by vertex: 5 against 7
    // vertices gives false, though the variables above have been overwritten by then.
    return o.Otp == otp && FirstPoly.size() == SecondPoly.size();
}

}

bool CheckInterpolateObjectsSelection()
{
    try {
        return ReadPair(LMain);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CheckInterpolateObjectsSelection"), ExceptionText(e));
        return false;
    }
}

bool IsFunctionEnabled()
{
    TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd || !kmd->Symbols || !kmd->Symbols->IsOneSymbolSelected())
        return false;
    // A preview blocks the command outright, course setting only while a course-setting symbol
    // object is selected; without Cs neither applies.
    if (kmd->Cs && (kmd->Cs->IsPreview || (kmd->Cs->IsCourseSetting && kmd->Cs->IsCsSymbolObjectSelected())))
        return false;
    if (SelectedObjectCount != 2)
        return false;
    // The menus ask often: the edit object is left alone here.
    static TZelkObject scratch{TZelkObject::TGrowOnDemand{64}};
    try {
        return ReadPair(scratch);
    } catch (const std::exception&) {
        // Stays silent, since a message here could come up with each menu query.
        return false;
    }
}

void InterpolateObjects(int32_t N, int32_t symbol)
{
    try {
        TKmd* kmd = CurrentKmd;
        if (!kmd || !CheckInterpolateObjectsSelection())
            return;
        // Has to follow the check, which sets InterpolateSymbol to the first object's symbol; 0
        // leaves that in place.
        if (symbol != 0)
            InterpolateSymbol = symbol;
        PrepareObjectChange(0, 0);
        // The old marks come off while the selection is still the one they belong to; the new ones
        // are set after the extent has been worked out again.
        EditSys::UnmarkMulti();
        static TZelkObject scratch{TZelkObject::TGrowOnDemand{64}};
        for (int32_t k = 1; k <= N; ++k) {
            scratch.CopyFrom(LMain);
            // For N = 3 the fractions are 0.75, 0.5 and 0.25, so the first new object lies nearest
            // the second selected one. A vertex with x at 100 in the first object and 200 in the
            // second gets 175, 150 and 125.
            const double f = double(N - k + 1) / double(N + 1);
            // Starts from the two saved polygons at each step, so rounding does not build up from
            // one object to the next.
            ObjectTransform::InterpolateCoordinates(scratch, FirstPoly, SecondPoly, Count, f);
            LMain.CopyFrom(scratch);
            LMain.Sym = InterpolateSymbol;
            LMain.Ang = ObjectTransform::InterpolatedAngle(A1, A2, N, k);
            // LMain began as the second object; these lines keep the new one from carrying over
            // its server id and database string.
            LMain._ServerObjectId = -1;
            LMain.DatabaseString.clear();
            // On failure the objects appended so far stay, and the marks and undo buttons are
            // still brought up to date.
            if (!kmd->AppendObject(0, 0, 1, true, true))
                break;
            ObjectIteration::ToggleObjectSelection(kmd->nIndex);
        }
        Check::GetSelectionExtent();
        EditSys::MarkMulti();
        if (Undo::UndoRedoButtonsHook)
            Undo::UndoRedoButtonsHook();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("InterpolateObjectsDlg.Command"), ExceptionText(e));
    }
    // Outside the try, so the screen is redrawn after a caught exception too.
    RedrawScreen();
}

void InstallDialog()
{
    ToolDialogs::InstallCommand(QStringLiteral("ObjectInterpolateObjects"), [] { InterpolateObjectsDlg().Command(); },
                                QStringLiteral("InterpolateObjects.IsFunctionEnabled"), IsFunctionEnabled);
}

}

TInterpolateObjectsDlg::TInterpolateObjectsDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("InterpolateObjectsDlg"));
    NumberL = new QLabel(this);
    NumberE = new QLineEdit(this);
    NumberE->setObjectName(QStringLiteral("NumberE"));
    NumberE->setAlignment(Qt::AlignRight);
    NumberB = new TIntUpDown(this);
    NumberB->setObjectName(QStringLiteral("NumberB"));
    NumberB->SetMin(0);
    NumberB->SetMax(100);
    NumberB->SetAssociate(NumberE);
    NumberB->SetPosition(1);
    SymbolGb = new QGroupBox(this);
    SymbolSelector = new TToolSelector(SymbolGb);
    SymbolSelector->setObjectName(QStringLiteral("SymbolSelector"));
    SymbolNameL = new QLabel(SymbolGb);
    auto* symbol = new QHBoxLayout(SymbolGb);
    symbol->addWidget(SymbolSelector);
    symbol->addWidget(SymbolNameL, 1);
    auto* grid = new QGridLayout;
    grid->addWidget(NumberL, 0, 0);
    grid->addWidget(NumberE, 0, 1);
    grid->addWidget(NumberB, 0, 2);
    auto* buttons = FormButtons::NewOkCancelHelpRow(this, OkBtn, CancelBtn, HelpBtn);
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addWidget(SymbolGb);
    all->addLayout(buttons);
    SymbolSelector->OnSelect = [this](TToolSelector*, int) { SymbolSelectorSelect(); };
    ToolDialogs::ConnectOkCancelHelp(*this, OkBtn, CancelBtn, HelpBtn, QDialog::Rejected,
                                     [this] { return FormCloseQuery(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ToolDialogs::RegisterFormLoader(*this, FormLoader1, "TInterpolateObjectsDlg.FormCreate");
}

void TInterpolateObjectsDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1203;
    SetFormFontByLanguage(this);
    setWindowTitle(s_InterpolateObjects);
    NumberL->setText(s_NumberOfObjects + QLatin1Char(':'));
    SymbolGb->setTitle(s_Symbol);
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TInterpolateObjectsDlg::FormShow()
{
    try {
        const TKmd* kmd = CurrentKmd;
        // Relies on LMain holding the second object from the check in Command: its type is what
        // the symbols are loaded for. The list must be loaded before an icon can be selected in
        // it.
        LoadSymbolsToSelector(SymbolSelector, VirtualSymbolIconList, SymbolIconCollection, LMain.Otp);
        SymbolSelector->SetItemIndex(-1);
        int32_t active = 0;
        if (kmd && kmd->Symbols && kmd->Symbols->IsOneSymbolSelected() && kmd->Symbols->ActSym)
            active = kmd->Symbols->ActSym->SymNum;
        SymbolNameL->setText(SelectSelectorIcon(SymbolSelector, active, LMain.Otp));
        NumberE->selectAll();
        NumberE->setFocus();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("InterpolateObjectsDlg.FormShow.LoadSymbols"), ExceptionText(e));
    }
}

void TInterpolateObjectsDlg::SymbolSelectorSelect()
{
    try {
        const int item = SymbolSelector->ItemIndex();
        SymbolNameL->setText(item >= 0 ? SymbolSelector->Items[size_t(item)].Caption : QString());
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("InterpolateObjectsDlg.SymbolSelectorSelect"), ExceptionText(e));
    }
}

bool TInterpolateObjectsDlg::FormCloseQuery() { return CheckIntUpDown(NumberB, NumberL, nullptr); }

void TInterpolateObjectsDlg::Command()
{
    try {
        if (!InterpolateObjects::CheckInterpolateObjectsSelection())
            return;
        if (ShowModal() != QDialog::Accepted || !FormCloseQuery())
            return;
        int32_t symbol = 0;
        const int item = SymbolSelector->ItemIndex();
        // No chosen item or an unreadable value ends as 0, which InterpolateObjects takes as the
        // first object's symbol.
        if (item >= 0 && !TryStrToSym(SymbolSelector->Items[size_t(item)].Value, symbol))
            symbol = 0;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor takes the wait cursor off on each way out, exceptions included; override
        // cursors stack, so one restore must match the one set.
        struct TCursorBack {
            ~TCursorBack() { QApplication::restoreOverrideCursor(); }
        } back;
        InterpolateObjects::InterpolateObjects(NumberB->Position(), symbol);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("InterpolateObjectsDlg.Command"), ExceptionText(e));
    }
}

TInterpolateObjectsDlg& InterpolateObjectsDlg()
{
    return MessageDialogs::Instance<TInterpolateObjectsDlg>();
}
