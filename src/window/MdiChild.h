// MdiChild.h — the document window: for now the least window that holds one
// open document in the main window's work area, titled by its file name.
#pragma once
#include <QMdiSubWindow>
#include <QString>

class QMdiArea;
class TKmd;

class TMdiChild : public QMdiSubWindow {
public:
    explicit TMdiChild(TKmd* kmd);
    TKmd* Kmd;
    void SetCaption(const QString& fileName);

protected:
    // Closing the window ends its use of the document (and its work file).
    void closeEvent(QCloseEvent* event) override;
};

namespace Work {

// The main window's work area that holds the document windows; set once.
void SetMdiArea(QMdiArea* area);
// Creates the document window of the current document, titled by fileName.
bool CreateNewChild(const QString& fileName, TMdiChild*& form);
// The window showing the document of that name, or of kmd; null when none.
TMdiChild* FindChild(const QString& fileName);
TMdiChild* FindChild(const TKmd* kmd);
void SetMainFmFileCaption(const QString& fileName);

}
