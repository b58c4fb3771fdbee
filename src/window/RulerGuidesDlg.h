// RulerGuidesDlg.h — the ruler guides: lines across the work window at fixed
// map coordinates, the tool that drags a new one out of a ruler, and the
// Ruler Guides dialog that types, adds for a paper size, deletes or takes
// them over from another map file.
#pragma once
#include <vector>
#include <QString>

#include "document/MapCoordinate.h"
#include "forms/ZelkVcl.h"
#include "foundation/StringLists.h"
#include "forms/QtClassDeclarations.h"

struct TPaperFormat;

// One preset of the Default size box, millimetres on the map.
struct PaperSize {
    QString Name;
    double Height = 0;
    double Width = 0;
};
// The presets: at a print scale that is neither 0 nor the map scale, A4 and
// A3 in both orientations enlarged by print scale / map scale come first;
// then every paper format unscaled.
std::vector<PaperSize> BuildPaperSizes(double printScale, double mapScale, const std::vector<TPaperFormat>& formats);

// A guide string: empty first field, h "1" horizontal or "0" vertical, c the
// map coordinate without flag bits.
QString RulerGuideString(bool horizontal, int32_t c);

class TRulerGuidesDlg : public TOForm {
public:
    explicit TRulerGuidesDlg(QWidget* parent = nullptr);

    QGroupBox* NewRulerGuidesGb;
    QRadioButton* HorizontalRulerGuideRb;
    QRadioButton* VerticalRulerGuideRb;
    QLineEdit* NewRulerGuideYE;
    QLineEdit* NewRulerGuideXE;
    QLabel* NewRulerGuideYL;
    QLabel* NewRulerGuideXL;
    QPushButton* AddNewRulerGuideBtn;
    QGroupBox* DefaultSizeL;
    QComboBox* DefaultSizeCb;
    QPushButton* AddDefaultSizeBtn;
    QGroupBox* ExistingRulerGuidsGb;
    QLabel* HorizontalRulerGuidesL;
    QLabel* VerticalRulerGuidesL;
    QListWidget* HorizontalRulerGuidesLb;
    QListWidget* VerticalRulerGuidesLb;
    QPushButton* DeleteBtn;
    QPushButton* LoadBtn;
    QPushButton* CloseBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;
    std::vector<PaperSize> PaperSizes;

    // Close stores the origin, the ruler settings and the guides of the
    // dialog together; Cancel stores nothing, not even what Load took.
    bool Command(bool IsFromMainMenu);
    void FillGuideLists();
    void UpdateControls();
    void AddNewRulerGuideBtnClick();
    void AddDefaultSizeBtnClick();
    void DeleteBtnClick();
    void LoadBtnClick();
    void HorizontalRulerGuidesLbClick();
    void VerticalRulerGuidesLbClick();

    // The dialog's copy of what Close stores.
    TPoint DlgRulerOrigin;
    QString DlgRulersPs;
    TNumStringList DlgGuides;
    bool Loaded = false;

    // Draws every guide with XOR on the work window (after each paint).
    static void DrawBlueRulerGuides();
    // The guide tool (work modes 42 and 43, tools 28 and 29).
    static void ShowGuideInit();
    static void ShowGuideClose();
    static void ShowGuideLeftDown();
    static void ShowGuideMove1();
    static void ShowGuideMove2();
    static void ShowGuideLeftUp();
    static void DrawGuide();
    static inline bool GuideDragging = false;
    // Puts the tool and the guide drawing after paints in.
    static void Install();

protected:
    void FormShow() override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    void AddUnique(QListWidget* list, double mm);
};

TRulerGuidesDlg& RulerGuidesDlg();
