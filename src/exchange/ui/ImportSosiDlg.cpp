// ImportSosiDlg.cpp — the SOSI import's dialog.
#include "exchange/ui/ImportSosiDlg.h"

#include <cmath>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "forms/Boxes.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformMessages.h"
#include "symbols/CrtFile.h"
#include "window/ViewCommands.h"
#include "window/Work.h"

// Collects the offset, angle, scale and layer table for a SOSI import. The function in
// ImportSosi::DialogHook runs Execute on one shared dialog, which fills the fields from the
// prepared data and the current map, loads the delivered table and writes the settings only after
// OK. The layer table itself lives in CrtFile, not in the dialog, so each load or clear there is
// paired with ShowCrtFile to keep the shown name true. On OK, done lets the dialog close only when
// FormCloseQuery accepts the input.
TImportSosiDlg::TImportSosiDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("ImportSosiDlg"));
    HelpContext = 1125;
    auto* top = new QVBoxLayout(this);

    auto* ext = new QGroupBox(s_SosiExtent, this);
    auto* eg = new QGridLayout(ext);
    ExtentEastingB = new QLabel(ext);
    ExtentNorthingB = new QLabel(ext);
    eg->addWidget(new QLabel(s_Easting + QLatin1Char(':'), ext), 0, 0);
    eg->addWidget(ExtentEastingB, 0, 1);
    eg->addWidget(new QLabel(s_Northing + QLatin1Char(':'), ext), 1, 0);
    eg->addWidget(ExtentNorthingB, 1, 1);
    top->addWidget(ext);

    auto* ofs = new QGroupBox(s_Offset, this);
    auto* og = new QGridLayout(ofs);
    NewOfsB = new QRadioButton(s_NewOffset, ofs);
    ExistingOfsB = new QRadioButton(s_ExistingOffset, ofs);
    ExistingOfsL = new QLabel(ofs);
    auto* eL = new QLabel(s_Easting + QLatin1Char(':'), ofs);
    EastingOffsetB = new QLineEdit(QStringLiteral("0"), ofs);
    auto* nL = new QLabel(s_Northing + QLatin1Char(':'), ofs);
    NorthingOffsetB = new QLineEdit(QStringLiteral("0"), ofs);
    auto* aL = new QLabel(s_Angle + QLatin1Char(':'), ofs);
    AngleB = new QLineEdit(QStringLiteral("0.0"), ofs);
    auto* dL = new QLabel(s_Degrees, ofs);
    MapScaleL = new QLabel(s_MapScale + QLatin1Char(':'), ofs);
    auto* s1L = new QLabel(QStringLiteral("1 :"), ofs);
    MapScaleB = new QComboBox(ofs);
    MapScaleB->setEditable(true);
    QStringList scales;
    ScaleAndCooSystemSys::FillMapScaleList(scales);
    MapScaleB->addItems(scales);
    og->addWidget(NewOfsB, 0, 0, 1, 4);
    og->addWidget(eL, 1, 0);
    og->addWidget(EastingOffsetB, 1, 2);
    og->addWidget(nL, 2, 0);
    og->addWidget(NorthingOffsetB, 2, 2);
    og->addWidget(aL, 3, 0);
    og->addWidget(AngleB, 3, 2);
    og->addWidget(dL, 3, 3);
    og->addWidget(MapScaleL, 4, 0);
    og->addWidget(s1L, 4, 1);
    og->addWidget(MapScaleB, 4, 2);
    og->addWidget(ExistingOfsB, 5, 0);
    og->addWidget(ExistingOfsL, 5, 2, 1, 2);
    // These widgets matter only for a new offset; UpdateEnableClick greys them together. A widget
    // added to that part of the group has to join this list, or it stays enabled with the existing
    // offset.
    OffsetWidgets = {eL, EastingOffsetB, nL, NorthingOffsetB, aL, AngleB, dL, MapScaleL, s1L, MapScaleB};
    NewOfsB->setChecked(true);
    top->addWidget(ofs);

    auto* crt = new QGroupBox(s_CrtFile, this);
    auto* cg = new QGridLayout(crt);
    CrtFilenameB = new QLabel(crt);
    ChooseCrtBtn = new QPushButton(s_Choose + QStringLiteral("..."), crt);
    RemoveCrtFileBtn = new QPushButton(QStringLiteral("X"), crt);
    cg->addWidget(new QLabel(s_FileName + QLatin1Char(':'), crt), 0, 0);
    cg->addWidget(CrtFilenameB, 0, 1);
    cg->addWidget(ChooseCrtBtn, 0, 2);
    cg->addWidget(RemoveCrtFileBtn, 0, 3);
    top->addWidget(crt);

    auto* buttons = new QDialogButtonBox(this);
    OkBtn = buttons->addButton(s_Ok, QDialogButtonBox::AcceptRole);
    OkBtn->setDefault(true);
    CancelBtn = buttons->addButton(s_Cancel, QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton(s_Help, QDialogButtonBox::HelpRole);
    top->addWidget(buttons);
    setWindowTitle(s_ImportSosiFile);

    connect(OkBtn, &QPushButton::clicked, this, [this] { done(Platform::IDOK); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(Platform::IDCANCEL); });
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
    // Switching the choice toggles both buttons, so the handler runs twice. That does no harm, as
    // it only derives the enabled states from what is checked.
    for (QRadioButton* b : {NewOfsB, ExistingOfsB})
        connect(b, &QAbstractButton::toggled, this, [this] { UpdateEnableClick(); });
    connect(ChooseCrtBtn, &QPushButton::clicked, this, [this] {
        // Cancelling keeps the table and its name as they were.
        QString name;
        // The outer call returns the function that asks for a name, and that function may be
        // unset; it is tested before it is called.
        if (!CrtFile::AskCrtFileName() || !CrtFile::AskCrtFileName()(name))
            return;
        // When the file cannot be loaded the name is blanked, so the label does not claim a table
        // that was not read.
        ShowCrtFile(CrtFile::LoadCrtFileText(name) ? name : QString());
    });
    connect(RemoveCrtFileBtn, &QPushButton::clicked, this, [this] {
        CrtFile::ClearCrtArray();
        ShowCrtFile(QString());
    });
}

