// LoadColorsAndSymbolsFromDlg.cpp — the two load commands and their dialogs.
#include "symbols/ui/LoadColorsAndSymbolsFromDlg.h"

#include <exception>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/Commands.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "forms/FileSys.h"
#include "forms/FormButtons.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"
#include "symbols/Colors.h"
#include "symbols/CrtFile.h"
#include "symbols/LoadColorsAndSymbolsFrom.h"
#include "symbols/SymbolSys.h"
#include "symbols/ui/SymbolSetTranslationUi.h"

using namespace MapLoadColorsAndSymbolsFrom;

namespace {

// Builds two option forms and runs the loads they steer. Both Command methods keep the current map
// as target, ask for a file if none was given, open it as a second map, show the form, make the
// target current again and pass both maps with the chosen options to the loader; a text file of
// colours skips the form. The second map is released at the end. Install hooks the commands and
// two CrtFile callbacks into the program, and Uninstall removes them.
QPointer<QWidget> DlgOwner;

// The buttons are children of their own group box, which is what makes Qt treat them as exclusive.
// The first starts checked, so ReplaceRb is the initial choice in both dialogs; nothing resets it
// later, so the next showing keeps the user's last choice.
QGroupBox* RadioGroup(QWidget* parent, QRadioButton*& first, QRadioButton*& second)
{
    auto* box = new QGroupBox(parent);
    auto* l = new QVBoxLayout(box);
    first = new QRadioButton(box);
    second = new QRadioButton(box);
    first->setChecked(true);
    l->addWidget(first);
    l->addWidget(second);
    return box;
}

// The label and choice of the source's language.
QHBoxLayout* LanguageRow(QWidget* parent, QLabel*& label, QComboBox*& combo)
{
    auto* row = new QHBoxLayout;
    label = new QLabel(parent);
    combo = new QComboBox(parent);
    row->addWidget(label);
    row->addWidget(combo, 1);
    return row;
}

QHBoxLayout* Buttons(TOForm* form, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help)
{
    ok = new QPushButton(form);
    ok->setDefault(true);
    cancel = new QPushButton(form);
    help = new QPushButton(form);
    FormButtons::ConnectOkCancelResult(form, ok, cancel, help, QDialog::Rejected);
    return FormButtons::Row({ok, cancel, help});
}

// The languages of the source; the controls only when there is a choice.
void FillLanguages(QLabel* label, QComboBox* combo, TKmd& source)
{
    SymbolSetTranslation::LoadLanguagesInCombobox(combo, source.Symbols->TranslationList);
    const bool choice = combo->count() > 1;
    label->setEnabled(choice);
    // The enabled state doubles as data: ChosenTranslation reads it back once the dialog has
    // closed.
    combo->setEnabled(choice);
}

// Gives -1 when there was nothing to choose. With one language in the list, count() > 1 is false,
// the combo is disabled and the result is -1 whatever entry it shows; with two, the selected entry
// decides.
int ChosenTranslation(const QComboBox* combo)
{
    return combo->isEnabled() ? SymbolSetTranslation::SelectedTranslation(combo) : -1;
}

}

TLoadColorsFromDlg::TLoadColorsFromDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("LoadColorsFromDlg"));
    auto* all = new QVBoxLayout(this);
    ColorsRg = RadioGroup(this, ReplaceRb, AddRb);
    all->addWidget(ColorsRg);
    all->addLayout(LanguageRow(this, LanguageL, LanguageCb));
    all->addLayout(Buttons(this, OKBtn, CancelBtn, HelpBtn));
    // Set before RegisterFormLoader, so the loader is never registered without its handler.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TLoadColorsFromDlg.FormCreate"));
}

