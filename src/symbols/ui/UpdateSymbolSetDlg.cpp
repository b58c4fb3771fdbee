// UpdateSymbolSetDlg.cpp — the update dialog and its one run.
#include "symbols/ui/UpdateSymbolSetDlg.h"

#include <exception>
#include <stdexcept>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformFolders.h"
#include "symbols/SymBox.h"
#include "symbols/Symbols.h"
#include "symbols/ui/SymbolSetTranslationUi.h"

using namespace UpdateSymbolset;

TUpdateSymbolSetDlg::TUpdateSymbolSetDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("UpdateSymbolSetDlg"));
    auto* all = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    TemplateSymbolSetL = new QLabel(this);
    TemplateSymbolSetE = new QLabel(this);
    SymbolScalingL = new QLabel(this);
    SymbolScalingE = new QLineEdit(this);
    PercentL = new QLabel(QStringLiteral("%"), this);
    MapScaleL = new QLabel(this);
    LanguageL = new QLabel(this);
    LanguageCb = new QComboBox(this);
    LanguageCb->setEnabled(false);
    grid->addWidget(TemplateSymbolSetL, 0, 0);
    grid->addWidget(TemplateSymbolSetE, 0, 1, 1, 3);
    grid->addWidget(SymbolScalingL, 1, 0);
    grid->addWidget(SymbolScalingE, 1, 1);
    grid->addWidget(PercentL, 1, 2);
    grid->addWidget(MapScaleL, 1, 3);
    grid->addWidget(LanguageL, 2, 0);
    grid->addWidget(LanguageCb, 2, 1, 1, 3);
    all->addLayout(grid);
    ChangesL = new QLabel(this);
    ChangesMemo = new QPlainTextEdit(this);
    ChangesMemo->setReadOnly(true);
    ChangesMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    all->addWidget(ChangesL);
    all->addWidget(ChangesMemo, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    UpdateBtn = new QPushButton(this);
    UpdateBtn->setDefault(true);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    buttons->addWidget(UpdateBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    all->addLayout(buttons);
    resize(640, 480);
    connect(UpdateBtn, &QPushButton::clicked, this, [this] { UpdateBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TUpdateSymbolSetDlg.FormCreate"));
}

void TUpdateSymbolSetDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1248;
    SetFormFontByLanguage(this);
    setWindowTitle(s_UpdateSymbolSet + MapType.CaptionSuffix);
    TemplateSymbolSetL->setText(s_TemplateSymbolSet + QLatin1Char(':'));
    SymbolScalingL->setText(s_SymbolScaling + QLatin1Char(':'));
    LanguageL->setText(s_Language + QLatin1Char(':'));
    ChangesL->setText(s_Changes + QLatin1Char(':'));
    UpdateBtn->setText(s_Update);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

bool TUpdateSymbolSetDlg::IsFunctionEnabled()
{
    if (!MapIsOpen || !CurrentKmd || (CurrentKmd->Cs && CurrentKmd->Cs->IsCourseSetting))
        return false;
    return MapTypeOf(*CurrentKmd, MapType);
}

void TUpdateSymbolSetDlg::FormShow()
{
    UpdateBtn->setEnabled(true);
    UpdateBtn->setFocus();
    ChangesMemo->clear();
    SymbolScalingE->setEnabled(true);
    CancelBtn->setText(s_Cancel);
    LanguageCb->setEnabled(LanguageCb->count() > 0);
}

void TUpdateSymbolSetDlg::Command()
{
    if (!IsFunctionEnabled())
        return;
    TKmd* map = CurrentKmd;
    TemplateFilename = Platform::ProgramDataFolder() + QLatin1Char('/') + MapType.Template;
    setWindowTitle(s_UpdateSymbolSet + MapType.CaptionSuffix);
    if (!QFileInfo(TemplateFilename).isFile()) {
        FormInternalErrorMessage(this, QStringLiteral("Command: File not found!"),
                                 QStringLiteral("\r\n") + Quoted(TemplateFilename));
        return;
    }
    TemplateSymbolSetE->setText(QFileInfo(TemplateFilename).fileName());
    TemplateSymbolSetE->setToolTip(TemplateFilename);
    SymbolScalingScale = ScalingScale(MapType, map->ScaleCs->MapScale);
    SymbolScalingSymbolsExisting = ScalingExisting(*map, MapType);
    SymbolScalingE->setText(QString::number(SymbolScalingSymbolsExisting));
    MapScaleL->setText(s_MapScale + QStringLiteral(": 1:") + QLocale().toString(map->ScaleCs->MapScale, 'f', 0));
    LanguageCb->clear();
    SymbolSetTranslationList.Clear();
    try {
        QStringList info, translation;
        QString scale;
        if (Files::GetFileInfo(TemplateFilename, info, translation, scale)) {
            for (const QString& s : translation)
                SymbolSetTranslationList.Add(s);
            SymbolSetTranslation::LoadLanguagesInCombobox(LanguageCb, SymbolSetTranslationList);
        }
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("Command.LoadTranslationList"), QString::fromUtf8(e.what()));
    }
    LanguageCb->setEnabled(LanguageCb->count() > 0);
    ShowModal();
    SymbolSetTranslationList.Clear();
    SetCurrentKmd(map);
}

void TUpdateSymbolSetDlg::UpdateBtnClick()
{
    TKmd* map = CurrentKmd;
    if (!map || !UpdateBtn->isEnabled())
        return;
    TKmd* templ = nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool opened = OpenKmd(TemplateFilename, TemplateFilename, true, true, templ, true);
    SetCurrentKmd(map);
    if (!opened) {
        templ = nullptr;
        FormInternalErrorMessage(this, QStringLiteral("UpdateBtnClick: Cannot load kmd file!"),
                                 QStringLiteral("\r\n") + Quoted(TemplateFilename));
    } else {
        try {
            bool isNumber = false;
            SymbolScalingSymbolsNew = SymbolScalingE->text().trimmed().toInt(&isNumber);
            if (!isNumber)
                throw std::runtime_error("the symbol scaling is no whole number");
            QStringList pairs;
            const int chosen = LanguageCb->isEnabled() ? SymbolSetTranslation::SelectedTranslation(LanguageCb) : -1;
            if (chosen >= 0 && chosen < SymbolSetTranslationList.Count()
                && !SymbolSetTranslationList.Strings(chosen).isEmpty())
                pairs = TranslationPairs(SymbolSetTranslationList.Strings(chosen));
            TRun run(*map, *templ, TemplateFilename, SymbolScalingSymbolsNew, SymbolScalingSymbolsExisting, pairs);
            run.Run(MapType.MapType);
            ChangesMemo->setPlainText(run.Memo.join(QLatin1Char('\n')));
            map->SetFileChanged();
        } catch (const std::exception& e) {
            FormInternalErrorMessage(this, QStringLiteral("UpdateBtnClick"), QString::fromUtf8(e.what()));
        }
    }
    if (templ)
        ReleaseMap(templ);
    SetCurrentKmd(map);
    SymbolScalingE->setEnabled(false);
    LanguageCb->setEnabled(false);
    UpdateBtn->setEnabled(false);
    CancelBtn->setText(s_Close);
    map->BuildSymTable();
    Symbols::SaveSymList(map, false);
    SymBox::RefreshSymbolBox();
    RedrawScreen();
    QApplication::restoreOverrideCursor();
}

TUpdateSymbolSetDlg& UpdateSymbolSetDlg()
{
    static TUpdateSymbolSetDlg* dlg = new TUpdateSymbolSetDlg;
    return *dlg;
}
