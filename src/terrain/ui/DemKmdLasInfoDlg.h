// DemKmdLasInfoDlg.h — the header of the current map's point-cloud file as
// a read-only list.
#pragma once
#include <QDialog>

class QPushButton;
class QTableWidget;

class TDemKmdLasInfoDlg : public QDialog {
public:
    explicit TDemKmdLasInfoDlg(QWidget* parent = nullptr);
    // Shown modally while the current map has a point cloud loaded.
    static void Command();
    // Fills the list from the current map's point cloud.
    void Fill();

    QTableWidget* List;
    QPushButton* CloseBtn;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
