// PrintJobDlg.h — the small print dialog of File > Print: printer and its
// settings, copies, what to print and the spot-colour plates; then the print
// jobs run through the print loop.
#pragma once
#include "forms/ZelkVcl.h"
#include "print/PrintDlg.h"

class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QLabel;
class TKmd;

class TPrintJobDlg : public TOForm {
public:
    explicit TPrintJobDlg(QWidget* parent = nullptr);

    // Fills the controls from the document's print settings.
    void Load(TKmd& kmd);
    // What the controls hold.
    PrintDlg::TPrintChoice Choice() const;
    // 0 entire map, 1 part of map, 2 one page.
    int32_t MapSize() const;

    QLabel* PrinterL;
    QComboBox* PrinterB;
    QPushButton* PropertiesBtn;
    QLabel* CopiesL;
    QSpinBox* CopiesB;
    QRadioButton* EntireB;
    QRadioButton* PartOfMapB;
    QRadioButton* OnePageB;
    QRadioButton* ColorPrintingRb;
    QRadioButton* SpotColorSeparationsRb;
    QListWidget* SpotColorsB;
    QPushButton* PrintBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    void UpdateEnable();
    void PropertiesBtnClick();
};

TPrintJobDlg& PrintJobDlg();

namespace PrintJob {

// File > Print: the dialog, the print rectangle of the chosen map size, the
// PDF file's name when that printer is chosen, and the jobs.
void Command();

}

// The system's printers and File > Print.
void InstallPrintUi();
