// LayoutEditDlg.h — the docked "Edit Layout" panel: type, colour, opacity,
// line and text properties of layout elements, the list of layout items with
// their visibility ticks, the image buttons and the order of the layout.
#pragma once
#include <QWidget>
#include "forms/QtClassDeclarations.h"

class TLayoutEditDlg : public QWidget {
public:
    explicit TLayoutEditDlg(QWidget* parent = nullptr);

    QDockWidget* LayoutEditDockPanel = nullptr;
    QToolButton *LineBtn, *AreaBtn, *TextBtn;
    QPushButton* ColorPreviewPanel;
    QSpinBox* OpacityE;
    QGroupBox *LinePropertiesGb, *AreaPropertiesGroup, *TextPropertiesGroup, *ImagesGroup;
    QLineEdit* LineWidthE;
    QFontComboBox* FontNameB;
    QLineEdit* FontSizeE;
    QToolButton *TextBoldBtn, *TextItalicBtn;
    QToolButton* AlignBtn[4];
    QPushButton *EmbedBtn, *LinkImageBtn, *ConvertBtn, *RemoveImageBtn;
    QTableWidget* LayoutObjectsListB;
    QPushButton *MoveUpBtn, *MoveDownBtn, *CloseBtn;

    int ActRow = 1;
    bool UpdateDisabled = false;

    // Fills the controls from the panel's values, the list from the layout.
    void LoadControls();
    void LoadDataFromParameterStrings();
    void UpdateEnable();
    // The controls into the panel's values.
    void StoreControls();
    void TypeClicked(int type);
    void PropertyEdited();
    void ListClicked(int row, int column);
    void ListDoubleClicked(int row, int column);
    void MoveRow(int by);
    void RemoveImage();
    void ClosePanel();
    bool Closing = false;
};

TLayoutEditDlg* LayoutEditPanel();
// Layout > Edit Layout and the hooks of layout-edit mode.
void InstallLayoutEditDlg();
void UninstallLayoutEditDlg();