void TImportSosiDlg::ShowCrtFile(const QString& fileName) {
    CrtFilenameB->setText(fileName.isEmpty() ? QString() : QFileInfo(fileName).fileName());
    CrtFilenameB->setToolTip(fileName);
}

void TImportSosiDlg::UpdateEnableClick() {
    for (QWidget* w : OffsetWidgets)
        w->setEnabled(NewOfsB->isChecked());
    ExistingOfsL->setEnabled(ExistingOfsB->isChecked());
}

// The checks run from left to right and stop at the first that fails, so one pass deals with one
// bad field. The scale has to lie between 1 and 200000000.
bool TImportSosiDlg::FormCloseQuery() {
    return CheckIntEdit(EastingOffsetB, s_HorOffset, QString(), 0, 0, true)
           && CheckIntEdit(NorthingOffsetB, s_VerOffset, QString(), 0, 0, true) && CheckAngleEdit(AngleB, s_Angle)
           && CheckFloatComboBox(MapScaleB, MapScaleL->text(), 1, 200000000);
}

// With invalid input OK returns early and the dialog stays open. Cancel skips the checks, so wrong
// input cannot keep the user inside.
void TImportSosiDlg::done(int result) {
    if (result == Platform::IDOK && !FormCloseQuery())
        return;
    TOForm::done(result);
}

bool TImportSosiDlg::Execute(const ImportSosi::TPrepared& p, ImportSosi::TSettings& s) {
    setWindowTitle(s_ImportSosiFile + QStringLiteral(" '") + QFileInfo(p.FirstFile).fileName() + QLatin1Char('\''));
    if (p.ExtentKnown) {
        ExtentEastingB->setText(QStringLiteral("%1..%2").arg(p.MinEasting).arg(p.MaxEasting));
        ExtentNorthingB->setText(QStringLiteral("%1..%2").arg(p.MinNorthing).arg(p.MaxNorthing));
        EastingOffsetB->setText(QString::number(p.ProposedEasting));
        NorthingOffsetB->setText(QString::number(p.ProposedNorthing));
    } else {
        ExtentEastingB->setText(s_NoInfo);
        ExtentNorthingB->setText(s_NoInfo);
    }
    AngleB->setText(QStringLiteral("0.0"));
    // A map with its ScaleCs has to be open here, since both pointers are followed without a test.
    // The reference is used again after the dialog closes, as the fallback for the scale.
    const TScaleAndCooSystem& cs = *CurrentKmd->ScaleCs;
    SetScale(MapScaleB, cs.MapScale);
    ExistingOfsL->setText(QStringLiteral("(%1 / %2 / %3)")
                              .arg(cs.RealWorldOfsX)
                              .arg(cs.RealWorldOfsY)
                              .arg(QLocale::system().toString(cs.RealWorldAngle, 'f', 2)));
    (cs.RealWorldOfsX != 0 ? ExistingOfsB : NewOfsB)->setChecked(true);
    // setChecked emits toggled only on a change. If the right button was already checked from the
    // last run, nothing would have refreshed the enabled states without this call.
    UpdateEnableClick();
    // The delivered table, when there is one.
    QString table = Platform::ProgramDataFolder();
    if (!table.endsWith(QLatin1Char('/')))
        table += QLatin1Char('/');
    table += QStringLiteral("Crt/SOSI_N50 to ISOM 2000.kmdCrt");
    if (QFileInfo::exists(table) && CrtFile::LoadCrtFileText(table)) {
        ShowCrtFile(table);
    } else {
        // A table left over from an earlier import would otherwise still apply while the label
        // shows none.
        CrtFile::ClearCrtArray();
        ShowCrtFile(QString());
    }
    if (ShowModal() != Platform::IDOK)
        return false;
    s.NewOffset = NewOfsB->isChecked();
    // The offsets are handed over as text with the locale's group separators taken out: where that
    // is a comma, "500,000" becomes "500000".
    s.EastingOffset = QString(EastingOffsetB->text()).remove(QLocale::system().groupSeparator());
    s.NorthingOffset = QString(NorthingOffsetB->text()).remove(QLocale::system().groupSeparator());
    double v = 0;
    // Text that cannot be read as a number falls back to a defined value: angle 0 here, and the
    // map's present scale on the next line.
    s.Angle = TryCommaTextToFloat(AngleB->text().trimmed(), v) ? v : 0;
    s.MapScale = TryTextToFloatNoThousands(MapScaleB->currentText(), v) ? v : cs.MapScale;
    return true;
}

TImportSosiDlg& ImportSosiDlg() {
    static TImportSosiDlg* d = new TImportSosiDlg(QApplication::activeWindow());
    return *d;
}

void InstallImportSosiDlg() {
    ImportSosi::DialogHook = [](const ImportSosi::TPrepared& p, ImportSosi::TSettings& s) {
        return ImportSosiDlg().Execute(p, s);
    };
    // The import calls this hook to show the whole map; without an active map window it does
    // nothing.
    ImportSosi::ShowEntireMapHook = [] {
        if (Work::ActiveChild())
            View::ShowEntireMap();
    };
}

void UninstallImportSosiDlg() {
    ImportSosi::DialogHook = nullptr;
    ImportSosi::ShowEntireMapHook = nullptr;
}
