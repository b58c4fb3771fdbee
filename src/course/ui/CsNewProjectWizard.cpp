// CsNewProjectWizard.cpp — the new course-setting project wizard.
#include "course/ui/CsNewProjectWizard.h"

#include <exception>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "document/Files.h"
#include "document/Kmd.h"
#include "document/NewFile.h"
#include "forms/DpiSys.h"
#include "forms/FileSys.h"
#include "forms/FolderDialog.h"
#include "forms/FormButtons.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformModal.h"
#include "settings/Settings.h"
#include "shell/Commands.h"
#include "shell/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/ui/SymbolSetTranslationUi.h"

using namespace CsNewProjectWizard;

namespace {

// An empty folder stays empty, so an unset path never turns into the root "/". "D:/Maps" becomes
// "D:/Maps/", and a path that already ends in a slash comes back unchanged. The folder choices
// below are stored through it, so that a file name can be appended directly.
QString WithSlash(const QString& folder) { return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/'; }

// Qt keeps override cursors on a stack, so each set needs its own restore. The destructor does
// that on every way out of the block, also when CreateProject throws.
struct TWizardWaitCursor {
    TWizardWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWizardWaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// Builds the widgets of the three pages once. Texts come later from FormLoader1LoadStrings, and
// start values from InitData. The pages must be added to the stack in the order event, files,
// options, because UpdateEnable uses CurrentPanel directly as the stack index.
TCsNewProjectWizardDlg::TCsNewProjectWizardDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("CsNewProjectWizardDlg"));
    auto* all = new QVBoxLayout(this);
    TitleL = new QLabel(this);
    QFont bold = TitleL->font();
    bold.setBold(true);
    TitleL->setFont(bold);
    all->addWidget(TitleL);
    Pages = new QStackedWidget(this);
    all->addWidget(Pages, 1);

    // Page 0: the event.
    Panel0 = new QWidget(Pages);
    auto* p0 = new QVBoxLayout(Panel0);
    EventGrp = new QGroupBox(Panel0);
    auto* event = new QGridLayout(EventGrp);
    EventTitleL = new QLabel(EventGrp);
    EventTitleE = new QLineEdit(EventGrp);
    event->addWidget(EventTitleL, 0, 0);
    event->addWidget(EventTitleE, 0, 1);
    p0->addWidget(EventGrp);
    DisciplineRg = new QGroupBox(Panel0);
    auto* disciplines = new QVBoxLayout(DisciplineRg);
    Disciplines = new QButtonGroup(this);
    // The button ids 0 to 3 do double duty: FormLoader1LoadStrings labels the buttons by them, and
    // LoadSymbolSetFiles passes the checked id to ListSymbolSets as the discipline. A new or moved
    // button has to keep both in step.
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(DisciplineRg);
        Disciplines->addButton(b, i);
        disciplines->addWidget(b);
    }
    // The group is exclusive, so with one button checked from the start checkedId() cannot return
    // -1 later.
    Disciplines->button(dFootO)->setChecked(true);
    p0->addWidget(DisciplineRg);
    p0->addStretch();
    Pages->addWidget(Panel0);

