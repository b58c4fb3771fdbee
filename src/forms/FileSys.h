// FileSys.h — all file choosing of the program: open, save and multiple-open
// dialogs prepared from a title, file types and a suggested name.
#pragma once
#include <vector>
#include <QString>
#include <QStringList>

class QWidget;

// One prepared file dialog. Its settings stay from one use to the next until
// the next preparation overwrites them.
class TFileDialog {
public:
    enum TKind { Open, Save, OpenMultiple };
    struct TFileType { QString DisplayName, Mask; };   // mask: "*.txt" or "*.las;*.laz"

    explicit TFileDialog(TKind kind) : Kind(kind) {}

    QString Title;
    QString DefaultFolder;
    QString FileName;           // in: suggested name; out: the chosen full name
    QString DefaultExtension;   // as the callers give it: "*.gpx"
    std::vector<TFileType> FileTypes;
    QStringList Files;          // the chosen names of the multiple-open dialog
    int FilterIndex = 1;        // in: the type first selected; out: the chosen one (from 1)
    bool ConfirmOverwrite = true;   // a save dialog asks before an existing file is replaced

    // Runs the dialog (QFileDialog through the platform's modal hook); true
    // when the user confirmed a name that fits the offered types.
    bool Execute(QWidget* owner);

    TKind Kind;
};

class TFileSysDlg {
public:
    TFileDialog FileSaveDialog{TFileDialog::Save};
    TFileDialog FileOpenDialog{TFileDialog::Open};
    TFileDialog OpenMultipleFileDialog{TFileDialog::OpenMultiple};

    // FileName: in, its folder is the default folder and its name the
    // suggestion; out, the chosen name. False when cancelled.
    bool OpenFileDialog(const QString& Title, const QString& Filter, const QString& DefaultExtension,
                        QString& FileName, QWidget* DialogHandle);
    bool OpenKmdFileDialog(const QString& sTitle, QString& FileName, QWidget* DialogHandle);
    bool SaveFileDialog(const QString& Title, const QString& Filter, const QString& DefaultExtension,
                        QString& FileName, QWidget* DialogHandle);
    bool SaveKmdFileDialog(const QString& Title, QString& FileName, QWidget* DialogHandle);

    // Preparing a dialog for a list of types that the caller adds.
    void OpenFileDialogMultiFileFilterInit(const QString& Title, const QString& FileName);
    void OpenFileDialogAddFileType(const QString& Filter, const QString& Extenstion);
    void OpenMultipleFileMultiFileFilterInit(const QString& Title, const QString& FileName);
    void OpenMultipleFileAddFileType(const QString& Filter, const QString& Extenstion);
    void SaveFileDialogAddFileType(const QString& Filter, const QString& Extenstion);
};

// The one instance, made at first use.
TFileSysDlg& FileSysDlg();

namespace FileSys {
// Does the name fit one of the masks ("*.kmd", "*.las;*.laz")? Case-insensitive.
bool FitsFileTypes(const QString& fileName, const std::vector<TFileDialog::TFileType>& types);
}