// The constructor leaves the widgets without text; they get it only when the loader calls this.
void TLoadColorsFromDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1253;
    SetFormFontByLanguage(this);
    setWindowTitle(s_LoadColorsFrom);
    ColorsRg->setTitle(s_Colors);
    ReplaceRb->setText(s_ReplaceExistingColors);
    AddRb->setText(s_AddToExistingColors);
    LanguageL->setText(s_Language + QLatin1Char(':'));
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// Takes one of two routes by file extension. A .txt file replaces the target's colours at once,
// without showing this form; another file is opened as a map and its colours are loaded with the
// options chosen here.
void TLoadColorsFromDlg::Command(QString fileName)
{
    TKmd* target = CurrentKmd;
    if (!target)
        return;
    if (fileName.isEmpty()) {
        // fileName goes into the file dialog as the start folder and comes back as the chosen
        // file.
        fileName = StartFolder();
        if (!FileSysDlg().OpenFileDialog(s_Load, s_Files + QStringLiteral(" (*.kmd;*.txt)"), QStringLiteral("*.kmd;*.txt"),
                                         fileName, DlgOwner))
            return;
    }
    // Stays null on the text route and when the target's own file was picked, which tells the
    // cleanup below that there is nothing to release.
    TKmd* source = nullptr;
    try {
        if (fileName.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)) {
            try {
                TStringListRecord lines;
                lines.LoadFromFile(fileName);
                // The hook runs only if the replacement reports success and a hook is installed.
                // The range from 0 to High covers the whole symbol list, as symbols refer to the
                // colours just replaced.
                if (target->Colors->ReplaceExistingColors(QStringList(lines.FItems)) && CheckColorsHook)
                    CheckColorsHook(0, target->Symbols->SymList.High());
            } catch (const std::exception& e) {
                FormInternalErrorMessage(this, QStringLiteral("Command\n") + QString::fromUtf8(e.what()));
            }
        } else if (!target->IsSameFilename(fileName) && OpenKmd(fileName, fileName, true, true, source, true)) {
            // Must come before ShowModal, because the languages differ from one source map to the
            // next.
            FillLanguages(LanguageL, LanguageCb, *source);
            if (ShowModal() == QDialog::Accepted) {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                SetCurrentKmd(target);
                // The middle option is UseCrtB in the other dialog; this form has no such control,
                // so it is fixed to false.
                LoadColors(*target, *source, {ReplaceRb->isChecked(), false, ChosenTranslation(LanguageCb)});
                QApplication::restoreOverrideCursor();
            }
        }
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("Command"), QString::fromUtf8(e.what()));
    }
    // Needed when LoadColors throws, since the restore right after it is then skipped. On the
    // normal route the cursor is already back.
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    SetCurrentKmd(target);
    target->SetFileChanged();
    if (source)
        ReleaseMap(source);
    RedrawScreen();
}

TLoadColorsFromDlg& LoadColorsFromDlg()
{
    // The static holds a pointer and not the form itself, so no widget destructor runs at program
    // exit, when QApplication may be gone.
    static TLoadColorsFromDlg* dlg = new TLoadColorsFromDlg;
    return *dlg;
}