    // Page 1: map file, symbol set, language, scale and file name.
    Panel1 = new QWidget(Pages);
    auto* p1 = new QVBoxLayout(Panel1);
    MapFileGrp = new QGroupBox(Panel1);
    auto* map = new QGridLayout(MapFileGrp);
    MapFileNameL = new QLabel(MapFileGrp);
    MapFileNameValueL = new QLabel(MapFileGrp);
    MapScaleL = new QLabel(MapFileGrp);
    MapScaleValueL = new QLabel(MapFileGrp);
    BrowseMapFileBtn = new QPushButton(MapFileGrp);
    map->addWidget(MapFileNameL, 0, 0);
    map->addWidget(MapFileNameValueL, 0, 1);
    map->addWidget(BrowseMapFileBtn, 0, 2);
    map->addWidget(MapScaleL, 1, 0);
    map->addWidget(MapScaleValueL, 1, 1);
    p1->addWidget(MapFileGrp);
    CsFileGrp = new QGroupBox(Panel1);
    auto* csFile = new QGridLayout(CsFileGrp);
    CsFileSymbolFolderL = new QLabel(CsFileGrp);
    CsFileSymbolFolderL->setWordWrap(true);
    ChooseCsFileSymbolSetFolderBtn = new QPushButton(QStringLiteral("..."), CsFileGrp);
    CsFileLoadSymbolSetFromL = new QLabel(CsFileGrp);
    CsFileLoadSymbolSetFromLB = new QListWidget(CsFileGrp);
    CsFileLanguageL = new QLabel(CsFileGrp);
    CsFileLanguageCb = new QComboBox(CsFileGrp);
    CsFileScaleL = new QLabel(CsFileGrp);
    CsFileScale1L = new QLabel(QStringLiteral("1 :"), CsFileGrp);
    CsFileScaleB = new QLineEdit(CsFileGrp);
    CsFileNameL = new QLabel(CsFileGrp);
    CsFileNameValueL = new QLabel(CsFileGrp);
    BrowseBtn = new QPushButton(CsFileGrp);
    csFile->addWidget(CsFileSymbolFolderL, 0, 0, 1, 3);
    csFile->addWidget(ChooseCsFileSymbolSetFolderBtn, 0, 3);
    csFile->addWidget(CsFileLoadSymbolSetFromL, 1, 0, 1, 4);
    csFile->addWidget(CsFileLoadSymbolSetFromLB, 2, 0, 1, 4);
    csFile->addWidget(CsFileLanguageL, 3, 0);
    csFile->addWidget(CsFileLanguageCb, 3, 1, 1, 3);
    csFile->addWidget(CsFileScaleL, 4, 0);
    csFile->addWidget(CsFileScale1L, 4, 1);
    csFile->addWidget(CsFileScaleB, 4, 2, 1, 2);
    csFile->addWidget(CsFileNameL, 5, 0);
    csFile->addWidget(CsFileNameValueL, 5, 1, 1, 2);
    csFile->addWidget(BrowseBtn, 5, 3);
    p1->addWidget(CsFileGrp, 1);
    Pages->addWidget(Panel1);

    // Page 2: options and the source of courses and classes.
    Panel2 = new QWidget(Pages);
    auto* p2 = new QVBoxLayout(Panel2);
    LoadCoursesAndClassesFromCb = new QCheckBox(Panel2);
    p2->addWidget(LoadCoursesAndClassesFromCb);
    CoursesAndClassesGrp = new QGroupBox(Panel2);
    auto* source = new QGridLayout(CoursesAndClassesGrp);
    CoursesAndClassesFolderL = new QLabel(CoursesAndClassesGrp);
    CoursesAndClassesFolderValueL = new QLabel(CoursesAndClassesGrp);
    ChooseCoursesAndClassesFolderBtn = new QPushButton(QStringLiteral("..."), CoursesAndClassesGrp);
    LoadCoursesAndClassesFromLB = new QListWidget(CoursesAndClassesGrp);
    CoursesL = new QLabel(CoursesAndClassesGrp);
    CoursesListB = new QListWidget(CoursesAndClassesGrp);
    ClassesL = new QLabel(CoursesAndClassesGrp);
    ClassesListB = new QListWidget(CoursesAndClassesGrp);
    // The two name lists only show what will be taken over.
    CoursesListB->setSelectionMode(QAbstractItemView::NoSelection);
    ClassesListB->setSelectionMode(QAbstractItemView::NoSelection);
    LoadOptionsFromFileCb = new QCheckBox(CoursesAndClassesGrp);
    source->addWidget(CoursesAndClassesFolderL, 0, 0);
    source->addWidget(CoursesAndClassesFolderValueL, 0, 1);
    source->addWidget(ChooseCoursesAndClassesFolderBtn, 0, 2);
    source->addWidget(LoadCoursesAndClassesFromLB, 1, 0, 1, 3);
    source->addWidget(CoursesL, 2, 0);
    source->addWidget(ClassesL, 2, 1);
    source->addWidget(CoursesListB, 3, 0);
    source->addWidget(ClassesListB, 3, 1, 1, 2);
    source->addWidget(LoadOptionsFromFileCb, 4, 0, 1, 3);
    p2->addWidget(CoursesAndClassesGrp, 1);
    ConnectionLinesGrp = new QGroupBox(Panel2);
    auto* lines = new QHBoxLayout(ConnectionLinesGrp);
    DistLineL = new QLabel(ConnectionLinesGrp);
    DistLineE = new QDoubleSpinBox(ConnectionLinesGrp);
    // The spin box clamps to this range, so Settings() can only hand over a distance from 0 to 50
    // mm.
    DistLineE->setRange(0, 50);
    DistLineE->setSingleStep(1);
    DistLineE->setDecimals(2);
    DistLineE->setSuffix(QStringLiteral(" mm"));
    lines->addWidget(DistLineL);
    lines->addWidget(DistLineE);
    lines->addStretch();
    p2->addWidget(ConnectionLinesGrp);
    WhiteOutlineOnControlNumberCb = new QCheckBox(Panel2);
    p2->addWidget(WhiteOutlineOnControlNumberCb);
    Pages->addWidget(Panel2);

