/*
 * Turns a title, a list of types and a suggested name into a modal Qt file dialog, and checks the
 * answer before handing it back. One-type requests go through RunOneType, which prepares a dialog,
 * runs Execute and copies the chosen name out. For several types the caller starts with an Init
 * method where there is one, adds the types and then runs Execute on the dialog member itself. The
 * three dialogs live in one shared instance, so settings that a preparation leaves alone, such as
 * FilterIndex, carry over to the next use.
 */
#include "forms/FileSys.h"

#include <exception>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QRegularExpression>

#include "languages/Strings.h"
#include "foundation/Messages.h"
#include "platform/PlatformModal.h"

namespace {

// Serves both as the type's mask and as the default extension, from which SuffixOf takes "kmd".
const QString kKmdMask = QStringLiteral("*.kmd");

// Folder part without the trailing separator, and name part.
void SplitFileName(const QString& fileName, QString& folder, QString& name) {
    // Both results are cleared before fileName is read, so fileName must not be the same string as
    // either of them. "/maps/a.kmd" gives "/maps" and "a.kmd", "/a.kmd" gives "/" and "a.kmd", and
    // a bare "a.kmd" leaves the folder empty.
    folder.clear();
    name.clear();
    if (fileName.isEmpty())
        return;
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) {
        name = fileName;
        return;
    }
    folder = slash == 0 ? QStringLiteral("/") : fileName.left(slash);
    name = fileName.mid(slash + 1);
}

// "*.las; *.laz" gives "*.las" and "*.laz": empty parts are skipped and blanks around a mask
// removed.
QStringList MaskPatterns(const QString& mask) {
    QStringList patterns;
    for (const QString& m : mask.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        patterns << m.trimmed();
    return patterns;
}

// "*.gpx" → "gpx"; a mask of several types or with wildcards in the
// extension gives none.
QString SuffixOf(const QString& mask) {
    if (!mask.startsWith(QLatin1String("*.")) || mask.contains(QLatin1Char(';')))
        return QString();
    const QString suffix = mask.mid(2);
    return suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?')) ? QString() : suffix;
}

// Display names already carry their masks in parentheses; Qt reads the masks
// from the last parentheses, and the details stay hidden.
QString QtFilterOf(const TFileDialog::TFileType& type) {
    return type.DisplayName + QStringLiteral(" (") + MaskPatterns(type.Mask).join(QLatin1Char(' ')) +
           QLatin1Char(')');
}

void Prepare(TFileDialog& dialog, const QString& title, const QString& fileName) {
    dialog.Title = title;
    SplitFileName(fileName, dialog.DefaultFolder, dialog.FileName);
}

// The mask in defaultExtension doubles as the only offered type. fileName is written on success
// alone, so a cancelled or refused dialog leaves the caller's name as it was.
bool RunOneType(TFileDialog& dialog, const QString& title, const QString& filter, const QString& defaultExtension,
                QString& fileName, QWidget* owner) {
    Prepare(dialog, title, fileName);
    dialog.DefaultExtension = defaultExtension;
    dialog.FileTypes = {{filter, defaultExtension}};
    if (!dialog.Execute(owner))
        return false;
    fileName = dialog.FileName;
    return true;
}

}  // namespace

namespace FileSys {
bool FitsFileTypes(const QString& fileName, const std::vector<TFileDialog::TFileType>& types) {
    // The masks are matched against the bare name, because a converted "*" does not cover a slash.
    // Without a slash lastIndexOf gives -1, and mid(0) keeps the whole name. The pattern must fit
    // the name to its end: "/data/TRACK.GPX" fits "*.gpx", "track.gpx.bak" does not.
    const QString name = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    for (const TFileDialog::TFileType& t : types)
        for (const QString& pattern : MaskPatterns(t.Mask)) {
            const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                        QRegularExpression::CaseInsensitiveOption);
            if (re.match(name).hasMatch())
                return true;
        }
    return false;
}
}

