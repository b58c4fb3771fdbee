/*
 * Packs a copy of the open map and the files ticked in the dialog into one zip and hands it to the
 * desktop's mail program. FormShow fills the lists from the map's databases, background maps and
 * layout images; the ticks drive both the size shown and the attachments. On OK, Command runs
 * SendFileMail, which gathers the files in a fresh work folder, zips it and calls the replaceable
 * Mailer(), and then stores the entries in the map. Work folders stay behind and are removed by
 * DeleteOldTemporaryFiles once they are over a day old.
 */
#include "app/SendFileByEmail.h"

#include <cerrno>
#include <sys/stat.h>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

#include "shell/Commands.h"
#include "shell/Config.h"
#include "background/BackgroundMapSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Compress.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformShell.h"
#include "print/Layout.h"
#include "reports/Db.h"
#include "terrain/Dem.h"
#include "symbols/SymbolSys.h"

namespace SendFileByEmail {

// The text goes into file names, so the time has a point instead of a colon: 14:07 becomes 14.07.
// It is exact only to the minute, so two mails of one minute share it; ZipName keeps their zips
// apart.
QString DateText(const QDateTime& time) { return time.toString(QStringLiteral("yyyy-MM-dd_hh.mm")); }

// Takes the lowest free number and returns the path with a closing slash, which callers rely on
// when they append a file name. The temporary folder must itself end with a slash, since the name
// is simply joined to it. An empty result means failure.
QString CreateWorkFolder(const QString& temporaryFolder) {
    for (int n = 0; n < 100000; ++n) {
        const QString folder = temporaryFolder + QStringLiteral("email_") + QString::number(n);
        const QFileInfo info(folder);
        // exists() follows links and is false for a dangling one, so links are asked for
        // separately.
        if (info.exists() || info.isSymLink())
            continue;
        // mkdir fails on a name that appeared meanwhile, so the folder is ours.
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) == 0)
            return folder + QLatin1Char('/');
        // Only a name taken in the meantime is worth another number. Other errors, such as a
        // missing parent folder or no permission, would come back for all the remaining numbers.
        if (errno != EEXIST)
            return QString();
    }
    return QString();
}

// A map named Town.kmd gives the work folder, the date, an underscore and Town.kmd. A map without
// a file name takes the untitled text with .kmd added.
QString MapCopyName(const QString& workFolder, const QString& mapFileName, const QString& date, const QString& untitled) {
    const QString name = mapFileName.isEmpty() ? untitled + QStringLiteral(".kmd") : QFileInfo(mapFileName).fileName();
    return workFolder + date + QLatin1Char('_') + name;
}

// The zip lies beside the work folder, not in it, so the archive cannot pack itself. If the name
// is taken, _1, _2 and so on are added before .zip until one is free; nothing is reserved, the
// name is only found free.
QString ZipName(const QString& temporaryFolder, const QString& mapFileName, const QString& date, const QString& untitled) {
    const QString base = temporaryFolder + date + QLatin1Char('_') +
                         (mapFileName.isEmpty() ? untitled : QFileInfo(mapFileName).completeBaseName());
    QString name = base + QStringLiteral(".zip");
    for (int n = 1; QFileInfo(name).exists() || QFileInfo(name).isSymLink(); ++n)
        name = base + QLatin1Char('_') + QString::number(n) + QStringLiteral(".zip");
    return name;
}

// Megabytes of 1048576 bytes with one decimal: 3500000 bytes are 3.338 and show as 3.3. Anything
// below 0.05 shows as 0.1, so a small or empty file never reads as 0.0.
QString SizeText(int64_t bytes) {
    const double mb = double(bytes) / 1048576.0;
    return FloatToPointStr(mb < 0.05 ? 0.1 : mb, 1);
}

