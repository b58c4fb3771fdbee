// SymbolDlgBase.cpp — the common part of the symbol dialogs.
#include "symbols/ui/SymbolDlgBase.h"

#include <algorithm>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "document/Kmd.h"
#include "forms/Boxes.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "symbols/Config.h"
#include "symbols/SymbolEditFlow.h"
#include "symbols/SymbolSys.h"
#include "symbols/ui/SymbolDlgParts.h"
#include "symbols/ui/SymbolIconDlg.h"

using namespace SymbolDlgParts;

// Carries one symbol through a modal edit. StartCopy makes the editor copy and notes its number,
// the derived dialog shows and reads the fields, and FinishEdit either saves the copy or releases
// it. The copy belongs to the document's symbols and is looked up afresh through EditedCopy, so
// this class holds no pointer to it. OriginalSymNum and isCreatingNewIcon carry what StartCopy
// learned over to FinishEdit, so the two must run in that order.
TSymbolDlgBase::TSymbolDlgBase(QWidget* parent, uint8_t otp) : TOForm(parent), Otp(otp) {}

TBaseSym* TSymbolDlgBase::EditedCopy() const { return EditorCopy(Otp); }

void TSymbolDlgBase::IconBtnClick()
{
    TBaseSym* c = EditedCopy();
    if (!c)
        return;
    // FinishEdit hands this flag to SaveEditedSymbol, which assigns a default icon while it is
    // set. Clearing it keeps the icon drawn here from being replaced on saving.
    isCreatingNewIcon = false;
    SymbolIconDlg().Command(c, false);
}

void TSymbolDlgBase::UpdateEnableAndUpdateWarningClick()
{
    UpdateEnable();
    UpdateWarning();
}

void TSymbolDlgBase::done(int r)
{
    // Only OK is checked. A failed check returns before the base class closes the form, so the
    // user stays in the dialog with the fields as they are.
    if (r == Platform::IDOK && !OkAccepted())
        return;
    TOForm::done(r);
}

void TSymbolDlgBase::LoadStringsNowAndOnChange()
{
    FormLoader1.OnLoadStrings = [this](TFormLoader*) { FormLoader1LoadStrings(); };
    SetFormLoader(&FormLoader1);
    FormLoader1LoadStrings();
}

TBaseSym* TSymbolDlgBase::StartCopy(bool New, const std::function<void(TBaseSym&)>& prepareNew)
{
    TSymbols* s = CurrentSymbols();
    if (!s)
        return nullptr;
    isCreatingNewIcon = New;
    TBaseSym* copy = New ? SymbolEditFlow::StartNewCopy(*s, Otp) : SymbolEditFlow::StartCopyOfActive(*s, Otp);
    if (!copy)
        return nullptr;
    if (New && prepareNew)
        prepareNew(*copy);
    // Read after prepareNew, so a number set there counts as the original one and not as a
    // renumbering.
    OriginalSymNum = copy->SymNum;
    return copy;
}

bool TSymbolDlgBase::FinishEdit(int result)
{
    TSymbols* s = CurrentSymbols();
    if (!s)
        return false;
    if (result != Platform::IDOK) {
        SymbolEditFlow::ReleaseCopy(*s);
        return false;
    }
    // The save works on the copy and not on the controls, so the fields must be in the copy first.
    GetData();
    return SaveEditedSymbol(isCreatingNewIcon, OriginalSymNum);
}

bool TSymbolDlgBase::TakeBackElements(bool hasMadeScreenshot,
                                      const std::function<bool(TSymbols&, const std::vector<uint8_t>&)>& replace)
{
    TSymbols* s = CurrentSymbols();
    if (!s || !EditedCopy())
        return false;
    if (hasMadeScreenshot)
        isCreatingNewIcon = false;
    std::vector<uint8_t> elements;
    GetSymEditObjects(elements);
    replace(*s, elements);
    SymEditUi::RestoreFromSymbolEditor();
    // Runs after replace: where both write the same member of the copy, the dialog's field wins.
    GetData();
    return true;
}

void TSymbolDlgBase::AddNumberAndDescription(QWidget* parent, QGridLayout* grid, int numberSpan,
                                             int descriptionSpan)
{
    SymNumL = new QLabel(parent);
    SymNumB = new QLineEdit(parent);
    SymbolDescriptionL = new QLabel(parent);
    SymbolDescriptionB = new QLineEdit(parent);
    SymbolDescriptionB->setMaxLength(64);
    grid->addWidget(SymNumL, 0, 0);
    grid->addWidget(SymNumB, 0, 1, 1, numberSpan);
    grid->addWidget(SymbolDescriptionL, 1, 0);
    grid->addWidget(SymbolDescriptionB, 1, 1, 1, descriptionSpan);
}

void TSymbolDlgBase::ShowNumberAndDescription(const TBaseSym& c)
{
    SymNumB->setText(SymToStr(c.SymNum));
    SymbolDescriptionB->setText(c.GetDescription().left(64));
}

void TSymbolDlgBase::GetNumberAndDescription(TBaseSym& c) const
{
    // References to the old number follow when the copy is saved.
    int32_t number = 0;
    if (TryStrToSym(SymNumB->text(), number))
        c.SymNum = number;
    c.Otp = Otp;
    // Clears the whole array first, so no tail of a longer old description can stay behind a
    // shorter new one.
    std::fill(std::begin(c.Description), std::end(c.Description), u'\0');
    c.SetDescription(SymbolDescriptionB->text());
}

// For a copy that was not saved before, OwnIndex gives -1 and the duplicate test leaves out no
// symbol.
bool TSymbolDlgBase::CheckSymbolNumber() { return CheckSymbolNumberEdit(SymNumB, true, OwnIndex(EditedCopy())); }

void TSymbolDlgBase::LoadButtonStrings()
{
    IconBtn->setText(s_Icon + QStringLiteral("..."));
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void UninstallSymbolDlg(uint8_t otp)
{
    SymbolEditors::EditorCommands[otp] = nullptr;
    if (otp < CloseSymbolEditorCommands.size())
        CloseSymbolEditorCommands[otp] = nullptr;
}
