/*
 * Writes the chosen groups of settings to a registry text file and brings such a file back into
 * the settings store. Each of the two main buttons asks for a file name and hands it to
 * WriteBackup or RestoreFrom, which also work without the file dialogs. A restore is parsed,
 * compared with the store and confirmed before anything is applied, and only then is isRestored
 * set. Command reads that flag after the dialog closes and reloads the shortcuts and the
 * configuration from the store only when it is set and the dialog was accepted.
 */
#include "app/ui/BackupAndRestoreOptionsDlg.h"

#include <exception>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include "shell/Config.h"
#include "shell/RegistryZelk.h"
#include "shell/ShortCut.h"
#include "app/ui/ShortCutDlg.h"
#include "forms/FileSys.h"
#include "forms/FormButtons.h"
#include "forms/FormLoading.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"
#include "settings/SettingsBackup.h"

namespace {

// Also gives RestoreBtnClick its starting folder, so both file dialogs open in the same place.
QString ProposedName() {
    return Config::GetDefaultFileName(QString(), false, QString(), false) + QStringLiteral("_Options_Backup.reg");
}

// A name is listed when the Preferences key holds it but the table of known value types does not.
// With A and B stored and only A in the table, the result is B. The list is worked out anew for
// each backup.
QStringList Secrets() {
    // What the store keeps in its private file; named here so it can never reach a backup.
    QStringList names;
    const auto kept = RegistryZelk::SubkeyValueTypes(QStringLiteral("Preferences"));
    Platform::TRegistry reg;
    // If the key cannot be opened, the list stays empty.
    if (reg.OpenKeyReadOnly(RegistryZelk::ProgramKey() + QStringLiteral("\\Preferences")))
        for (const QString& n : reg.GetValueNames()) {
            bool known = false;
            for (const auto& [name, type] : kept)
                known = known || name == n;
            if (!known)
                names << n;
        }
    return names;
}

// ParseBackup calls this to look up the type of a value by subkey and name. None means that the
// program does not know the name.
Platform::TRegType KnownType(const QString& subkey, const QString& name) {
    if (subkey == QLatin1String("ShortCuts")) {
        for (const ShortCut::TCommand& c : ShortCut::CommandTable())
            if (c.Name == name)
                return Platform::TRegType::String;
        // Shortcut names are checked against the command table alone; this return keeps them from
        // falling through to the value table below.
        return Platform::TRegType::None;
    }
    for (const auto& [n, type] : RegistryZelk::SubkeyValueTypes(subkey))
        if (n == name)
            return type;
    return Platform::TRegType::None;
}

}  // namespace

TBackupAndRestoreOptionsDlg::TBackupAndRestoreOptionsDlg(QWidget* parent) : TOForm(parent) {
    setObjectName(QStringLiteral("BackupAndRestoreOptionsDlg"));
    BackupOptionsGb = new QGroupBox(this);
    ZelkPreferencesCb = new QCheckBox(BackupOptionsGb);
    ZelkPreferencesCb->setChecked(true);
    ShortCutsCb = new QCheckBox(BackupOptionsGb);
    ShortCutsCb->setChecked(true);
    auto* boxes = new QVBoxLayout(BackupOptionsGb);
    boxes->addWidget(ZelkPreferencesCb);
    boxes->addWidget(ShortCutsCb);
    BackupBtn = new QPushButton(this);
    BackupBtn->setDefault(true);
    RestoreBtn = new QPushButton(this);
    CloseBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* actions = new QHBoxLayout;
    actions->addWidget(BackupBtn);
    actions->addWidget(RestoreBtn);
    auto* all = new QVBoxLayout(this);
    all->addWidget(BackupOptionsGb);
    all->addLayout(actions);
    all->addLayout(FormButtons::Row({CloseBtn, HelpBtn}));
    QObject::connect(BackupBtn, &QPushButton::clicked, this, [this] { BackupBtnClick(); });
    QObject::connect(RestoreBtn, &QPushButton::clicked, this, [this] { RestoreBtnClick(); });
    // Close accepts the dialog, which Command requires before it reloads restored values.
    QObject::connect(CloseBtn, &QPushButton::clicked, this, [this] { accept(); });
    QObject::connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    // The callback sets the text of each widget made above, so it is handed over after they all
    // exist.
    FormLoading::Use(this, FormLoader1, [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); });
}

void TBackupAndRestoreOptionsDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1331;
    SetFormFontByLanguage(this);
    setWindowTitle(s_BackupAndRestoreOptions);
    BackupOptionsGb->setTitle(s_BackupOptions);
    ZelkPreferencesCb->setText(s_ZelkPreferences);
    ShortCutsCb->setText(s_Shortcuts);
    BackupBtn->setText(s_OptionsBackup + QStringLiteral("..."));
    RestoreBtn->setText(s_OptionsRestore + QStringLiteral("..."));
    CloseBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
}

void TBackupAndRestoreOptionsDlg::FormShow() { BackupBtn->setFocus(); }

void TBackupAndRestoreOptionsDlg::Command() {
    // The same dialog can be shown again; a flag left from an earlier showing would cause a reload
    // without a restore.
    isRestored = false;
    if (ShowModal() != QDialog::Accepted || !isRestored)
        return;
    // The list must be read from the store before it is put on the menu, or the menu would get the
    // old keys again.
    TShortCutDlg::LoadAllShortCutsFromRegistryInList();
    TShortCutDlg::AssignAllShortcutsToMenuItems();
    RegistryZelk::LoadRegistry2Config();
}

// The two check boxes decide what goes into the file, also when this is called without the button.
// Failures are reported here and come back as false.
bool TBackupAndRestoreOptionsDlg::WriteBackup(const QString& fileName) {
    try {
        const QByteArray bytes = SettingsBackup::BuildBackup(RegistryZelk::ProgramKey(), ZelkPreferencesCb->isChecked(),
                                                             ShortCutsCb->isChecked(), Secrets());
        // QSaveFile writes to a temporary file and replaces the target only in commit(), so a
        // failed write leaves an earlier backup of that name as it was.
        QSaveFile file(fileName);
        // A short write counts as a failure too. The exception goes to the handler below, which
        // shows the message.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw std::runtime_error(("Cannot write " + fileName).toStdString());
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TBackupAndRestoreOptionsDlg.BackupBtnClick"), QString::fromUtf8(e.what()));
        return false;
    }
}

void TBackupAndRestoreOptionsDlg::BackupBtnClick() {
    QString fileName = ProposedName();
    try {
        // The dialog closes after this in every case: file written, choice cancelled or error
        // reported.
        if (FileSysDlg().SaveFileDialog(s_BackupShortcuts, s_RegFiles + QStringLiteral(" (*.reg)"),
                                        QStringLiteral("*.reg"), fileName, this))
            WriteBackup(fileName);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TBackupAndRestoreOptionsDlg.BackupBtnClick"), QString::fromUtf8(e.what()));
    }
    // Closing after a backup reloads nothing.
    reject();
}

// True only after the values were applied; each earlier return leaves the store untouched.
// Exceptions are not caught here but passed on to the caller, and RestoreBtnClick reports them.
bool TBackupAndRestoreOptionsDlg::RestoreFrom(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ErrorMessage(s_UnknownFormat, fileName, 0);
        return false;
    }
    const QString key = RegistryZelk::ProgramKey();
    std::vector<SettingsBackup::TValue> values;
    QString error;
    if (!SettingsBackup::ParseBackup(file.readAll(), key, KnownType, values, error)) {
        ErrorMessage(s_UnknownFormat, QFileInfo(fileName).fileName() + QStringLiteral("\r\n") + error, 0);
        return false;
    }
    const QStringList changes = SettingsBackup::Changes(key, values);
    // Without changes there is nothing to confirm. isRestored keeps its value, so an earlier
    // restore in the same showing still counts.
    if (changes.isEmpty())
        return false;
    if (AskOkCancel(s_OptionsRestore + QLatin1Char('?'), changes.join(QStringLiteral("\r\n")), 1331) != Platform::IDOK)
        return false;
    SettingsBackup::Apply(key, values);
    // Set after Apply, so an exception there does not mark the restore as done. The dialog stays
    // open; the reload waits until it is closed.
    isRestored = true;
    return true;
}

void TBackupAndRestoreOptionsDlg::RestoreBtnClick() {
    try {
        // Only the folder is proposed, not a file: "C:/Maps/Run_Options_Backup.reg" becomes
        // "C:/Maps/".
        QString fileName = QFileInfo(ProposedName()).path() + QLatin1Char('/');
        if (FileSysDlg().OpenFileDialog(s_RestoreShortcuts, s_RegFiles + QStringLiteral(" (*.reg)"),
                                        QStringLiteral("*.reg"), fileName, this))
            RestoreFrom(fileName);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TBackupAndRestoreOptionsDlg.RestoreBtnClick"), QString::fromUtf8(e.what()));
    }
}

TBackupAndRestoreOptionsDlg& BackupAndRestoreOptionsDlg() {
    return MessageDialogs::Instance<TBackupAndRestoreOptionsDlg>();
}
