// SymbolSetConversionDlg.h — Map > Symbol Set Conversion: the rows of the
// current symbols with their choices, the new set and table, and the command.
#pragma once
#include <functional>
#include <memory>
#include <vector>
#include <QImage>
#include <QString>
#include <QWidget>

#include "forms/ZelkVcl.h"
#include "symbols/SymbolSetConversion.h"
#include "forms/QtClassDeclarations.h"

// Declares a form that lists symbols in rows and a picture widget those rows are drawn on. The
// picture does no conversion work: it shows a QImage and passes mouse movement and clicks on
// through callbacks, which leaves the choice of row and symbol to the form.
class TKmd;

// The row picture: drawn into Canvas, reporting the mouse.
class TConversionRowImage : public QWidget {
public:
    // A QWidget gets move events without a pressed button only while mouse tracking is on, so
    // hover reports depend on that setting.
    explicit TConversionRowImage(QWidget* parent);
    QImage Canvas;
    // Both callbacks start empty, and calling an empty std::function throws
    // std::bad_function_call. The click callback carries no position, unlike this one.
    std::function<void(QPoint)> OnMouseMove;
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

class TSymbolSetConversionDlg : public TOForm {
public:
    explicit TSymbolSetConversionDlg(QWidget* parent = nullptr);
    ~TSymbolSetConversionDlg() override;

    // The widget pointers have no initialiser, so they must not be read before they are assigned.
    QGroupBox* NewSymbolSetGb;
    QLabel* SymbolSetFilenameL;
    QComboBox* SymbolSetFilenameCb;
    QLabel* LanguageL;
    QComboBox* LanguageCb;
    QGroupBox* CrtFileGb;
    QLabel* CrtFilenameL;
    QComboBox* CrtFilenameCb;
    QPushButton* LoadBtn;
    QPushButton* SaveAsBtn;
    QCheckBox* Isom2000ToIsom2017AdjustmentsCb;
    QCheckBox* ScaleSymbolsCb;
    QGroupBox* SymbolSetGb;
    QLabel* CurrentSymbolSetL;
    QLabel* NewSymbolSetL;
    QScrollArea* ScrollBox1;
    QWidget* Rows;
    TConversionRowImage* Image;
    THintGrid* SymbolChooserGrid;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // Left edges of the row's columns in pixels. With 22-pixel icons the old icon spans 370 to 392
    // and the new one 400 to 422, leaving 8 pixels before the next column; a larger icon size
    // needs wider steps here.
    int DpiAwarePxLeftOldIcon = 370;
    int DpiAwarePxLeftNewIcon = 400;
    int DpiAwarePxLeftNewText = 430;
    int DpiAwareIconSize = 22;
    QString CrtFilename;
    QString SymbolSetFile;
    QString EnglishLanguagePs;
    // -1 means no row, since 0 is a valid index.
    int CheckBoxIndex = -1;
    int xCoo = 0, yCoo = 0;
    TKmd* NewSymbolSetKmd = nullptr;
    std::vector<QCheckBox*> CheckBoxList;
    std::vector<SymbolSetConversion::TSymbols> SymbolList;
    std::vector<int32_t> SymbolChooserList;

    static bool IsFunctionEnabled();
    void Command();

    void ImageClick();
    void SymbolChooserGridMouseDown(int col, int row);
    void CheckBoxClick(int row);
    void LanguageCbChange();
    void CrtFilenameCbChange();
    void SymbolSetFilenameCbChange();
    void LoadBtnClick();
    void SaveAsBtnClick();
    void UpdateSymbolList(bool tableLoaded, bool setOpened, int row);

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    void SetPixelByDpi();
    void LoadDataFromParameterStrings();
    void OpenNewSymbolSet(const QString& handler);
    void FillLanguages(bool setOpened);
    void PaintRow(int row);
    void DrawFrame(QPainter& canvas, QColor colour, int x, int y, int size);
    void UpdateScaleSymbolsCheckBox();
    void FillSymbolChooser();
    void FreeRows();
    int Scaled(int pixels) const;
};
TSymbolSetConversionDlg& SymbolSetConversionDlg();
