// CsInsertVariation.h — the course box's Insert dialog: a mandatory crossing
// point or passage, a map change or flip, a team variation or a leg variation
// whose legs are arranged by dragging; it returns the course fields to insert.
#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TCsInsertDlg : public TOForm {
public:
    explicit TCsInsertDlg(QWidget* parent = nullptr);

    QGroupBox* InsertGrp;
    QRadioButton* CrossingPointB;
    QRadioButton* PassageB;
    QRadioButton* MapChangeB;
    QRadioButton* MapFlipB;
    QRadioButton* TeamB;
    QLabel* TeamVarL;
    QRadioButton* LegB;
    QLabel* LegVarL;
    QTableWidget* VarB;
    QLabel* DragLegsL;
    QWidget* BottomPanel;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // s: on entry a leg-variation text that prefills the grid; after OK the
    // fields to insert. False after Cancel with s unchanged.
    bool Command(QString& s, int Legs);

    // The drag of a leg from the cell where the mouse went down to the column
    // where it came up.
    void VarBMouseDown(int column, int row);
    void VarBMouseUp(int column);

    // The grid's texts, column by column, filled cells only.
    std::vector<QStringList> Columns() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int FLegs = 0;
    int DragColumn = -1, DragRow = -1;
    QButtonGroup* Choice = nullptr;

    void FormLoader1LoadStrings(TFormLoader* sender);
    void UpdateGrid();
    void TeamBClick();
    void CloseGaps();
    void ShowManyVariantsWarning();
    QString Result() const;
};
TCsInsertDlg& CsInsertDlg();
