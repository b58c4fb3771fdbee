// BackgroundMapResolDlg.h — asks the scanner resolution, the scale of the
// scanned map and an angle for a raster that carries no position. The
// placement itself is BackgroundMapResol's (background/Bmp.h).
#pragma once
#include "background/Bmp.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TBackgroundMapResolDlg : public TOForm {
public:
    explicit TBackgroundMapResolDlg(QWidget* parent = nullptr);

    // Shows the proposal; false on Cancel, else the typed values (checked).
    bool Ask(const BackgroundMapResol::TProposal& proposal, BackgroundMapResol::TAnswer& answer);

    QLabel* NoBackgroundMapResolL;
    QLabel* ResolL;
    QComboBox* ResolB;
    QLabel* DpiL;
    QLabel* DraftScaleL;
    QComboBox* DraftScaleB;
    QLabel* AngleL;
    QLineEdit* AngleB;
    QLabel* CcwImg;
    QLabel* DegreeL;
    QLabel* MapScaleL;
    QLabel* Scale1L;
    QLineEdit* MapScaleE;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

protected:
    void FormShow() override;
    void done(int result) override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    void ResolBChange();
    bool FormCloseQuery();
    BackgroundMapResol::TAnswer Typed() const;

    BackgroundMapResol::TProposal Proposal;
};

// The one instance, made at first use.
TBackgroundMapResolDlg& BackgroundMapResolDlg();
// The raster readers place through this dialog; the open and search
// commands choose files through the file dialogs; menu entries.
void InstallBackgroundMapUi();
