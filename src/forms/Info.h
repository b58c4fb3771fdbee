// Info.h — a table of name and value rows; the caller fills Grid first.
#pragma once
#include <QDialog>

class QPushButton;
class QTableWidget;

class TInfoDlg : public QDialog {
public:
    explicit TInfoDlg(QWidget* parent = nullptr);

    // Caption, a height that fits the rows (row height + 1 per row, plus 100),
    // modal showing.
    void Command(const QString& sTitle);

    QTableWidget* Grid;
    QPushButton* CloseBtn;
};

TInfoDlg& InfoDlg();