    BackBtn = new QPushButton(this);
    NextBtn = new QPushButton(this);
    NextBtn->setDefault(true);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    all->addLayout(FormButtons::Row({BackBtn, NextBtn, CancelBtn, HelpBtn}));

    connect(NextBtn, &QPushButton::clicked, this, [this] { NextBtnClick(); });
    connect(BackBtn, &QPushButton::clicked, this, [this] { BackBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    connect(BrowseMapFileBtn, &QPushButton::clicked, this, [this] { BrowseMapFileBtnClick(); });
    connect(BrowseBtn, &QPushButton::clicked, this, [this] { BrowseBtnClick(); });
    connect(ChooseCsFileSymbolSetFolderBtn, &QPushButton::clicked, this, [this] { ChooseCsFileSymbolFolderBtnClick(); });
    connect(ChooseCoursesAndClassesFolderBtn, &QPushButton::clicked, this,
            [this] { ChooseCoursesAndClassesFolderBtnClick(); });
    // itemClicked comes from the mouse and not from setCurrentRow(). Code that moves the row
    // itself must therefore load the details itself, as LoadSymbolSetFiles and MapFileChosen do.
    connect(CsFileLoadSymbolSetFromLB, &QListWidget::itemClicked, this, [this] { CsFileLoadSymbolSetFromLBClick(); });
    // clicked is not sent by setChecked(), so InitData can untick the box without running this
    // handler.
    connect(LoadCoursesAndClassesFromCb, &QCheckBox::clicked, this, [this] { LoadCoursesAndClassesFromCbClick(); });
    connect(LoadCoursesAndClassesFromLB, &QListWidget::itemClicked, this, [this] { LoadCoursesAndClassesFromLBClick(); });
    // A new discipline does not reload the symbol sets here. NextBtnClick reads them when page 0
    // is left, so several changes of mind cost only one folder scan.
    connect(Disciplines, &QButtonGroup::idClicked, this, [this](int) { UpdateEnable(); });
    // The callback is set before the loader is registered, so it is in place as soon as the loader
    // wants the texts.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TCsNewProjectWizardDlg.FormCreate"));
}

// Puts every language-dependent text on the widgets that the constructor left blank. The page
// title and the Next button depend on the current page as well, so SetPanel at the end fills those
// two.
void TCsNewProjectWizardDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1334;
    SetFormFontByLanguage(this);
    setWindowTitle(s_NewCourseSettingProjectWizard);
    EventGrp->setTitle(s_EventInformation);
    EventTitleL->setText(s_EventTitle);
    DisciplineRg->setTitle(s_Discipline);
    // The order here must match the button ids given in the constructor: index 0 labels button 0,
    // and so on to 3.
    const QString* disciplines[] = {&s_FootO, &s_MTBO, &s_SkiO, &s_TrailO};
    for (int i = 0; i < 4; ++i)
        Disciplines->button(i)->setText(*disciplines[i]);
    MapFileGrp->setTitle(s_MapFile);
    MapFileNameL->setText(s_Name + QStringLiteral(":"));
    MapScaleL->setText(s_Scale + QStringLiteral(":"));
    BrowseMapFileBtn->setText(s_Browse + QStringLiteral("..."));
    CsFileGrp->setTitle(s_CourseSettingFile + QStringLiteral(":"));
    ChooseCsFileSymbolSetFolderBtn->setToolTip(s_Choose + QStringLiteral("..."));
    CsFileLoadSymbolSetFromL->setText(s_LoadSymbolSetFrom + QStringLiteral(":"));
    CsFileLanguageL->setText(s_Language + QStringLiteral(":"));
    CsFileScaleL->setText(s_Scale + QStringLiteral(":"));
    CsFileNameL->setText(s_CsFileName + QStringLiteral(":"));
    BrowseBtn->setText(s_Browse + QStringLiteral("..."));
    LoadCoursesAndClassesFromCb->setText(s_LoadCoursesAndClassesFromCourseSettingFile + QStringLiteral(":"));
    ChooseCoursesAndClassesFolderBtn->setToolTip(s_Choose + QStringLiteral("..."));
    CoursesL->setText(s_Courses);
    ClassesL->setText(s_Classes);
    LoadOptionsFromFileCb->setText(s_LoadAlsoCourseSettingOptionsFromThisFile);
    ConnectionLinesGrp->setTitle(s_ConnectionLines);
    DistLineL->setText(s_DistanceLine + QStringLiteral(":"));
    WhiteOutlineOnControlNumberCb->setText(s_WhiteOutlineOnControlNumber);
    // The language file gives the arrows.
    BackBtn->setText(s_BackBtn);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
    SetPanel();
}

void TCsNewProjectWizardDlg::FormShow()
{
    // Every showing starts afresh, also the answer of the last one.
    setResult(QDialog::Rejected);
    // The values have to be reset before SetPanel runs, because UpdateEnable works out what is
    // visible from the scales and the source check box.
    InitData();
    CurrentPanel = 0;
    SetPanel();
    // 745 by 531 is the unscaled window size; the helper adapts it to the monitor the dialog is
    // on.
    resize(TDpiAware::GetScaledPixelsByMonitor(745, this), TDpiAware::GetScaledPixelsByMonitor(531, this));
    NextBtn->setFocus();
}

// There is one dialog object for the whole run of the program, so widgets and strings still hold
// the entries of the last project until they are cleared here. A new input field needs its reset
// here too.
void TCsNewProjectWizardDlg::InitData()
{
    try {
        EventTitleE->clear();
        MapFileNameValueL->clear();
        MapFileNameValueL->setToolTip(QString());
        sMapFile.clear();
        MapScaleValueL->clear();
        // "0" stands for an unknown scale. It makes IsScaleBoxShown false and hides the map scale
        // labels in UpdateEnable.
        sMapScale = QStringLiteral("0");
        CsFileLoadSymbolSetFromLB->clear();
        // Cleared together with the list above, since a scale belongs to a list row by its index
        // alone.
        SymbolSetScales.clear();
        SymbolSetTranslations.Clear();
        CsFileLanguageCb->clear();
        CsFileNameValueL->clear();
        CsFileNameValueL->setToolTip(QString());
        sCsFileName.clear();
        CsFileScaleB->clear();
        sCsFileScale = QStringLiteral("0");
        LoadCoursesAndClassesFromCb->setChecked(false);
        LoadCoursesAndClassesFromLB->clear();
        CoursesListB->clear();
        ClassesListB->clear();
        CoursesAndClassesFolder.clear();
        CoursesAndClassesFolderValueL->clear();
        // CoursesAndClassesFolderChosen replaces this label by the folder caption, so the
        // recent-files caption has to be put back.
        CoursesAndClassesFolderL->setText(s_RecentlyUsedZelkCourseSettingFiles);
        LoadOptionsFromFileCb->setChecked(false);
        WhiteOutlineOnControlNumberCb->setChecked(false);
        sLoadCsOptionsString.clear();
        sLoadCsCourseList.clear();
        sLoadCsClassList.clear();
        DistLineE->setValue(1);
        // Only the folder is set here. The list of symbol sets stays empty until Next is pressed
        // on page 0.
        sSymbolFolder = NewFile::SymbolFolder();
        CsFileSymbolFolderL->setText(sSymbolFolder);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("InitData\r\n"), QString::fromUtf8(e.what()));
    }
}

