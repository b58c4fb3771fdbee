// DbBoxDlg.h — the database box, a panel of the right dock site, shown while
// the current map has datasets. The link reads none in this system, so the
// box and its buttons do nothing.
#pragma once

#include "forms/QtClassDeclarations.h"

class TDbBoxDlg {
public:
    QWidget* DbBoxPanel = nullptr;   // the "Dataset" caption
    QLabel* DatasetL = nullptr;
    QPushButton* CopyBtn = nullptr;
    QPushButton* PasteBtn = nullptr;
    QPushButton* DbFindBtn = nullptr;
    QPushButton* DbLinkBtn = nullptr;
    QPushButton* DbSqlBtn = nullptr;
    QTableWidget* DbGrid = nullptr;

    // Builds the box's controls inside parent.
    QWidget* Create(QWidget* parent);
    void FormLoader1LoadStrings() {}
    void UpdateVisibleEnable() {}
    void Init() {}
    void ResizeDbGrid() {}
    void ResetDbGridSelection() {}
    // Called by the right dock area when it is resized while the map has datasets.
    static void ResizeDbBoxDockPanel() {}
};
TDbBoxDlg& DbBoxDlg();

// The box's panel in the main window ("DbBoxDlg.DbBoxDockPanel", caption "Database Box").
QDockWidget* InstallDbBox(QWidget* mainWindow);
