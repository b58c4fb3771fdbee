// CsHtmlReport.h — the window of the course-setting HTML reports: the page
// in a browser, and buttons to preview, print and save it. The consistency
// check and the comparison of project files build on it.
#pragma once
#include <QStringList>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class QPagedPaintDevice;

class TCsHtmlReportForm : public TOForm {
public:
    explicit TCsHtmlReportForm(QWidget* parent = nullptr);

    QTextBrowser* WebBrowser1;
    QWidget* Panel1;
    QPushButton* PrintPreviewBtn;
    QPushButton* PrintBtn;
    QPushButton* SaveAsBtn;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // The page's lines, as shown and as saved.
    QStringList ReportLines;

    // Shows the lines; an empty list blanks the page.
    void LoadReport(const QStringList& lines);
    // The page onto device, page by page.
    void PrintReport(QPagedPaintDevice& device);
    // Writes the lines as UTF-8 with byte-order mark, the old file replaced
    // only by a complete new one. False when it could not be written.
    bool SaveReport(const QString& fileName) const;

    void PrintPreviewBtnClick();
    void PrintBtnClick();

protected:
    // The save dialog on defaultName, the file written and opened; failed
    // is the box shown when it could not be written.
    void SaveAs(const QString& routine, const QString& title, const QString& defaultName, const QString& failed);
    virtual void FormLoader1LoadStrings(TFormLoader* sender);
    QWidget* ButtonPanel() const { return Panel1; }
};