// Cancelling leaves all fields as they were. Once the user accepts, FilterIndex is updated even if
// a later check refuses the name, while FileName and Files change only after the checks have
// passed.
bool TFileDialog::Execute(QWidget* owner) {
    QFileDialog dialog(owner, Title, DefaultFolder);
    QStringList filters;
    for (const TFileType& t : FileTypes)
        filters << QtFilterOf(t);
    dialog.setNameFilters(filters);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // Qt appends this suffix to a typed name that has none. SuffixOf gives an empty string for a
    // mask of several types, and then nothing is appended.
    dialog.setDefaultSuffix(SuffixOf(DefaultExtension));
    switch (Kind) {
    case Open:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case OpenMultiple:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        break;
    case Save:
        // QFileDialog asks before an existing file is overwritten.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Qt's option is the negative one, hence the negation.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !ConfirmOverwrite);
        break;
    }
    // FilterIndex counts from 1. A value left from a longer type list is out of range here and
    // ignored, so Qt keeps its own first choice.
    if (FilterIndex >= 1 && FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[FilterIndex - 1]);
    if (!FileName.isEmpty())
        dialog.selectFile(FileName);
    // Qt's own dialog leaves the Size and Date columns too narrow to read:
    // they take what their texts need, the name the rest.
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = list->header();
        // A stretched last section overrides its own resize mode, so this must be off for the last
        // column to fit its contents.
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int c = 1; c < header->count(); ++c)
            header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    if (Platform::RunModal(dialog) != QDialog::Accepted)
        return false;
    // A name that is not found gives -1 + 1 = 0, which marks the choice as still unknown for the
    // steps below.
    FilterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    // Qt's own dialog names the chosen type without its patterns when their
    // details are hidden: the list's position tells which it was.
    if (FilterIndex < 1)
        if (auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            FilterIndex = types->currentIndex() + 1;
    if (FilterIndex < 1)
        FilterIndex = 1;
    QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    // The open dialogs take existing files only, whatever answered them.
    if (Kind != Save) {
        // isFile is false for folders as well as for missing names. One such name refuses the
        // whole selection.
        for (const QString& name : chosen)
            if (!QFileInfo(name).isFile()) {
                ErrorMessage(s_FileNotFound, name, 0);
                return false;
            }
    }
    // Only the offered types: a save name of another type gets the default
    // type's extension, an open name of another type is refused.
    if (!FileTypes.empty()) {
        for (QString& name : chosen) {
            if (FileSys::FitsFileTypes(name, FileTypes))
                continue;
            const QString suffix = SuffixOf(DefaultExtension);
            if (Kind != Save || suffix.isEmpty()) {
                ErrorMessage(s_UnknownFormat, name, 0);
                return false;
            }
            // The suffix is added, not exchanged: with "*.kmd" as default, "town.txt" becomes
            // "town.txt.kmd". The loop works on references, so the change reaches the results
            // below.
            name += QLatin1Char('.') + suffix;
        }
    }
    FileName = chosen.front();
    Files = Kind == OpenMultiple ? chosen : QStringList{chosen.front()};
    return true;
}

bool TFileSysDlg::OpenFileDialog(const QString& Title, const QString& Filter, const QString& DefaultExtension,
                                 QString& FileName, QWidget* DialogHandle) {
    bool confirmed = false;
    try {
        // An exception is reported here and counts as a cancel, since confirmed is still false and
        // FileName has not been written.
        confirmed = RunOneType(FileOpenDialog, Title, Filter, DefaultExtension, FileName, DialogHandle);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("FileSys.OpenFileDialog()"), QString::fromUtf8(e.what()));
    }
    return confirmed;
}

bool TFileSysDlg::OpenKmdFileDialog(const QString& sTitle, QString& FileName, QWidget* DialogHandle) {
    bool confirmed = false;
    try {
        confirmed = RunOneType(FileOpenDialog, sTitle, s_ZelkMap, kKmdMask, FileName, DialogHandle);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("FileSys.OpenKmdFileDialog()"), QString::fromUtf8(e.what()));
    }
    return confirmed;
}

bool TFileSysDlg::SaveFileDialog(const QString& Title, const QString& Filter, const QString& DefaultExtension,
                                 QString& FileName, QWidget* DialogHandle) {
    // No exception is caught on the save paths; it passes on to the caller.
    return RunOneType(FileSaveDialog, Title, Filter, DefaultExtension, FileName, DialogHandle);
}

bool TFileSysDlg::SaveKmdFileDialog(const QString& Title, QString& FileName, QWidget* DialogHandle) {
    return RunOneType(FileSaveDialog, Title, s_ZelkMap, kKmdMask, FileName, DialogHandle);
}

// Clearing the types keeps those of an earlier use out of the list. The caller then adds its types
// and runs Execute on FileOpenDialog.
void TFileSysDlg::OpenFileDialogMultiFileFilterInit(const QString& Title, const QString& FileName) {
    Prepare(FileOpenDialog, Title, FileName);
    FileOpenDialog.DefaultExtension.clear();
    FileOpenDialog.FileTypes.clear();
}

// The order of these calls gives the FilterIndex: the first type added is 1, the second 2.
void TFileSysDlg::OpenFileDialogAddFileType(const QString& Filter, const QString& Extenstion) {
    FileOpenDialog.FileTypes.push_back({Filter, Extenstion});
}

// After Execute the chosen names are in this dialog's Files; FileName holds just the first.
void TFileSysDlg::OpenMultipleFileMultiFileFilterInit(const QString& Title, const QString& FileName) {
    Prepare(OpenMultipleFileDialog, Title, FileName);
    OpenMultipleFileDialog.DefaultExtension.clear();
    OpenMultipleFileDialog.FileTypes.clear();
}

void TFileSysDlg::OpenMultipleFileAddFileType(const QString& Filter, const QString& Extenstion) {
    OpenMultipleFileDialog.FileTypes.push_back({Filter, Extenstion});
}

// Appends to the types the save dialog already holds, including the one set by an earlier
// SaveFileDialog.
void TFileSysDlg::SaveFileDialogAddFileType(const QString& Filter, const QString& Extenstion) {
    FileSaveDialog.FileTypes.push_back({Filter, Extenstion});
}

TFileSysDlg& FileSysDlg() {
    static TFileSysDlg dialogs;
    return dialogs;
}
