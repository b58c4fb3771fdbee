#include "languages/ui/Language.h"

#include <QAction>
#include <QMenu>
#include <QVariant>

#include "shell/Commands.h"
#include "shell/ShellWindow.h"
#include "shell/NonModalForms.h"
#include "exchange/ui/ExpGlobalDlg.h"
#include "exchange/ui/ExpPartOfMapDlg.h"
#include "languages/Language.h"
#include "print/ui/PrintDlg.h"
#include "symbols/ui/SymBoxDlg.h"

namespace Language {
namespace {

const char* const HintProperty = "Hint";

void ReloadForm(TOForm* form) {
    if (form && form->FormLoader())
        form->FormLoader()->LoadStrings();
}

}  // namespace

void InstallInterface(TShellWindow* mainFm) {
    if (!mainFm)
        return;
    QMenu* menu = mainFm->Menu(QStringLiteral("OptionsLanguage"));
    for (const uint8_t number : MenuOrder()) {
        const TLanguage* l = LanguageOfNumber(number);
        const QString name = QString::fromLatin1(l->MenuItem);
        QAction* item = mainFm->Action(name);
        if (!item)
            continue;
        item->setText(QString::fromUtf8(l->Caption));
        item->setProperty(HintProperty, QString::fromLatin1(l->FileName));
        item->setCheckable(true);
        // English stands apart from the others.
        if (number == 1 && menu) {
            const QList<QAction*> items = menu->actions();
            const qsizetype at = items.indexOf(item);
            if (at >= 0 && at + 1 < items.size() && !items[at + 1]->isSeparator())
                menu->insertSeparator(items[at + 1]);
        }
        Commands::FeatureCommands()[name] = [mainFm, name] { OptionsLanguageChangeClick(mainFm->Action(name)); };
    }
    if (menu)
        QObject::connect(menu, &QMenu::aboutToShow, mainFm, [mainFm] { OptionsLanguageChangeClic(*mainFm); });
    ReloadInterfaceTextsHook = [] { ReloadInterfaceTexts(); };
}

void UninstallInterface() {
    ReloadInterfaceTextsHook = nullptr;
    for (const TLanguage& l : Languages())
        Commands::FeatureCommands().erase(QString::fromLatin1(l.MenuItem));
}

void OptionsLanguageChangeClick(const QAction* item) {
    if (!item)
        return;
    const QString hint = item->property(HintProperty).toString();
    if (!hint.isEmpty())
        SetUserInterfaceLanguage(hint);
}

void OptionsLanguageChangeClic(TShellWindow& mainFm) {
    const uint8_t current = GetLanguageIndex();
    for (const TLanguage& l : Languages())
        if (QAction* item = mainFm.Action(QString::fromLatin1(l.MenuItem))) {
            item->setChecked(l.Number == current);
            // Only the files installed beside the program can be switched to.
            item->setEnabled(IsLanguageInstalled(QString::fromLatin1(l.FileName)));
        }
}

void ReloadInterfaceTexts() {
    if (TShellWindow* fm = ShellWindow())
        fm->LoadMainMenuStrings();
    // The docked panels in their order; those not built yet have nothing to reload.
    if (PrintPanelExists())
        ReloadForm(&PrintPanel());
    ReloadForm(ExpGlobalDlgInstance());
    ReloadForm(ExpPartOfMapDlgInstance());
    if (SymBoxDlgExists())
        ReloadForm(&SymBoxDlg());
    NonModalForms::ChangeLanguage();
}

}  // namespace Language
