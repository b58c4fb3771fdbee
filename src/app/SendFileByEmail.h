// SendFileByEmail.h — File > Send File by Email: packs the map and the files
// it uses into one zip and opens a new message with it in the user's e-mail
// program; the choices are kept per map.
#pragma once
#include <cstdint>
#include <functional>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TKmd;

namespace SendFileByEmail {

// "yyyy-mm-dd_hh.mm" of the time the names are made.
QString DateText(const QDateTime& time);
// The first folder temporaryFolder + "email_" + n + "/" that did not exist,
// made by us (an existing one, or a link, is never taken); empty when none could be made.
QString CreateWorkFolder(const QString& temporaryFolder);
// The map copy in the work folder and the zip in the temporary folder;
// an untitled map takes untitled + ".kmd". A zip name already there gets
// "_1", "_2" ... so an earlier mail's attachment is never replaced.
QString MapCopyName(const QString& workFolder, const QString& mapFileName, const QString& date, const QString& untitled);
QString ZipName(const QString& temporaryFolder, const QString& mapFileName, const QString& date, const QString& untitled);
// Megabytes with one decimal, at least "0.1".
QString SizeText(int64_t bytes);
// Removes the numbered work folders from email_0 up to the first missing one
// that were made more than a day before now; links are removed, not followed.
void DeleteOldWorkFolders(const QString& temporaryFolder, const QDateTime& now);

// Opens the compose window with the zip attached: xdg-email with an argument
// list. Tests put a recorder in; the default looks xdg-email up on PATH.
// Returns the result code of the send (0 done, 3 no e-mail program).
using TMailer = std::function<int(const QString& to, const QString& subject, const QString& body, const QString& zip)>;
TMailer& Mailer();
int XdgEmail(const QString& to, const QString& subject, const QString& body, const QString& zip);
// The description of a result code; empty for codes without one.
QString ResultDescription(int code);

}  // namespace SendFileByEmail

class TSendFileByEmailDlg : public TOForm {
public:
    explicit TSendFileByEmailDlg(QWidget* parent = nullptr);

    QLabel* FielnameL;
    QLabel* FilenameB;
    QLabel* ToL;
    QLineEdit* ToB;
    QLabel* SubjectL;
    QLineEdit* SubjectB;
    QCheckBox* AddLoadedDemCb;
    QLabel* AddLoadedDemB;
    QCheckBox* AddLoadedDatabasesCb;
    QListWidget* AddLoadedDatabasesB;
    QCheckBox* AddLoadedBackgroundMapsCb;
    QListWidget* AddLoadedBackgroundMapsB;
    QCheckBox* AddLoadedLayoutObjectsCb;
    QListWidget* AddLoadedLayoutObjectsB;
    QLabel* UncompressedFileSizeL;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    static bool IsFunctionEnabled();
    void Command();
    // Prepares the files and opens the e-mail; error holds the description
    // (empty on success).
    void SendFileMail(QString& error);
    static void DeleteOldTemporaryFiles();

    void LoadDataFromParameterStrings();
    void SaveDataToParameterStrings();
    void UpdateEnable();
    void UpdateUncompressedFileSize();

    // The zip of the last send, for the caller and the tests.
    QString LastZipName;

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    void GroupClick(QCheckBox* group, QListWidget* list);
};

TSendFileByEmailDlg& SendFileByEmailDlg();
// File > Send File by Email on the main window.
void InstallSendFileByEmailDlg();
