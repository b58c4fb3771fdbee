// BackgroundMapInfoDlg.h — the two read-only information dialogs of
// background maps: one for map files, one for rasters and online maps.
#pragma once
#include "background/BackgroundMapInfo.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TKmd;

class TBackgroundMapInfoBaseDlg : public TOForm {
public:
    TBackgroundMapInfoBaseDlg(QWidget* parent, const char* name, int rightColumn, int rightColumnFrench);
    void ShowText(const BackgroundMapInfo::TInfoText& text);

    QGroupBox* InfoGb;
    QLabel* LeftL;
    QLabel* RightL;
    QPushButton* OkBtn;
    TFormLoader FormLoader1;
    QString Caption;

protected:
    void FormShow() override;
    bool event(QEvent* event) override;

private:
    void SetPixelByDpi();
    int RightColumn, RightColumnFrench;
};

// A map file opened as background map; nothing for nullptr.
class TBackgroundMapInfoDlg : public TBackgroundMapInfoBaseDlg {
public:
    explicit TBackgroundMapInfoDlg(QWidget* parent = nullptr);
    void Command(TKmd* background);
};

// A raster or online background map by its record.
class TRasterBackgroundMapInfoDlg : public TBackgroundMapInfoBaseDlg {
public:
    explicit TRasterBackgroundMapInfoDlg(QWidget* parent = nullptr);
    void Command(const QString& record, double mapScale);
};

TBackgroundMapInfoDlg& BackgroundMapInfoDlg();
TRasterBackgroundMapInfoDlg& RasterBackgroundMapInfoDlg();
