// CsHtmlReport.cpp — the report window, its printing and its saving.
#include "course/ui/CsHtmlReport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include "forms/FileSys.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformModal.h"

namespace {

// Shows an HTML report in a window and prints or saves it. LoadReport keeps the page twice: as
// lines in ReportLines, which SaveReport writes out, and as the browser's document, which
// PrintReport prints. A page must therefore go in through LoadReport, or the printed and the saved
// report would differ. The button handlers wrap this work in dialogs and error reporting, with the
// wait cursor held by a scope object that restores it on every way out.
struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

}

TCsHtmlReportForm::TCsHtmlReportForm(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    auto* all = new QVBoxLayout(this);
    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // Links of a report lead nowhere inside the window.
    WebBrowser1->setOpenLinks(false);
    // The stretch factor gives the browser the extra height when the window grows, while the
    // button row keeps its own.
    all->addWidget(WebBrowser1, 1);
    Panel1 = new QWidget(this);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(0, 0, 0, 0);
    PrintPreviewBtn = new QPushButton(Panel1);
    PrintBtn = new QPushButton(Panel1);
    SaveAsBtn = new QPushButton(Panel1);
    CloseBtn = new QPushButton(Panel1);
    HelpBtn = new QPushButton(Panel1);
    buttons->addWidget(PrintPreviewBtn);
    buttons->addWidget(PrintBtn);
    buttons->addWidget(SaveAsBtn);
    buttons->addStretch();
    buttons->addWidget(CloseBtn);
    buttons->addWidget(HelpBtn);
    all->addWidget(Panel1);
    resize(900, 700);
    connect(PrintPreviewBtn, &QPushButton::clicked, this, [this] { PrintPreviewBtnClick(); });
    connect(PrintBtn, &QPushButton::clicked, this, [this] { PrintBtnClick(); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { reject(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    // The call is virtual and made when the loader fires, so once a derived form is constructed
    // its own override sets the texts.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
}

void TCsHtmlReportForm::FormLoader1LoadStrings(TFormLoader*)
{
    SetFormFontByLanguage(this);
    PrintPreviewBtn->setText(s_PrintPreview + QStringLiteral("..."));
    PrintBtn->setText(s_Print + QStringLiteral("..."));
    SaveAsBtn->setText(s_SaveAs + QStringLiteral("..."));
    CloseBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
}

void TCsHtmlReportForm::LoadReport(const QStringList& lines)
{
    ReportLines = lines;
    WebBrowser1->setHtml(lines.join(QStringLiteral("\r\n")));
}

void TCsHtmlReportForm::PrintReport(QPagedPaintDevice& device) { WebBrowser1->document()->print(&device); }

bool TCsHtmlReportForm::SaveReport(const QString& fileName) const
{
    QSaveFile f(fileName);
    // The results of the two writes below need no check of their own: QSaveFile remembers a write
    // error, and commit then returns false and leaves the old file alone.
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("\xEF\xBB\xBF");
    f.write(ReportLines.join(QStringLiteral("\r\n")).toUtf8());
    return f.commit();
}

void TCsHtmlReportForm::PrintPreviewBtnClick()
{
    // The name comes from objectName, so an error is reported under the name of the form actually
    // open. The temporary byte array lives until the whole call ends, which keeps the constData
    // pointer valid.
    ReportInternalErrors((objectName() + QStringLiteral(".PrintPreviewBtnClick")).toUtf8().constData(), [this] {
        QPrinter printer(QPrinter::HighResolution);
        QPrintPreviewDialog preview(&printer, this);
        // The preview asks for the pages again whenever its settings change, so PrintReport can
        // run several times for one preview and must not alter the report.
        connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { PrintReport(*p); });
        Platform::RunModal(preview);
    });
}

void TCsHtmlReportForm::PrintBtnClick()
{
    ReportInternalErrors((objectName() + QStringLiteral(".PrintBtnClick")).toUtf8().constData(), [this] {
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, this);
        // This return leaves only the lambda; on Cancel nothing is printed and no wait cursor is
        // set.
        if (Platform::RunModal(dialog) != QDialog::Accepted)
            return;
        TWaitCursor wait;
        PrintReport(printer);
    });
}

void TCsHtmlReportForm::SaveAs(const QString& routine, const QString& title, const QString& defaultName,
                               const QString& failed)
{
    ReportInternalErrors(routine.toUtf8().constData(), [&] {
        // A copy, because the dialog puts the chosen name into this variable while defaultName is
        // const.
        QString fileName = defaultName;
        if (!FileSysDlg().SaveFileDialog(title, s_HtmlFiles + QStringLiteral(" (*.html)"), QStringLiteral("*.html"),
                                         fileName, this))
            return;
        bool saved = false;
        {
            // The inner block ends the wait cursor before either the error box or the opening of
            // the file, and saved is declared outside it so that the result outlives the block.
            TWaitCursor wait;
            saved = SaveReport(fileName);
        }
        if (!saved) {
            ErrorMessage(failed, fileName, 0, true);
            return;
        }
        OpenExternalFile(fileName, 1);
    });
}