// Refreshes what depends on the page number. CurrentPanel must be 0 to 2, as it indexes the
// titles; NextBtnClick and BackBtnClick keep it there. Page 1 gets a title starting with "2: ",
// because people count from one.
void TCsNewProjectWizardDlg::SetPanel()
{
    NextBtn->setText(CurrentPanel == 2 ? s_Create : s_NextBtn);
    const QString* titles[] = {&s_EventInformation, &s_MapFileSymbolSetAndLanguage, &s_Options};
    TitleL->setText(QString::number(CurrentPanel + 1) + QStringLiteral(": ") + *titles[CurrentPanel]);
    UpdateEnable();
}

// The scale needs an answer only when both scales are known and differ. Map 15000 with set 10000
// shows the box; 10000 with 10000, or either one at 0, hides it. Settings() asks the same
// question, so a hidden box is not read.
bool TCsNewProjectWizardDlg::IsScaleBoxShown() const
{
    const int32_t map = sMapScale.toInt(), set = sCsFileScale.toInt();
    return map > 0 && set > 0 && map != set;
}

// Works out page, visibility and enabling afresh from the current state and stores nothing itself.
// It can be called at any moment and as often as needed, and must be called after a change to a
// scale, the page, the symbol set row or the source check box.
void TCsNewProjectWizardDlg::UpdateEnable()
{
    Pages->setCurrentIndex(CurrentPanel);
    BackBtn->setVisible(CurrentPanel >= 1);
    // Page 1 cannot be left without a symbol set. currentRow() is -1 for an empty list, which
    // keeps Next disabled until a folder with sets is chosen.
    NextBtn->setEnabled(CurrentPanel != 1 || CsFileLoadSymbolSetFromLB->currentRow() >= 0);
    const bool mapScale = sMapScale.toInt() > 0;
    MapScaleL->setVisible(mapScale);
    MapScaleValueL->setVisible(mapScale);
    const bool scaleBox = IsScaleBoxShown();
    for (QWidget* w : {static_cast<QWidget*>(CsFileScaleL), static_cast<QWidget*>(CsFileScale1L),
                       static_cast<QWidget*>(CsFileScaleB)})
        w->setVisible(scaleBox);
    // Disabling leaves the tick of LoadOptionsFromFileCb as it was, which is why Settings() looks
    // at both check boxes.
    const bool source = LoadCoursesAndClassesFromCb->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(CoursesAndClassesFolderL), static_cast<QWidget*>(CoursesAndClassesFolderValueL),
                       static_cast<QWidget*>(ChooseCoursesAndClassesFolderBtn),
                       static_cast<QWidget*>(LoadCoursesAndClassesFromLB), static_cast<QWidget*>(LoadOptionsFromFileCb)})
        w->setEnabled(source);
}

