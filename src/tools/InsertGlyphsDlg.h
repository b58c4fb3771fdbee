// InsertGlyphsDlg.h — Object > Insert glyphs: a modeless, stay-on-top window
// with the characters of a font in a grid, whose chosen character goes into
// the current text or line text object: at the caret while it is being typed,
// else at the end of its text.
#pragma once
#include <cstdint>
#include <QString>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TInsertGlyphsDlg : public TOForm {
public:
    explicit TInsertGlyphsDlg(QWidget* parent = nullptr);

    QLabel* FontnameL;
    QComboBox* FontNameCB;
    QTableWidget* GlyphGrid;
    QLabel* CharacterCodeL1;
    QLabel* CharacterCodeHexE;
    QGroupBox* SpecialCharactersGb;
    QTableWidget* SpecialCharactersGrid;
    QLabel* CharacterL;
    QLabel* CharacterCodeL2;
    QPushButton* InsertBtn;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    int32_t iSelectedCharacterCode = 0x41;
    QString sCharacterString = QStringLiteral("A");

    static bool IsFunctionEnabled();
    // Opens the window (modeless).
    void Command();
    // The grids and Insert follow IsFunctionEnabled; a refusal is said once
    // for each object it concerns.
    void UpdateEnable();
    // The characters of the chosen font into the grid.
    void FillGlyphGrid();
    void GlyphGridSelectCell(int row, int column);
    void InsertBtnClick();
    void FormShow() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    // The selection for which the refusal was shown last; none: UINT32_MAX.
    uint32_t RefusedFor = UINT32_MAX;
    bool Refusing = false;
};

TInsertGlyphsDlg& InsertGlyphsDlg();

namespace InsertGlyphsDialog {
// Puts the window's command and its enabling query into the main menu's tables.
void Install();
void Uninstall();
}
