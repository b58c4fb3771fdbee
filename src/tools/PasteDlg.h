// PasteDlg.h — the Paste command (its choices for pasted coordinate text) and
// the Close Area Objects dialog.
#pragma once
#include <vector>
#include <QString>

#include "document/MatrixPolyRect.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class QMimeData;

class TPasteDlg : public TOForm {
public:
    explicit TPasteDlg(QWidget* parent = nullptr);

    QLabel* PastedTextL;
    QPlainTextEdit* PastedTextM;
    QRadioButton* MoveViewToRb;
    QRadioButton* CreatePointObjectsRb;
    QRadioButton* CreateLineAreaObjectRb;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    QString sPastedText;
    std::vector<TFPoint> Points;

    static bool IsFunctionEnabled();
    // The menu action on the system clipboard.
    void Command();
    // The same on given clipboard content (tests).
    void CommandOn(const QMimeData* mime);
    bool ParseTextToCoordinates();
    void UpdateEnableClick();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TPasteDlg& PasteDlg();

class TCloseAreaObjectsDlg : public TOForm {
public:
    explicit TCloseAreaObjectsDlg(QWidget* parent = nullptr);

    QRadioButton* Items[3];
    QButtonGroup* ChooseAreaObjectsGB;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    int Choice() const;
    void Command();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TCloseAreaObjectsDlg& CloseAreaObjectsDlg();

namespace PasteCommands {
// Paste, Close Area Objects, cut area and reshape, closing when drawing.
void Install();
void Uninstall();
}
