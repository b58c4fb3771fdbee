#include "forms/ZelkVcl.h"

#include <exception>
#include <QCoreApplication>
#include <QKeyEvent>

#include "foundation/Help.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformModal.h"

namespace {
std::function<void()>& StartupProgressHook() {
    static std::function<void()> hook;
    return hook;
}

QString FormName(const QWidget* form) { return form ? form->objectName() : QString(); }

// Runs one step of the base classes and shows their own plain message when it fails.
template <typename F>
void Guarded(const QString& message, F&& step) {
    try {
        step();
    } catch (const std::exception&) {
        ShowPlainMessage(message);
    } catch (...) {
        ShowPlainMessage(message);
    }
}
}  // namespace

void UpdateStartupProgress() {
    if (StartupProgressHook())
        StartupProgressHook()();
}

void SetStartupProgressHook(std::function<void()> hook) { StartupProgressHook() = std::move(hook); }

void ShowPlainMessage(const QString& text) {
    Platform::TMessageBoxRequest r;
    r.Text = text;
    r.Caption = QCoreApplication::applicationName();
    r.Style = Platform::MB_OK;
    Platform::RunMessageBox(r);
}

void TFormLoader::LoadStrings() {
    Guarded(QStringLiteral("TFormLoader.LoadStrings (") + FormName(Form) + QLatin1Char(')'), [&] {
        if (OnLoadStrings)
            OnLoadStrings(this);
    });
}

bool TFormLoader::CheckData() {
    if (!OnCheckData)
        return true;
    bool ok = true;
    Guarded(QStringLiteral("TFormLoader.CheckData (") + FormName(Form) + QLatin1Char(')'), [&] {
        OnCheckData(this);
        ok = DataOk;
    });
    return ok;
}

TOForm::TOForm(QWidget* parent) : QDialog(parent) {}

void TOForm::SetFormLoader(TFormLoader* value) {
    FFormLoader = value;
    if (value && !value->Form)
        value->Form = this;
}

void TOForm::DoShow() {
    Guarded(QStringLiteral("TOForm.DoShow (") + objectName() + QLatin1Char(')'), [&] {
        FormShow();
        if (FFormLoader)
            FFormLoader->LoadStrings();
    });
}

int TOForm::ShowModal() {
    DoShow();
    ShowPrepared = true;
    // Cleared however the modal run ends, so the next showing loads its texts.
    struct TClear {
        bool& Flag;
        ~TClear() { Flag = false; }
    } clear{ShowPrepared};
    return Platform::RunModal(*this);
}

void TOForm::ShowHelp() { HelpContextToPageName(this, HelpContext); }

void TOForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!ShowPrepared)
        DoShow();
    ShowPrepared = true;
}

void TOForm::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    ShowPrepared = false;
}

void TOForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        ShowHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}
