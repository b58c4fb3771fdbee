// ImpZelkMapDlg.cpp — the dialog of the import of another map, and the
// import's installation in the running program.
#include "exchange/ui/ImpZelkMapDlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "shell/FeatureMenus.h"
#include "symbols/CrtFile.h"
#include "window/ViewCommands.h"

// Builds one modal dialog that serves every import of another map and connects it to the import
// code through hooks. InstallImpZelkMapDlg sets the hooks; the dialog hook calls Execute, which
// loads the controls from the prepared state and the settings, shows the form and writes the
// settings back only on OK. While the form is open, the toggled signals lead to UpdateEnable,
// which derives what is enabled from the current choices. Since the same widgets are used again,
// Execute has to reset them before each showing, whereas sCrtFile keeps the last table loaded.
TImpZelkMapDlg::TImpZelkMapDlg(QWidget* parent) : TOForm(parent) {
    setObjectName(QStringLiteral("ImpZelkMapDlg"));
    setWindowTitle(s_ImportZelk);
    HelpContext = 1119;
    auto* top = new QVBoxLayout(this);

    auto* pos = new QGroupBox(s_Position, this);
    auto* pg = new QGridLayout(pos);
    MouseB = new QRadioButton(s_WithMouse, pos);
    OffsetB = new QRadioButton(s_WithOffset, pos);
    RealWorldB = new QRadioButton(s_UseRealWorld, pos);
    XOffsetL = new QLabel(s_HorOffset, pos);
    YOffsetL = new QLabel(s_VerOffset, pos);
    // Iterating over the addresses of the members lets the loop create both spin boxes and give
    // them identical limits.
    for (QDoubleSpinBox** b : {&XOffsetB, &YOffsetB}) {
        *b = new QDoubleSpinBox(pos);
        (*b)->setRange(-2000, 2000);
        (*b)->setSingleStep(0.1);
        (*b)->setDecimals(2);
        (*b)->setSuffix(QStringLiteral(" mm"));
    }
    MouseB->setChecked(true);
    pg->addWidget(MouseB, 0, 0, 1, 2);
    pg->addWidget(OffsetB, 1, 0, 1, 2);
    pg->addWidget(XOffsetL, 2, 0);
    pg->addWidget(XOffsetB, 2, 1);
    pg->addWidget(YOffsetL, 3, 0);
    pg->addWidget(YOffsetB, 3, 1);
    pg->addWidget(RealWorldB, 4, 0, 1, 2);
    top->addWidget(pos);

    auto* sym = new QGroupBox(s_Symbols, this);
    auto* sg = new QVBoxLayout(sym);
    DoNotImportAnySymbolsAndColorsRb = new QRadioButton(s_DoNotImportAnySymbolsAndColors, sym);
    ExistSymNumberB = new QRadioButton(s_ImportSymbolsOnlyIfTheyDoNotExist, sym);
    ExistingSymbolsB = new QRadioButton(s_ImportSymIfNotExist, sym);
    ImportAllSymbolsAndColorsCb = new QRadioButton(s_ImportSymAndCol, sym);
    DoNotImportAnySymbolsAndColorsRb->setChecked(true);
    for (QRadioButton* b : {DoNotImportAnySymbolsAndColorsRb, ExistSymNumberB, ExistingSymbolsB, ImportAllSymbolsAndColorsCb})
        sg->addWidget(b);
    // Qt makes radio buttons exclusive among siblings of one parent. The colour buttons therefore
    // need this nested box: as children of sym they would join the four symbol options, and
    // choosing a colour position would clear the symbol choice.
    ColorsRg = new QGroupBox(s_Colors, sym);
    auto* cg = new QVBoxLayout(ColorsRg);
    ColorsTopRb = new QRadioButton(s_ImportColorsAtTheTopOfTheColorTable, ColorsRg);
    ColorsBottomRb = new QRadioButton(s_ImportColorsAtTheBottomOfTheColorTable, ColorsRg);
    ColorsBottomRb->setChecked(true);
    cg->addWidget(ColorsTopRb);
    cg->addWidget(ColorsBottomRb);
    sg->addWidget(ColorsRg);
    ChangeSymbolStatusFromNormalToProtectCb = new QCheckBox(s_ChangeSymbolStatusFromNormalToProtect, sym);
    RotatedObjectsWithSymbolsOrientatedToNorthCb = new QCheckBox(s_RotateObjectsWithSymbolsOrientatedToNorth, sym);
    RotatedObjectsWithSymbolsOrientatedToNorthCb->setChecked(true);
    sg->addWidget(ChangeSymbolStatusFromNormalToProtectCb);
    sg->addWidget(RotatedObjectsWithSymbolsOrientatedToNorthCb);
    top->addWidget(sym);

    CrtFileGb = new QGroupBox(s_UseCrtFile, this);
    auto* fg = new QGridLayout(CrtFileGb);
    UseCrtB = new QCheckBox(s_UseCrtFile, CrtFileGb);
    LoadBtn = new QPushButton(s_Load + QStringLiteral("..."), CrtFileGb);
    FilenameB = new QLabel(CrtFileGb);
    fg->addWidget(UseCrtB, 0, 0);
    fg->addWidget(LoadBtn, 0, 1);
    fg->addWidget(new QLabel(s_FileName + QLatin1Char(':'), CrtFileGb), 1, 0);
    fg->addWidget(FilenameB, 1, 1);
    top->addWidget(CrtFileGb);

    DatabaseGb = new QGroupBox(s_Database, this);
    auto* dg = new QVBoxLayout(DatabaseGb);
    ImportExistingDatabaseConnectionsCb = new QCheckBox(s_ImportExistingDatabaseConnections, DatabaseGb);
    dg->addWidget(ImportExistingDatabaseConnectionsCb);
    DatabaseGb->setEnabled(false);
    top->addWidget(DatabaseGb);

    auto* box = new QDialogButtonBox(this);
    OkBtn = box->addButton(s_Ok, QDialogButtonBox::AcceptRole);
    CancelBtn = box->addButton(s_Cancel, QDialogButtonBox::RejectRole);
    auto* help = box->addButton(s_Help, QDialogButtonBox::HelpRole);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
    top->addWidget(box);

    // Connected only now, after the default choices are set and all widgets exist, so the
    // constructor never runs UpdateEnable on a half-built form. A change of radio button fires
    // toggled twice, once for the button left and once for the one chosen, which is harmless
    // because UpdateEnable only recomputes states.
    for (QRadioButton* b : {MouseB, OffsetB, RealWorldB, DoNotImportAnySymbolsAndColorsRb, ExistSymNumberB,
                            ExistingSymbolsB, ImportAllSymbolsAndColorsCb})
        connect(b, &QRadioButton::toggled, this, [this] { UpdateEnable(); });
    connect(UseCrtB, &QCheckBox::toggled, this, [this] { UpdateEnable(); });
    connect(LoadBtn, &QPushButton::clicked, this, [this] { LoadBtnClick(); });
}

