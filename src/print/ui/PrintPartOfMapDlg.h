// PrintPartOfMapDlg.h — the print rectangle by its edges or by a reference
// point with width and height, in paper mm or real-world metres; the page
// overlaps; and the document's named print and export rectangles.
#pragma once
#include <cstdint>
#include <QList>
#include <QStringList>

#include "document/MatrixPolyRect.h"
#include "forms/ZelkVcl.h"
#include "foundation/StringLists.h"

#include "exchange/ui/ReferencePointSys.h"
#include "forms/QtClassDeclarations.h"

class TPrintPartOfMapDlg : public TOForm {
public:
    explicit TPrintPartOfMapDlg(QWidget* parent = nullptr);

    // Shows the dialog on the current document; OK stores everything.
    static void Command();

    int32_t referencePointIndex = 0;
    LRect printRect;
    TNumStringList printRectangleList;

    QGroupBox* CordB;
    QRadioButton* PaperB;
    QRadioButton* RealWorldB;
    QGroupBox* PrintMapSizeGb;
    QRadioButton* RectangleRb;
    QRadioButton* ReferencePointRb;
    QLabel *LeftL, *BottomL, *RightL, *TopL;
    QLineEdit *LeftE, *BottomE, *RightE, *TopE;
    TReferencePointBox* ReferencePointPb;
    QLabel *XL, *YL, *WidthL, *HeightL;
    QLineEdit *XE, *YE, *WidthE, *HeightE;
    QLabel* UnitL[8];
    QLabel *HorOvlL, *VerOvlL, *HorOvlUnitL, *VerOvlUnitL;
    QLineEdit *HorOvlE, *VerOvlE;
    QLabel* SaveNameL;
    QLineEdit* SaveNameE;
    QPushButton* SaveBtn;
    QLabel* LoadNameL;
    QComboBox* LoadNameCb;
    QPushButton* LoadBtn;
    QPushButton* DeleteBtn;
    QPushButton* SetFromSelectedObjectBtn;
    QPushButton* ImportBtn;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    void UpdateDataFromRectangleToForm();
    void UpdateDataFromFormToRectangle();
    bool Check();
    void SaveBtnClick();
    void LoadBtnClick();
    void DeleteBtnClick();
    void SetFromSelectedObjectBtnClick();
    void ImportBtnClick();
    // The import once the file is chosen.
    void ImportFromFile(const QString& fileName);
    void ReferencePointPbMouseDown(int32_t x, int32_t y);
    void OKBtnClick();

protected:
    void FormShow() override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    void LoadDataFromParameterStrings();
    void LoadPrintAndExportRectanglesToComboBox(int selected);
    void UpdateEnable();
    // A unit or mode button changed: the fields, read with the setting they
    // showed, are shown again with the new one.
    void SettingChanged();
    QList<QLineEdit*> Fields() const;
    ReferencePointSys::TRectangleFields RectangleFields() const;
    ReferencePointSys::TShownRectangle Shown{true, false, {}};
};

TPrintPartOfMapDlg& PrintPartOfMapDlg();