// Lists the symbol sets of the chosen folder and discipline and reads the scale of each. Row i of
// the list and SymbolSetScales[i] belong together, so neither may be sorted, filtered or cleared
// alone.
void TCsNewProjectWizardDlg::LoadSymbolSetFiles()
{
    CsFileLoadSymbolSetFromLB->clear();
    SymbolSetScales.clear();
    try {
        for (const QString& name : ListSymbolSets(sSymbolFolder, Disciplines->checkedId())) {
            CsFileLoadSymbolSetFromLB->addItem(name);
            SymbolSetScales.push_back(FileScale(sSymbolFolder + name));
        }
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("LoadSymbolSetFiles: Cannot create the list!"), QString::fromUtf8(e.what()));
    }
    // Selecting the row by code sends no click, so the details are loaded by the explicit call
    // below. That call also runs for an empty list, where it clears the language and scale of the
    // former set.
    if (CsFileLoadSymbolSetFromLB->count() > 0)
        CsFileLoadSymbolSetFromLB->setCurrentRow(0);
    LoadSymbolSetFileInfo();
}

// Reads translations and scale of the selected symbol set. Everything is reset first, so with no
// row or a file that cannot be read the scale stays "0" and the language box stays empty and
// disabled.
void TCsNewProjectWizardDlg::LoadSymbolSetFileInfo()
{
    try {
        CsFileLanguageCb->clear();
        SymbolSetTranslations.Clear();
        CsFileLanguageCb->setEnabled(false);
        sCsFileScale = QStringLiteral("0");
        const int row = CsFileLoadSymbolSetFromLB->currentRow();
        if (row >= 0) {
            QStringList info, translation;
            QString scale;
            if (Files::GetFileInfo(sSymbolFolder + CsFileLoadSymbolSetFromLB->item(row)->text(), info, translation, scale)) {
                // An error while reading scales can leave more rows than scales; such a row counts
                // as scale 0, that is unknown.
                sCsFileScale = QString::number(row < int(SymbolSetScales.size()) ? SymbolSetScales[size_t(row)] : 0);
                const int32_t map = sMapScale.toInt();
                // Suggests the map's scale when it is known and differs from the set's. Map 15000
                // and set 10000 fill in 15000; with no map, or equal scales, the set's own scale
                // is used.
                CsFileScaleB->setText(IntToThousandsStr(map > 0 && map != sCsFileScale.toInt() ? map : sCsFileScale.toInt()));
                for (const QString& t : translation)
                    SymbolSetTranslations.Add(t);
                SymbolSetTranslation::LoadLanguagesInCombobox(CsFileLanguageCb, SymbolSetTranslations);
                // With a single language there is nothing to choose. Settings() takes the disabled
                // box as a sign to hand over no translation.
                CsFileLanguageCb->setEnabled(CsFileLanguageCb->count() > 1);
            }
        }
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("LoadSymbolSetFileInfo\r\n"), QString::fromUtf8(e.what()));
    }
    // Comes last because the new scale decides on the scale box, and the row on the Next button.
    UpdateEnable();
}

