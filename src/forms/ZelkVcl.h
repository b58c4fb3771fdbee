// ZelkVcl.h — the base of every dialog: TOForm loads its texts through its
// string loader at every showing, so a dialog always opens in the current
// language; F1 opens the dialog's help topic.
#pragma once
#include <functional>
#include <QDialog>

class TOForm;

// Fills a dialog's texts from the interface strings. Not owned by the form;
// dialogs keep it as a member (FormLoader1) and register it in FormCreate.
class TFormLoader {
public:
    explicit TFormLoader(TOForm* form = nullptr) : Form(form) {}

    std::function<void(TFormLoader* sender)> OnLoadStrings;
    std::function<void(TFormLoader* sender)> OnCheckData;
    bool DataOk = false;   // set by the OnCheckData handler

    void LoadStrings();
    // True without a handler; a failing handler is reported and counts as true.
    bool CheckData();

    TOForm* Form;
};

class TOForm : public QDialog {
public:
    explicit TOForm(QWidget* parent = nullptr);

    TFormLoader* FormLoader() const { return FFormLoader; }
    void SetFormLoader(TFormLoader* value);

    // The help topic of F1 and of the dialog's Help button; 0: none.
    int HelpContext = 0;

    // Modal showing through the platform's modal hook. Texts are loaded
    // before the hook runs, so an answerer sees the dialog as shown.
    int ShowModal();

    // Opens the dialog's help topic (F1, Help button).
    void ShowHelp();

protected:
    // The dialog's own preparation, run at every showing before its texts load.
    virtual void FormShow() {}

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void DoShow();

    TFormLoader* FFormLoader = nullptr;
    bool ShowPrepared = false;   // DoShow already ran for the showing under way
};

// Called by each dialog's FormCreate before it registers its loader: advances
// the start-up progress. The start-up binds the splash window's step.
void UpdateStartupProgress();
void SetStartupProgressHook(std::function<void()> hook);

// The plain message of the base classes' own failures (not an exception report).
void ShowPlainMessage(const QString& text);
