// ImportGml.cpp — the GML layer-selection dialog.
#include "exchange/ui/ImportGml.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"

TImportGmlDlg::TImportGmlDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("ImportGmlDlg"));
    ReportInternalErrors("TImportGmlDlg.FormCreate", [this] {
        auto* all = new QVBoxLayout(this);
        LayerTreeView = new QTreeWidget(this);
        LayerTreeView->setHeaderHidden(true);
        LayerTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
        LayerTreeView->setSelectionMode(QAbstractItemView::ExtendedSelection);
        all->addWidget(LayerTreeView, 1);
        SelectAllBtn = new QPushButton(this);
        UnselectAllBtn = new QPushButton(this);
        ImportBtn = new QPushButton(this);
        CancelBtn = new QPushButton(this);
        HelpBtn = new QPushButton(this);
        all->addLayout(FormButtons::RowAfterControls({SelectAllBtn, UnselectAllBtn}, {ImportBtn, CancelBtn, HelpBtn}));
        QObject::connect(SelectAllBtn, &QPushButton::clicked, this, [this] { SelectAllBtnClick(); });
        QObject::connect(UnselectAllBtn, &QPushButton::clicked, this, [this] { UnselectAllBtnClick(); });
        FormButtons::ConnectAcceptRejectHelp(this, ImportBtn, CancelBtn, HelpBtn);
        FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
    });
}

void TImportGmlDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1123;
    SetFormFontByLanguage(this);
    setWindowTitle(s_ImportGml);
    SelectAllBtn->setText(s_SelectAll);
    UnselectAllBtn->setText(s_UnselectAll);
    ImportBtn->setText(s_Import);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TImportGmlDlg::FormShow() {
    const bool any = LayerTreeView->topLevelItemCount() > 0;
    SelectAllBtn->setEnabled(any);
    UnselectAllBtn->setEnabled(any);
}

void TImportGmlDlg::SelectAllBtnClick() {
    ReportInternalErrors("TImportGmlDlg.SelectAllBtnClick", [this] {
        LayerTreeView->clearSelection();
        LayerTreeView->collapseAll();
        for (int i = 0; i < LayerTreeView->topLevelItemCount(); ++i) {
            QTreeWidgetItem* top = LayerTreeView->topLevelItem(i);
            top->setSelected(true);
            for (int k = 0; k < top->childCount(); ++k)
                top->child(k)->setSelected(true);
        }
        LayerTreeView->setFocus();
    });
}

void TImportGmlDlg::UnselectAllBtnClick() {
    ReportInternalErrors("TImportGmlDlg.UnselectAllBtnClick", [this] {
        LayerTreeView->clearSelection();
        LayerTreeView->collapseAll();
    });
}

bool TImportGmlDlg::FormCloseQuery() {
    if (!LayerTreeView->selectedItems().isEmpty())
        return true;
    ErrorMessage(QStringLiteral("No layer selected. Select the layers to import, or cancel."), QString(), HelpContext,
                 false);
    return false;
}

void TImportGmlDlg::done(int result) {
    if (result == Platform::IDOK && !FormCloseQuery())
        return;
    TOForm::done(result);
}

void TImportGmlDlg::Command(const QStringList&) {}

TImportGmlDlg& ImportGmlDlg() { return MessageDialogs::Instance<TImportGmlDlg>(); }