// Walks the numbers from 0 and stops at the first that has neither a folder nor a link. The names
// must be built just as in CreateWorkFolder.
void DeleteOldWorkFolders(const QString& temporaryFolder, const QDateTime& now) {
    for (int n = 0;; ++n) {
        const QString folder = temporaryFolder + QStringLiteral("email_") + QString::number(n);
        const QFileInfo info(folder);
        if (!info.exists() && !info.isSymLink())
            return;
        // Not every file system records a birth time; the time of the last metadata change stands
        // in for it.
        QDateTime made = info.birthTime();
        if (!made.isValid())
            made = info.metadataChangeTime();
        // A folder is kept for a full day, since a mail program may still be in use with it: one
        // made at 10:00 goes only after 10:00 the next day. One whose age cannot be read is kept
        // too.
        if (!made.isValid() || made.addDays(1) >= now)
            continue;
        if (info.isSymLink()) {
            QFile::remove(folder);   // the link, not what it points to
            continue;
        }
        // removeRecursively does not follow links inside the folder.
        QDir(folder).removeRecursively();
    }
}

// Returns a reference, so assigning to it changes how mail is sent for the rest of the run.
// XdgEmail is the start value.
TMailer& Mailer() {
    static TMailer mailer = XdgEmail;
    return mailer;
}

// Gives 0 when the tool reports success, 3 when it is not installed or exits with an error, and 2
// when it does not start, crashes or takes over two minutes. The call blocks the caller meanwhile.
int XdgEmail(const QString& to, const QString& subject, const QString& body, const QString& zip) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty())
        return 3;
    // The arguments go to the program as a list without a shell, so blanks and quotes in the
    // subject or in a path need no escaping.
    QStringList args;
    if (!subject.isEmpty())
        args << QStringLiteral("--subject") << subject;
    args << QStringLiteral("--body") << body << QStringLiteral("--attach") << zip;
    // As an address, never as an option of the tool.
    const QString address = to.trimmed();
    // The single blank that SendFileMail puts into an empty recipient is trimmed away above, so no
    // mailto argument is added and the user fills in the address in the mail program. The
    // characters excepted from encoding keep several addresses parted by commas readable.
    if (!address.isEmpty())
        args << QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address, "@+.,_-"));
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted() || !p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return 2;
    return p.exitCode() == 0 ? 0 : 3;
}

// Codes without a text give an empty string, which SendFileMail takes as nothing to report.
// XdgEmail returns only 0, 2 and 3; the other cases serve a different mailer set through Mailer().
QString ResultDescription(int code) {
    switch (code) {
    case 1: return QStringLiteral("The user canceled one of the dialog boxes!");
    case 2: return QStringLiteral("One or more unspecified errors occurred!");
    case 3:
        return QStringLiteral("Email client not found!") + QLatin1Char('\n') +
               QStringLiteral("There was no default logon, and the user failed to log on successfully when the logon "
                              "dialog box was displayed!");
    case 5: return QStringLiteral("There was insufficient memory to proceed!");
    case 9: return QStringLiteral("There were too many file attachments!");
    case 10: return QStringLiteral("There were too many recipients!");
    case 11: return QStringLiteral("The specified attachment was not found!");
    case 12: return QStringLiteral("The specified attachment could not be open!");
    case 14: return QStringLiteral("A recipient did not appear in the address list!");
    case 15: return QStringLiteral("The type of a recipient was not MAPI_TO, MAPI_CC, or MAPI_BCC!");
    case 18: return QStringLiteral("The text in the message was too large to sent!");
    case 21:
        return QStringLiteral("A recipient matched more than one of the recipient descriptor structures and "
                              "MAPI_DIALOG was not set!");
    default: return QString();
    }
}

}  // namespace SendFileByEmail