TLoadColorsAndSymbolsFromDlg::TLoadColorsAndSymbolsFromDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("LoadColorsAndSymbolsFromDlg"));
    auto* all = new QVBoxLayout(this);
    SymbolsRg = RadioGroup(this, ReplaceRb, AddRb);
    all->addWidget(SymbolsRg);
    all->addLayout(LanguageRow(this, LanguageL, LanguageCb));
    CrtFileGb = new QGroupBox(this);
    auto* crt = new QGridLayout(CrtFileGb);
    UseCrtB = new QCheckBox(CrtFileGb);
    FilenameL = new QLabel(CrtFileGb);
    FilenameB = new QLabel(CrtFileGb);
    LoadBtn = new QPushButton(CrtFileGb);
    // Spans all three columns, above the row of label, file name and button.
    crt->addWidget(UseCrtB, 0, 0, 1, 3);
    crt->addWidget(FilenameL, 1, 0);
    crt->addWidget(FilenameB, 1, 1);
    crt->addWidget(LoadBtn, 1, 2);
    all->addWidget(CrtFileGb);
    all->addLayout(Buttons(this, OKBtn, CancelBtn, HelpBtn));
    QObject::connect(LoadBtn, &QPushButton::clicked, this, [this] { LoadBtnClick(); });
    // clicked comes from the user, not from setChecked, so FormShow has to call the handler
    // itself.
    QObject::connect(UseCrtB, &QCheckBox::clicked, this, [this] { UseCrtBClick(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TLoadColorsAndSymbolsFromDlg.FormCreate"));
}

void TLoadColorsAndSymbolsFromDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1254;
    SetFormFontByLanguage(this);
    setWindowTitle(s_LoadColorsAndSymbolsFrom);
    SymbolsRg->setTitle(s_Symbols);
    ReplaceRb->setText(s_ReplaceExistingSymbols);
    AddRb->setText(s_AddToExistingSymbols);
    LanguageL->setText(s_Language + QLatin1Char(':'));
    CrtFileGb->setTitle(s_CrtFile);
    UseCrtB->setText(s_UseCrtFile);
    FilenameL->setText(s_FileName);
    LoadBtn->setText(s_Load + QStringLiteral("..."));
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TLoadColorsAndSymbolsFromDlg::FormShow()
{
    // Each showing starts without a table, while the radio buttons keep their last state.
    UseCrtB->setChecked(false);
    FilenameB->clear();
    // Without this call the row would keep the enabled state of the previous showing.
    UseCrtBClick();
}

void TLoadColorsAndSymbolsFromDlg::UseCrtBClick()
{
    const bool on = UseCrtB->isChecked();
    FilenameL->setEnabled(on);
    FilenameB->setEnabled(on);
    LoadBtn->setEnabled(on);
}

// The form keeps only the bare file name for display, not the path. A load that fails or is given
// up clears the label, so it never goes on showing an earlier file.
void TLoadColorsAndSymbolsFromDlg::LoadBtnClick()
{
    QString name;
    if (CrtFile::LoadCrtFile(name, false))
        FilenameB->setText(QFileInfo(name).fileName());
    else
        FilenameB->clear();
}

void TLoadColorsAndSymbolsFromDlg::Command(QString fileName)
{
    TKmd* target = CurrentKmd;
    if (!target)
        return;
    if (fileName.isEmpty()) {
        fileName = StartFolder();
        if (!FileSysDlg().OpenKmdFileDialog(s_LoadColorsAndSymbolsFrom, fileName, DlgOwner))
            return;
    }
    if (target->IsSameFilename(fileName))
        return;
    // A member rather than a local, so it is set back to null on each way out and never points to
    // a released map.
    TemplateKmd = nullptr;
    if (!OpenKmd(fileName, fileName, true, true, TemplateKmd, true)) {
        TemplateKmd = nullptr;
        return;
    }
    try {
        const double a = target->ScaleCs->MapScale, b = TemplateKmd->ScaleCs->MapScale;
        // The scales are compared exactly. 10000 against 10000 goes straight to the options, while
        // 10000 against 15000 asks first, and anything but OK there ends the load.
        bool go = a == b
                  || AskOkCancel(MergeMessageParts(s_TheMapsHaveDifferentScales,
                                                   ScaleQuestionDetail(a, target->FileName, b, TemplateKmd->FileName)),
                                 QString(), HelpContext)
                         == Platform::IDOK;
        if (go) {
            FillLanguages(LanguageL, LanguageCb, *TemplateKmd);
            // go now carries the answer of the options form. A refusal at either step does not
            // return but falls through to the cleanup, because the source map is already open.
            go = ShowModal() == QDialog::Accepted;
        }
        if (go) {
            // Restored at the very end, so the wait cursor also covers FinishLoadingSymbols and is
            // taken back if the load throws.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            SetCurrentKmd(target);
            LoadColorsAndSymbols(*target, *TemplateKmd,
                                 {ReplaceRb->isChecked(), UseCrtB->isChecked(), ChosenTranslation(LanguageCb)});
        }
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("Command"), QString::fromUtf8(e.what()));
    }
    // Reached after a load, a refusal and a caught exception alike, so the source is released once
    // in each case.
    ReleaseMap(TemplateKmd);
    TemplateKmd = nullptr;
    SetCurrentKmd(target);
    FinishLoadingSymbols(*target);
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

TLoadColorsAndSymbolsFromDlg& LoadColorsAndSymbolsFromDlg()
{
    static TLoadColorsAndSymbolsFromDlg* dlg = new TLoadColorsAndSymbolsFromDlg;
    return *dlg;
}

namespace LoadColorsAndSymbolsFromUi {

void Install(QWidget* owner)
{
    // Kept in a QPointer, which turns null by itself if the window is destroyed. The code above
    // and the save callback read DlgOwner when they run and do not hold on to owner.
    DlgOwner = owner;
    auto& c = Commands::FeatureCommands();
    // The form is built at the first use of the command, not at installation.
    c[QStringLiteral("MapLoadColorsFrom")] = [] { LoadColorsFromDlg().Command(); };
    c[QStringLiteral("MapLoadSymbolsAndColorsFrom")] = [] { LoadColorsAndSymbolsFromDlg().Command(); };
    // queryKeyboardModifiers asks for the state of the keyboard at this moment, where
    // keyboardModifiers would give that of the last event received.
    CrtFile::ShiftKeyDownHook = [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); };
    CrtFile::AskSaveCrtFileName() = [](QString& fileName) {
        return FileSysDlg().SaveFileDialog(s_SaveCrtFile, s_CrtFiles + QStringLiteral(" (*.kmdCrt)"),
                                           QStringLiteral("*.kmdCrt"), fileName, DlgOwner);
    };
}

// Mirrors Install, so whatever is added there needs its counterpart here. Forms already created
// stay alive.
void Uninstall()
{
    Commands::FeatureCommands().erase(QStringLiteral("MapLoadColorsFrom"));
    Commands::FeatureCommands().erase(QStringLiteral("MapLoadSymbolsAndColorsFrom"));
    CrtFile::ShiftKeyDownHook = nullptr;
    CrtFile::AskSaveCrtFileName() = nullptr;
    DlgOwner = nullptr;
}

}
