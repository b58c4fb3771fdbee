// DemImagePreviewDlg.h — the modeless preview of a computed image (the hill
// shading): shown at full size in a scroll box and dragged with the mouse
// while it covers the box.
#pragma once
#include <QDialog>
#include <QPoint>

#include "forms/QtClassDeclarations.h"

class QImage;

class TDemImagePreviewDlg : public QDialog {
public:
    explicit TDemImagePreviewDlg(QWidget* parent = nullptr);
    // Replaces the picture and shows the window without waiting.
    void Command(const QImage& bitmap);

    QScrollArea* ScrollBox1;
    QLabel* previewImage;
    int xStart = 0, yStart = 0;

    // A new place of the image's left (top) edge is taken only while the
    // image still covers the client width (height) of the box.
    static bool PanAllowed(int newEdge, int clientSize, int imageSize) { return newEdge < 0 && newEdge > clientSize - imageSize; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The one preview window, made on first use; null after DeletePreviewDlg.
TDemImagePreviewDlg& DemImagePreviewDlg();
bool DemImagePreviewDlgExists();
void DeleteDemImagePreviewDlg();