namespace {

constexpr int HelpSendFileByEmail = 1151;
// Each list item carries its full path and its size in bytes, because its text is only for
// display. The size is the one read when the list was filled.
constexpr int FileRole = Qt::UserRole;
constexpr int SizeRole = Qt::UserRole + 1;

QString Dialog() { return QStringLiteral("SendFileByEmailDlg"); }

void AddItem(QListWidget* list, const QString& name, const QString& file, int64_t size) {
    // Passing the list as parent inserts the item at once and makes the list its owner. The
    // setters below therefore already fire itemChanged, and the total is worked out again while
    // the lists fill.
    auto* item = new QListWidgetItem(name + QStringLiteral("  (") + SendFileByEmail::SizeText(size) + QStringLiteral(" MB)"),
                                     list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setData(FileRole, file);
    item->setData(SizeRole, qlonglong(size));
}

// A name without a folder lies beside the map.
QString FullName(const QString& name, const QString& mapFileName) {
    // An empty name stays empty and then fails the callers' isFile test, instead of turning into
    // the map's folder.
    if (name.isEmpty() || QDir::isAbsolutePath(name))
        return name;
    return ExpandToFileFolder(name, mapFileName);
}

}  // namespace

// Builds the controls without any map data; that comes in FormShow at each showing. The texts set
// here are provisional, as FormLoader1LoadStrings puts in those of the current language.
TSendFileByEmailDlg::TSendFileByEmailDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("SendFileByEmailDlg"));
    setWindowTitle(QStringLiteral("Send File by Email"));
    HelpContext = HelpSendFileByEmail;
    auto* grid = new QGridLayout;
    FielnameL = new QLabel(this);
    FilenameB = new QLabel(this);
    ToL = new QLabel(this);
    ToB = new QLineEdit(this);
    SubjectL = new QLabel(this);
    SubjectB = new QLineEdit(this);
    AddLoadedDemCb = new QCheckBox(this);
    AddLoadedDemB = new QLabel(this);
    grid->addWidget(FielnameL, 0, 0);
    grid->addWidget(FilenameB, 0, 1);
    grid->addWidget(ToL, 1, 0);
    grid->addWidget(ToB, 1, 1);
    grid->addWidget(SubjectL, 2, 0);
    grid->addWidget(SubjectB, 2, 1);
    grid->addWidget(AddLoadedDemCb, 3, 0);
    grid->addWidget(AddLoadedDemB, 3, 1);
    auto* panel = new QVBoxLayout;
    AddLoadedDatabasesCb = new QCheckBox(this);
    AddLoadedDatabasesB = new QListWidget(this);
    AddLoadedBackgroundMapsCb = new QCheckBox(this);
    AddLoadedBackgroundMapsB = new QListWidget(this);
    AddLoadedLayoutObjectsCb = new QCheckBox(this);
    AddLoadedLayoutObjectsB = new QListWidget(this);
    for (QWidget* w : std::initializer_list<QWidget*>{AddLoadedDatabasesCb, AddLoadedDatabasesB, AddLoadedBackgroundMapsCb,
                                                      AddLoadedBackgroundMapsB, AddLoadedLayoutObjectsCb,
                                                      AddLoadedLayoutObjectsB})
        panel->addWidget(w);
    UncompressedFileSizeL = new QLabel(this);
    OKBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addLayout(panel);
    all->addLayout(FormButtons::Row(UncompressedFileSizeL, {OKBtn, CancelBtn, HelpBtn}));
    // The window follows the size its contents ask for and cannot be resized by hand, so it adapts
    // when FormShow sets new list heights.
    all->setSizeConstraint(QLayout::SetFixedSize);
    FormButtons::ConnectOkRejectHelp(this, OKBtn, CancelBtn, HelpBtn, [this] { accept(); });
    // clicked comes only from the user, not from setChecked. Loading the stored ticks therefore
    // triggers nothing, and FormShow has to call GroupClick itself.
    QObject::connect(AddLoadedDemCb, &QCheckBox::clicked, this, [this] {
        UpdateEnable();
        UpdateUncompressedFileSize();
    });
    QObject::connect(AddLoadedDatabasesCb, &QCheckBox::clicked, this,
                     [this] { GroupClick(AddLoadedDatabasesCb, AddLoadedDatabasesB); });
    QObject::connect(AddLoadedBackgroundMapsCb, &QCheckBox::clicked, this,
                     [this] { GroupClick(AddLoadedBackgroundMapsCb, AddLoadedBackgroundMapsB); });
    QObject::connect(AddLoadedLayoutObjectsCb, &QCheckBox::clicked, this,
                     [this] { GroupClick(AddLoadedLayoutObjectsCb, AddLoadedLayoutObjectsB); });
    // Covers ticks set by the user as well as those set in code by GroupClick and FormShow.
    for (QListWidget* list : {AddLoadedDatabasesB, AddLoadedBackgroundMapsB, AddLoadedLayoutObjectsB})
        QObject::connect(list, &QListWidget::itemChanged, this, [this] { UpdateUncompressedFileSize(); });
    UpdateStartupProgress();
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    SetFormLoader(&FormLoader1);
}

