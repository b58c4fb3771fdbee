// SymbolDlgBase.h — what every symbol dialog is: a form on the editor copy of
// one symbol type with its number and description, the icon, OK, Cancel and
// Help buttons, and the run from starting the copy to storing it.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "forms/ZelkVcl.h"
#include "symbols/SymbolEditors.h"
#include "symbols/ui/SymEditDlg.h"
#include "forms/QtClassDeclarations.h"

class TSymbols;
struct TBaseSym;

class TSymbolDlgBase : public TOForm {
public:
    TSymbolDlgBase(QWidget* parent, uint8_t otp);

    QLabel *SymNumL = nullptr, *SymbolDescriptionL = nullptr;
    QLineEdit *SymNumB = nullptr, *SymbolDescriptionB = nullptr;
    QPushButton *IconBtn = nullptr, *OkBtn = nullptr, *CancelBtn = nullptr, *HelpBtn = nullptr;
    TFormLoader FormLoader1{this};

    bool isCreatingNewIcon = false;

    // The fields of the dialog into the editor copy.
    virtual void GetData() = 0;
    // The icon editor on the copy: the icon made there is no longer the default one.
    void IconBtnClick();
    // Which controls a field's value leaves open, and which values stand out as doubtful.
    virtual void UpdateEnable() {}
    virtual void UpdateWarning() {}
    void UpdateEnableAndUpdateWarningClick();
    // OK closes the dialog only when the dialog's check passes.
    void done(int r) override;

protected:
    // The dialog's check of its fields before OK closes it.
    virtual bool OkAccepted() { return true; }
    // The texts of the dialog, now and whenever the language changes.
    virtual void FormLoader1LoadStrings() = 0;
    void LoadStringsNowAndOnChange();
    // The editor copy, nullptr when none of the dialog's type is edited.
    TBaseSym* EditedCopy() const;
    // Starts the editor copy of the active symbol, or of a new one that
    // prepareNew fills first, and keeps its number; nullptr when none started.
    TBaseSym* StartCopy(bool New, const std::function<void(TBaseSym&)>& prepareNew = nullptr);
    // The end of a modal run: OK stores the copy, any other result lets it go.
    bool FinishEdit(int result);
    // Takes back what the element editor drew (replace puts it into the copy)
    // with the dialog's fields; false when no copy of the type is edited.
    bool TakeBackElements(bool hasMadeScreenshot,
                          const std::function<bool(TSymbols&, const std::vector<uint8_t>&)>& replace);

    // The number and description rows: the edits at numberSpan and
    // descriptionSpan columns from the grid's first two rows.
    void AddNumberAndDescription(QWidget* parent, QGridLayout* grid, int numberSpan, int descriptionSpan);
    void ShowNumberAndDescription(const TBaseSym& c);
    // Number, type and description into the copy; a number that does not read keeps the old one.
    void GetNumberAndDescription(TBaseSym& c) const;
    // The number must read and be free (the copy's own number is free).
    bool CheckSymbolNumber();
    void LoadButtonStrings();

    const uint8_t Otp;
    // The copy's number when the dialog opened: references follow from it on saving.
    int32_t OriginalSymNum = 0;
};

// The dialog of a type, made at its first use; freeing it makes the next use make it anew.
template <class T> T& SymbolDlgInstance(T*& dialog)
{
    if (!dialog)
        dialog = new T;
    return *dialog;
}
template <class T> void FreeSymbolDlg(T*& dialog)
{
    delete dialog;
    dialog = nullptr;
}

// Puts the dialog that the accessor gives into the symbol commands' table of
// its type and, where its elements are drawn in the element editor, into the
// editor's ending; uninstalling takes both out again.
template <class T> void InstallSymbolDlg(uint8_t otp, T& (*dialog)())
{
    SymbolEditors::EditorCommands[otp] = [dialog](bool isNew) { return dialog().Command(isNew); };
    if constexpr (requires(T& d, bool& shot) { d.CloseSymbolEditor(true, shot); })
        CloseSymbolEditorCommands[otp] = [dialog](bool showDialog, bool& hasMadeScreenshot) {
            dialog().CloseSymbolEditor(showDialog, hasMadeScreenshot);
        };
}
void UninstallSymbolDlg(uint8_t otp);
