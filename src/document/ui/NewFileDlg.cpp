// NewFileDlg.cpp — the dialog of File > New.
#include "document/ui/NewFileDlg.h"

#include <cmath>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/Commands.h"
#include "shell/RegistryZelk.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/Boxes.h"
#include "forms/FileSys.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "settings/Settings.h"
#include "symbols/EnlargeSym.h"
#include "symbols/SymbolSetTranslation.h"
#include "symbols/SymbolSys.h"
#include "symbols/ui/SymbolSetTranslationUi.h"
#include "window/ViewCommands.h"
#include "window/Work.h"

namespace {

constexpr int HelpNewFile = 1105;

void Report(const QString& routine, const std::exception& e)
{
    FormInternalErrorMessage(QStringLiteral("NewFileDlg"), routine, QString::fromLocal8Bit(e.what()));
}

}  // namespace

TNewFileDlg::TNewFileDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("NewFileDlg"));
    MapTypeB = new QGroupBox(this);
    MapTypeItems = new QButtonGroup(this);
    auto* types = new QVBoxLayout(MapTypeB);
    for (int type = 0; type < NewFile::MapTypeCount; ++type) {
        auto* b = new QRadioButton(MapTypeB);
        MapTypeItems->addButton(b, type);
        types->addWidget(b);
    }

    SymbolSetPanel = new QWidget(this);
    FileL = new QLabel(SymbolSetPanel);
    DefaultSymbolFolderL = new QLabel(SymbolSetPanel);
    DefaultSymbolFolderE = new QLabel(SymbolSetPanel);
    OtherFileBtn = new QPushButton(SymbolSetPanel);
    FileB = new QListWidget(SymbolSetPanel);
    MapNotesL = new QLabel(SymbolSetPanel);
    MapNotesB = new QPlainTextEdit(SymbolSetPanel);
    MapNotesB->setReadOnly(true);
    auto* set = new QGridLayout(SymbolSetPanel);
    set->addWidget(DefaultSymbolFolderL, 0, 0);
    set->addWidget(DefaultSymbolFolderE, 0, 1);
    set->addWidget(OtherFileBtn, 0, 2);
    set->addWidget(FileL, 1, 0, 1, 3);
    set->addWidget(FileB, 2, 0, 1, 3);
    set->addWidget(MapNotesL, 3, 0, 1, 3);
    set->addWidget(MapNotesB, 4, 0, 1, 3);

    MapScalePanel = new QWidget(this);
    MapScaleL = new QLabel(MapScalePanel);
    ScaleL = new QLabel(QStringLiteral("1 :"), MapScalePanel);
    MapScaleB = new QComboBox(MapScalePanel);
    MapScaleB->setEditable(true);
    auto* scale = new QHBoxLayout(MapScalePanel);
    scale->addWidget(MapScaleL);
    scale->addWidget(ScaleL);
    scale->addWidget(MapScaleB, 1);

    ScaleSymbolsCb = new QCheckBox(this);
    LanguageL = new QLabel(this);
    LanguageCb = new QComboBox(this);
    auto* language = new QHBoxLayout;
    language->addWidget(ScaleSymbolsCb);
    language->addStretch();
    language->addWidget(LanguageL);
    language->addWidget(LanguageCb);

    OkBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);

    auto* all = new QVBoxLayout(this);
    all->addWidget(MapTypeB);
    all->addWidget(SymbolSetPanel, 1);
    all->addWidget(MapScalePanel);
    all->addLayout(language);
    all->addLayout(FormButtons::Row({OkBtn, CancelBtn, HelpBtn}));

    FormButtons::ConnectOkRejectHelp(this, OkBtn, CancelBtn, HelpBtn, [this] { accept(); });
    QObject::connect(MapTypeItems, &QButtonGroup::idClicked, this, [this](int) { MapTypeBClick(); });
    QObject::connect(FileB, &QListWidget::currentRowChanged, this, [this] { FileBClick(); });
    QObject::connect(FileB, &QListWidget::itemDoubleClicked, this, [this] { FileBDblClick(); });
    QObject::connect(OtherFileBtn, &QPushButton::clicked, this, [this] { OtherFileBtnClick(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TNewFileDlg::FormCreate()
{
    try {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
    } catch (const std::exception& e) {
        Report(QStringLiteral("FormCreate"), e);
    }
}

void TNewFileDlg::SetMapTypeTexts()
{
    const QString texts[NewFile::MapTypeCount] = {s_TopographicCityOrLeisureMap, s_RuzadidazazoMap, s_CourseSetting,
                                                  s_EmptySymbolSet};
    for (int type = 0; type < NewFile::MapTypeCount; ++type)
        MapTypeItems->button(type)->setText(texts[type]);
}

void TNewFileDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = HelpNewFile;
    SetFormFontByLanguage(this);
    setWindowTitle(s_NewFile);
    MapTypeB->setTitle(s_MapType);
    SetMapTypeTexts();
    FileL->setText(s_LoadSymbolSetFrom + QLatin1Char(':'));
    DefaultSymbolFolderL->setText(s_DefaultSymbolFolder);
    OtherFileBtn->setText(s_OtherFile + QStringLiteral("..."));
    MapNotesL->setText(s_MapNotes + QLatin1Char(':'));
    MapScaleL->setText(s_MapScale + QLatin1Char(':'));
    ScaleSymbolsCb->setText(s_ScaleSymbols);
    LanguageL->setText(s_Language + QLatin1Char(':'));
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

bool TNewFileDlg::IsFunctionEnabled()
{
    return !(MapIsOpen && CurrentKmd && CurrentKmd->Symbols && CurrentKmd->Symbols->SymEditor);
}

int TNewFileDlg::SelectedMapType() const { return std::max(0, MapTypeItems->checkedId()); }

void TNewFileDlg::SelectMapType(int type)
{
    QAbstractButton* b = MapTypeItems->button(NewFile::ValidMapType(type));
    b->setChecked(true);
    MapTypeBClick();
}

void TNewFileDlg::FormShow()
{
    try {
        Init();
    } catch (const std::exception& e) {
        Report(QStringLiteral("FormShow"), e);
    }
}

void TNewFileDlg::Init()
{
    try {
        sRuzadidazazoMapList.clear();
        sThematicMapList.clear();
        sSymbolSetTranslation.Clear();
        SetMapTypeTexts();
        SelectMapType(DefaultNewMapType);
        ScaleSymbolsCb->setChecked(false);
        // Symbols follow the scale only once the symbol set can enlarge them.
        ScaleSymbolsCb->setEnabled(bool(NewFile::Hooks().EnlargeSymbol));
    } catch (const std::exception& e) {
        Report(QStringLiteral("Init"), e);
    }
}

void TNewFileDlg::MapTypeBClick()
{
    try {
        QStringList scales;
        ScaleAndCooSystemSys::FillMapScaleList(scales);
        MapScaleB->clear();
        MapScaleB->addItems(scales);
        // The list's first scale is no one's: the field stays empty until a
        // template gives its scale.
        MapScaleB->setCurrentIndex(-1);
        MapNotesB->clear();
        UpdateFileList();
        EnableDialogControls();
    } catch (const std::exception& e) {
        Report(QStringLiteral("MapTypeBClick"), e);
    }
}

void TNewFileDlg::UpdateFileList()
{
    const QSignalBlocker quiet(FileB);
    FileB->clear();
    sSymbolFolder = NewFile::SymbolFolder();
    DefaultSymbolFolderE->setText(sSymbolFolder);
    sRuzadidazazoMapList = NewFile::LoadRuzadidazazoMapList(sSymbolFolder);
    try {
        sThematicMapList = NewFile::LoadThematicMapList(sSymbolFolder);
    } catch (const std::exception& e) {
        Report(QStringLiteral("LoadThematicMapList"), e);
    }
    const QStringList names = NewFile::ListTemplates(
        sSymbolFolder, SelectedMapType(), sRuzadidazazoMapList, sThematicMapList,
        [](const QString& name, const QString& reason) {
            FormInternalErrorMessage(QStringLiteral("NewFileDlg"), QStringLiteral("UpdateFileList: '") + name + QLatin1Char('\''),
                                     reason);
        });
    FileB->addItems(names);
    if (FileB->count() == 0) {
        sSymFile.clear();
        return;
    }
    if (isVisible() && FileB->isEnabled())
        FileB->setFocus();
    FileB->setCurrentRow(0);
    sSymFile = sSymbolFolder + FileB->item(0)->text();
    GetTemplateFileInfo();
}

void TNewFileDlg::GetTemplateFileInfo()
{
    try {
        QStringList scales;
        ScaleAndCooSystemSys::FillMapScaleList(scales);
        MapScaleB->clear();
        MapScaleB->addItems(scales);
        MapNotesB->clear();
        LanguageCb->clear();
        sSymbolSetTranslation.Clear();
        LanguageCb->setEnabled(false);
        LanguageL->setEnabled(false);
        MapScaleB->setCurrentIndex(-1);
        QStringList info, translation;
        QString scale;
        if (!Files::GetFileInfo(sSymFile, info, translation, scale))
            return;
        MapNotesB->setPlainText(info.join(QLatin1Char('\n')));
        MapNotesB->moveCursor(QTextCursor::Start);
        // A template without a scale of its own makes a map of the scale every
        // map file without one has, and the field says so.
        if (scale.isEmpty() || scale == QLatin1String("0")) {
            TScaleAndCooSystem unscaled;
            unscaled.LoadFromParameterString(QString());
            scale = QString::number(std::llround(unscaled.MapScale));
        }
        if (!scale.isEmpty()) {
            ScaleAndCooSystemSys::AddMapScaleToList(scales, scale);
            MapScaleB->clear();
            MapScaleB->addItems(scales);
            MapScaleB->setEditText(IntToThousandsStr(scale.toInt()));
        }
        for (const QString& t : translation)
            sSymbolSetTranslation.Add(t);
        SymbolSetTranslation::LoadLanguagesInCombobox(LanguageCb, sSymbolSetTranslation);
        const bool choice = LanguageCb->count() > 1;
        LanguageCb->setEnabled(choice);
        LanguageL->setEnabled(choice);
    } catch (const std::exception& e) {
        Report(QStringLiteral("GetTemplateFileInfo"), e);
    }
}

void TNewFileDlg::EnableDialogControls()
{
    for (QWidget* w : std::initializer_list<QWidget*>{SymbolSetPanel, DefaultSymbolFolderL, DefaultSymbolFolderE,
                                                      OtherFileBtn, FileL, FileB, MapNotesL, MapScalePanel,
                                                      MapScaleL, ScaleL, MapScaleB})
        w->setEnabled(true);
}

void TNewFileDlg::FileBClick()
{
    try {
        QListWidgetItem* item = FileB->currentItem();
        if (!item)
            return;
        sSymFile = sSymbolFolder + item->text();
        GetTemplateFileInfo();
    } catch (const std::exception& e) {
        Report(QStringLiteral("FileBClick"), e);
    }
}

void TNewFileDlg::FileBDblClick()
{
    if (!sSymFile.isEmpty())
        accept();
}

void TNewFileDlg::OtherFileBtnClick()
{
    try {
        QString name = sSymFile;
        if (FileSysDlg().OpenKmdFileDialog(s_LoadColorsAndSymbolsFrom, name, this)) {
            // The chosen file is shown like a template of the list, with its
            // scale and languages, and the map is made from it on OK with the
            // scale the field then shows.
            {
                const QSignalBlocker quiet(FileB);
                FileB->setCurrentRow(-1);
                FileB->clearSelection();
            }
            sSymFile = name;
            GetTemplateFileInfo();
            return;
        }
        QListWidgetItem* item = FileB->currentItem();
        if (!item) {
            sSymFile.clear();
            return;
        }
        sSymFile = sSymbolFolder + item->text();
        GetTemplateFileInfo();
    } catch (const std::exception& e) {
        Report(QStringLiteral("OtherFileBtnClick"), e);
    }
}

bool TNewFileDlg::FormCloseQuery()
{
    try {
        if (sSymFile.isEmpty()) {
            ErrorMessage(s_NoSymbolFile, QString(), HelpNewFile);
            return false;
        }
        if (MapScalePanel->isEnabled()
            && !CheckFloatComboBox(MapScaleB, MapScaleL->text(), NewFile::MinMapScale, NewFile::MaxMapScale))
            return false;
        return true;
    } catch (const std::exception& e) {
        Report(QStringLiteral("FormCloseQuery"), e);
        return false;
    }
}

void TNewFileDlg::done(int result)
{
    if (result == QDialog::Accepted && !FormCloseQuery())
        return;
    TOForm::done(result);
}

bool TNewFileDlg::CreateNewFile(const QString& templateName)
{
    NewFile::TNewFileOptions o;
    o.UseScaleText = MapScalePanel->isEnabled();
    o.ScaleText = MapScaleB->currentText();
    o.ScaleSymbols = ScaleSymbolsCb->isEnabled() && ScaleSymbolsCb->isChecked();
    const int index = LanguageCb->currentIndex();
    if (LanguageCb->isEnabled() && index >= 0) {
        const int t = std::max(0, LanguageCb->itemData(index).toInt());
        if (sSymbolSetTranslation.InRange(t)) {
            o.Translate = true;
            o.TranslationPs = sSymbolSetTranslation.Strings(t);
        }
    }
    o.Xml = Xml;
    const bool ok = NewFile::CreateNewFile(templateName, o);
    sSymbolSetTranslation.Clear();
    return ok;
}

bool TNewFileDlg::Command()
{
    if (!IsFunctionEnabled())
        return false;
    if (ShowModal() != QDialog::Accepted)
        return false;
    const bool ok = CreateNewFile(sSymFile);
    DefaultNewMapType = SelectedMapType();
    return ok;
}

bool TNewFileDlg::CommandXml(const QString& sFilename)
{
    if (!IsFunctionEnabled())
        return false;
    try {
        LanguageCb->setEnabled(false);
        LanguageL->setEnabled(false);
        ScaleSymbolsCb->setChecked(false);
        return CreateNewFile(sFilename);
    } catch (...) {
        return false;
    }
}

TNewFileDlg& NewFileDlg() { return MessageDialogs::Instance<TNewFileDlg>(); }

void InstallNewFileDlg()
{
    NewFile::TNewFileHooks& h = NewFile::Hooks();
    h.SaveSettings = [] { RegistryZelk::SaveConfigRegistry(); };
    // The new document's own window: while a dialog (the course wizard) is
    // in front, the document area calls no window active.
    h.ShowEntireMap = [] {
        if (Work::FindChild(CurrentKmd))
            View::ShowEntireMap();
    };
    h.EnlargeSymbol = [](TBaseSym*& symbol, double factor) {
        EnlargeSym::EnlargeSymbol(symbol, factor);
        return true;
    };
    h.TranslateSymbolSet = [](TKmd& templateKmd, const QString& translationPs) {
        TSymbolSetTranslation translation(&templateKmd);
        translation.CurrentLanguagePs = translationPs;
        translation.UpdateSymbolsFromParameterStringWhenOpeningNewFile();
        return true;
    };
    h.DiscardWindow = [](TKmd* kmd) {
        TMdiChild* child = Work::FindChild(kmd);
        if (!child)
            return;
        // The construction discards the document itself.
        child->Act.FileLoaded = false;
        child->MdiKmd = nullptr;
        child->close();
    };
    Commands::FeatureCommands()[QStringLiteral("FileNew")] = [] { NewFileDlg().Command(); };
}

void UninstallNewFileDlg()
{
    NewFile::TNewFileHooks& h = NewFile::Hooks();
    h.SaveSettings = nullptr;
    h.ShowEntireMap = nullptr;
    h.DiscardWindow = nullptr;
    h.EnlargeSymbol = nullptr;
    h.TranslateSymbolSet = nullptr;
    Commands::FeatureCommands().erase(QStringLiteral("FileNew"));
}
