// ConvertLayerDlg.h — Map > Convert Imported Layers to Symbols: the table of
// layer names and symbols, built, loaded and saved, then executed.
#pragma once
#include <vector>
#include <QString>

#include "exchange/ConvertLayers.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TConvertLayerDlg : public TOForm {
public:
    explicit TConvertLayerDlg(QWidget* parent = nullptr);

    // Shows the empty table; Execute converts from the first object.
    void Command();

    std::vector<ConvertLayer::TRow> Rows() const;
    void SetRows(const std::vector<ConvertLayer::TRow>& rows);
    // Loads the table file into the grid; the table is then unchanged.
    void LoadCrt2Grid(const QString& fileName);
    // Save (asking for a name when there is none or asked to); false when
    // the rows are not valid or the user cancelled.
    bool SaveTable(bool ask);
    // The colour of a symbol cell: none (white), orange or light red.
    static QColor SymbolCellColor(const QString& symbolText);

    QTableWidget* ListB;
    QLabel* FilenameB;
    QPushButton* LoadBtn;
    QPushButton* SaveBtn;
    QPushButton* SaveAsBtn;
    QPushButton* MoveUpBtn;
    QPushButton* MoveDownBtn;
    QPushButton* AddBtn;
    QPushButton* DeleteBtn;
    QPushButton* AddAllBtn;
    QPushButton* ExecuteBtn;
    QPushButton* CancelBtn;
    bool ConvertLayerListChanged = false;
    QString CrtFileName;
    bool DroppingEdit = false;   // Delete under way: the open edit is not committed

protected:
    void FormShow() override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool RowCheck();
    // The question before the table is left: false when the user cancels.
    bool AskToSave();
    void InsertRow(int at, const ConvertLayer::TRow& row);
    void UpdateButtons();
    void UpdateColors();
    void ShowFileName();
    int ActRow() const;
    bool Filling = false;
};

TConvertLayerDlg& ConvertLayerDlg();
void InstallConvertLayerDlg();
void UninstallConvertLayerDlg();
