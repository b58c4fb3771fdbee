// ChangeSymbolsDlg.cpp — the dialog of Change Symbol over all objects.
#include "tools/ChangeSymbolsDlg.h"

#include <exception>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "course/Cs.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "forms/Boxes.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "symbols/SymbolSys.h"
#include "languages/ui/Strings.h"
#include "tools/ToolDialogs.h"

namespace {

// Gathers a source (a symbol number or an imported layer) and a target symbol, and runs the change
// over the map's objects. Command shows the form modally; FormShow proposes values from the single
// selected object and the selected symbol, and done holds the form open until FormCloseQuery
// accepts the input. Parameter then turns the controls into the parameter record that
// ChangeSymbols::Command works on. The checks must come before Parameter, which converts the texts
// without testing them again. This help number serves both the form and its error messages.
constexpr int HelpChangeSymbols = 1002;

// Objects with one of these values have no ordinary symbol number to search by, so FormShow
// proposes their imported layer instead when they have one.
bool IsUnsymbolized(int32_t sym) { return sym == -1 || sym == symImageObject || sym == symLayoutObject; }

}

TChangeSymbolsDlg::TChangeSymbolsDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("ChangeSymbolsDlg"));
    FromSymB = new QGroupBox(this);
    FromSymbolNumberRb = new QRadioButton(FromSymB);
    FromImportedLayerRb = new QRadioButton(FromSymB);
    FromSymNumB = new QLineEdit(FromSymB);
    LayerB = new QComboBox(FromSymB);
    LayerB->setEditable(true);
    auto* from = new QGridLayout(FromSymB);
    from->addWidget(FromSymbolNumberRb, 0, 0);
    from->addWidget(FromSymNumB, 0, 1);
    from->addWidget(FromImportedLayerRb, 1, 0);
    from->addWidget(LayerB, 1, 1);
    ToSymL = new QLabel(this);
    ToSymB = new QLineEdit(this);
    auto* to = new QHBoxLayout;
    to->addWidget(ToSymL);
    to->addWidget(ToSymB);
    OkBtn = new QPushButton(this);
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* buttons = FormButtons::Row({OkBtn, CancelBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addWidget(FromSymB);
    all->addLayout(to);
    all->addLayout(buttons);
    // clicked is emitted for user clicks but not for setChecked, so code that sets these buttons
    // has to call UpdateControls itself, as FormShow does.
    QObject::connect(FromSymbolNumberRb, &QRadioButton::clicked, this, [this] { UpdateControls(); });
    QObject::connect(FromImportedLayerRb, &QRadioButton::clicked, this, [this] { UpdateControls(); });
    QObject::connect(LayerB, &QComboBox::currentTextChanged, this, [this](const QString& t) { LayerB->setToolTip(t); });
    ToolDialogs::ConnectOkCancelHelp(*this, OkBtn, CancelBtn, HelpBtn, QDialog::Rejected);
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ToolDialogs::RegisterFormLoader(*this, FormLoader1, "TChangeSymbolsDlg.FormCreate");
}

void TChangeSymbolsDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = HelpChangeSymbols;
    SetFormFontByLanguage(this);
    setWindowTitle(s_ObjectChangeSymbolCorrespondingSymbol);
    FromSymB->setTitle(s_ChangeAllObj);
    FromSymbolNumberRb->setText(s_SymbolNumber + QLatin1Char(':'));
    FromImportedLayerRb->setText(s_ImportedLayer + QLatin1Char(':'));
    ToSymL->setText(s_ToSymbolNumber + QLatin1Char(':'));
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

bool TChangeSymbolsDlg::IsFunctionEnabled()
{
    TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd || !kmd->Symbols || kmd->EditLayout || kmd->Symbols->SymEditor)
        return false;
    if (kmd->Cs && kmd->Cs->IsPreview)
        return false;
    // With no symbols there is no possible target, and with an empty object index there is nothing
    // to change.
    if (kmd->Symbols->SymList.Count() == 0 || kmd->nIndex == 0)
        return false;
    // In course setting the selected symbol decides. If it is not a course symbol, the command is
    // open unless a course setting object is selected; if it is one, the selected objects must
    // belong to the active course type.
    if (kmd->Cs && kmd->Cs->IsCourseSetting) {
        const bool courseSymbol = kmd->Symbols->IsCourseSymbol();
        if (!courseSymbol)
            return !kmd->Cs->IsCsSymbolObjectSelected();
        return kmd->Cs->AreSelectedObjectsOfActiveCsType();
    }
    return true;
}

// Enables the edit field of the chosen source and disables the other. The focus moves last because
// Qt gives no focus to a disabled widget.
void TChangeSymbolsDlg::UpdateControls()
{
    const bool bySymbol = FromSymbolNumberRb->isChecked();
    FromSymNumB->setEnabled(bySymbol);
    LayerB->setEnabled(!bySymbol);
    if (bySymbol)
        FromSymNumB->setFocus();
    else
        LayerB->setFocus();
}

