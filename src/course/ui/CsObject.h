// CsObject.h — the course-object dialog: the code of a new or edited course
// object, with the object's control-description row, the symbol palette of a
// description column and the dimension entry of column F.
#pragma once
#include <cstdint>
#include <QString>

#include "course/CsObject.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TCsObjectDlg : public TOForm {
public:
    explicit TCsObjectDlg(QWidget* parent = nullptr);

    QLabel* CodeL;
    QLineEdit* CodeB;
    QPushButton* FirstFreeBtn;
    QPushButton* NextFreeBtn;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    THintGrid* ObjectGrid;
    THintGrid* SelectionGrid;
    QWidget* SizeGrp;
    QLabel* Size4B;
    QLineEdit* Size1B;
    QLineEdit* Size2B;
    QCheckBox* Size3B;
    TFormLoader FormLoader1;

    int32_t CsColSelected = -1;
    int32_t ObjType = 0;
    QString CsObjectString;
    int32_t DpiAwareIconSize = 22;
    int32_t DpiAwarePx4 = 4;
    int32_t DpiAwarePx10 = 10;

    // The four entries; they run the course-object model with this dialog.
    bool CheckAndAddCsObjectCommand(bool bShowDialog) { return CsObject::CheckAndAddCsObjectCommand(bShowDialog); }
    void Command() { CsObject::Command(); }
    void AddNewTextBlockCommand() { CsObject::AddNewTextBlockCommand(); }
    void ChangeCsObjectCodeAndOrType(const QString& cOldType, const QString& cNewType, const QString& sOldCode,
                                     const QString& sNewCode)
    {
        CsObject::ChangeCsObjectCodeAndOrType(cOldType, cNewType, sOldCode, sNewCode);
    }

    // Shows the dialog for a request; true with the code and fields on OK.
    bool ShowRequest(CsObject::TDialogRequest& request);
    // The close query of OK: false with the message shown.
    bool FormCloseQuery();

    void FirstFreeBtnClick();
    void NextFreeBtnClick();
    // The object string as column aCol of the row draws it.
    QString RowString(int aCol) const;
    void ObjectGridMouseDown(int aCol);
    void SelectionGridMouseDown(int aCol, int aRow);
    void GetDimensionColumnF();
    // The key released in the dialog; Tab steps through the candidates.
    void CodeBKeyUp(int key);

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    void SetPixelByDpi();
    void ClosePalette();
    QString Caption() const;

    CsObject::TDialogRequest* Request = nullptr;
    QString PreviousCaption;
};
TCsObjectDlg& CsObjectDlg();
