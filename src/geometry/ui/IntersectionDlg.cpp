// IntersectionDlg.cpp — the Insert Intersection command and its dialog.
#include "geometry/ui/IntersectionDlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "forms/FormButtons.h"
#include "shell/Commands.h"
#include "shell/MenuState.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Intersection.h"
#include "geometry/ui/WaitCursorCommand.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "forms/Boxes.h"
#include "forms/ToolSelector.h"
#include "tools/EditSys.h"
#include "tools/ToolDialogs.h"

namespace {

// The type under which SaveDataToParameterStrings stores the dialog's choices. Strings saved
// earlier carry this number, so it has to stay as it is.
constexpr int32_t IntersectionRecType = 1077;

}

// Builds the controls without any text; captions come from FormLoader1LoadStrings, and the symbol
// list and stored choices are loaded in FormShow.
TIntersectionDlg::TIntersectionDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("IntersectionDlg"));
    auto* all = new QVBoxLayout(this);
    auto radio = [](QWidget* owner, const char* name) {
        auto* r = new QRadioButton(owner);
        r->setObjectName(QLatin1String(name));
        return r;
    };
    InsertVertexRb = radio(this, "InsertVertexRb");
    InsertVertexRb->setChecked(true);
    all->addWidget(InsertVertexRb);
    PointTypeGroup = new QGroupBox(this);
    auto* types = new QVBoxLayout(PointTypeGroup);
    // These three have the group box as parent, so Qt keeps them exclusive among themselves, apart
    // from the action buttons that belong to the dialog.
    NormalVertexB = radio(PointTypeGroup, "NormalVertexB");
    CornerVertexB = radio(PointTypeGroup, "CornerVertexB");
    DashVertexB = radio(PointTypeGroup, "DashVertexB");
    NormalVertexB->setChecked(true);
    types->addWidget(NormalVertexB);
    types->addWidget(CornerVertexB);
    types->addWidget(DashVertexB);
    all->addWidget(PointTypeGroup);
    CutLineRb = radio(this, "CutLineRb");
    all->addWidget(CutLineRb);
    AddPointObjectRb = radio(this, "AddPointObjectRb");
    all->addWidget(AddPointObjectRb);
    AddPointObjectGroup = new QGroupBox(this);
    auto* point = new QHBoxLayout(AddPointObjectGroup);
    SymbolL = new QLabel(AddPointObjectGroup);
    IntersectionPointSymbolSelector = new TToolSelector(AddPointObjectGroup);
    IntersectionPointSymbolSelector->setObjectName(QStringLiteral("IntersectionPointSymbolSelector"));
    PointSymbolNameL = new QLabel(AddPointObjectGroup);
    point->addWidget(SymbolL);
    point->addWidget(IntersectionPointSymbolSelector);
    point->addWidget(PointSymbolNameL, 1);
    all->addWidget(AddPointObjectGroup);
    IncludeTouchingObjectsB = new QCheckBox(this);
    IncludeTouchingObjectsB->setObjectName(QStringLiteral("IncludeTouchingObjectsB"));
    IncludeTouchingObjectsB->setChecked(true);
    all->addWidget(IncludeTouchingObjectsB);
    OKBtn = new QPushButton(this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* buttons = FormButtons::Row({OKBtn, CancelBtn, HelpBtn});
    all->addLayout(buttons);
    // The action is one choice of three wherever the buttons sit.
    auto* actions = new QButtonGroup(this);
    for (QRadioButton* r : {InsertVertexRb, CutLineRb, AddPointObjectRb}) {
        actions->addButton(r);
        // A change of action fires toggled twice, once for the button going off and once for the
        // one coming on. EnableOptionControls only reads the present states, so the repeat does no
        // harm.
        QObject::connect(r, &QRadioButton::toggled, this, [this] { EnableOptionControls(); });
    }
    ToolDialogs::ConnectOkCancelHelp(*this, OKBtn, CancelBtn, HelpBtn, QDialog::Rejected);
    IntersectionPointSymbolSelector->OnSelect = [this](TToolSelector*, int) { IntersectionPointSymbolSelectorSelect(); };
    // Set before the loader is registered, so that the handler is in place whenever the loader
    // first calls it.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ToolDialogs::RegisterFormLoader(*this, FormLoader1, "TIntersectionDlg.FormCreate");
}

