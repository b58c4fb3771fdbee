// DemResizeDlg.h — DEM > "Resize...": the model cut to a smaller rectangle of
// whole cells, previewed against the present extent.
#pragma once
#include <QDialog>

#include "terrain/DemResize.h"

class QDoubleSpinBox;
class QWidget;

class TDemResizeDlg : public QDialog {
public:
    explicit TDemResizeDlg(const TDemHeader& header, QWidget* parent = nullptr);
    // Does nothing unless a document is open and its model loaded; on OK the
    // cut is saved where the save dialog says and becomes the model.
    static bool Command();

    QDoubleSpinBox* MinimumEastingR;
    QDoubleSpinBox* MaximumEastingR;
    QDoubleSpinBox* MinimumNorthingR;
    QDoubleSpinBox* MaximumNorthingR;
    QWidget* Preview;
    // The snapped extent once OK was accepted.
    DemResize::TResizeExtent Extent;

    void done(int result) override;

private:
    TDemHeader Header;
};