// Both folder buttons come through here, so a callback set in ChooseFolder replaces the dialog for
// each of them. The callers use the folder only after a true result.
bool TCsNewProjectWizardDlg::AskFolder(const QString& start, QString& folder)
{
    if (ChooseFolder)
        return ChooseFolder(start, folder);
    return FolderDialog::Choose(this, QString(), start, folder);
}

void TCsNewProjectWizardDlg::ChooseCsFileSymbolFolderBtnClick()
{
    QString folder;
    // Starts in the folder in use; without one, in "Symbol/" below the program data folder.
    const QString start = sSymbolFolder.isEmpty() ? WithSlash(Platform::ProgramDataFolder()) + QStringLiteral("Symbol/") : sSymbolFolder;
    if (AskFolder(start, folder))
        SymbolFolderChosen(folder);
}

// The slash matters because LoadSymbolSetFiles forms file names by plain concatenation. Reloading
// drops the earlier selection and goes to the first set of the new folder.
void TCsNewProjectWizardDlg::SymbolFolderChosen(const QString& folder)
{
    sSymbolFolder = WithSlash(folder);
    CsFileSymbolFolderL->setText(sSymbolFolder);
    LoadSymbolSetFiles();
}

void TCsNewProjectWizardDlg::BrowseMapFileBtnClick()
{
    try {
        // The dialog works on a copy, so sMapFile itself changes only in MapFileChosen.
        QString name = sMapFile;
        if (!FileSysDlg().OpenKmdFileDialog(s_OpenMapFile, name, this)) {
            MapScaleValueL->clear();
            sMapScale = QStringLiteral("0");
            UpdateEnable();
            return;
        }
        MapFileChosen(name);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("ChooseMapFileBtnClick\r\n"), QString::fromUtf8(e.what()));
    }
}

// Takes over the map file and lets its scale pick a fitting symbol set. The label shows the bare
// file name, and the tooltip gives the full path.
void TCsNewProjectWizardDlg::MapFileChosen(const QString& fileName)
{
    sMapFile = fileName;
    MapFileNameValueL->setText(QFileInfo(fileName).fileName());
    MapFileNameValueL->setToolTip(fileName);
    const int32_t scale = FileScale(fileName);
    if (scale <= 0)
        return;
    // The scale must be stored before LoadSymbolSetFileInfo runs, which compares it with the
    // symbol set's scale to fill the scale box.
    sMapScale = QString::number(scale);
    MapScaleValueL->setText(QStringLiteral("1:") + IntToThousandsStr(scale));
    // The returned index is used as a list row, which works because the scales stand in row order.
    // The next call then loads the set, as moving the row by code sends no click.
    CsFileLoadSymbolSetFromLB->setCurrentRow(PreselectSymbolSet(SymbolSetScales, scale));
    LoadSymbolSetFileInfo();
}

void TCsNewProjectWizardDlg::BrowseBtnClick()
{
    // Declared outside the try block so that the error message can name the file.
    QString name = Config::GetDefaultFileName(QStringLiteral(".kmd"), false, QString(), false);
    try {
        if (FileSysDlg().SaveKmdFileDialog(s_SaveAs, name, this))
            FileNameChosen(name);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("ChooseFileNameBtnClick\r\n") + name, QString::fromUtf8(e.what()));
    }
}

// The label is the store for the project's file name: Settings() and NextBtnClick read it back
// from there. It therefore has to hold the full path, unlike the map label, which shows the file
// name only.
void TCsNewProjectWizardDlg::FileNameChosen(const QString& fileName)
{
    CsFileNameValueL->setText(fileName);
    CsFileNameValueL->setToolTip(fileName);
}

// Offers the files of the history list, in its order, that still exist, are course setting files
// and hold at least one course. The others would give the user nothing to take over.
void TCsNewProjectWizardDlg::ListRecentCourseSettingFiles()
{
    for (const QString& file : Cfg.HistFile) {
        if (file.isEmpty() || !QFileInfo::exists(file) || !IsCourseSettingFile(file))
            continue;
        TNumStringList courses;
        if (Files::GetParStringListFromFile(file, 2, courses) && courses.Count() > 0)
            LoadCoursesAndClassesFromLB->addItem(file);
    }
}

// Switching the box either way first empties the lists and the strings kept from a source file.
// Unticking thus drops the courses, classes and options of a file picked before.
void TCsNewProjectWizardDlg::LoadCoursesAndClassesFromCbClick()
{
    try {
        LoadCoursesAndClassesFromLB->clear();
        CoursesListB->clear();
        ClassesListB->clear();
        sLoadCsCourseList.clear();
        sLoadCsClassList.clear();
        sLoadCsOptionsString.clear();
        if (LoadCoursesAndClassesFromCb->isChecked())
            ListRecentCourseSettingFiles();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("LoadCoursesAndClassesFromCbClick"), QString::fromUtf8(e.what()));
    }
    UpdateEnable();
}