// Sets the font, the help context and the texts but none of the choices, so running it again keeps
// what the user has selected.
void TIntersectionDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1220;
    SetFormFontByLanguage(this);
    setWindowTitle(s_TopologyInsertCutAddAtIntersections);
    InsertVertexRb->setText(s_InsertVertexAtIntersections);
    CutLineRb->setText(s_CutLineAtIntersections);
    AddPointObjectRb->setText(s_AddPointObjectAtIntersections);
    NormalVertexB->setText(s_ObjectNormalVertex);
    CornerVertexB->setText(s_ObjectCornerVertex);
    DashVertexB->setText(s_ObjectDashVertex);
    IncludeTouchingObjectsB->setText(s_IncludeTouchingObjects);
    SymbolL->setText(s_Symbol + QLatin1Char(':'));
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TIntersectionDlg::FormShow()
{
    try {
        PointSymbolNameL->clear();
        // The selector must be filled before the parameters are loaded, because loading picks the
        // stored symbol from its items.
        LoadSymbolsToSelector(IntersectionPointSymbolSelector, VirtualPointSymbolIconList, PointSymbolIconCollection, 1);
        LoadDataFromParameterStrings();
        // Called explicitly because checking a button that is already checked sends no toggled
        // signal.
        EnableOptionControls();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("IntersectionDlg.FormShow"), QString::fromUtf8(e.what()));
    }
}

// Derives the enabled states from the chosen action alone: the vertex types belong to inserting
// vertices, the symbol controls to adding point objects. The choice about touching objects stays
// available for all three actions.
void TIntersectionDlg::EnableOptionControls()
{
    const bool vertex = InsertVertexRb->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{PointTypeGroup, NormalVertexB, CornerVertexB, DashVertexB})
        w->setEnabled(vertex);
    const bool point = AddPointObjectRb->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{AddPointObjectGroup, SymbolL, IntersectionPointSymbolSelector,
                                                       PointSymbolNameL})
        w->setEnabled(point);
    IncludeTouchingObjectsB->setEnabled(true);
}

// Reads the fields that SaveDataToParameterStrings writes: a for the action, v for the vertex
// type, s for the symbol and t for touching objects. Each call passes the default for a missing
// field.
bool TIntersectionDlg::LoadDataFromParameterStrings()
{
    try {
        const QString ps = CurrentKmd ? CurrentKmd->IntersectionPar : QString();
        // The codes must match those written on saving: 1 cuts lines, 2 adds point objects. Any
        // other value selects inserting vertices.
        switch (GetIntField(ps, QLatin1Char('a'), 0)) {
        case 1: CutLineRb->setChecked(true); break;
        case 2: AddPointObjectRb->setChecked(true); break;
        default: InsertVertexRb->setChecked(true); break;
        }
        // The field holds the vertex flag itself, not a position in the list. Qt does not let the
        // checked button of an exclusive group be unchecked, so exclusivity is switched off while
        // the three are cleared.
        const int32_t v = GetIntField(ps, QLatin1Char('v'), 0);
        // None of the three when the stored type is unknown.
        for (QRadioButton* r : {NormalVertexB, CornerVertexB, DashVertexB})
            r->setAutoExclusive(false), r->setChecked(false), r->setAutoExclusive(true);
        // All three are unchecked here, so an unknown type leaves them that way, and saving then
        // keeps the stored value.
        if (v == 0)
            NormalVertexB->setChecked(true);
        else if (v == CornerFlag)
            CornerVertexB->setChecked(true);
        else if (v == DashFlag)
            DashVertexB->setChecked(true);
        // The stored symbol, else the symbol box's choice, else the first item.
        IntersectionPointSymbolSelector->SetItemIndex(-1);
        PointSymbolNameL->setText(
            SelectSelectorIcon(IntersectionPointSymbolSelector, GetIntField(ps, QLatin1Char('s'), 0), 1));
        IncludeTouchingObjectsB->setChecked(GetBoolField(ps, QLatin1Char('t'), true));
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("IntersectionDlg.LoadDataFromParameterStrings"),
                             QString::fromUtf8(e.what()));
        return false;
    }
}

