// RotateMapDlg.cpp — the rotate dialog; the rotation is RotateMap's.
#include "coords/ui/RotateMapDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "coords/ScaleAndCooSystem.h"
#include "coords/ui/TransformMapMenu.h"
#include "document/Kmd.h"
#include "forms/Boxes.h"
#include "forms/DpiSys.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "wholemap/RotateMap.h"

TRotateMapDlg::TRotateMapDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("RotateMapDlg"));
    auto* all = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    CurrentAngleL = new QLabel(this);
    CurrentAngleE = new QLabel(this);
    CurrentDegreeL = new QLabel(this);
    CurrentAngleCcwImg = new QLabel(this);
    RotateByL = new QLabel(this);
    RotateByE = new QLineEdit(this);
    RotateByE->setObjectName(QStringLiteral("RotateByE"));
    RotateByB = new TRealUpDown(this);
    RotateByB->setObjectName(QStringLiteral("RotateByB"));
    RotateByB->MinValue = -360;
    RotateByB->MaxValue = 360;
    RotateByB->Decimals = 1;
    RotateByB->Increment = 5;
    RotateByB->SetAssociate(RotateByE);
    RotateByDegreeL = new QLabel(this);
    RotateByCcwImg = new QLabel(this);
    grid->addWidget(CurrentAngleL, 0, 0);
    grid->addWidget(CurrentAngleE, 0, 1);
    grid->addWidget(CurrentDegreeL, 0, 3);
    grid->addWidget(CurrentAngleCcwImg, 0, 4);
    grid->addWidget(RotateByL, 1, 0);
    grid->addWidget(RotateByE, 1, 1);
    grid->addWidget(RotateByB, 1, 2);
    grid->addWidget(RotateByDegreeL, 1, 3);
    grid->addWidget(RotateByCcwImg, 1, 4);
    all->addLayout(grid);
    RotSymB = new QCheckBox(this);
    RotSymB->setObjectName(QStringLiteral("RotSymB"));
    RotateLayoutObjB = new QCheckBox(this);
    RotateLayoutObjB->setObjectName(QStringLiteral("RotateLayoutObjB"));
    all->addWidget(RotSymB);
    all->addWidget(RotateLayoutObjB);
    auto* row = new QHBoxLayout;
    all->addLayout(row);
    const TransformMapMenu::TButtons b = TransformMapMenu::AddButtons(
        this, row, [](TOForm* f) { return static_cast<TRotateMapDlg*>(f)->FormCloseQuery(); });
    OkBtn = b.Ok;
    CancelBtn = b.Cancel;
    HelpBtn = b.Help;
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ReportInternalErrors("FormCreate", [this] {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
    });
}

void TRotateMapDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1228;
    SetFormFontByLanguage(this);
    setWindowTitle(s_RotateMap);
    CurrentAngleL->setText(s_CurrentAngle + QLatin1Char(':'));
    CurrentDegreeL->setText(s_Degrees);
    RotateByDegreeL->setText(s_Degrees);
    RotateByL->setText(s_RotateBy + QLatin1Char(':'));
    RotSymB->setText(s_RotateObjectsWithSymbolsOrientatedToNorth);
    RotateLayoutObjB->setText(s_RotateLayoutObjects);
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TRotateMapDlg::SetPixelByDpi()
{
    try {
        const int ppi = logicalDpiX();
        TDpiAware::LoadImagePicture(CurrentAngleCcwImg, ppi, QStringLiteral("Ccw"));
        TDpiAware::LoadImagePicture(RotateByCcwImg, ppi, QStringLiteral("Ccw"));
    } catch (const std::exception& e) {
        InternalErrorMessage(objectName() + QStringLiteral(".SetPixelByDpi"), QString::fromLocal8Bit(e.what()));
    }
}

void TRotateMapDlg::FormShow()
{
    SetPixelByDpi();
    RotateByB->SetValue(0);
    RotSymB->setChecked(true);
    RotateLayoutObjB->setChecked(false);
    RotateByE->selectAll();
    RotateByE->setFocus();
}

bool TRotateMapDlg::FormCloseQuery() { return CheckRealUpDown(RotateByB, RotateByL, RotateByDegreeL); }

void TRotateMapDlg::Command()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->ScaleCs)
        return;
    CurrentAngleE->setText(FloatToTrimmedStr(kmd->ScaleCs->RealWorldAngle, 2, 8));
    if (ShowModal() != QDialog::Accepted || !FormCloseQuery())
        return;
    if (RotateMap::Rotate(*kmd, RotateByB->Value(), RotSymB->isChecked(), RotateLayoutObjB->isChecked()))
        TransformMapMenu::UpdateUndoRedoButtons();
}

TRotateMapDlg& RotateMapDlg()
{
    static TRotateMapDlg* dlg = new TRotateMapDlg;
    return *dlg;
}