void TCsNewProjectWizardDlg::ChooseCoursesAndClassesFolderBtnClick()
{
    QString folder;
    // Without an earlier choice the search starts in the folder from GetMapPath.
    if (AskFolder(CoursesAndClassesFolder.isEmpty() ? Files::GetMapPath() : CoursesAndClassesFolder, folder))
        CoursesAndClassesFolderChosen(folder);
}

// The folder must be stored before the scan, which reads it from the member, and
// LoadCoursesAndClassesFromLBClick needs it later to build the file name.
void TCsNewProjectWizardDlg::CoursesAndClassesFolderChosen(const QString& folder)
{
    CoursesAndClassesFolder = WithSlash(folder);
    CoursesAndClassesFolderValueL->setText(CoursesAndClassesFolder);
    CoursesAndClassesFolderL->setText(s_Folder + QStringLiteral(":"));
    LoadCoursesAndClassesFiles();
}

// Searches the folder and all its subfolders for course setting files. Rows are relative to the
// folder: with "D:/Maps/", the file "D:/Maps/club/relay.kmd" is listed as "club/relay.kmd".
void TCsNewProjectWizardDlg::LoadCoursesAndClassesFiles()
{
    LoadCoursesAndClassesFromLB->clear();
    try {
        const QDir base(CoursesAndClassesFolder);
        // Names are collected first and shown after the sort. An error halfway leaves the list
        // empty, and the selection at the end is then skipped.
        QStringList found;
        QDirIterator it(CoursesAndClassesFolder, {QStringLiteral("*.kmd")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (IsCourseSettingFile(file))
                found << base.relativeFilePath(file);
        }
        found.sort(Qt::CaseInsensitive);
        LoadCoursesAndClassesFromLB->addItems(found);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("LoadCoursesAndClassesFiles: Error reading file!"), QString::fromUtf8(e.what()));
    }
    if (LoadCoursesAndClassesFromLB->count() > 0) {
        // The first file is opened at once; the handler is called directly because setCurrentRow()
        // sends no click.
        LoadCoursesAndClassesFromLB->setCurrentRow(0);
        LoadCoursesAndClassesFromLBClick();
    }
}

// Reads the selected file into the strings that Settings() hands over and into the two lists shown
// to the user. All of them are emptied first, so nothing of the file shown before survives an
// early return.
void TCsNewProjectWizardDlg::LoadCoursesAndClassesFromLBClick()
{
    CoursesListB->clear();
    ClassesListB->clear();
    sLoadCsCourseList.clear();
    sLoadCsClassList.clear();
    sLoadCsOptionsString.clear();
    const QListWidgetItem* item = LoadCoursesAndClassesFromLB->currentItem();
    if (!item)
        return;
    try {
        // Rows from LoadCoursesAndClassesFiles are relative, so the folder goes in front again:
        // "D:/Maps/" and "club/relay.kmd" give the full path.
        const QString file = CoursesAndClassesFolder.isEmpty() ? item->text() : CoursesAndClassesFolder + item->text();
        // A file that yields no options string is not read further, so it shows neither courses
        // nor classes.
        if (!Files::GetParStringFromFile(file, 1031, sLoadCsOptionsString))
            return;
        TNumStringList courses, classes;
        Files::GetParStringListFromFile(file, 2, courses);
        Files::GetParStringListFromFile(file, 3, classes);
        for (int i = 0; i < courses.Count(); ++i) {
            // The whole string is kept for the new project, while the list shows just its first
            // field.
            sLoadCsCourseList << courses.Strings(i);
            CoursesListB->addItem(GetFirstField(courses.Strings(i)));
        }
        for (int i = 0; i < classes.Count(); ++i) {
            sLoadCsClassList << classes.Strings(i);
            ClassesListB->addItem(GetFirstField(classes.Strings(i)));
        }
        // This row is a note for the user. It goes into the visible list only, so sLoadCsClassList
        // stays empty and no class of that name reaches the project.
        if (classes.Count() == 0 && GetBoolField(sLoadCsOptionsString, u'a', false))
            ClassesListB->addItem(QStringLiteral("(") + s_CreateClassesAutomatically + QStringLiteral(")"));
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("LoadCoursesAndClassesFromLBClick"), QString::fromUtf8(e.what()));
    }
}

