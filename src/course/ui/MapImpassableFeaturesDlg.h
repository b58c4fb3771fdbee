// MapImpassableFeaturesDlg.h — the "Impassable Features" window: the black-and-
// white image of the map's impassable features over the extent of its
// background maps, zoomed by halves and doubles, panned with the mouse and
// saved as a TIFF with its world file.
#pragma once
#include <QImage>
#include <QPoint>
#include <QString>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TMapImpassableFeaturesDlg : public TOForm {
public:
    explicit TMapImpassableFeaturesDlg(QWidget* parent = nullptr);

    // A map is open and its symbol set is a course-setting or ruzadidazazo set.
    static bool IsFunctionEnabled();
    // Shows the window (not modal) with a new image.
    void Command();
    // Makes the image of the main document and shows it; false without one.
    bool LoadImage();
    void ZoomIn();
    void ZoomOut();
    // Asks for a name and copies the image and its world file there.
    void SaveAs();
    // Removes the image's folder and closes.
    void CloseAndClean();

    QScrollArea* ScrollBox1;
    QLabel* Image1;
    QToolButton* ZoomInBtn;
    QToolButton* ZoomOutBtn;
    QPushButton* SaveAsBtn;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1{this};

    double ImageZoomFactor = 1;
    QString sTempImageFile;
    QImage Picture;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowZoomed();
    QPoint Start;
};

TMapImpassableFeaturesDlg& MapImpassableFeaturesDlg();
void InstallMapImpassableFeaturesDlg();
void UninstallMapImpassableFeaturesDlg();
