// ImportFhXml.h — the option dialog of a FreeHand XML import the program
// does not carry out: font-name translation table, georeference layer and
// the conversion of imported layers. No menu opens it.
#pragma once
#include <QString>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TImportFhXmlDlg : public TOForm {
public:
    explicit TImportFhXmlDlg(QWidget* parent = nullptr);

    QGroupBox* FontNameTranslationG;
    QCheckBox* FontTranslationCb;
    QLabel* FilenameL;
    QLabel* FilenameB;
    QPushButton* LoadBtn;
    QGroupBox* GeorefLayerG;
    QLabel* LayerL;
    QLineEdit* LayerE;
    QCheckBox* ConvertLayerCb;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // There is no FreeHand import behind the dialog.
    void Command(const QString& fileName);
    void FontTranslationCbClick();
    void LoadBtnClick();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TImportFhXmlDlg& ImportFhXmlDlg();
