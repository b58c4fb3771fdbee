// MdiChild.cpp — the document window and its creation.
#include "window/MdiChild.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QPointer>
#include <QWidget>

#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"

namespace {

constexpr int HelpFileModified = 1103;
// A QPointer turns null when the area is destroyed, after which CreateNewChild and both FindChild
// functions report failure instead of using a dead pointer.
QPointer<QMdiArea> Area;

}

TMdiChild::TMdiChild(TKmd* kmd) : Kmd(kmd)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(new QWidget(this));
}

void TMdiChild::SetCaption(const QString& fileName) { setWindowTitle(fileName.isEmpty() ? s_Untitled : fileName); }

void TMdiChild::closeEvent(QCloseEvent* event)
{
    // Unsaved work (a recovered map above all) is never dropped unasked.
    if (Kmd && Kmd->FileChanged && Kmd->WorksOnCopy()) {
        const int answer = AskYesNoCancel(s_FileModified, Kmd->FileName.isEmpty() ? s_Untitled : Kmd->FileName,
                                          HelpFileModified);
        // No closes without saving, Yes closes if the save succeeds, and any other answer keeps
        // the window open with its document untouched.
        bool canClose = answer == Platform::IDNO;
        if (answer == Platform::IDYES) {
            // SaveFile is given no document, so this window's document must be made the current
            // one first; the window being closed need not be the active one.
            SetCurrentKmd(Kmd);
            MapIsOpen = true;
            canClose = Files::SaveFile(false);
        }
        if (!canClose) {
            event->ignore();
            return;
        }
    }
    TKmd* kmd = Kmd;
    // The pointer is cleared before the document is closed, so that FindChild and the activation
    // handler pass over this window from here on. Whether it was the current document is also
    // settled beforehand, while kmd is still valid.
    Kmd = nullptr;
    const bool current = kmd && kmd == CurrentKmd;
    Files::CloseDocument(kmd);
    if (current) {
        SetCurrentKmd(nullptr);
        MapIsOpen = false;
    }
    QMdiSubWindow::closeEvent(event);
}

namespace Work {

void SetMdiArea(QMdiArea* area)
{
    Area = area;
    if (!area)
        return;
    // The active window's document is the current document.
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [](QMdiSubWindow* w) {
        // Qt also emits this signal with a null window when none is active; the cast then yields
        // null and the current document stays as it is.
        auto* child = dynamic_cast<TMdiChild*>(w);
        if (!child || !child->Kmd || child->Kmd == CurrentKmd)
            return;
        SetCurrentKmd(child->Kmd);
        MapIsOpen = true;
    });
}

bool CreateNewChild(const QString& fileName, TMdiChild*& form)
{
    form = nullptr;
    if (!Area || !CurrentKmd)
        return false;
    // The window takes the document that is current at this moment, so the caller must have made
    // the new document current before the call.
    auto* child = new TMdiChild(CurrentKmd);
    child->SetCaption(fileName);
    Area->addSubWindow(child);
    child->showMaximized();
    Area->setActiveSubWindow(child);
    form = child;
    return true;
}

// Names are compared exactly, including case. An untitled document is not found by name, because
// an empty name returns at once; use the overload taking the document for that.
TMdiChild* FindChild(const QString& fileName)
{
    if (!Area || fileName.isEmpty())
        return nullptr;
    for (QMdiSubWindow* w : Area->subWindowList())
        if (auto* child = dynamic_cast<TMdiChild*>(w); child && child->Kmd && child->Kmd->FileName == fileName)
            return child;
    return nullptr;
}

TMdiChild* FindChild(const TKmd* kmd)
{
    if (!Area || !kmd)
        return nullptr;
    for (QMdiSubWindow* w : Area->subWindowList())
        if (auto* child = dynamic_cast<TMdiChild*>(w); child && child->Kmd == kmd)
            return child;
    return nullptr;
}

void SetMainFmFileCaption(const QString& fileName)
{
    if (TMdiChild* child = FindChild(CurrentKmd))
        child->SetCaption(fileName);
}

}