// Importing all symbols and colours excludes a cross-reference table, so that option unticks
// UseCrtB. If the box was ticked, this re-enters UpdateEnable through its toggled signal; the
// inner call finds it already clear and the recursion ends there. The unticking has to precede the
// last two lines, which read the box.
void TImpZelkMapDlg::UpdateEnable() {
    const bool all = ImportAllSymbolsAndColorsCb->isChecked();
    if (all)
        UseCrtB->setChecked(false);
    CrtFileGb->setEnabled(!all);
    UseCrtB->setEnabled(!all);
    for (QWidget* w : {static_cast<QWidget*>(XOffsetB), static_cast<QWidget*>(YOffsetB), static_cast<QWidget*>(XOffsetL),
                       static_cast<QWidget*>(YOffsetL)})
        w->setEnabled(OffsetB->isChecked());
    ColorsRg->setEnabled(all);
    LoadBtn->setEnabled(UseCrtB->isChecked());
    FilenameB->setEnabled(UseCrtB->isChecked());
}

// Offers the last loaded name as the starting value and replaces it only when the load succeeds.
void TImpZelkMapDlg::LoadBtnClick() {
    QString name = sCrtFile;
    if (CrtFile::LoadCrtFile(name, false)) {
        sCrtFile = name;
        FilenameB->setText(QFileInfo(name).fileName());
        return;
    }
    // After a failed load, unticking the box also disables the button and the label through
    // UpdateEnable, so the user has to tick it again before another try.
    FilenameB->clear();
    UseCrtB->setChecked(false);
}

