// Map > Convert Imported Layers to Symbols: the symbol chooser of the table
// shows every symbol's number and name whole.
#include <gtest/gtest.h>

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QStyleOptionViewItem>
#include <QTableWidget>

#include "document/Files.h"
#include "document/Kmd.h"
#include "exchange/ui/ConvertLayerDlg.h"
#include "support/TestSupport.h"
#include "symbols/Symbols.h"

namespace {

// Opens a writable copy of the ISOM symbol set, makes it the current map and asks the table's
// delegate for the editor of one cell, as the table would when a user starts editing. The editor
// must be a combo box with one entry for each symbol, and its popup list must be at least as wide
// as its longest entry. The dialog lives in an inner block, so it is gone before the previous map
// becomes current again and the opened one is released.
TEST(ConvertLayerTable, TheSymbolChooserOpensWideEnoughForEveryName)
{
    ZelkTest::TTempFolder folder;
    const QString copy = folder.File(QStringLiteral("isom.kmd"));
    ASSERT_TRUE(QFile::copy(QDir::cleanPath(ZelkTest::FixturesFolder()
                                            + QStringLiteral("/../../data/Symbol/Ruzadidazazo Map ISOM 2017 15 000.kmd")),
                            copy));
    // QFile::copy takes over the permissions of the source, so a read-only data file would
    // otherwise give a read-only copy.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    TKmd* kmd = nullptr;
    ASSERT_TRUE(OpenKmd(copy, copy, false, false, kmd, true));
    TKmd* before = CurrentKmd;
    SetCurrentKmd(kmd);
    {
        TConvertLayerDlg dlg;
        // One row is enough to have a valid cell; the symbol chooser sits in column 1.
        dlg.ListB->setRowCount(1);
        const QModelIndex cell = dlg.ListB->model()->index(0, 1);
        QWidget* editor = dlg.ListB->itemDelegate()->createEditor(dlg.ListB->viewport(), QStyleOptionViewItem(), cell);
        auto* box = qobject_cast<QComboBox*>(editor);
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->count(), kmd->Symbols->SymList.Count());
        QAbstractItemView* list = box->view();
        EXPECT_EQ(list->textElideMode(), Qt::ElideNone);
        EXPECT_GE(list->minimumWidth(), list->sizeHintForColumn(0));
        // Measured from the texts themselves, so the check does not rest on the list's own size
        // hint alone.
        int widest = 0;
        for (int i = 0; i < box->count(); ++i)
            widest = std::max(widest, list->fontMetrics().horizontalAdvance(box->itemText(i)));
        EXPECT_GE(list->minimumWidth(), widest);
        // createEditor was called directly, so the test owns the editor and deletes it while the
        // dialog is still alive.
        delete editor;
    }
    SetCurrentKmd(before);
    ReleaseMap(kmd);
}

}
