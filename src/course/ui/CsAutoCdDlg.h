// CsAutoCdDlg.h — the automatic control description dialog (which background
// map file, which map specification) and its allocation-table grid.
#pragma once
#include <cstdint>
#include <QStringList>

#include "course/CsAutoCdTable.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TCsAutoCdAllocationTableDlg : public TOForm {
public:
    explicit TCsAutoCdAllocationTableDlg(QWidget* parent = nullptr);

    QTableWidget* GridB;
    QPushButton *AddBtn, *DeleteBtn, *ImportBtn, *ExportBtn, *LoadDefaultBtn, *OKBtn, *CancelBtn, *HelpBtn;
    TFormLoader FormLoader1;

    // Shows the table of the map standard; on OK stores the grid and rebuilds the table.
    bool Command(int32_t specification);
    void LoadData(const CsAutoCd::TAllocationRows& rows);
    CsAutoCd::TGridRows GridRows() const;
    void AddBtnClick();
    void DeleteBtnClick();
    // The exchange file; the file name comes from the save or open dialog.
    bool ExportTo(const QString& fileName);
    bool ImportFrom(const QString& fileName);
    // Cell hints while a background map file is linked: map symbols from
    // that map, candidates from the project, the type names allowed.
    void SetHints();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TCsAutoCdAllocationTableDlg& CsAutoCdAllocationTableDlg();

class TCsAutoCdDlg : public TOForm {
public:
    explicit TCsAutoCdDlg(QWidget* parent = nullptr);

    QCheckBox* UseAutoCd;
    QComboBox* AutoCdFileCb;
    QLabel* MapSpecificationL;
    QComboBox* MapSpecificationCb;
    QPushButton *AllocationTableBtn, *OKBtn, *CancelBtn, *HelpBtn;
    TFormLoader FormLoader1;
    // Full names of the entries of AutoCdFileCb.
    QStringList FileNames;

    void Command();
    void UpdateControls();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TCsAutoCdDlg& CsAutoCdDlg();

// The menu routine and the model's hooks; Uninstall for tests.
void InstallCsAutoCdUi();
void UninstallCsAutoCdUi();