// Collects the answers of all pages without changing anything. What the user did not or could not
// choose keeps the default of TProjectSettings.
TProjectSettings TCsNewProjectWizardDlg::Settings() const
{
    TProjectSettings s;
    if (const QListWidgetItem* set = CsFileLoadSymbolSetFromLB->currentItem())
        s.Template = sSymbolFolder + set->text();
    if (CsFileLanguageCb->isEnabled()) {
        // The combo box yields an index into SymbolSetTranslations; the range check covers the
        // case that no usable entry is selected.
        const int t = SymbolSetTranslation::SelectedTranslation(CsFileLanguageCb);
        if (SymbolSetTranslations.InRange(t))
            s.TranslationPs = SymbolSetTranslations.Strings(t);
    }
    // The text goes over as typed. A hidden or blank box leaves ScaleText at its default.
    if (IsScaleBoxShown() && !CsFileScaleB->text().trimmed().isEmpty() && CsFileScaleB->text() != sCsFileScale)
        s.ScaleText = CsFileScaleB->text();
    s.EventTitle = EventTitleE->text();
    // A disabled options box can still be ticked, so its tick counts only together with the box
    // that switches the source on.
    s.LoadOptions = LoadCoursesAndClassesFromCb->isChecked() && LoadOptionsFromFileCb->isChecked();
    s.SourceOptions = sLoadCsOptionsString;
    s.WhiteOutline = WhiteOutlineOnControlNumberCb->isChecked();
    s.WhiteOutlineEnabled = WhiteOutlineOnControlNumberCb->isEnabled();
    s.LineDistance = DistLineE->value();
    s.LoadCourses = LoadCoursesAndClassesFromCb->isChecked() && LoadCoursesAndClassesFromLB->currentItem();
    s.SourceCourses = sLoadCsCourseList;
    s.SourceClasses = sLoadCsClassList;
    s.MapFile = sMapFile;
    s.FileName = CsFileNameValueL->text();
    return s;
}

// Moves one page on, or makes the project on the last page. An error is reported with the page
// number, and the wizard stays open.
void TCsNewProjectWizardDlg::NextBtnClick()
{
    try {
        if (CurrentPanel == 0) {
            CurrentPanel = 1;
            // The sets depend on the discipline of page 0, so they are read on every pass from
            // page 0 to page 1. Going back and forward again selects the first set anew.
            LoadSymbolSetFiles();
        } else if (CurrentPanel == 1) {
            CurrentPanel = 2;
        } else {
            // Kept in the member for the error message in the catch block below.
            sCsFileName = CsFileNameValueL->text();
            TResult result;
            {
                // The inner block ends before accept(), so the normal cursor is back by the time
                // the dialog closes.
                TWizardWaitCursor wait;
                result = CreateProject(Settings());
            }
            // A project that could not be made or saved keeps the wizard open.
            if (result == TResult::Created)
                accept();
            // The page has not changed here, so SetPanel is skipped.
            return;
        }
        SetPanel();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("NextBtnClick ") + QString::number(CurrentPanel) + QStringLiteral("\r\n") + sCsFileName,
                                 QString::fromUtf8(e.what()));
    }
}

// Entries on the later pages are kept when going back. On page 0 the button is hidden, and the
// test keeps CurrentPanel from becoming negative all the same.
void TCsNewProjectWizardDlg::BackBtnClick()
{
    if (CurrentPanel > 0)
        --CurrentPanel;
    SetPanel();
}

// The menu command. It does nothing while the symbol editor of the open map exists. The tests run
// from left to right, so each pointer is checked before it is followed.
void TCsNewProjectWizardDlg::Command()
{
    if (MapIsOpen && CurrentKmd && CurrentKmd->Symbols && CurrentKmd->Symbols->SymEditor)
        return;
    ShowModal();
}

// Created on the first call and kept until the program ends. As it is a widget, that first call
// must come after the QApplication exists.
TCsNewProjectWizardDlg& CsNewProjectWizardDlg()
{
    static TCsNewProjectWizardDlg* dialog = new TCsNewProjectWizardDlg;
    return *dialog;
}

namespace CsNewProjectWizardUi {

namespace {
// The key under which Install enters the command and Uninstall removes it; both must use the same
// text.
const QString Item = QStringLiteral("FileNewCourseSettingProjectWizardMenuItem");
}

// Only the command is entered here. The dialog itself is built when the command first runs, which
// keeps the start of the program short.
void Install() { Commands::FeatureCommands()[Item] = [] { CsNewProjectWizardDlg().Command(); }; }

void Uninstall() { Commands::FeatureCommands().erase(Item); }

}
