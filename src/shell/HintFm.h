// HintFm.h — the small window that explains an option of a dialog with a
// picture or a short page from the program's folder "HelpImages".
#pragma once
#include <memory>
#include <QString>
#include <QWidget>
#include "forms/QtClassDeclarations.h"

class QMovie;

class THintFm : public QWidget {
public:
    explicit THintFm(QWidget* parent = nullptr);
    ~THintFm() override;

    QLabel* Image1;
    QTextBrowser* HintBrowser;

    // Shows HelpImages/<fileName>: a ".gif" (animated) or ".jpg" picture in a
    // tool window sized to it, any other file as a page. A name with folder
    // parts or a file that does not exist shows nothing.
    void Command(const QString& fileName);
    // The file the window shows; empty before the first.
    QString ShownFile() const { return Shown; }

    // The folder the hint files come from.
    static QString HelpImagesFolder();
    // The text between the first "<title>" and the first "</title>"; empty
    // without them.
    static QString PageTitle(const QString& html);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void ShowPicture(const QString& path, bool animated);
    void ShowPage(const QString& path);
    void SetToolWindow(bool tool);
    std::unique_ptr<QMovie> Movie;
    QString Shown;
};

// The one hint window, made on first use.
THintFm& HintFm();
