// AboutDlg.h — the About dialog: the program's title, version, build date
// and copyright, the translator's credit, and the way to the home page.
#pragma once
#include <functional>

#include "forms/DpiSys.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TAboutDlg : public TOForm {
public:
    explicit TAboutDlg(QWidget* parent = nullptr);

    QLabel* ProductImage;   // a click opens the home page
    QLabel* CopyrightL;
    QTextEdit* InfoMemo;
    QPushButton* OkBtn;
    TImageCollection EditionImageCollection;
    TVirtualImageList VirtualEditionImageList;
    TFormLoader FormLoader1;

    void Command();
    void ProductImageClick();
    // Help > About runs the dialog.
    static void Install();
    static void Uninstall();
    // Our own product picture, drawn at any size.
    static QImage ProductPicture(int size);

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    void SetPixelByDpi();
};

TAboutDlg& AboutDlg();
