// CommandLine.h — what the process was started with: the map or XML script to
// open, and a view centre and scale for it.
#pragma once
#include <cstdint>
#include <QString>
#include <QStringList>

struct TCommandLine {
    QStringList parameterList;   // the option tokens
    QStringList commandList;     // the arguments after the program path
    QString FileName;            // not trimmed here
    int32_t ViewPortX = 0;
    int32_t ViewPortY = 0;
    int32_t ViewPortScale = 0;
    bool ViewPortXyFound = false;
    bool ViewPortScaleFound = false;
    // The file's name by its bytes (stray ones as \xNN) when they are not
    // UTF-8: FileName has lost them, so that file cannot be opened.
    QString FileNameNotUtf8;

    // Clears the found flags and both lists; the name and numbers stay.
    void Init();
    // From the process's arguments, program path first: "-c x,y" and "-s n"
    // take the next argument wherever they stand, "/NewInstance" is skipped,
    // the last other argument is the file. Each argument is one piece already,
    // so no quoting is needed for blanks.
    void Parse(const QStringList& arguments);
    void Parse();
    // After Parse, from the process's own argument bytes: sets FileNameNotUtf8.
    void NoteNameNotUtf8(int argc, const char* const* argv);
    void SplitViewPortCenter(const QString& text);
    void SplitScale(const QString& text);
};

// The command line of this run.
extern TCommandLine ParsedCommandLine;

namespace CommandLine {

// Nobody can see a window: the offscreen or minimal platform.
bool IsHeadless();
// The command line names an XML script, the way the start-up reads it.
bool NamesScript(const TCommandLine& c);
// A script run without a display: it runs at once, ends the program with its
// result, asks nobody and neither hands over nor takes a hand-over.
bool HeadlessScriptRun();
// The exit code a headless script run ends the process with; -1 none.
inline int HeadlessExitCode = -1;

}  // namespace CommandLine
