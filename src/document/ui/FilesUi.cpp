// FilesUi.cpp — the open and save dialogs and the document windows behind the
// file layer's hooks.
#include "document/ui/FilesUi.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QMdiArea>
#include <QPointer>

#include "document/Convert11.h"
#include "document/Convert12.h"
#include "document/Convert9.h"
#include "document/Files.h"
#include "document/OlderVersionWriter.h"
#include "document/Kmd.h"
#include "forms/FileSys.h"
#include "forms/MessageForm.h"
#include "window/Work.h"

namespace {

bool Choose(TFileDialog& dialog, Files::TFileChoice& choice)
{
    const QFileInfo proposal(choice.FileName);
    dialog.Title = choice.Title;
    dialog.DefaultFolder = proposal.absolutePath();
    dialog.FileName = proposal.fileName().contains(QLatin1Char('*')) ? QString() : proposal.fileName();
    dialog.DefaultExtension = choice.DefaultExtension;
    dialog.FileTypes.clear();
    for (const auto& [text, mask] : choice.Types)
        dialog.FileTypes.push_back({text, mask});
    dialog.FilterIndex = choice.TypeIndex;
    if (!dialog.Execute(QApplication::activeWindow()))
        return false;
    choice.FileName = dialog.FileName;
    choice.TypeIndex = dialog.FilterIndex;
    return true;
}

}

namespace FilesUi {

void Install(QMdiArea* area)
{
    Work::MdiAreaHook = [window = QPointer<QMdiArea>(area)]() -> QMdiArea* { return window.data(); };
    Work::SaveFileHook = [] { return Files::SaveFile(false); };
    Work::CloseDocumentHook = [](TKmd*& kmd) { Files::CloseDocument(kmd); };
    Files::TFilesHooks& h = Files::FilesHooks();
    h.ChooseOpenFile = [](Files::TFileChoice& c) { return Choose(FileSysDlg().FileOpenDialog, c); };
    h.ChooseSaveFile = [](Files::TFileChoice& c) { return Choose(FileSysDlg().FileSaveDialog, c); };
    h.CreateNewChild = [](const QString& fileName) {
        TMdiChild* form = nullptr;
        if (!Work::CreateNewChild(fileName, form))
            return false;
        form->Act.FileLoaded = true;
        return true;
    };
    h.ShowDocumentWindow = [](const QString& fileName) {
        TMdiChild* child = Work::FindChild(fileName);
        if (!child || !child->mdiArea())
            return false;
        child->mdiArea()->setActiveSubWindow(child);
        child->raise();
        return true;
    };
    h.CloseDocumentWindow = [](TKmd* kmd) {
        if (TMdiChild* child = Work::FindChild(kmd))
            child->close();
        else
            Files::CloseDocument(kmd);
    };
    h.SetMainFmFileCaption = [](const QString& fileName) { Work::SetMainFmFileCaption(fileName); };
    h.WriteOlderVersion = [](int version, const QString& fileName) {
        if (version == 12)
            return Convert12::MakeZelk12File(12, fileName);
        if (version == 11)
            return Convert11::MakeZelk11File(11, fileName);
        return Convert9::MakeZelk9_10File(uint8_t(version), fileName);
    };
    Convert12::MessageFormHook() = [](const QString& caption, const QString& text, int helpContext) {
        MessageFormDlg().Command(caption, text, helpContext);
    };
    h.HourGlass = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
}

}