void TSendFileByEmailDlg::FormLoader1LoadStrings(TFormLoader*) {
    setWindowTitle(s_SendFileByEmail);
    FielnameL->setText(s_FileName + QLatin1Char(':'));
    ToL->setText(s_EmailTo + QLatin1Char(':'));
    SubjectL->setText(s_EmailSubject + QLatin1Char(':'));
    AddLoadedDemCb->setText(s_AddLoadedDEM);
    AddLoadedDatabasesCb->setText(s_AddLoadedDatabases);
    AddLoadedBackgroundMapsCb->setText(s_AddLoadedBackgroundMaps);
    AddLoadedLayoutObjectsCb->setText(s_AddLoadedLayoutObjects);
    OKBtn->setText(s_OpenEmailInEmailClient);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// Needs an open map that is not in the symbol editor. Command asks again, so it is harmless to
// call it while the menu item should be off.
bool TSendFileByEmailDlg::IsFunctionEnabled() {
    return MapIsOpen && CurrentKmd && !(CurrentKmd->Symbols && CurrentKmd->Symbols->SymEditor);
}

void TSendFileByEmailDlg::Command() {
    if (!IsFunctionEnabled())
        return;
    try {
        if (ShowModal() != QDialog::Accepted)
            return;
        QString error;
        // SendFileMail shows its own messages, so the error text is not used here. The entries are
        // saved afterwards whether or not the mail went out; canceling the dialog saves nothing.
        SendFileMail(error);
        SaveDataToParameterStrings();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SendFileByEmailDlg.Command"), QString::fromUtf8(e.what()));
    }
}

// The subject is the first field and the recipient is t; d, b and l hold the ticks for elevation
// model, background maps and layout objects. Only l is on when its field is missing. The databases
// tick has no field and is neither loaded nor saved.
void TSendFileByEmailDlg::LoadDataFromParameterStrings() {
    try {
        const QString& s = CurrentKmd->SendFileByEmail;
        ToB->setText(GetStrField(s, QLatin1Char('t')));
        SubjectB->setText(GetFirstField(s));
        AddLoadedDemCb->setChecked(GetBoolField(s, QLatin1Char('d'), false));
        AddLoadedBackgroundMapsCb->setChecked(GetBoolField(s, QLatin1Char('b'), false));
        AddLoadedLayoutObjectsCb->setChecked(GetBoolField(s, QLatin1Char('l'), true));
    } catch (const std::exception& e) {
        FormInternalErrorMessage(Dialog(), QStringLiteral("LoadDataFromParameterStrings"), QString::fromUtf8(e.what()));
    }
}

void TSendFileByEmailDlg::SaveDataToParameterStrings() {
    try {
        // Starting from the present string keeps fields this dialog does not know. The map's own
        // string is replaced only after all fields are set, so an exception halfway leaves it
        // unchanged.
        QString s = CurrentKmd->SendFileByEmail;
        SetFirstField(s, SubjectB->text());
        SetStrField(s, QLatin1Char('t'), ToB->text());
        SetStrField(s, QLatin1Char('d'), AddLoadedDemCb->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        SetStrField(s, QLatin1Char('b'), AddLoadedBackgroundMapsCb->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        SetStrField(s, QLatin1Char('l'), AddLoadedLayoutObjectsCb->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        CurrentKmd->SendFileByEmail = s;
        CurrentKmd->SavePStringType(s, 1062);
        UpdateEnable();
        UpdateUncompressedFileSize();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(Dialog(), QStringLiteral("SaveDataToParameterStrings"), QString::fromUtf8(e.what()));
    }
}

// The order matters: the lists are emptied first because the dialog can be shown again for another
// map, the stored ticks are loaded before GroupClick reads them, and the enabling waits until the
// lists are filled because it depends on their counts.
void TSendFileByEmailDlg::FormShow() {
    try {
        AddLoadedDatabasesB->clear();
        AddLoadedBackgroundMapsB->clear();
        AddLoadedLayoutObjectsB->clear();
        if (!CurrentKmd)
            return;
        TKmd& kmd = *CurrentKmd;
        LoadDataFromParameterStrings();
        FilenameB->setText(kmd.FileName);
        // No elevation model keeps a file name yet.
        AddLoadedDemB->setText(QString());
        if (kmd.Db && kmd.Db->IsDatabase)
            for (int i = 0; i < kmd.Db->DatasetList.Count(); ++i) {
                const QString& ds = kmd.Db->DatasetList.Strings(i);
                const QString file = GetStrField(ds, QLatin1Char('e'));
                const QFileInfo info(file);
                // A dataset without a file of its own, or with an empty one, has nothing to attach
                // and is left out.
                if (!file.isEmpty() && info.isFile() && info.size() > 0)
                    AddItem(AddLoadedDatabasesB, GetFirstField(ds), file, info.size());
            }
        if (kmd.Bm)
            for (int i = 0; i < kmd.Bm->BackgroundMapList.Count(); ++i) {
                const QString& bm = kmd.Bm->BackgroundMapList.Strings(i);
                // Only background maps whose s field is set are offered.
                if (!GetBoolField(bm, QLatin1Char('s'), false))
                    continue;
                const QString file = FullName(GetFirstField(bm), kmd.FileName);
                if (QFileInfo(file).isFile())
                    AddItem(AddLoadedBackgroundMapsB, file, file, QFileInfo(file).size());
            }
        if (kmd.Layout)
            for (int i = 0; i < kmd.Layout->ObjectList.Count(); ++i) {
                const QString& lo = kmd.Layout->ObjectList.Strings(i);
                if (!LayoutObjects::IsRasterImageObject(lo))
                    continue;
                const QString file = FullName(GetFirstField(lo), kmd.FileName);
                if (!QFileInfo(file).isFile())
                    continue;
                AddItem(AddLoadedLayoutObjectsB, file, file, QFileInfo(file).size());
                // The item just added is the last one, hence count minus one.
                if (GetBoolField(lo, QLatin1Char('s'), false))
                    AddLoadedLayoutObjectsB->item(AddLoadedLayoutObjectsB->count() - 1)->setCheckState(Qt::Checked);
            }
        UpdateEnable();
        UpdateUncompressedFileSize();
        // Room for one row more than the list holds, but at least 50 pixels: four rows of 20 give
        // 100. An empty list has a row hint of -1 and so falls back to 50.
        for (QListWidget* list : {AddLoadedDatabasesB, AddLoadedBackgroundMapsB, AddLoadedLayoutObjectsB})
            list->setFixedHeight(std::max(50, list->sizeHintForRow(0) * (list->count() + 1)));
        // A group whose stored tick is on starts with all its files ticked, just as if the user
        // had clicked it.
        GroupClick(AddLoadedDatabasesCb, AddLoadedDatabasesB);
        GroupClick(AddLoadedBackgroundMapsCb, AddLoadedBackgroundMapsB);
        GroupClick(AddLoadedLayoutObjectsCb, AddLoadedLayoutObjectsB);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(Dialog(), QStringLiteral("FormShow"), QString::fromUtf8(e.what()));
    }
}

// Ticking a group ticks all its files; unticking it leaves their ticks alone. They do no harm
// then, because the total and the attachment list both look at the group first.
void TSendFileByEmailDlg::GroupClick(QCheckBox* group, QListWidget* list) {
    UpdateEnable();
    if (group->isChecked())
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(Qt::Checked);
    UpdateUncompressedFileSize();
}

// Sets only what can be used and never changes a tick. A group's box needs at least one file in
// its list, and the list itself also needs the box ticked. Call it again after a change to either.
void TSendFileByEmailDlg::UpdateEnable() {
    const bool dem = CurrentKmd && CurrentKmd->Dem && CurrentKmd->Dem->Loaded && !AddLoadedDemB->text().isEmpty();
    AddLoadedDemCb->setEnabled(dem);
    AddLoadedDemB->setEnabled(AddLoadedDemCb->isChecked());
    const bool db = CurrentKmd && CurrentKmd->Db && CurrentKmd->Db->IsDatabase && AddLoadedDatabasesB->count() > 0;
    AddLoadedDatabasesCb->setEnabled(db);
    AddLoadedDatabasesB->setEnabled(db && AddLoadedDatabasesCb->isChecked());
    AddLoadedBackgroundMapsCb->setEnabled(AddLoadedBackgroundMapsB->count() > 0);
    AddLoadedBackgroundMapsB->setEnabled(AddLoadedBackgroundMapsB->count() > 0 && AddLoadedBackgroundMapsCb->isChecked());
    AddLoadedLayoutObjectsCb->setEnabled(AddLoadedLayoutObjectsB->count() > 0);
    AddLoadedLayoutObjectsB->setEnabled(AddLoadedLayoutObjectsB->count() > 0 && AddLoadedLayoutObjectsCb->isChecked());
}

void TSendFileByEmailDlg::UpdateUncompressedFileSize() {
    // The map counts with its work file, since that is the file SendFileMail copies. With 5242880
    // bytes there and one ticked file of 1048576 the label shows 6.0 MB, before compression.
    int64_t total = CurrentKmd ? int64_t(QFileInfo(CurrentKmd->WorkFile.FileName()).size()) : 0;
    if (AddLoadedDemCb->isChecked() && !AddLoadedDemB->text().isEmpty())
        total += QFileInfo(AddLoadedDemB->text()).size();
    const std::pair<QCheckBox*, QListWidget*> groups[] = {{AddLoadedDatabasesCb, AddLoadedDatabasesB},
                                                          {AddLoadedBackgroundMapsCb, AddLoadedBackgroundMapsB},
                                                          {AddLoadedLayoutObjectsCb, AddLoadedLayoutObjectsB}};
    for (const auto& [group, list] : groups) {
        if (!group->isChecked())
            continue;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                total += list->item(i)->data(SizeRole).toLongLong();
    }
    UncompressedFileSizeL->setText(s_UncompressedFileSize + QStringLiteral(": ") + SendFileByEmail::SizeText(total) +
                                   QStringLiteral(" MB"));
}

// Each stage reports its own failure, puts the text into error and returns, so a later stage can
// count on the earlier ones. An empty error at the end means that no failure was reported.
void TSendFileByEmailDlg::SendFileMail(QString& error) {
    using namespace SendFileByEmail;
    const QString where = QStringLiteral("SendFileByEmailDlg.SendFileMail");
    // Restores the cursor on every way out, including the early returns and exceptions.
    struct TWait {
        TWait() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~TWait() { QApplication::restoreOverrideCursor(); }
    } wait;
    error.clear();
    // Set again only once the zip is written, so after an earlier failure it stays empty and does
    // not name the previous mail's archive.
    LastZipName.clear();
    if (!CurrentKmd)
        return;
    TKmd& kmd = *CurrentKmd;
    const QString temp = Config::GetZelkTemporaryPath();
    QString folder;
    try {
        folder = CreateWorkFolder(temp);
        if (folder.isEmpty()) {
            error = QStringLiteral("ZELK can not create temporary directory (1) '") + temp + QStringLiteral("email_'!");
            InternalErrorMessage(where, QLatin1Char('\n') + error);
            return;
        }
    } catch (const std::exception&) {
        error = QStringLiteral("ZELK can not create temporary directory (2) '") + temp + QStringLiteral("email_'!");
        InternalErrorMessage(where, QLatin1Char('\n') + error);
        return;
    }
    const QString date = DateText(QDateTime::currentDateTime());
    const QString copy = MapCopyName(folder, kmd.FileName, date, s_Untitled);
    const QString zip = ZipName(temp, kmd.FileName, date, s_Untitled);
    try {
        // The view goes into the parameter strings first and the work is flushed next; copied any
        // earlier, the file could lack what these two steps write.
        kmd.SaveViewInParameterStrings();
        kmd.FlushWork();
        // QFile::copy does not throw on failure but returns false, so both this result and the
        // exceptions of the calls before it need handling.
        if (!QFile::copy(kmd.WorkFile.FileName(), copy)) {
            error = QStringLiteral("ZELK can not backup the kmd file (1)'") + copy + QStringLiteral("'!");
            InternalErrorMessage(where, QLatin1Char('\n') + error);
            return;
        }
    } catch (const std::exception&) {
        error = QStringLiteral("ZELK can not backup the kmd file (2)'") + copy + QStringLiteral("'!");
        InternalErrorMessage(where, QLatin1Char('\n') + error);
        return;
    }
    // The map copy must stay first: the copying loop below starts at index 1 because this file is
    // already in the work folder.
    QStringList attachments{copy};
    try {
        if (AddLoadedDemCb->isChecked() && !AddLoadedDemB->text().isEmpty())
            attachments << AddLoadedDemB->text();
        for (QListWidget* list : {AddLoadedDatabasesB, AddLoadedBackgroundMapsB, AddLoadedLayoutObjectsB}) {
            const QCheckBox* group = list == AddLoadedDatabasesB        ? AddLoadedDatabasesCb
                                     : list == AddLoadedBackgroundMapsB ? AddLoadedBackgroundMapsCb
                                                                        : AddLoadedLayoutObjectsCb;
            if (!group->isChecked())
                continue;
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->checkState() == Qt::Checked)
                    attachments << list->item(i)->data(FileRole).toString();
        }
    } catch (const std::exception&) {
        error = QStringLiteral("ZELK can not create the attachment list!");
        InternalErrorMessage(where, QLatin1Char('\n') + error);
        return;
    }
    try {
        for (qsizetype i = 1; i < attachments.size(); ++i) {
            // A file that has gone since the lists were filled is skipped, and the mail goes out
            // without it.
            if (!QFileInfo(attachments[i]).isFile())
                continue;
            const QString target = folder + QFileInfo(attachments[i]).fileName();
            // QFile::copy never overwrites. Without the removal, a second attachment with the same
            // file name would not be copied.
            QFile::remove(target);
            QFile::copy(attachments[i], target);
        }
        // The whole folder is packed, so the zip holds exactly what was gathered above.
        Compress::CompressDirectoryToZip(folder, zip);
    } catch (const std::exception&) {
        error = QStringLiteral("ZELK can not compress the files!");
        InternalErrorMessage(where, QLatin1Char('\n') + error);
        return;
    }
    LastZipName = zip;
    const bool zipExists = QFileInfo(zip).isFile();
    QString body = QStringLiteral("Your message is ready to be sent with the following file attachment(s):");
    body += QStringLiteral("\r\n- ") + QFileInfo(zip).fileName();
    // An empty recipient shows one blank, as it is stored.
    if (ToB->text().isEmpty())
        ToB->setText(QStringLiteral(" "));
    int code = 0;
    try {
        // An empty mailer counts as no mail program found, code 3.
        code = Mailer() ? Mailer()(ToB->text(), SubjectB->text(), body, zip) : 3;
    } catch (const std::exception&) {
        error = QStringLiteral("ZELK can not create the email!");
        InternalErrorMessage(where, QLatin1Char('\n') + error + QStringLiteral("\n\n") + zip);
        return;
    }
    if (code == 0)
        return;
    // A code without a text, such as 7, ends here with no message.
    error = ResultDescription(code);
    if (error.isEmpty())
        return;
    InternalErrorMessage(QStringLiteral("TSendFileByEmailDlg.SendFileMail:"), QLatin1Char('\n') + error + QStringLiteral("\n\n") + zip);
    // The user can attach it by hand.
    if (zipExists) {
        QString ignored;
        // Opens the folder that holds the zip, not the zip itself. A failure to open it is
        // ignored, as the message above has already given the full path.
        Platform::OpenWithAssociatedProgram(QFileInfo(zip).absolutePath(), ignored);
    }
}

// The cursor is restored after the catch, so it comes back after a failed clean-up too.
void TSendFileByEmailDlg::DeleteOldTemporaryFiles() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        SendFileByEmail::DeleteOldWorkFolders(Config::GetZelkTemporaryPath(), QDateTime::currentDateTime());
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SendFileByEmailDlg.DeleteOldTemporaryFiles"), QString::fromUtf8(e.what()));
    }
    QApplication::restoreOverrideCursor();
}

TSendFileByEmailDlg& SendFileByEmailDlg() { return MessageDialogs::Instance<TSendFileByEmailDlg>(); }

void InstallSendFileByEmailDlg() {
    // The dialog is asked for inside the lambda, so installing the command does not build it; that
    // waits for the first use.
    Commands::FeatureCommands()[QStringLiteral("FileSendFileByEmail")] = [] { SendFileByEmailDlg().Command(); };
}
