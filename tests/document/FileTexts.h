// FileTexts.h — the interface texts the file and backup tests compare.
#pragma once
#include <utility>
#include <vector>
#include <QString>

#include "languages/Strings.h"

namespace ZelkTest {

// Interface texts are not loaded in the tests: the ones these tests compare get
// texts of their own for the time of a test.
class TTextsGuard {
public:
    TTextsGuard()
    {
        for (auto& [text, value] : Texts) {
            Saved.push_back(*text);
            *text = QString::fromLatin1(value);
        }
    }
    ~TTextsGuard()
    {
        for (size_t i = 0; i < Texts.size(); ++i)
            *Texts[i].first = Saved[i];
    }
private:
    const std::vector<std::pair<QString*, const char*>> Texts = {
        {&s_Backup, "Backup"}, {&s_MapMenu, "Map"}, {&s_CourseSettingMenu, "Course Setting"},
        {&s_SessionAborted, "Session aborted: ; was not closed."},
        {&s_SessionAbortedMaps, "Session aborted: these maps were not closed: ;"}, {&s_Untitled, "Untitled"},
        {&s_MrFileNot, "This is not a multiple representation file."},
        {&s_NotPossibleToOverwriteTheReadOnlyFile, "Not possible to overwrite the read only file."},
        {&s_NotPossibleToOverwriteAnAlreadyOpenZelkFile, "Not possible to overwrite an already open ZELK file."},
        {&s_FileNotFound, "File not found: ;"}, {&s_SaveFileBeforeBackup, "Save the file before the backup."},
        {&s_AutoBackupFolderWasNotFoundChange, "The automatic backup folder was not found. Change it?"},
        {&s_SaveUntitled, "Save changes to ;?"},
    };
    std::vector<QString> Saved;
};

}
