// ExpSetupPartOfMapDlg.h — the part-of-map rectangle of exports: by a
// reference point with width and height or by its edges, in paper mm or
// real-world metres, from the whole map, a paper format or the selection,
// and the document's named rectangles.
#pragma once
#include <cstdint>
#include <QList>
#include <QStringList>

#include "document/MatrixPolyRect.h"
#include "forms/ZelkVcl.h"
#include "foundation/StringLists.h"

#include "exchange/ui/ReferencePointSys.h"
#include "forms/QtClassDeclarations.h"

class TExpSetupPartOfMapDlg : public TOForm {
public:
    explicit TExpSetupPartOfMapDlg(QWidget* parent = nullptr);

    // One modal run on the current document; OK stores and gives true.
    static bool Command();
    // The rectangle tool moved or resized the part-of-map rectangle.
    static void UpdateExtent();

    int32_t referencePointIndex = 0;
    LRect exportRect{};
    TNumStringList exportRectangleList;
    bool IsShowModal = false;

    QGroupBox* CordB;
    QRadioButton* PaperB;
    QRadioButton* RealWorldB;
    QGroupBox* SizeGb;
    QRadioButton* ReferencePointRb;
    QRadioButton* RectangleRb;
    QLabel* PaperSizeL;
    QComboBox* PaperSizeCb;
    QPushButton* EntireMapBtn;
    QPushButton* SetFromSelectedObjectBtn;
    TReferencePointBox* ReferencePointPb;
    QLabel *XL, *YL, *WidthL, *HeightL, *LeftL, *BottomL, *RightL, *TopL;
    QLineEdit *XE, *YE, *WidthE, *HeightE, *LeftE, *BottomE, *RightE, *TopE;
    QLabel* UnitL[8];
    QLabel* SaveNameL;
    QLineEdit* SaveNameE;
    QPushButton* SaveBtn;
    QLabel* SelectL;
    QComboBox* SelectCb;
    QPushButton* LoadBtn;
    QPushButton* DeleteBtn;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    void UpdateDataFromRectangleToForm();
    void UpdateDataFromFormToRectangle();
    bool CheckExportRectangle();
    void PaperSizeCbChange();
    void EntireMapBtnClick();
    void SetFromSelectedObjectBtnClick();
    void SaveBtnClick();
    void LoadBtnClick();
    void DeleteBtnClick();
    void ReferencePointPbMouseDown(int32_t x, int32_t y);
    void OKBtnClick();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    void LoadDataFromParameterStrings();
    void FillSelectCb(int selected);
    void EnableControls();
    void SettingChanged();
    QList<QLineEdit*> Fields() const;
    ReferencePointSys::TRectangleFields RectangleFields() const;
    ReferencePointSys::TShownRectangle Shown;
};

TExpSetupPartOfMapDlg& ExpSetupPartOfMapDlg();
