// CsBoxObjectPanel.h — the course box's object panel: the selected course
// object's description, its control-description row with the symbol chooser
// and the column-F dimension editor, the funnel-tape flag, the type and
// anchor of a description sheet, a text block's text, and the classes and
// runners that pass a control. The rules live in course/CsBoxObject.
#pragma once
#include <functional>
#include <QObject>
#include <QString>
#include <QWidget>

#include "course/CsBoxObject.h"
#include "forms/QtClassDeclarations.h"

class TCsBoxDlg;
class TCsRadioGroup;

// A one-row or many-row grid of square cells the box paints itself.
class TCsCellGrid : public QWidget {
public:
    TCsCellGrid(QWidget* parent, int columns);
    int Columns;
    int Rows = 1;
    int CellSize = 22;
    std::function<void(QPainter& painter, const QRect& cell, int column, int row)> DrawCell;
    std::function<void(int column, int row)> MouseDown;
    std::function<QString(int column, int row)> Hint;
    // The cell's rectangle; cells are separated by one line.
    QRect CellRect(int column, int row) const;
    QSize GridSize() const;
    // Column and row under a widget point; false outside the cells.
    bool CellAt(const QPoint& p, int& column, int& row) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool event(QEvent* e) override;
};

class TCsBoxObjectPanel {
public:
    explicit TCsBoxObjectPanel(TCsBoxDlg* box);

    QLineEdit* DescB;
    TCsCellGrid* CdBox;
    TCsCellGrid* CdSymbolBox;
    QWidget* SizeB;
    QLineEdit* Size1B;
    QLineEdit* Size2B;
    QCheckBox* Size3B;
    QLabel* Size4B;
    QCheckBox* FunnelB;
    TCsRadioGroup* TextCDB;
    TCsRadioGroup* ControlDescriptionPositionRb;
    QLineEdit* TextBlockB;
    QLabel* ClassesL;
    QPlainTextEdit* ClassesB;
    QLabel* RunnersL;
    QLabel* RunnersB;

    void LoadDataFromParameterStrings();
    void SaveDataToParamaterStrings();
    void GetDimensionColumnF();
    // The chooser and the dimension panel close (iSelectedCdBoxColumn -1).
    void CloseSymbolChooser();
    void UpdateControls();
    void LayOut();
    void LoadStrings();

    // Handlers, callable as the user's actions.
    void DescBChange();
    void CdBoxMouseDown(int column);
    void CdSymbolBoxMouseDown(int column, int row);
    QString CdBoxHint(int column) const;
    QString CdSymbolBoxHint(int column, int row) const;
    void TextCDBClick();
    void ControlDescriptionPositionRbClick();

private:
    TCsBoxDlg* Box;
    // The context of the widgets' connections: they end with the panel.
    QObject Context;
    bool Loading = false;
    void OpenSymbolChooser(int column);
    void StoreChangedRow(const QString& objectString);
    QString SelectedRowString() const;
    // Shows the editors of one kind of course object and hides the rest.
    void ShowView(const CsBoxObject::TPanelView& view);
    bool IsRowValid() const;
};