void TChangeSymbolsDlg::FormShow()
{
    TKmd* kmd = CurrentKmd;
    FromSymNumB->clear();
    LayerB->clear();
    // The layers are added in the order of ImpLayerList, so that an index into that list is also
    // an index into the combo box; the preselection below depends on it.
    if (kmd)
        for (int i = 0; i < kmd->ImpLayerList.Count(); ++i)
            LayerB->addItem(GetFirstField(kmd->ImpLayerList.Strings(i)));
    bool byLayer = false;
    // GetObjectIndex fills the shared MainObjectIndex, so it has to succeed before Sym and
    // ImpLayer are read; the order of the && terms ensures this.
    if (kmd && SingleSelectedObject != 0 && kmd->GetObjectIndex(SingleSelectedObject, false)
        && IsUnsymbolized(MainObjectIndex.Sym) && MainObjectIndex.ImpLayer > 0) {
        byLayer = true;
        LayerB->setCurrentIndex(GetImpLayerListIndex(MainObjectIndex.ImpLayer));
    }
    if (!byLayer) {
        // A positive symbol is shown as its number and -1 as the word for undefined, which
        // FormCloseQuery and Parameter recognise again. Everything else, including no single
        // selected object, gives 0.0.
        int32_t sym = 0;
        if (kmd && SingleSelectedObject != 0 && kmd->GetObjectIndex(SingleSelectedObject, false))
            sym = MainObjectIndex.Sym;
        if (sym > 0)
            FromSymNumB->setText(SymToStr(sym));
        else if (SingleSelectedObject != 0 && sym == -1)
            FromSymNumB->setText(s_Undefined);
        else
            FromSymNumB->setText(QStringLiteral("0.0"));
    }
    // Qt refuses to uncheck the checked button of an exclusive pair, so the call that passes true
    // does the switching. With byLayer true the first call may do nothing, and the second then
    // unchecks the number button.
    FromSymbolNumberRb->setChecked(!byLayer);
    FromImportedLayerRb->setChecked(byLayer);
    const TSymbols* symbols = kmd ? kmd->Symbols.get() : nullptr;
    ToSymB->setText(symbols && symbols->IsOneSymbolSelected() && symbols->ActSym ? SymToStr(symbols->ActSym->SymNum)
                                                                                  : QStringLiteral("0.0"));
    UpdateControls();
}

bool TChangeSymbolsDlg::FormCloseQuery()
{
    // The word for undefined is not a number and would not pass the number check, so it is let
    // through here; it stands for source symbol -1.
    if (FromSymbolNumberRb->isChecked() && FromSymNumB->text().trimmed() != s_Undefined
        && !CheckSymbolNumberEdit(FromSymNumB, false, -1))
        return false;
    if (!CheckSymbolNumberEdit(ToSymB, false, -1))
        return false;
    if (FromImportedLayerRb->isChecked() && GetImpLayerNumber(LayerB->currentText(), false) <= 0) {
        ErrorMessage(s_LayerNotFound, QString(), HelpChangeSymbols);
        LayerB->setFocus();
        return false;
    }
    // A well-formed number is not enough: the target must exist in the map's symbol set.
    // GetSymInfo returns it through target, which is tested as well.
    const TBaseSym* target = nullptr;
    if (!CurrentKmd || !CurrentKmd->GetSymInfo(StrToSym(ToSymB->text()), target) || !target) {
        ErrorMessage(MergeMessageParts(s_ChangeSymNotFound, ToSymB->text().trimmed()), QString(), HelpChangeSymbols);
        ToSymB->setFocus();
        return false;
    }
    return true;
}

// Only an accepting result is checked, so Cancel can leave with unusable input. Returning without
// calling the base keeps the modal loop running.
void TChangeSymbolsDlg::done(int result)
{
    if (result == QDialog::Accepted && !FormCloseQuery())
        return;
    TOForm::done(result);
}

ChangeSymbols::TChangeSymbolsParameter TChangeSymbolsDlg::Parameter() const
{
    ChangeSymbols::TChangeSymbolsParameter p;
    // The layer source goes with symbol number 0. In the other case the layer is left at its
    // default and the number is set, with -1 for the undefined word.
    if (FromImportedLayerRb->isChecked()) {
        p.FromImportedLayer = LayerB->currentText();
        p.FromSymbolNumber = 0;
    } else {
        const QString from = FromSymNumB->text().trimmed();
        p.FromSymbolNumber = from == s_Undefined ? -1 : StrToSym(from);
    }
    p.ToSymbolNumber = StrToSym(ToSymB->text());
    return p;
}

void TChangeSymbolsDlg::Command()
{
    if (!IsFunctionEnabled() || ShowModal() != QDialog::Accepted)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        ChangeSymbols::Command(Parameter());
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Command"), QString::fromUtf8(e.what()));
    }
    // Reached after success and after a caught exception alike, so each override of the cursor is
    // matched by one restore.
    QApplication::restoreOverrideCursor();
    if (Undo::UndoRedoButtonsHook)
        Undo::UndoRedoButtonsHook();
    RedrawScreen();
}

TChangeSymbolsDlg& ChangeSymbolsDlg() { return MessageDialogs::Instance<TChangeSymbolsDlg>(); }
