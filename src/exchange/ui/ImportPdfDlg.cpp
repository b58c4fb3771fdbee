// ImportPdfDlg.cpp — the PDF import's page choice.
#include "exchange/ui/ImportPdfDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "exchange/ImpPdf.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"

// Lets the user choose one page of a PDF for the import. The function in ImpPdf::PageDialogHook
// runs Execute on one shared dialog, which refills the combo and preselects the first page. On OK,
// done stores the choice in selectedPageNum before the dialog closes, and the hook copies it to
// the caller's page. On Cancel the hook returns false and leaves page as it was.
TImportPdfDlg::TImportPdfDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("ImportPdfDlg"));
    HelpContext = 1126;
    auto* top = new QVBoxLayout(this);
    MultiplePageGroup = new QGroupBox(s_MultiplePageGroup, this);
    auto* row = new QHBoxLayout(MultiplePageGroup);
    ImportPageL = new QLabel(s_ImportPage + QStringLiteral(": "), MultiplePageGroup);
    PageNumCb = new QComboBox(MultiplePageGroup);
    row->addWidget(ImportPageL);
    row->addWidget(PageNumCb, 1);
    top->addWidget(MultiplePageGroup);
    auto* buttons = new QDialogButtonBox(this);
    OkBtn = buttons->addButton(s_Ok, QDialogButtonBox::AcceptRole);
    CancelBtn = buttons->addButton(s_Cancel, QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton(s_Help, QDialogButtonBox::HelpRole);
    top->addWidget(buttons);
    setWindowTitle(s_ImportPdf);
    connect(OkBtn, &QPushButton::clicked, this, [this] { done(Platform::IDOK); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(Platform::IDCANCEL); });
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
}

void TImportPdfDlg::SetMaxNumOfPages(int Value) {
    FMaxNumOfPages = Value;
    PageNumCb->clear();
    for (int i = 1; i <= Value; ++i)
        PageNumCb->addItem(QString::number(i));
}

// Both buttons end here, but only OK stores a page. Items start at "1" and indexes at 0, so index
// 2 gives page 3; an empty combo has index -1 and would give 0.
void TImportPdfDlg::done(int result) {
    if (result == Platform::IDOK)
        selectedPageNum = PageNumCb->currentIndex() + 1;
    TOForm::done(result);
}

bool TImportPdfDlg::Execute(int pageCount) {
    SetMaxNumOfPages(pageCount);
    // The instance is reused, so the page chosen in the last run is dropped before the dialog
    // shows.
    selectedPageNum = 1;
    PageNumCb->setCurrentIndex(0);
    PageNumCb->setFocus();
    return ShowModal() == Platform::IDOK;
}

TImportPdfDlg& ImportPdfDlg() {
    static TImportPdfDlg* d = new TImportPdfDlg(QApplication::activeWindow());
    return *d;
}

void InstallImportPdfDlg() {
    ImpPdf::PageDialogHook = [](int pageCount, int& page) {
        if (!ImportPdfDlg().Execute(pageCount))
            return false;
        page = ImportPdfDlg().selectedPageNum;
        return true;
    };
}

void UninstallImportPdfDlg() { ImpPdf::PageDialogHook = nullptr; }
