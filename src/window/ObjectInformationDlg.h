// ObjectInformationDlg.h — the stay-on-top "Object Information" window of the
// one selected object, and the dispatcher that shows it or the selected-objects
// table as the selection changes.
#pragma once
#include <cstdint>
#include <QString>

#include "document/ZelkObject.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TCoordinateModel;

class TObjectInformationDlg : public TOForm {
public:
    explicit TObjectInformationDlg(QWidget* parent = nullptr);

    QTableWidget* ObjectInfoGrid;
    QTableView* CoordinatesInfoGrid;
    QLabel* CoordinatesL;
    QPushButton* CopyObjectInfoGridBtn;
    QPushButton* CopyCoordinateInfoGridBtn;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    QString OldHeightValue;
    uint32_t OldObjectIndex = 0;
    bool isCellEditing = false;
    int iLastTopPosition = -1, iLastLeftPosition = -1;

    void Command();
    void AddObject(uint32_t l);
    void RemoveObject(uint32_t l);
    void UpdateObject(uint32_t l);
    void Init();
    void AddSingleSelectedObject();
    // Coalesces the Command that each added object asks for into one run when
    // the program is idle (a command that selects many objects asks n times).
    void ScheduleCommand();
    // Runs a pending Command and table refresh at once.
    void Flush();

    void CopyObjectInfoGridBtnClick();
    void CopyCoordinateInfoGridBtnClick();
    QString CoordinateCell(int column, int row) const;   // row 0 is the header
    int CoordinateRowCount() const;

    // Connects the selection's hooks and the object saves; Uninstall takes them back.
    static void Install();
    static void Uninstall();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    void SetPixelByDpi();
    void ElevationEdited();
    void ShowSingle(uint32_t l);
    void ShowTable();
    TCoordinateModel* Coordinates;
    bool Filling = false;
    bool CommandPending = false;
};

TObjectInformationDlg& ObjectInformationDlg();
