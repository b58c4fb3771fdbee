// PrintJobDlg.cpp — printer, copies, map size and plates; the print jobs.
#include "print/ui/PrintJobDlg.h"

#include <exception>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/Commands.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformModal.h"
#include "platform/ui/PlatformPrinterUi.h"
#include "print/Print.h"
#include "print/PrinterSys.h"
#include "render/KmdRenderDocument.h"
#include "settings/Settings.h"
#include "window/Work.h"

// Takes File > Print from the dialog to the finished jobs. PrintJob::Command loads the print
// state, has Load fill the controls from the map's settings and shows the dialog. After OK it
// reads the controls through Choice and MapSize, stores them in the map, fixes the printer, PDF
// file and print rectangle, and hands the choice to PrintDlg::PrintAll. The print rectangle
// travels through the shared PrintState, not through the choice, so it has to be set before the
// jobs start. The row of the printer box doubles as the index into PrinterSys::PrinterList.
TPrintJobDlg::TPrintJobDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("PrintJobDlg"));
    PrinterL = new QLabel(this);
    PrinterB = new QComboBox(this);
    PropertiesBtn = new QPushButton(this);
    CopiesL = new QLabel(this);
    CopiesB = new QSpinBox(this);
    // setValue clamps to this range, so a count from the printer's properties above 9999 ends up
    // as 9999.
    CopiesB->setRange(1, 9999);
    EntireB = new QRadioButton(this);
    PartOfMapB = new QRadioButton(this);
    OnePageB = new QRadioButton(this);
    ColorPrintingRb = new QRadioButton(this);
    SpotColorSeparationsRb = new QRadioButton(this);
    SpotColorsB = new QListWidget(this);
    SpotColorsB->setSelectionMode(QAbstractItemView::MultiSelection);
    PrintBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);

    auto* grid = new QGridLayout;
    grid->addWidget(PrinterL, 0, 0);
    grid->addWidget(PrinterB, 0, 1);
    grid->addWidget(PropertiesBtn, 0, 2);
    grid->addWidget(CopiesL, 1, 0);
    grid->addWidget(CopiesB, 1, 1);
    auto* size = new QVBoxLayout;
    size->addWidget(EntireB);
    size->addWidget(PartOfMapB);
    size->addWidget(OnePageB);
    auto* sizeGroup = new QGroupBox(this);
    // FormLoader1LoadStrings finds the box by this name to set its title; with another name the
    // title would stay empty.
    sizeGroup->setObjectName(QStringLiteral("PrintMapSizeGrp"));
    // Taking the layout makes the box the parent of the three radio buttons. Qt excludes radio
    // buttons among siblings, so without separate boxes a click on a map size would clear the
    // plate choice.
    sizeGroup->setLayout(size);
    auto* plates = new QVBoxLayout;
    plates->addWidget(ColorPrintingRb);
    plates->addWidget(SpotColorSeparationsRb);
    plates->addWidget(SpotColorsB);
    auto* platesGroup = new QGroupBox(this);
    platesGroup->setObjectName(QStringLiteral("PrintingGrp"));
    platesGroup->setLayout(plates);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(PrintBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addWidget(sizeGroup);
    all->addWidget(platesGroup);
    all->addLayout(buttons);

    PrintBtn->setDefault(true);
    QObject::connect(PrintBtn, &QPushButton::clicked, this, [this] { done(Platform::IDOK); });
    QObject::connect(CancelBtn, &QPushButton::clicked, this, [this] { done(Platform::IDCANCEL); });
    QObject::connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    QObject::connect(PropertiesBtn, &QPushButton::clicked, this, [this] { PropertiesBtnClick(); });
    // The two plate buttons exclude each other, so the toggle of this one reports a change in
    // either direction.
    QObject::connect(ColorPrintingRb, &QRadioButton::toggled, this, [this] { UpdateEnable(); });
    // Load's clear and addItems can fire this too, so UpdateEnable must cope with half-filled
    // controls.
    QObject::connect(PrinterB, &QComboBox::currentIndexChanged, this, [this] { UpdateEnable(); });
    // Set before FormCreate, which passes the loader on to SetFormLoader.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

// A std::exception is reported here and goes no further, so the constructor still completes.
void TPrintJobDlg::FormCreate() {
    try {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TPrintJobDlg.FormCreate"), QString::fromUtf8(e.what()));
    }
}

void TPrintJobDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1115;
    SetFormFontByLanguage(this);
    setWindowTitle(s_Print);
    PrinterL->setText(s_Printer + ":");
    PropertiesBtn->setText(s_Properties + "...");
    CopiesL->setText(s_Copies + ":");
    EntireB->setText(s_EntireMap);
    PartOfMapB->setText(s_PartOfMap);
    OnePageB->setText(s_OnePage);
    if (QGroupBox* g = findChild<QGroupBox*>(QStringLiteral("PrintMapSizeGrp")))
        g->setTitle(s_PrintMapSize);
    ColorPrintingRb->setText(s_ColorPrinting);
    SpotColorSeparationsRb->setText(s_SpotColorSeparations);
    PrintBtn->setText(s_Print);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TPrintJobDlg::Load(TKmd& kmd) {
    QStringList items;
    int32_t selected = -1;
    PrinterB->clear();
    PrinterSys::UpdatePrinters(items, selected);
    // With no names from UpdatePrinters, the rows come from the device names in list order, which
    // keeps row and PrinterList index equal.
    if (items.isEmpty())
        for (int32_t i = 0; i < PrinterSys::PrinterCount(); ++i)
            items << (*PrinterSys::PrinterList)[size_t(i)]->DeviceName;
    PrinterB->addItems(items);
    // The printer stored by the last print wins if its exact name is still listed; otherwise the
    // one UpdatePrinters selected, or row 0 when that is -1. In an empty box the index stays -1,
    // and UpdateEnable then disables Print.
    const int remembered = PrintPrinter.isEmpty() ? -1 : items.indexOf(PrintPrinter);
    PrinterB->setCurrentIndex(remembered >= 0 ? remembered : std::max(0, selected));
    CopiesB->setValue(1);
    // The same numbers as MapSize returns; 0 and unknown values mean the entire map.
    switch (GetIntField(kmd.PrintPar, QLatin1Char('r'), 2)) {
    case 1: PartOfMapB->setChecked(true); break;
    case 2: OnePageB->setChecked(true); break;
    default: EntireB->setChecked(true); break;
    }
    SpotColorsB->clear();
    // SaveSettings ends each name with a semicolon, so "Red;Blue;" would split into a third, empty
    // name without SkipEmptyParts.
    const QStringList chosen = kmd.SelectedSpotColors.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (int i = 0; i < kmd.SpotColorList.Count(); ++i) {
        const QString name = GetFirstField(kmd.SpotColorList.Strings(i));
        // One row per entry, in the order of SpotColorList, because Choice returns row numbers as
        // the spot-colour indexes.
        SpotColorsB->addItem(name);
        SpotColorsB->item(i)->setSelected(chosen.contains(name));
    }
    // A stored wish for separations is dropped when the map has no spot colours; the whole group
    // is then hidden and colour printing is chosen.
    const bool spots = SpotColorsB->count() > 0;
    if (spots && GetIntField(kmd.PrintPar, QLatin1Char('c'), 0) == 1)
        SpotColorSeparationsRb->setChecked(true);
    else
        ColorPrintingRb->setChecked(true);
    if (QGroupBox* g = findChild<QGroupBox*>(QStringLiteral("PrintingGrp")))
        g->setVisible(spots);
    // Called directly because setting a button or row that is already current sends no signal, and
    // the spot-colour list was filled after the printer box.
    UpdateEnable();
}

// The selected plates are collected even for colour printing, so SaveSettings keeps the selection
// for a later separation print.
PrintDlg::TPrintChoice TPrintJobDlg::Choice() const {
    PrintDlg::TPrintChoice c;
    c.PrinterIndex = PrinterB->currentIndex();
    c.Copies = CopiesB->value();
    c.OnePage = OnePageB->isChecked();
    c.Separations = SpotColorSeparationsRb->isChecked() && SpotColorsB->count() > 0;
    for (int i = 0; i < SpotColorsB->count(); ++i)
        if (SpotColorsB->item(i)->isSelected())
            c.SpotColors.push_back(i);
    return c;
}

int32_t TPrintJobDlg::MapSize() const { return PartOfMapB->isChecked() ? 1 : OnePageB->isChecked() ? 2 : 0; }

void TPrintJobDlg::UpdateEnable() {
    SpotColorSeparationsRb->setEnabled(SpotColorsB->count() > 0);
    // Uses the enabled state set one line above, so the two lines must stay in this order.
    SpotColorsB->setEnabled(SpotColorSeparationsRb->isEnabled() && SpotColorSeparationsRb->isChecked());
    PrintBtn->setEnabled(PrinterB->currentIndex() >= 0);
}

// The count goes in from the box and is read back after the call; anything below 1 becomes 1.
void TPrintJobDlg::PropertiesBtnClick() {
    int32_t copies = CopiesB->value();
    PrinterSys::SetupPrinter(PrinterB->currentIndex(), copies);
    CopiesB->setValue(std::max(1, copies));
}

TPrintJobDlg& PrintJobDlg() { return MessageDialogs::Instance<TPrintJobDlg>(); }

namespace PrintJob {

namespace {

// The print rectangle of the chosen map size, as the print panel would set it.
void SetPrintRectangle(int32_t mapSize) {
    TPrintState& s = PrintState();
    // An empty map rectangle is not taken over; the print rectangle then stays as it was loaded.
    if (mapSize == 0) {
        if (!s.EntireMapRect.IsEmpty())
            s.PrintRect = s.EntireMapRect;
        return;
    }
    // Part of map (1) prints the rectangle already in the print state.
    if (mapSize != 2)
        return;
    // One page keeps its centre and takes the page's size on the map.
    const double k = 25600.0 * (s.PrintScale > 0 ? s.PrintScale : s.MapScale) / s.MapScale;
    // k is map units per page millimetre. At print scale 15000 and map scale 10000 it is 25600 *
    // 1.5 = 38400, so a 200 mm wide page covers 7680000 units. Without a positive print scale the
    // map scale cancels out and k is 25600.
    const LRect r = s.PrintRect;
    // Adding in double keeps two large coordinates from overflowing an integer. With the centre at
    // 1000000 and the width above, left becomes 1000000 - 3840000 = -2840000.
    const int32_t left = Calc::RoundToInt32((double(r.x2) + r.x1) / 2 - s.PageWidthMm * k / 2);
    const int32_t bottom = Calc::RoundToInt32((double(r.y2) + r.y1) / 2 - s.PageHeightMm * k / 2);
    // The size is rounded apart from the corner, so it stays the same wherever the page lies.
    s.PrintRect = LRect{left, bottom, left + Calc::RoundToInt32(s.PageWidthMm * k),
                        bottom + Calc::RoundToInt32(s.PageHeightMm * k)};
}

void SaveSettings(TKmd& kmd, const TPrintJobDlg& dlg) {
    const PrintDlg::TPrintChoice c = dlg.Choice();
    SetIntField(kmd.PrintPar, QLatin1Char('r'), dlg.MapSize());
    SetIntField(kmd.PrintPar, QLatin1Char('c'), c.Separations ? 1 : 0);
    kmd.SavePStringType(kmd.PrintPar, 1026);
    PrintPrinter = dlg.PrinterB->currentText();
    // With no spot colours in the list the stored selection is left alone instead of being
    // overwritten with an empty one.
    if (dlg.SpotColorsB->count() > 0) {
        QString names;
        for (int32_t i : c.SpotColors)
            names += dlg.SpotColorsB->item(i)->text() + QLatin1Char(';');
        kmd.SelectedSpotColors = names;
        kmd.SavePStringType(names, 1041);
    }
}

}

void Command() {
    // The print loop lets events through, so the command could arrive again during a print;
    // Working turns it away.
    if (Working || !PrintDlg::IsFunctionEnabled())
        return;
    TKmd& kmd = *CurrentKmd;
    TPrintJobDlg& dlg = PrintJobDlg();
    // SetPrintRectangle later reads scales and rectangles from this state, so it must belong to
    // the current map.
    PrintDlg::LoadPrintState(kmd);
    dlg.Load(kmd);
    if (dlg.ShowModal() != Platform::IDOK)
        return;
    const PrintDlg::TPrintChoice choice = dlg.Choice();
    // Saved before the printer and file checks, so the choices persist even when the user cancels
    // the PDF file dialog.
    SaveSettings(kmd, dlg);
    const auto* device = choice.PrinterIndex >= 0 && choice.PrinterIndex < PrinterSys::PrinterCount()
                             ? (*PrinterSys::PrinterList)[size_t(choice.PrinterIndex)].get()
                             : nullptr;
    if (!device)
        return;
    if (device->Printer && device->Printer->IsPdfFile()) {
        const QFileInfo map(kmd.FileName);
        // completeBaseName cuts just the last suffix: "wood.2.map" proposes "wood.2.pdf" in the
        // map's folder.
        const QString proposal = map.absolutePath() + QLatin1Char('/') + map.completeBaseName() + QStringLiteral(".pdf");
        QFileDialog fileDialog(QApplication::activeWindow(), s_Print, proposal, QStringLiteral("PDF (*.pdf)"));
        fileDialog.setAcceptMode(QFileDialog::AcceptSave);
        fileDialog.setDefaultSuffix(QStringLiteral("pdf"));
        fileDialog.selectFile(proposal);
        if (Platform::RunModal(fileDialog) != QDialog::Accepted || fileDialog.selectedFiles().isEmpty())
            return;
        PrinterSys::PdfFileName = fileDialog.selectedFiles().front();
    }
    const bool landscape = PrinterSys::GetLandscape(choice.PrinterIndex);
    // Comes before SetPrintRectangle because a one-page rectangle is built from the page size; on
    // failure nothing is printed.
    if (!PrinterSys::GetPageDimensions(choice.PrinterIndex, landscape))
        return;
    SetPrintRectangle(dlg.MapSize());
    // The print loop shares the drawing state with the window's paint, which
    // goes on between the events the Escape poll lets through: end it first.
    if (TMdiChild* child = Work::ActiveChild())
        child->FinishPaint();
    // Still painting after FinishPaint: leave before SetWorking, so there is nothing to release.
    if (Painting)
        return;
    Work::SetWorking();
    // Clears an abort left from an earlier run.
    UserAbort = false;
    // Catching here lets ReleaseWorking run after a failed job as well; the render document is
    // gone by then.
    try {
        TKmdRenderDocument document(kmd);
        PrintDlg::PrintAll(PrintDlg::KmdJobDocument(kmd, document), choice);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TPrintJobDlg.Print"), QString::fromUtf8(e.what()));
    }
    Work::ReleaseWorking();
}

}

void InstallPrintUi() {
    // Hands the printer code a way to run its dialogs through Platform::RunModal.
    Platform::InstallSystemPrinters([](QDialog& dialog) { return Platform::RunModal(dialog); });
    Commands::FeatureCommands()[QStringLiteral("FilePrint")] = [] { PrintJob::Command(); };
}