bool TImpZelkMapDlg::Execute(const ImpZelkMap::TPrepared& p, ImpZelkMap::TSettings& s) {
    RealWorldB->setEnabled(p.RealWorldEnabled);
    RotatedObjectsWithSymbolsOrientatedToNorthCb->setEnabled(p.NorthEnabled);
    // Checked follows enabled, so a greyed box is also clear and RotateNorthOriented comes back
    // false when the prepared state rules it out.
    RotatedObjectsWithSymbolsOrientatedToNorthCb->setChecked(p.NorthEnabled);
    (p.RealWorldEnabled ? RealWorldB : MouseB)->setChecked(true);
    // The spin box clamps and rounds what it is given: an offset of 2500 mm shows as 2000, and OK
    // then writes 2000 back.
    XOffsetB->setValue(s.XOffsetMm);
    YOffsetB->setValue(s.YOffsetMm);
    // The order here defines the meaning of SymbolOption, both for ticking a button and for the
    // loop that reads it back. Option 2 ticks ExistingSymbolsB, and leaving that choice alone
    // returns 2.
    QRadioButton* options[] = {DoNotImportAnySymbolsAndColorsRb, ExistSymNumberB, ExistingSymbolsB,
                               ImportAllSymbolsAndColorsCb};
    // The clamp keeps a stray number inside the array: -1 selects the first option and 7 the last.
    options[std::clamp(s.SymbolOption, 0, 3)]->setChecked(true);
    (s.ColorOption == 0 ? ColorsTopRb : ColorsBottomRb)->setChecked(true);
    // What every showing starts from.
    UseCrtB->setChecked(false);
    FilenameB->clear();
    ChangeSymbolStatusFromNormalToProtectCb->setChecked(p.CourseSetting);
    // Needed even though the signals are connected: setChecked emits nothing when the state stays
    // the same. On a first showing with the mouse placement and option 0, no button changes, and
    // only this call greys the offsets and the colour box.
    UpdateEnable();
    if (ShowModal() != Platform::IDOK)
        return false;
    // Mouse placement is the fallback when neither of the other two buttons is checked.
    s.Placement = RealWorldB->isChecked() ? ImpZelkMap::plRealWorld
                  : OffsetB->isChecked()  ? ImpZelkMap::plOffset
                                          : ImpZelkMap::plMouse;
    s.XOffsetMm = XOffsetB->value();
    s.YOffsetMm = YOffsetB->value();
    for (int i = 0; i < 4; ++i)
        if (options[i]->isChecked())
            s.SymbolOption = i;
    // Stored as 0 for the top and 1 for the bottom, even when the colour box is greyed.
    s.ColorOption = ColorsTopRb->isChecked() ? 0 : 1;
    s.ProtectSymbols = ChangeSymbolStatusFromNormalToProtectCb->isChecked();
    s.RotateNorthOriented = RotatedObjectsWithSymbolsOrientatedToNorthCb->isChecked();
    // A ticked box counts only when a table name is known. CrtFile is filled in either case, so
    // UseCrt is what decides whether the table applies.
    s.UseCrt = UseCrtB->isChecked() && !sCrtFile.isEmpty();
    s.CrtFile = sCrtFile;
    return true;
}

TImpZelkMapDlg& ImpZelkMapDlg() {
    // Created on the first call, with the window active at that moment as its parent; later calls
    // return the same object.
    static TImpZelkMapDlg* d = new TImpZelkMapDlg(QApplication::activeWindow());
    return *d;
}

void InstallImpZelkMapDlg() {
    // The dialog is fetched inside the lambda, so installing the hook creates no widgets; the
    // first import does.
    ImpZelkMap::DialogHook = [](const ImpZelkMap::TPrepared& p, ImpZelkMap::TSettings& s) {
        return ImpZelkMapDlg().Execute(p, s);
    };
    ImpZelkMap::ShowEntireMapHook = [] { View::ShowEntireMap(); };
    ImpZelkMap::SymbolsChangedHook = [] {
        // Tested at the time of the call, so the symbol box hook may be set after this
        // installation or not at all.
        if (FeatureMenus::ResizeSymbolBoxHook)
            FeatureMenus::ResizeSymbolBoxHook();
    };
}

// Clears the hooks only; a dialog already created is left as it is.
void UninstallImpZelkMapDlg() {
    ImpZelkMap::DialogHook = nullptr;
    ImpZelkMap::ShowEntireMapHook = nullptr;
    ImpZelkMap::SymbolsChangedHook = nullptr;
}
