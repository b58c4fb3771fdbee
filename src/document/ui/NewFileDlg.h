// NewFileDlg.h — the dialog of File > New: a map type, one of its templates,
// the scale and whether symbols follow it; the construction is NewFile's.
#pragma once
#include <QStringList>

#include "document/NewFile.h"
#include "forms/ZelkVcl.h"
#include "foundation/StringLists.h"
#include "forms/QtClassDeclarations.h"

class TNewFileDlg : public TOForm {
public:
    explicit TNewFileDlg(QWidget* parent = nullptr);

    QWidget* SymbolSetPanel;
    QWidget* MapScalePanel;
    QGroupBox* MapTypeB;
    QButtonGroup* MapTypeItems;   // the entries, each with its type number as id
    QLabel* FileL;
    QLabel* DefaultSymbolFolderL;
    QLabel* DefaultSymbolFolderE;
    QPushButton* OtherFileBtn;
    QListWidget* FileB;
    QLabel* MapNotesL;
    QPlainTextEdit* MapNotesB;
    QLabel* MapScaleL;
    QLabel* ScaleL;
    QComboBox* MapScaleB;
    QCheckBox* ScaleSymbolsCb;
    QLabel* LanguageL;
    QComboBox* LanguageCb;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    QString sSymFile;
    QString sSymbolFolder;
    QStringList sRuzadidazazoMapList;
    QStringList sThematicMapList;
    TNumStringList sSymbolSetTranslation;
    NewFile::TXmlNewFile Xml;

    static bool IsFunctionEnabled();
    // Runs the dialog; on OK makes the new map. True when one was made.
    bool Command();
    // Makes a new map from the template file without the dialog.
    bool CommandXml(const QString& sFilename);

    // The selected map type's number; 0 when none is selected.
    int SelectedMapType() const;
    void SelectMapType(int type);

    void MapTypeBClick();
    void FileBClick();
    void FileBDblClick();
    void OtherFileBtnClick();
    bool FormCloseQuery();

protected:
    void FormShow() override;
    void done(int result) override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    void Init();
    void UpdateFileList();
    void GetTemplateFileInfo();
    void EnableDialogControls();
    bool CreateNewFile(const QString& templateName);
    // The texts of the map-type entries, by type number.
    void SetMapTypeTexts();
};

TNewFileDlg& NewFileDlg();
// The dialog behind File > New and the construction's hooks into the windows.
void InstallNewFileDlg();
void UninstallNewFileDlg();
