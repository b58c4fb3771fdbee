// ViewDlg.h — the Move View To dialog: a position typed in metres (a map
// with real-world coordinates) or millimetres, refused outside the drawing area.
#pragma once
#include "document/MapCoordinate.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TViewDlg : public TOForm {
public:
    explicit TViewDlg(QWidget* parent = nullptr);

    QLabel* HorPosL;
    QLabel* VerPosL;
    QLineEdit* HorPosE;
    QLineEdit* VerPosE;
    QLabel* HorUnitL;
    QLabel* VerUnitL;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // The typed position; false after telling which edit is outside (or no
    // number), with that edit selected and focused.
    bool CheckPosition(TPoint& p);

protected:
    void FormShow() override;
    // OK closes only with a position inside the drawing area.
    void done(int r) override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
};

// The one instance, made at first use.
TViewDlg& ViewDlg();
