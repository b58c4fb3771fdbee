// CsRelayCourses.h — the dialog that asks which maps of a relay course to
// make, by variants or by start numbers, before the course print, the map
// files of the course-map export or the export panel's course maps make them.
#pragma once
#include <QString>

#include "course/CsRelayCourses.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TIntUpDown;

class TCsRelayCoursesDlg : public TOForm {
public:
    explicit TCsRelayCoursesDlg(QWidget* parent = nullptr);

    QGroupBox* PrintGrp;
    QRadioButton* VariantsB;
    QGroupBox* VariantsGrp;
    QRadioButton* AllVarB;
    QRadioButton* SelVariantB;
    QComboBox* VariantB;
    QRadioButton* NumbersB;
    QGroupBox* GroupBox1;
    QGroupBox* LegsGrp;
    QRadioButton* AllLegB;
    QRadioButton* SelLegB;
    QLineEdit* LegNumE;
    TIntUpDown* LegNumB;
    QLabel* LegL1;
    QLabel* LegL2;
    QGroupBox* StartNumGrp;
    QLabel* EnterNumL;
    QRadioButton* AllNumB;
    QRadioButton* SelNumB;
    QLineEdit* StartNumE;
    QCheckBox* AllToOneFileB;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // The export names are built from it: the file name without extension.
    QString sMasterFile;

    // For the course in CourseInfo: the maps printed into one job on the
    // course-print panel's printer; false when cancelled or not printed whole.
    bool PrintCommand();
    // The maps as map files beside MasterFile; the choice is not saved.
    bool ExportKmdMapsCommand(const QString& MasterFile);
    // The maps in the export panel's format.
    bool ExportFileCommand(const QString& MasterFile);

    // The checks of OK: the start numbers and the leg.
    bool FormCloseQuery();
    // The choice the controls hold, and the controls set from one.
    CsRelayCourses::TRelayChoice Choice() const;
    void SetChoice(const CsRelayCourses::TRelayChoice& choice);

protected:
    void FormShow() override;

private:
    bool RunExport(int32_t mode, const QString& masterFile);
    void Prepare(const QString& caption);
    void FillVariantList();
    void UpdateControls();
    void UpdateEnableClick(QRadioButton* sender);
    void FormLoader1LoadStrings(TFormLoader* sender);

    QString CommandCaption;   // s_PrintRelay or s_ExportRelay, set per command
};
TCsRelayCoursesDlg& CsRelayCoursesDlg();

namespace CsRelayCoursesUi {

// The export panel's course maps reach the dialog for relay courses.
void Install();

}
