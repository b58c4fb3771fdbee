// CsDemDlgs.cpp — the course-setting model's information and conversion dialogs.
#include "terrain/ui/CsDemDlgs.h"
#include "forms/FormButtons.h"
#include "terrain/ui/DemProfileDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include "course/Cs.h"
#include "course/CsClimbing.h"
#include "course/RouteAnalyzer.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/MessageDoNotShowAgain.h"
#include "foundation/Help.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "settings/Settings.h"
#include "shell/Config.h"
#include "shell/FeatureMenus.h"
#include "terrain/CsDem.h"
#include "terrain/CsDemInfo.h"
#include "terrain/Dem.h"

namespace {

// The pointer is borrowed from the document, which keeps ownership, so callers use it at once and
// do not store it. It is null when no map is open, when there is no current map, or when the map
// has no model, and each caller has to test for that.
TDem* CsDlgDocumentDem() { return MapIsOpen && CurrentKmd && CurrentKmd->Dem ? CurrentKmd->Dem.get() : nullptr; }

// Language strings can be empty; the English text then takes their place, so captions and buttons
// do not come up blank. The fallback is read as Latin-1, so it must not hold characters outside
// that set.
QString CsDlgText(const QString& text, const char* fallback)
{
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

// Builds a table for display only: a label column and a value column, with no headers, editing,
// selection or focus. With both scroll bars off, rows that do not fit could not be reached, so the
// table relies on CsDlgFill to size it to its contents.
QTableWidget* CsDlgList(QWidget* parent, const char* name)
{
    auto* list = new QTableWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setColumnCount(2);
    list->horizontalHeader()->hide();
    list->verticalHeader()->hide();
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->setShowGrid(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return list;
}

// Replaces the contents with one table row per pair, first the label, then the value. The table
// takes ownership of the new items, so nothing is deleted here. An empty set of rows leaves a
// strip four pixels high, which is why FormShow also sets the visibility of each list.
void CsDlgFill(QTableWidget* list, const DemInfo::TRows& rows)
{
    list->clearContents();
    list->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        list->setItem(r, 0, new QTableWidgetItem(rows[size_t(r)].first));
        list->setItem(r, 1, new QTableWidgetItem(rows[size_t(r)].second));
    }
    // Has to come before the header length is read below, because that length is the sum of the
    // column widths just computed.
    list->resizeColumnsToContents();
    // Each row counts as the default section height plus one pixel, and four pixels are added for
    // the whole table. With a section size of 30 and three rows this gives 31 * 3 + 4 = 97.
    const int height = (list->verticalHeader()->defaultSectionSize() + 1) * int(rows.size()) + 4;
    list->setFixedSize(list->horizontalHeader()->length() + 4, height);
}

// Accepts null. A model counts only if it is loaded, has a file name and that file is still on
// disk, so a model that came without a file, or whose file was moved since, is not offered as a
// source.
bool CsDlgLoadedFileExists(const TDem* dem)
{
    return dem && dem->Loaded && !dem->Filename.isEmpty() && QFileInfo::exists(dem->Filename);
}

}

// ---- Information --------------------------------------------------------------

TDemInfoDlg::TDemInfoDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DemInfoDlg"));
    setWindowTitle(CsDlgText(s_DemInfoCaption, "DEM Information"));
    setProperty("HelpContext", 1307);
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    DemList1 = CsDlgList(this, "DemList1");
    DemList2 = CsDlgList(this, "DemList2");
    // Tooltip events over the cells of an item view arrive at its viewport, not at the table
    // itself, so the filter has to be installed there. The positions they carry are then already
    // in the coordinates that indexAt expects.
    DemList1->viewport()->installEventFilter(this);
    DemList2->viewport()->installEventFilter(this);
    lists->addWidget(DemList1, 0, Qt::AlignTop);
    lists->addWidget(DemList2, 0, Qt::AlignTop);
    lists->setSpacing(int(6 * logicalDpiX() / 96.0));
    lists->addStretch();
    layout->addLayout(lists);
    CloseBtn = new QPushButton(CsDlgText(s_Close, "Close"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    CloseBtn->setDefault(true);
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(CloseBtn, 0, Qt::AlignRight);
    // Ties the dialog to its size hint: the user cannot resize it, and it shrinks or grows when
    // FormShow hides or resizes a list.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Command calls this itself before the dialog runs; Qt does not call it. Without a model the lists
// keep their default state, and the tables are filled from that.
void TDemInfoDlg::FormShow()
{
    TDem* dem = CsDlgDocumentDem();
    DemInfo::TLists lists;
    if (dem)
        lists = DemInfo::Collect(*dem);
    // Kept beyond this call because eventFilter shows it as the tooltip of the file name.
    FilePath = lists.FilePath;
    CsDlgFill(DemList1, lists.File);
    CsDlgFill(DemList2, lists.Embedded);
    DemList1->setVisible(lists.ShowFile);
    DemList2->setVisible(lists.ShowEmbedded);
    // Placed now: the right list moves to the left one's place when alone.
    layout()->activate();
    // Follows the activation of the layout, so that the new size is taken from the lists that are
    // visible now.
    adjustSize();
    CloseBtn->setFocus();
}

bool TDemInfoDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The full path over the file name's value, nothing elsewhere.
    if ((watched == DemList1->viewport() || watched == DemList2->viewport()) && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The position is looked up in the left list even when the event came from the right one;
        // the test of watched below discards that case. Over empty space the index is invalid with
        // row -1, so it fails the test for row 0 and any tooltip is hidden.
        const QModelIndex at = DemList1->indexAt(help->pos());
        if (watched == DemList1->viewport() && at.row() == 0 && at.column() == 1 && !FilePath.isEmpty())
            QToolTip::showText(help->globalPos(), FilePath, DemList1);
        else
            QToolTip::hideText();
        // The event counts as handled whether or not a text was shown, so the table does not go on
        // to process it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Returns without a word when there is no model to describe. Exceptions from collecting the data
// or from the modal run end here in an error message instead of reaching the menu code that
// called.
void TDemInfoDlg::Command()
{
    try {
        const TDem* dem = CsDlgDocumentDem();
        if (!dem || !DemInfo::HasModel(*dem))
            return;
        TDemInfoDlg dialog(QApplication::activeWindow());
        // The lists must be filled before the modal run starts, since nothing in the dialog fills
        // them later.
        dialog.FormShow();
        dialog.adjustSize();
        Platform::RunModal(dialog);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDemInfoDlg.Command"), QString::fromUtf8(e.what()));
    }
}

// ---- Optimise and embed ---------------------------------------------------------

TDemOptimizeAndEmbedDlg::TDemOptimizeAndEmbedDlg(QWidget* parent) : QDialog(parent)
{
    // Only builds and connects the controls. Which of them are checked or enabled is left to Init
    // and UpdateEnable, which have to run before the dialog is shown.
    setObjectName(QStringLiteral("DemOptimizeAndEmbedDlg"));
    setWindowTitle(CsDlgText(s_CreateOptimizedDemForCourseSetting, "Create optimized DEM for Course Setting"));
    setProperty("HelpContext", 1307);
    auto* layout = new QVBoxLayout(this);

    auto* sources = new QGroupBox(CsDlgText(s_DemFiles, "DEM files"), this);
    auto* s = new QVBoxLayout(sources);
    // Radio buttons exclude each other among those with the same parent. The two source buttons
    // therefore belong to this group box and the two target buttons to the other one; giving all
    // four one parent would allow only a single choice in total.
    UseLoadedDemRb = new QRadioButton(CsDlgText(s_UseLoadedDem, "Use loaded Dem"), sources);
    UseLoadedDemRb->setObjectName(QStringLiteral("UseLoadedDemRb"));
    LoadedDemFileL = new QLabel(sources);
    LoadedDemFileL->setObjectName(QStringLiteral("LoadedDemFileL"));
    UseDemsFromFolderRb = new QRadioButton(CsDlgText(s_UseDemsFromFolder, "Use Dem(s) from folder"), sources);
    UseDemsFromFolderRb->setObjectName(QStringLiteral("UseDemsFromFolderRb"));
    DemFilesListB = new QListWidget(sources);
    DemFilesListB->setObjectName(QStringLiteral("DemFilesListB"));
    DemFilesListB->setMaximumHeight(90);
    AddDemFilesBtn = new QPushButton(CsDlgText(s_Add, "Add") + QStringLiteral("..."), sources);
    AddDemFilesBtn->setObjectName(QStringLiteral("AddDemFilesBtn"));
    RemoveAllDemFilesBtn = new QPushButton(CsDlgText(s_RemoveAll, "Remove all") + QStringLiteral("..."), sources);
    RemoveAllDemFilesBtn->setObjectName(QStringLiteral("RemoveAllDemFilesBtn"));
    s->addWidget(UseLoadedDemRb);
    s->addWidget(LoadedDemFileL);
    s->addWidget(UseDemsFromFolderRb);
    auto* files = new QHBoxLayout;
    files->addWidget(DemFilesListB, 1);
    auto* fileButtons = new QVBoxLayout;
    fileButtons->addWidget(AddDemFilesBtn);
    fileButtons->addWidget(RemoveAllDemFilesBtn);
    fileButtons->addStretch();
    files->addLayout(fileButtons);
    s->addLayout(files);
    layout->addWidget(sources);

    auto* target = new QGroupBox(CsDlgText(s_OptimizedDem, "Optimized DEM"), this);
    auto* t = new QVBoxLayout(target);
    OptimizedDemEmbedRb = new QRadioButton(CsDlgText(s_EmbedIntoMapFile, "Embed into map file"), target);
    OptimizedDemEmbedRb->setObjectName(QStringLiteral("OptimizedDemEmbedRb"));
    OptimizedDemSaveAsFileRb = new QRadioButton(CsDlgText(s_SaveAsExternalFile, "Save as external file"), target);
    OptimizedDemSaveAsFileRb->setObjectName(QStringLiteral("OptimizedDemSaveAsFileRb"));
    OptimizedDemLoadCb = new QCheckBox(CsDlgText(s_Load, "Load"), target);
    OptimizedDemLoadCb->setObjectName(QStringLiteral("OptimizedDemLoadCb"));
    t->addWidget(OptimizedDemEmbedRb);
    t->addWidget(OptimizedDemSaveAsFileRb);
    t->addWidget(OptimizedDemLoadCb);
    layout->addWidget(target);

    OKBtn = new QPushButton(CsDlgText(s_Ok, "OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(CsDlgText(s_Cancel, "Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn = new QPushButton(CsDlgText(s_Help, "Help"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    layout->addLayout(FormButtons::Row({OKBtn, CancelBtn, HelpBtn}));

    // The two groups are each their own set of radio buttons.
    for (QRadioButton* b : {UseLoadedDemRb, UseDemsFromFolderRb, OptimizedDemEmbedRb, OptimizedDemSaveAsFileRb})
        connect(b, &QRadioButton::clicked, this, [this] { UpdateEnable(); });
    connect(AddDemFilesBtn, &QPushButton::clicked, this, [this] { AddDemFiles(); });
    connect(RemoveAllDemFilesBtn, &QPushButton::clicked, this, [this] { RemoveAllDemFiles(); });
    // QDialog::accept ends in the virtual done, so the check made there also applies to this
    // button.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpContextToPageName(this, 1307); });
}

// Sets the starting state from the current map and drops files chosen earlier. Setting a radio
// button from code does not emit clicked, so the enabled states do not follow by themselves;
// Command calls UpdateEnable right after this.
void TDemOptimizeAndEmbedDlg::Init()
{
    try {
        DemFilesListB->clear();
        KmdDemFiles.clear();
        const TDem* dem = CsDlgDocumentDem();
        if (CsDlgLoadedFileExists(dem)) {
            UseLoadedDemRb->setChecked(true);
            // The label holds the absolute path because it is more than display: CanClose reads
            // the text back and tests that this file exists.
            const QString path = QFileInfo(dem->Filename).absoluteFilePath();
            LoadedDemFileL->setText(path);
            LoadedDemFileL->setToolTip(path);
            // CurrentKmd needs no test of its own, since a non-null dem already proves that it is
            // set. Loading the result is preselected only for a course-setting map, because here
            // it would replace the model that is loaded now.
            OptimizedDemLoadCb->setChecked(CurrentKmd->Cs && CurrentKmd->Cs->IsCourseSetting);
            OptimizedDemLoadCb->setText(CsDlgText(s_Load, "Load") + QStringLiteral(" (") +
                                        MergeMessageParts(CsDlgText(s_InsteadOfCurrentlyLoadedDem,
                                                                    "instead of currently loaded DEM ;"),
                                                          QFileInfo(dem->Filename).fileName()) +
                                        QLatin1Char(')'));
        } else {
            UseDemsFromFolderRb->setChecked(true);
            LoadedDemFileL->clear();
            LoadedDemFileL->setToolTip(QString());
            // With no usable loaded file, the result is marked for loading whatever the kind of
            // map.
            OptimizedDemLoadCb->setChecked(true);
            OptimizedDemLoadCb->setText(CsDlgText(s_Load, "Load"));
        }
        OptimizedDemEmbedRb->setChecked(true);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(QStringLiteral("DemOptimizeAndEmbedDlg"), QStringLiteral("Init"), QString::fromUtf8(e.what()));
    }
}

// Both UpdateEnable and done ask this, the first to grey out OK and the second to test again at
// the moment of closing, as a file can vanish in between. The disk is therefore read on each call.
bool TDemOptimizeAndEmbedDlg::CanClose() const
{
    if (UseLoadedDemRb->isChecked())
        return !LoadedDemFileL->text().isEmpty() && QFileInfo::exists(LoadedDemFileL->text());
    return UseDemsFromFolderRb->isChecked() && !KmdDemFiles.isEmpty() && QFileInfo::exists(KmdDemFiles.front());
}

// Derives the enabled states from the map and the checked buttons, without changing what is
// checked. It must run after each change to the source buttons or the file list, or OK would show
// an outdated state.
void TDemOptimizeAndEmbedDlg::UpdateEnable()
{
    try {
        const TDem* dem = CsDlgDocumentDem();
        // Looks at the Loaded flag alone, while Init also wants the file to exist. When the file
        // is gone the button can still be chosen, but Init has left the label empty, so CanClose
        // keeps OK disabled.
        const bool loaded = dem && dem->Loaded;
        UseLoadedDemRb->setEnabled(loaded);
        UseDemsFromFolderRb->setEnabled(true);
        AddDemFilesBtn->setEnabled(UseDemsFromFolderRb->isChecked());
        RemoveAllDemFilesBtn->setEnabled(UseDemsFromFolderRb->isChecked());
        // The list only displays the chosen files and stays disabled in both modes; changes go
        // through the two buttons beside it.
        DemFilesListB->setEnabled(false);
        // A loaded model whose name ends in this suffix, compared with case, locks the target
        // choices whichever source is selected. They keep their checked state, and Run still reads
        // it.
        const bool csLoaded = loaded && dem->Filename.endsWith(QLatin1String(".kmdCsDem"));
        OptimizedDemEmbedRb->setEnabled(!csLoaded);
        OptimizedDemSaveAsFileRb->setEnabled(!csLoaded);
        OptimizedDemLoadCb->setEnabled(!csLoaded);
        OKBtn->setEnabled(CanClose());
    } catch (const std::exception& e) {
        FormInternalErrorMessage(QStringLiteral("DemOptimizeAndEmbedDlg"), QStringLiteral("UpdateEnable"),
                                 QString::fromUtf8(e.what()));
    }
}

// A cancelled or empty choice leaves the earlier files in place. The list shows bare file names,
// while KmdDemFiles keeps the entries as chosen, in the same order, for the conversion.
void TDemOptimizeAndEmbedDlg::AddDemFiles()
{
    try {
        QStringList chosen;
        if (Dem::LoadMultipleDemFilesToList(chosen, QStringLiteral("*DTM.kmdDem; *DEM.kmdDem")) && !chosen.isEmpty()) {
            KmdDemFiles = chosen;
            DemFilesListB->clear();
            for (const QString& f : chosen)
                DemFilesListB->addItem(QFileInfo(f).fileName());
        }
    } catch (const std::exception& e) {
        FormInternalErrorMessage(QStringLiteral("DemOptimizeAndEmbedDlg"), QStringLiteral("AddBtnClick"),
                                 QString::fromUtf8(e.what()));
    }
    // Stands after the try block so that the buttons are also brought up to date when an exception
    // was caught.
    UpdateEnable();
}

void TDemOptimizeAndEmbedDlg::RemoveAllDemFiles()
{
    // The shown list and the sources it shows.
    DemFilesListB->clear();
    // With no files left CanClose fails for the folder source, so the update that follows disables
    // OK until new files are added.
    KmdDemFiles.clear();
    UpdateEnable();
}

// Accepting and rejecting both pass through here, so one test covers the OK button and the Enter
// key alike. Cancel and Escape carry a different result and are not checked.
void TDemOptimizeAndEmbedDlg::done(int result)
{
    // OK closes only with a usable source; the dialog then stays without a word.
    if (result == QDialog::Accepted && !CanClose())
        return;
    QDialog::done(result);
}

// Reads the choices from the controls after the modal run has ended, so the dialog object must
// still exist; Command keeps it on its stack for that reason.
bool TDemOptimizeAndEmbedDlg::Run()
{
    const TDem* dem = CsDlgDocumentDem();
    QStringList files = KmdDemFiles;
    if (UseLoadedDemRb->isChecked() && CsDlgLoadedFileExists(dem))
        files << dem->Filename;
    // Can still happen after OK, for example when the loaded model's file disappeared in the
    // meantime. The run then ends before any conversion and without a message.
    if (files.isEmpty())
        return false;
    TCsDem cs;
    QString folder, names;
    bool ok = false;
    if (OptimizedDemEmbedRb->isChecked()) {
        ok = cs.ConvertFromKmdDemFilesAndEmbed(files, folder, names, OptimizedDemLoadCb->isChecked());
    } else {
        QString exported;
        // Saving counts as done only if the call succeeds, a path was reported and that file is
        // really on disk. The operands are evaluated from left to right, so exported is looked at
        // after the call has had its chance to fill it.
        ok = cs.ConvertFromKmdDemFilesAndSave(files, folder, names, exported, OptimizedDemLoadCb->isChecked()) &&
             !exported.isEmpty() && QFileInfo::exists(exported);
    }
    // When the user has switched the message off, a success passes silently: the second branch
    // tests ok again, so no error is shown in that case.
    if (ok && ShowOptimizedDemCreatedMessage)
        MessageDoNotShowAgainDlg().Command(CsDlgText(s_Info, "Information"),
                                           s_OptimizedDemSuccessfullyCreatedAndEmbeddedOrSaved, QString(), 1307,
                                           ShowOptimizedDemCreatedMessage);
    else if (!ok)
        // The conversion only logs its failures; the user hears of it here.
        ErrorMessage(CsDlgText(s_CreateOptimizedDemForCourseSetting, "Create optimized DEM for Course Setting"),
                     files.join(QStringLiteral("\r\n")), 1307);
    return ok;
}

// The order matters: Init sets the choices, UpdateEnable derives the enabled states from them, and
// only then is the dialog shown. Run has no handler of its own, so an exception in the conversion
// is reported here and counts as false.
bool TDemOptimizeAndEmbedDlg::Command()
{
    try {
        TDemOptimizeAndEmbedDlg dialog(QApplication::activeWindow());
        dialog.Init();
        dialog.UpdateEnable();
        if (Platform::RunModal(dialog) != QDialog::Accepted)
            return false;
        return dialog.Run();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemOptimizeAndEmbedDlg.Command"), QString::fromUtf8(e.what()));
        return false;
    }
}

// ---- Installation -----------------------------------------------------------------

namespace {

// UninstallCsDemDlgs erases the routines by these names, so they must match the keys used in
// InstallCsDemDlgs exactly. A routine added there needs its name here too, or it would stay
// registered.
const char* const CsDemRoutineNames[] = {"TDemInfoDlg.Command", "TDemOptimizeAndEmbedDlg.Command",
                                         "TDem.RemoveEmbeddedBinaryDemFromKmdFile"};

}

void InstallCsDemDlgs()
{
    InstallDemProfileDlg();
    // The courses table's climb by the elevation model comes with the route
    // analyzer's settings (InstallCsAnalyzeRouteSettingsDlg).
    CsDemHooks().TemporaryFolder = [] { return Config::GetZelkTemporaryPath(); };
    // try_emplace keeps an entry that already exists under the same name, so a second installation
    // does not replace the first.
    auto& routines = FeatureMenus::Routines();
    routines.try_emplace(QStringLiteral("TDemInfoDlg.Command"), [](const QVariantList&) { TDemInfoDlg::Command(); });
    // The result of the command is dropped, since a menu routine returns nothing; the user learns
    // of the outcome through the messages in Run.
    routines.try_emplace(QStringLiteral("TDemOptimizeAndEmbedDlg.Command"),
                         [](const QVariantList&) { TDemOptimizeAndEmbedDlg::Command(); });
    routines.try_emplace(QStringLiteral("TDem.RemoveEmbeddedBinaryDemFromKmdFile"), [](const QVariantList&) {
        if (TDem* dem = CsDlgDocumentDem())
            dem->RemoveEmbeddedBinaryDemFromKmdFile();
    });
}

// Takes back what the installation set up. Erasing a name that is not registered does nothing, so
// the loop needs no test.
void UninstallCsDemDlgs()
{
    UninstallDemProfileDlg();
    CsClimbing::Clear();
    // Assigning a fresh object resets the whole set of hooks, not just the temporary folder set by
    // the installation.
    CsDemHooks() = TCsDemHooks();
    for (const char* name : CsDemRoutineNames)
        FeatureMenus::Routines().erase(QString::fromLatin1(name));
}