// Edits the map's own parameter string in place and then stores it. Returns false without a
// current map, when storing fails or after an exception.
bool TIntersectionDlg::SaveDataToParameterStrings()
{
    try {
        TKmd* kmd = CurrentKmd;
        if (!kmd)
            return false;
        QString& ps = kmd->IntersectionPar;
        SetIntField(ps, QLatin1Char('a'), CutLineRb->isChecked() ? 1 : AddPointObjectRb->isChecked() ? 2 : 0);
        // There is no final else: with no vertex type checked, the v field keeps its old value.
        if (NormalVertexB->isChecked())
            SetIntField(ps, QLatin1Char('v'), 0);
        else if (CornerVertexB->isChecked())
            SetIntField(ps, QLatin1Char('v'), CornerFlag);
        else if (DashVertexB->isChecked())
            SetIntField(ps, QLatin1Char('v'), DashFlag);
        const int item = IntersectionPointSymbolSelector->ItemIndex();
        // Without a selected item the stored symbol is left as it was. An item whose value cannot
        // be read as a symbol number is stored as 0.
        if (item >= 0) {
            int32_t symbol = 0;
            if (!TryStrToSym(IntersectionPointSymbolSelector->Items[size_t(item)].Value, symbol))
                symbol = 0;
            SetIntField(ps, QLatin1Char('s'), symbol);
        }
        SetBoolField(ps, QLatin1Char('t'), IncludeTouchingObjectsB->isChecked());
        return kmd->SavePStringType(ps, IntersectionRecType);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("IntersectionDlg.SaveDataToParameterStrings"), QString::fromUtf8(e.what()));
        return false;
    }
}

// Refuses only one state: adding point objects with no symbol selected. Both done and Command rely
// on this test.
bool TIntersectionDlg::FormCloseQuery()
{
    return !(AddPointObjectRb->isChecked() && IntersectionPointSymbolSelector->ItemIndex() < 0);
}

void TIntersectionDlg::IntersectionPointSymbolSelectorSelect()
{
    try {
        const int item = IntersectionPointSymbolSelector->ItemIndex();
        // An index of -1 means no selection and empties the name label.
        PointSymbolNameL->setText(item >= 0 ? IntersectionPointSymbolSelector->Items[size_t(item)].Caption : QString());
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("IntersectionDlg.IntersectionPointSymbolSelectorSelect"),
                             QString::fromUtf8(e.what()));
    }
}

// QDialog ends accept and reject alike through done, so a refusal here keeps the dialog open
// whichever way the user tries to leave it.
void TIntersectionDlg::done(int result)
{
    if (FormCloseQuery())
        TOForm::done(result);
}

// Saving comes first because it reads the selected item, which ClearItems then removes. Command
// calls this after every result, so the choices are stored after Cancel too.
void TIntersectionDlg::FormClose()
{
    try {
        SaveDataToParameterStrings();
        IntersectionPointSymbolSelector->ClearItems();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormClose"), QString::fromUtf8(e.what()));
    }
}

void TIntersectionDlg::Command()
{
    // Any marked object is unmarked before the dialog opens, so this happens even when the user
    // cancels.
    EditSys::UnmarkObject();
    WaitCursorCommand::Run(Intersection::InsertIntersectionsCommand, [this] {
        const int result = ShowModal();
        // A point object without its symbol never runs, however the dialog ended.
        const bool run = result == QDialog::Accepted && FormCloseQuery();
        // Must follow the test above: FormCloseQuery needs the selector's current item, and
        // FormClose empties the selector.
        FormClose();
        return run;
    });
}

// Creates the dialog on first use and keeps that one instance. Held through a pointer that is
// never deleted, it gets no destructor call at program exit, when QApplication may already be
// gone.
TIntersectionDlg& IntersectionDlg()
{
    static TIntersectionDlg* dlg = new TIntersectionDlg;
    return *dlg;
}

namespace Intersection {

// Ties the menu item to the command and registers the check that tells whether it is enabled. The
// dialog itself is not built until the command first runs.
void InstallDialog()
{
    ToolDialogs::InstallCommand(QStringLiteral("TopologyInsertIntersectionsMenuItem"),
                                [] { IntersectionDlg().Command(); },
                                QStringLiteral("TIntersectionDlg.IsFunctionEnabled"), IsFunctionEnabled);
}

void UninstallDialog()
{
    // Both names must be the same as in InstallDialog, since they are what identifies the entries
    // to remove.
    ToolDialogs::UninstallCommand(QStringLiteral("TopologyInsertIntersectionsMenuItem"),
                                  QStringLiteral("TIntersectionDlg.IsFunctionEnabled"));
}

}
