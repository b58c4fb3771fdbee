// CheckFontsDlg.h — "Fonts Not Found": the fonts of the map's text symbols and
// layout texts that are not installed, one line per user.
#pragma once
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TKmd;

class TCheckFontsDlg : public TOForm {
public:
    explicit TCheckFontsDlg(QWidget* parent = nullptr);

    QLabel* FontListL;
    QPlainTextEdit* FontListB;
    QPushButton* OkBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;
    QString sFilename;

    // Checks the text symbols first..last and the layout texts of kmd; shows
    // the dialog when a font is missing and no script runs.
    void Command(TKmd* kmd, int firstSymbol, int lastSymbol);

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TCheckFontsDlg& CheckFontsDlg();

namespace CheckFontsUi {

// The check after opening, loading colours or symbols and converting the
// symbol set.
void Install();
void Uninstall();

}
