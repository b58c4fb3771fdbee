// PrintDlg.cpp — the print panel.
#include "print/ui/PrintDlg.h"
#include "print/ui/LayoutUi.h"

#include <algorithm>
#include <exception>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "shell/Commands.h"
#include "shell/Config.h"
#include "shell/ShellWindow.h"
#include "shell/RightBox.h"
#include "course/Cs.h"
#include "document/Kmd.h"
#include "document/ScreenWinState.h"
#include "document/WorkState.h"
#include "forms/DpiSys.h"
#include "forms/Boxes.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformModal.h"
#include "platform/ui/PlatformPrinterUi.h"
#include "print/Print.h"
#include "print/PrinterSys.h"
#include "print/ui/MapGraticuleDlg.h"
#include "print/ui/MapGraticuleNameIndexDlg.h"
#include "print/ui/MapNameIndexDlg.h"
#include "print/ui/PrintOnePageDlg.h"
#include "print/ui/PrintPartOfMapDlg.h"
#include "print/ui/PrintPanelParts.h"
#include "render/KmdRenderDocument.h"
#include "render/Redraw.h"
#include "settings/Settings.h"
#include "symbols/SymbolsQueries.h"
#include "symbols/SymbolSys.h"
#include "symbols/ui/SymBoxDlg.h"
#include "tools/ScreenWinMarks.h"
#include "window/ScrnWin.h"
#include "window/ViewCommands.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace {

// The one panel there is: PrintPanel() builds it at its first call, and the destructor sets this
// back to null, so a call after FreePrintPanel() builds a new panel instead of using a deleted
// one.
TPrintDlg* Panel = nullptr;
// The hint label deletes itself when closed. The guarded pointer then turns null, which tells
// HintButtonClick() to make a new label.
QPointer<QLabel> HintWindow;
// The print window's size text reads the print scale while the panel is open.
std::function<double()> SavedOutputScaleHook;
// Kept apart from the saved hook because an empty hook is a valid thing to save. While it is true,
// a second show must not save the panel's own hook as the one to put back.
bool OutputScaleHookTaken = false;

// The work mode is the first with "part of map" chosen and the second with "one page". The panel
// tests for these two to know that the window on screen is its own.
constexpr int32_t wmPrintWindow = 34, wmOnePageWindow = 35;

// Shared edges count as inside, so a rectangle contains itself. Both rectangles must be
// normalized, with x1 <= x2 and y1 <= y2, or the comparisons mean nothing.
bool Contains(const LRect& outer, const LRect& r) {
    return outer.x1 <= r.x1 && outer.y1 <= r.y1 && r.x2 <= outer.x2 && r.y2 <= outer.y2;
}

using PrintPanelParts::ToolButton;

}

namespace PrintPanelSys {

// Draws the picture on each call, chosen by the name stored in the hint button's property. An
// unknown name gives a null pixmap, and HintButtonClick() then shows no window.
QPixmap HintPicture(const QString& name) {
    const int w = 220, h = 90;
    QPixmap pm(w, h);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = p.font();
    f.setPixelSize(12);
    p.setFont(f);
    if (name == QLatin1String("11-PrintIntensity.gif")) {
        // One colour at falling intensities.
        const int levels[3] = {100, 50, 20};
        for (int i = 0; i < 3; ++i) {
            // Red and green rise as the intensity falls, while blue stays full. 100 % gives 0
            // (pure blue), 50 % gives 255 - 127 = 128 and 20 % gives 255 - 51 = 204. Multiplying
            // before the integer division keeps the fraction from becoming 0.
            const int v = 255 - 255 * levels[i] / 100;
            p.fillRect(QRect(15 + i * 70, 15, 50, 45), QColor(v, v, 255));
            p.drawText(QRect(15 + i * 70, 62, 50, 20), Qt::AlignCenter, QString::number(levels[i]) + QLatin1Char('%'));
        }
        return pm;
    }
    if (name == QLatin1String("11-PrintLineWidth.gif")) {
        // One line at growing line widths.
        const int widths[3] = {50, 100, 150};
        for (int i = 0; i < 3; ++i) {
            // The pen is 2, 4 and 6 pixels wide for 50, 100 and 150 %, enough to tell the three
            // lines apart in a small picture.
            p.setPen(QPen(Qt::black, 2.0 * widths[i] / 50, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(QPointF(20 + i * 70, 55), QPointF(55 + i * 70, 20));
            p.setPen(Qt::black);
            p.drawText(QRect(10 + i * 70, 62, 60, 20), Qt::AlignCenter, QString::number(widths[i]) + QLatin1Char('%'));
        }
        return pm;
    }
    if (name == QLatin1String("11-PrintGrid.gif")) {
        // A map patch with the screen grid over it.
        p.fillRect(QRect(10, 10, w - 20, h - 20), QColor(255, 248, 200));
        p.setPen(QPen(QColor(0, 150, 0), 3));
        p.drawLine(20, h - 20, w - 30, 25);
        p.setPen(QPen(QColor(0, 0, 220), 1));
        // The steps fit the patch: x runs 10, 50, ... 210 and y runs 10, 45, 80, so the outer grid
        // lines fall on its edges. Another picture size needs other steps.
        for (int x = 10; x <= w - 10; x += 40)
            p.drawLine(x, 10, x, h - 10);
        for (int y = 10; y <= h - 10; y += 35)
            p.drawLine(10, y, w - 10, y);
        return pm;
    }
    return QPixmap();
}

// Brings the printer list up to date and selects the remembered printer. The box is filled only
// while it is empty. The returned index is the one UpdatePrinters() left, which can differ from
// the box's current one; ReloadData() falls back on it when the box has no selection.
int32_t RefreshPrinterBox(QComboBox& box) {
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    int32_t selected = box.currentIndex();
    PrinterSys::UpdatePrinters(items, selected);
    if (box.count() == 0) {
        box.addItems(items);
        box.setCurrentIndex(selected);
    }
    // An empty remembered name is not searched for. A name that is no longer in the list gives -1
    // too, and the selection then stays as it is.
    const int remembered = PrintPrinter.isEmpty() ? -1 : box.findText(PrintPrinter);
    if (remembered >= 0)
        box.setCurrentIndex(remembered);
    return selected;
}

// Proposes a PDF beside the map and under its name. Only the last suffix is replaced:
// "/maps/wood.v2.map" becomes "/maps/wood.v2.pdf". For a map without a name the default map path
// is joined with no separator, so that path has to end with one.
QString PdfProposal(const QString& mapFileName) {
    const QFileInfo map(mapFileName);
    // An untitled map has no folder nor name: a bare ".pdf" would be a hidden
    // file in the root folder.
    if (map.completeBaseName().isEmpty())
        return Config::GetMapPath() + s_Untitled + QStringLiteral(".pdf");
    return map.absolutePath() + QLatin1Char('/') + map.completeBaseName() + QStringLiteral(".pdf");
}

// Writes to file only when the user accepts a name; after a cancel it returns false and file keeps
// its old value.
bool AskPdfFile(const QString& mapFileName, QString& file) {
    const QString proposal = PdfProposal(mapFileName);
    QFileDialog fileDialog(QApplication::activeWindow(), s_Print, proposal, QStringLiteral("PDF (*.pdf)"));
    fileDialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without a suffix gets ".pdf" from the dialog.
    fileDialog.setDefaultSuffix(QStringLiteral("pdf"));
    fileDialog.selectFile(proposal);
    if (Platform::RunModal(fileDialog) != QDialog::Accepted || fileDialog.selectedFiles().isEmpty())
        return false;
    file = fileDialog.selectedFiles().front();
    return true;
}

}

// Creates the controls, lays them out and connects them; FormCreate() comes last because it works
// on the finished controls. Each group's layout takes its group box as parent, and the outer
// layout takes the panel, so Qt deletes them all with the panel.
TPrintDlg::TPrintDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("PrintDlg"));
    PrinterL = new QLabel(this);
    PrinterB = new QComboBox(this);
    PropertiesBtn = ToolButton(this, "PropertiesBtn", QStringLiteral("..."));
    PageHandlingGrp = new QGroupBox(this);
    PortraitB = new QRadioButton(PageHandlingGrp);
    LandscapeB = new QRadioButton(PageHandlingGrp);
    CopiesL = new QLabel(PageHandlingGrp);
    CopiesB = new QSpinBox(PageHandlingGrp);
    CopiesB->setRange(1, 9999);
    PrintingGrp = new QGroupBox(this);
    ColorPrintingRb = new QRadioButton(PrintingGrp);
    SpotColorSeparationsRb = new QRadioButton(PrintingGrp);
    SpotColorsB = new QListWidget(PrintingGrp);
    SpotColorsB->setSelectionMode(QAbstractItemView::MultiSelection);
    PrintPanelParts::CreateScales(this, ScalesGrp, MapScaleL, MapScaleB, PrintScaleL, PrintScaleB);
    PrintMapSizeGrp = new QGroupBox(this);
    EntireB = new QRadioButton(PrintMapSizeGrp);
    EntireMapSetup = ToolButton(PrintMapSizeGrp, "EntireMapSetup", QStringLiteral("..."));
    PartOfMapB = new QRadioButton(PrintMapSizeGrp);
    PartOfMapSetupBtn = ToolButton(PrintMapSizeGrp, "PartOfMapSetupBtn", QStringLiteral("..."));
    PartOfMapEntireBtn = ToolButton(PrintMapSizeGrp, "PartOfMapEntireBtn", QStringLiteral("\u25A3"));
    PartOfMapViewBtn = ToolButton(PrintMapSizeGrp, "PartOfMapViewBtn", QStringLiteral("\u25A1"));
    OnePageB = new QRadioButton(PrintMapSizeGrp);
    OnePageBtn = ToolButton(PrintMapSizeGrp, "OnePageBtn", QStringLiteral("..."));
    OptionsGrp = new QGroupBox(this);
    IntensityL = new QLabel(OptionsGrp);
    PrintIntensityB = new QSpinBox(OptionsGrp);
    PrintIntensityB->setRange(10, 100);
    PrintIntensityB->setSuffix(QStringLiteral(" %"));
    HintButton1 = ToolButton(OptionsGrp, "HintButton1", QStringLiteral("?"));
    LineWidthL = new QLabel(OptionsGrp);
    PrintLineWidthB = new QSpinBox(OptionsGrp);
    PrintLineWidthB->setRange(10, 150);
    PrintLineWidthB->setSuffix(QStringLiteral(" %"));
    HintButton2 = ToolButton(OptionsGrp, "HintButton2", QStringLiteral("?"));
    PrintScreenGridCb = new QCheckBox(OptionsGrp);
    PrintScreenGridB = new QComboBox(OptionsGrp);
    HintButton3 = ToolButton(OptionsGrp, "HintButton3", QStringLiteral("?"));
    // The picture's name travels with the button, so one handler serves the three hint buttons.
    HintButton1->setProperty("HintPicture", QStringLiteral("11-PrintIntensity.gif"));
    HintButton2->setProperty("HintPicture", QStringLiteral("11-PrintLineWidth.gif"));
    HintButton3->setProperty("HintPicture", QStringLiteral("11-PrintGrid.gif"));
    SaveXmlScriptBtn = new QPushButton(this);
    PrintBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    CloseBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    FormKeyEventTimer = new QTimer(this);
    FormKeyEventTimer->setInterval(100);

    auto* top = new QGridLayout;
    top->addWidget(PrinterL, 0, 0, 1, 2);
    top->addWidget(PrinterB, 1, 0);
    top->addWidget(PropertiesBtn, 1, 1);
    auto* page = new QGridLayout(PageHandlingGrp);
    page->addWidget(PortraitB, 0, 0);
    page->addWidget(LandscapeB, 0, 1);
    page->addWidget(CopiesL, 1, 0);
    page->addWidget(CopiesB, 1, 1);
    auto* plates = new QVBoxLayout(PrintingGrp);
    plates->addWidget(ColorPrintingRb);
    plates->addWidget(SpotColorSeparationsRb);
    plates->addWidget(SpotColorsB);
    auto* size = new QGridLayout(PrintMapSizeGrp);
    PrintPanelParts::LayOutMapSize(size, EntireB, EntireMapSetup, PartOfMapB, PartOfMapSetupBtn, PartOfMapEntireBtn,
                                   PartOfMapViewBtn, OnePageB, OnePageBtn);
    auto* options = new QGridLayout(OptionsGrp);
    options->addWidget(IntensityL, 0, 0);
    options->addWidget(PrintIntensityB, 0, 1);
    options->addWidget(HintButton1, 0, 2);
    options->addWidget(LineWidthL, 1, 0);
    options->addWidget(PrintLineWidthB, 1, 1);
    options->addWidget(HintButton2, 1, 2);
    options->addWidget(PrintScreenGridCb, 2, 0);
    options->addWidget(PrintScreenGridB, 2, 1);
    options->addWidget(HintButton3, 2, 2);
    auto* buttons = new QGridLayout;
    PrintPanelParts::LayOutEndButtons(buttons, PrintBtn, HelpBtn, CloseBtn, CancelBtn);
    buttons->addWidget(SaveXmlScriptBtn, 2, 0, 1, 2);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(PageHandlingGrp);
    all->addWidget(PrintingGrp);
    all->addWidget(ScalesGrp);
    all->addWidget(PrintMapSizeGrp);
    all->addWidget(OptionsGrp);
    all->addLayout(buttons);
    all->addStretch();

    QObject::connect(PrintBtn, &QPushButton::clicked, this, [this] { PrintBtnClick(); });
    PrintPanelParts::ConnectPanelButtons(this);
    for (QToolButton* b : {HintButton1, HintButton2, HintButton3})
        QObject::connect(b, &QToolButton::clicked, this, [this, b] { HintButtonClick(b); });
    // These use clicked, which setChecked() does not emit. Code that selects a radio button must
    // therefore call UpdatePrintWindows() and UpdateEnable() itself, as the button handlers below
    // do.
    for (QRadioButton* b : {PortraitB, LandscapeB, EntireB, PartOfMapB, OnePageB})
        QObject::connect(b, &QRadioButton::clicked, this, [this] { UpdateClick(); });
    // Unlike clicked, the signals of the two combo boxes also come when code changes them.
    // UpdateClick() ignores those while Loading is set or CanUpdate is not.
    QObject::connect(PrinterB, &QComboBox::currentIndexChanged, this, [this] { UpdateClick(); });
    QObject::connect(PrintScaleB, &QComboBox::currentTextChanged, this, [this] { UpdateClick(); });
    // Here toggled is wanted: the enabled state has to follow a change made by ReloadData() as
    // well as one made by the user.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{ColorPrintingRb, SpotColorSeparationsRb,
                                                                      PrintScreenGridCb})
        QObject::connect(b, &QAbstractButton::toggled, this, [this] { UpdateEnable(); });
    QObject::connect(FormKeyEventTimer, &QTimer::timeout, this, [this] { FormKeyEventTimerTimer(); });
    // Has to be set before FormCreate(), which hands the loader to StartPanel().
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

TPrintDlg::~TPrintDlg() {
    if (Panel == this)
        Panel = nullptr;
}

void TPrintDlg::FormCreate() {
    try {
        PrintPanelParts::StartPanel(*this, FormLoader1, PrinterB, Loading, CanUpdate);
        SaveXmlScriptBtn->hide();
    } catch (const std::exception& e) {
        // Loading must not stay set after a failure, or UpdateClick() would ignore every later
        // change in the panel.
        Loading = false;
        InternalErrorMessage(QStringLiteral("TPrintDlg.FormCreate\r\n") + QString::fromUtf8(e.what()));
    }
}

void TPrintDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1115;
    SetFormFontByLanguage(this);
    setWindowTitle(s_Print);
    // There is no dock yet while the constructor runs; PrintPanel() attaches it afterwards and
    // gives it the same title itself.
    if (PrintDockPanel)
        PrintDockPanel->setWindowTitle(s_Print);
    PrintPanelParts::SetSharedTexts(*this);
    PrinterL->setText(s_Printer + ":");
    PageHandlingGrp->setTitle(s_PageHandling);
    ColorPrintingRb->setText(s_ColorPrinting);
    SpotColorSeparationsRb->setText(s_SpotColorSeparations);
    ScalesGrp->setTitle(s_Scales);
    PrintMapSizeGrp->setTitle(s_PrintMapSize);
    OptionsGrp->setTitle(s_Options);
    SaveXmlScriptBtn->setText(s_SaveXmlScript);
    PrintBtn->setText(s_Print);
    CloseBtn->setText(s_FileClose);
}

// Asks whether the panel was hidden, not whether it can be seen. A panel in a minimised main
// window still counts as open, so Command() does not open it a second time.
bool TPrintDlg::IsPanelVisible() const { return PrintDockPanel ? !PrintDockPanel->isHidden() : !isHidden(); }

void TPrintDlg::Command() {
    try {
        if (!PrintDlg::IsFunctionEnabled())
            return;
        TPrintDlg& panel = PrintPanel();
        if (panel.IsPanelVisible())
            return;
        // The menu runs it inside the command bracket, which then starts the
        // tool of the print window; called alone it brackets itself.
        const bool bracket = !Working;
        if (bracket)
            Work::SetWorking();
        // Must come before the print panel takes the place, since PrintDockPanelClose() brings
        // these docks back with ReloadCurrentDocks().
        RightBox::SaveCurrentDocks();
        RightBox::SingleDialogShowing(RightBox::PrintId, 565);
        const bool course = CurrentKmd && CurrentKmd->Cs && CurrentKmd->Cs->IsCourseSetting;
        if (!SymBoxFloating || course)
            RightBox::SetDpiAwareRightDockPanelWidth(274);
        panel.show();
        panel.PrintDockPanelShow();
        if (bracket)
            Work::ReleaseWorking();
        if (panel.PrintBtn->isEnabled() && panel.PrintBtn->isVisible())
            panel.PrintBtn->setFocus();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TPrintDlg.Command\r\n") + QString::fromUtf8(e.what()));
    }
}

void TPrintDlg::PrintDockPanelShow() {
    try {
        if (!MapIsOpen || !CurrentKmd)
            return;
        FormLoader1.LoadStrings();
        // Remembers the mode to go back to on closing. If the panel is shown again while a print
        // window is active, that mode is not saved, or closing would return to the print window.
        if (WorkMode != wmPrintWindow && WorkMode != wmOnePageWindow)
            SavedWorkMode = WorkMode;
        if (!OutputScaleHookTaken)
            SavedOutputScaleHook = ScrnWin::OutputScaleHook;
        OutputScaleHookTaken = true;
        // The hook reads the print state at each call, so the size text follows a new scale
        // without the hook being set again.
        ScrnWin::OutputScaleHook = [] { return PrintState().PrintScale; };
        // Comes after the work mode is saved, because it ends in UpdatePrintWindows(), which reads
        // SavedWorkMode and sets WorkMode.
        ReloadData();
        Work::ResetUserAbort();
        FormKeyEventTimer->start();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TPrintDlg.PrintDockPanelShow\r\n") + QString::fromUtf8(e.what()));
    }
}

// Undoes PrintDockPanelShow(). The timer and the scale hook are restored even when no map is open;
// the rest needs a map. The tool of the print window ends first, then the page marks go, then the
// old mode is set and its tool started.
void TPrintDlg::PrintDockPanelClose() {
    try {
        FormKeyEventTimer->stop();
        if (OutputScaleHookTaken) {
            ScrnWin::OutputScaleHook = SavedOutputScaleHook;
            SavedOutputScaleHook = nullptr;
            OutputScaleHookTaken = false;
        }
        if (!MapIsOpen || !CurrentKmd)
            return;
        Work::CloseWorkMode();
        UnmarkPages();
        // A mode other than the two print windows is left alone, such as the 17 or 18 that
        // UpdatePrintWindows() sets for the entire map.
        if (WorkMode == wmPrintWindow || WorkMode == wmOnePageWindow)
            WorkMode = SavedWorkMode;
        Work::InitWorkMode();
        RedrawScreen();
        RightBox::ReloadCurrentDocks();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TPrintDlg.PrintDockPanelClose\r\n") + QString::fromUtf8(e.what()));
    }
}

void TPrintDlg::ClosePanel(bool save) {
    // Hiding the dock makes it report the change, and the handler in PrintPanel() would call this
    // method again. The flag stops that second close.
    if (Closing)
        return;
    Closing = true;
    // Settings are saved before anything is closed: TakeWindowRectangle() needs the tool and the
    // work mode of the print window to be still active.
    if (save)
        SaveSettings();
    if (PrintDockPanel)
        PrintDockPanel->hide();
    else
        hide();
    PrintDockPanelClose();
    // From here until the next ReloadData(), changes to the controls have no effect on the map
    // window.
    CanUpdate = false;
    Closing = false;
}

// Fills the list from the map's colours and selects the one with the given number. The number is
// kept as the item's data, so GetSelectedColorNumber() need not parse the text. With no match, the
// first colour stays current, as Qt selects the first item put into an empty box.
void TPrintDlg::LoadColorsToComboBox(int32_t colorNumber) {
    PrintScreenGridB->clear();
    if (!CurrentKmd)
        return;
    for (int i = 0; i < CurrentKmd->ColorList.Count(); ++i) {
        const QString& s = CurrentKmd->ColorList.Strings(i);
        const int32_t n = GetIntField(s, QLatin1Char('n'), 0);
        PrintScreenGridB->addItem(QString::number(n) + QStringLiteral(": ") + GetFirstField(s), QVariant(n));
        // Each item in its colour, its text black or white by brightness.
        auto part = [&s](char code) { return std::clamp(GetFloatField(s, QLatin1Char(code), 0), 0.0, 100.0) / 100; };
        // The fields are percentages of cyan, magenta, yellow and black, turned into red, green
        // and blue. For c 0, m 100, y 100, k 50, red is (1 - 0) * (1 - 0.5) = 0.5 and green and
        // blue are 0. That dark red has a lightness of about 64, below 128, so its text is white.
        const double k = part('k');
        const QColor colour = QColor::fromRgbF(float((1 - part('c')) * (1 - k)), float((1 - part('m')) * (1 - k)),
                                               float((1 - part('y')) * (1 - k)));
        const int item = PrintScreenGridB->count() - 1;
        PrintScreenGridB->setItemData(item, colour, Qt::BackgroundRole);
        PrintScreenGridB->setItemData(item, colour.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black),
                                      Qt::ForegroundRole);
        if (n == colorNumber)
            PrintScreenGridB->setCurrentIndex(PrintScreenGridB->count() - 1);
    }
}

int32_t TPrintDlg::GetSelectedColorNumber() const {
    return PrintScreenGridB->currentIndex() >= 0 ? PrintScreenGridB->currentData().toInt() : 0;
}

// Fills the panel from the open map, which must exist. Both flags silence the controls' signals
// meanwhile, so that half-loaded values do not move the print window.
// SetMapScaleAndUpdatePrintWindow() then allows updates again and places the window once, from the
// complete state.
void TPrintDlg::ReloadData() {
    try {
        CanUpdate = false;
        Loading = true;
        TKmd& kmd = *CurrentKmd;
        const QString& p = kmd.PrintPar;
        PrintDlg::LoadPrintState(kmd);
        const TPrintState& s = PrintState();
        PrintIntensityB->setValue(s.PrintIntensity);
        PrintLineWidthB->setValue(s.PrintLineWidth);
        PrintScreenGridCb->setChecked(s.PrintScreenGrid);
        LoadColorsToComboBox(s.PrintScreenGridColor);

        const int32_t selected = PrintPanelSys::RefreshPrinterBox(*PrinterB);
        // Without a remembered printer the list's own choice is taken, or the first printer if
        // that is -1.
        if (PrinterB->currentIndex() < 0 && PrinterB->count() > 0)
            PrinterB->setCurrentIndex(std::max(0, selected));

        // The orientation stored with the map wins; a map without the field takes that of the
        // printer. The printer must therefore be selected before this line.
        const bool landscape = HasField(p, QLatin1Char('l')) ? GetBoolField(p, QLatin1Char('l'), false)
                                                              : PrinterSys::GetLandscape(PrinterB->currentIndex());
        LandscapeB->setChecked(landscape);
        PortraitB->setChecked(!landscape);

        SpotColorsB->clear();
        // SaveSettings() writes a semicolon after each name, so "Black;Blue;" ends in an empty
        // part, which is skipped here.
        const QStringList chosen = kmd.SelectedSpotColors.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (int i = 0; i < kmd.SpotColorList.Count(); ++i) {
            const QString name = GetFirstField(kmd.SpotColorList.Strings(i));
            SpotColorsB->addItem(name);
            SpotColorsB->item(i)->setSelected(chosen.contains(name));
        }
        const bool spots = SpotColorsB->count() > 0;
        // A map without spot colours hides the group, and SaveSettings() reads that hidden state
        // to leave the map's stored selection untouched.
        PrintingGrp->setVisible(spots);
        if (spots && GetBoolField(p, QLatin1Char('c'), false))
            SpotColorSeparationsRb->setChecked(true);
        else
            ColorPrintingRb->setChecked(true);

        // The numbers are those MapSize() returns. A map that has no such field starts with one
        // page.
        switch (GetIntField(p, QLatin1Char('r'), 2)) {
        case 1: PartOfMapB->setChecked(true); break;
        case 2: OnePageB->setChecked(true); break;
        default: EntireB->setChecked(true); break;
        }
        CopiesB->setValue(1);
        Loading = false;
        SetMapScaleAndUpdatePrintWindow();
        UpdateEnable();
    } catch (const std::exception&) {
        Loading = false;
        InternalErrorMessage(QStringLiteral("TPrintDlg.ReloadData"));
    }
}

void TPrintDlg::SetMapScaleAndUpdatePrintWindow() {
    try {
        TPrintState& s = PrintState();
        MapScaleB->setText(QStringLiteral("1 : ") + FloatToNumberStr(s.MapScale, 0));
        // A scale of 0 means none is set yet, so the map is printed at its own scale.
        if (s.PrintScale == 0)
            s.PrintScale = s.MapScale;
        // Setting the scale changes the box's text, which would call UpdateClick() in the middle
        // of this update.
        Loading = true;
        SetScale(PrintScaleB, s.PrintScale);
        Loading = false;
        CanUpdate = true;
        UpdatePrintWindows();
    } catch (const std::exception& e) {
        Loading = false;
        InternalErrorMessage(QStringLiteral("TPrintDlg.SetMapScaleAndUpdatePrintWindow\r\n") + QString::fromUtf8(e.what()));
    }
}

// Takes over the typed scale if it is a positive number of at least minimum; otherwise the last
// good one stays. This matters while typing: on a 1 : 10000 map the callers pass 100, so on the
// way to "5000" the texts "5" and "50" are ignored and "500" is the first to count.
void TPrintDlg::TakePrintScale(double minimum) {
    double scale = 0;
    if (TryTextToFloatNoThousands(PrintScaleB->currentText(), scale) && scale > 0 && scale >= minimum)
        PrintState().PrintScale = scale;
}

// The user can move the window on the map, so its rectangle is fetched back before it is used or
// replaced. Outside tool 21 and the two print modes, ScreenWinRect is not taken as the print
// range.
void TPrintDlg::TakeWindowRectangle() {
    if (ActTool == 21 && (WorkMode == wmPrintWindow || WorkMode == wmOnePageWindow))
        PrintState().PrintRect = ScreenWinRect;
}

// Turns the chosen range into the print rectangle, the work mode and the window on the map. It
// does not end the old tool or start the new one: the callers do that, with CloseWorkMode() and
// InitWorkMode() around it or with a working scope.
void TPrintDlg::UpdatePrintWindows() {
    if (!CanUpdate || !CurrentKmd)
        return;
    // Without a page size the rectangle, the mode and the view all stay as they were.
    if (!PrinterSys::GetPageDimensions(PrinterB->currentIndex(), LandscapeB->isChecked()))
        return;
    TPrintState& s = PrintState();
    TakePrintScale(s.MapScale / 100);
    if (EntireB->isChecked()) {
        WorkMode = SavedWorkMode == 18 ? 18 : 17;
        s.PrintRect = s.EntireMapRect;
        ScreenWinRect = s.PrintRect;
        EditSys::MarkPrintPages();
        // The flag must follow each call of MarkPrintPages(), as UnmarkPages() goes by it to
        // decide whether there are marks to remove.
        EditSys::PrintPagesMarked = true;
        s.PagesMarked = true;
    } else if (PartOfMapB->isChecked()) {
        WorkMode = wmPrintWindow;
        ScreenWinRect = s.PrintRect;
    } else {
        // The new page is worked out from the last rectangle, so a changed scale, printer or
        // orientation resizes the page rather than starting it elsewhere.
        s.PrintRect = PrintDlg::OnePageRect(s.PrintRect);
        ScreenWinRect = s.PrintRect;
        WorkMode = wmOnePageWindow;
    }
    // A redraw of a large map is slow: its view stays.
    if (CurrentKmd->nIndex < 100000) {
        LRect view = CurrentKmd->GetCurrentView(5);
        LRectNormalize(view);
        // The view changes only if part of the range lies outside it, and then grows to hold both.
        // A view from 0 to 100 and a range from 80 to 150 give 0 to 150.
        if (!Contains(view, s.PrintRect)) {
            LRect u = view;
            LRectUnion(u, s.PrintRect);
            Work::InitScrollBars(u, false);
            View::ZoomToRectangle(u, true, 64);
        }
    }
}

void TPrintDlg::UnmarkPages() {
    if (!EditSys::PrintPagesMarked)
        return;
    // The same call that set the marks takes them away, so it must run once per marking. The flag
    // makes a second UnmarkPages() do nothing.
    EditSys::MarkPrintPages();
    EditSys::PrintPagesMarked = false;
    PrintState().PagesMarked = false;
}

void TPrintDlg::UpdateEnable() {
    // Must come first: the next line reads this button's enabled state to decide about the list.
    SpotColorSeparationsRb->setEnabled(SpotColorsB->count() > 0);
    SpotColorsB->setEnabled(SpotColorSeparationsRb->isEnabled() && SpotColorSeparationsRb->isChecked());
    PrintPanelParts::EnableMapSizeButtons(*this);
    PrintScreenGridB->setEnabled(PrintScreenGridCb->isChecked());
    PrintBtn->setEnabled(PrinterB->currentIndex() >= 0);
}

// Allows scales from a hundredth to a hundred times the map's: 100 to 1000000 for a 1 : 10000 map.
// The number of copies is checked in the spin box's inner edit field, and not at all if the scale
// has failed.
bool TPrintDlg::CheckInput() {
    const double mapScale = PrintState().MapScale;
    return CheckFloatComboBox(PrintScaleB, PrintScaleL->text(), mapScale * 0.01, mapScale * 100) &&
           CheckIntEdit(CopiesB->findChild<QLineEdit*>(), CopiesL->text(), QString(), CopiesB->minimum(),
                        CopiesB->maximum(), false);
}

void TPrintDlg::SaveSettings() {
    if (!CurrentKmd)
        return;
    TKmd& kmd = *CurrentKmd;
    // Fetches a window the user has moved before the settings are written to the map.
    TakeWindowRectangle();
    PrintDlg::TPanelSettings v;
    v.PrintScaleText = PrintScaleB->currentText();
    v.Landscape = LandscapeB->isChecked();
    v.Separations = SpotColorSeparationsRb->isChecked() && SpotColorsB->count() > 0;
    v.MapSize = MapSize();
    v.Intensity = PrintIntensityB->value();
    v.LineWidth = PrintLineWidthB->value();
    v.ScreenGrid = PrintScreenGridCb->isChecked();
    v.ScreenGridColor = GetSelectedColorNumber();
    PrintDlg::SaveSettings(kmd, v);
    PrintPrinter = PrinterB->currentText();
    // Skipped for a map without spot colours, where an empty list would otherwise replace the
    // stored selection.
    if (!PrintingGrp->isHidden()) {
        QString names;
        for (int i = 0; i < SpotColorsB->count(); ++i)
            if (SpotColorsB->item(i)->isSelected())
                names += SpotColorsB->item(i)->text() + QLatin1Char(';');
        kmd.SelectedSpotColors = names;
        kmd.SavePStringType(names, 1041);
    }
}

int32_t TPrintDlg::MapSize() const { return PartOfMapB->isChecked() ? 1 : OnePageB->isChecked() ? 2 : 0; }

// The spot colours are passed as row numbers. They match the map's spot colour list because
// ReloadData() adds one row per entry in the same order; sorting the list box would break that.
PrintDlg::TPrintChoice TPrintDlg::Choice() const {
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

// Bad input or a refused hidden-symbols check leaves the panel open. Past that point it closes in
// every case, even if no printer is found or the PDF name is cancelled. The settings are saved
// before that check, so they stay saved if it stops the print.
void TPrintDlg::PrintBtnClick() {
    if (!CurrentKmd)
        return;
    if (!CheckInput())
        return;
    SaveSettings();
    if (!Symbols::CheckHiddenSymbolsBeforeOutput())
        return;
    TKmd& kmd = *CurrentKmd;
    const PrintDlg::TPrintChoice choice = Choice();
    Platform::TPrinter* printer = PrinterSys::PrinterAt(choice.PrinterIndex);
    bool go = printer != nullptr;
    if (go && printer->IsPdfFile())
        go = PrintPanelSys::AskPdfFile(kmd.FileName, PrinterSys::PdfFileName);
    // The print loop shares the drawing state with the window's paint, which
    // goes on between the events the Escape poll lets through: end it first.
    if (go && PrinterSys::GetPageDimensions(choice.PrinterIndex, LandscapeB->isChecked())) {
        if (TMdiChild* child = Work::ActiveChild())
            child->FinishPaint();
        // No job starts while a paint is still running.
        if (!Painting) {
            Work::SetWorking();
            ColorOutputMode = choice.Separations ? 2 : 0;
            UserAbort = false;
            try {
                // The document lives inside the try block, so it is gone before ReleaseWorking()
                // runs, after a failure too.
                TKmdRenderDocument document(kmd);
                PrintDlg::PrintAll(PrintDlg::KmdJobDocument(kmd, document), choice);
            } catch (const std::exception& e) {
                InternalErrorMessage(QStringLiteral("TPrintDlg.PrintBtnClick\r\n") + QString::fromUtf8(e.what()));
            }
            Work::ReleaseWorking();
        }
    }
    CopiesB->setValue(1);
    // Closes without saving, because the settings were already saved above.
    ClosePanel(false);
}

void TPrintDlg::CloseBtnClick() { ClosePanel(true); }

void TPrintDlg::CancelBtnClick() { ClosePanel(false); }

// The order matters: the rectangle is read while the old tool is active, the tool ends and the
// marks go before the mode changes, and InitWorkMode() then starts the tool of the new mode.
void TPrintDlg::UpdateClick() {
    if (Loading || !CanUpdate)
        return;
    TakeWindowRectangle();
    Work::CloseWorkMode();
    UnmarkPages();
    UpdatePrintWindows();
    UpdateEnable();
    Work::InitWorkMode();
}

void TPrintDlg::PartOfMapSetupBtnClick() {
    Work::TWorkingScope working;
    TakeWindowRectangle();
    UnmarkPages();
    // Rectangle and scale are taken over before the dialog opens, so it starts from what the panel
    // and the map show now.
    TakePrintScale(PrintState().MapScale / 100);
    TPrintPartOfMapDlg::Command();
    PartOfMapB->setChecked(true);
    UpdatePrintWindows();
    UpdateEnable();
}

void TPrintDlg::PartOfMapEntireBtnClick() {
    Work::CloseWorkMode();
    UnmarkPages();
    // The window on the map is not read back here, since its rectangle is replaced. The range
    // stays "part of map", so the user can shrink the window from the full extent.
    if (CurrentKmd)
        PrintState().PrintRect = PrintState().EntireMapRect;
    PartOfMapB->setChecked(true);
    UpdatePrintWindows();
    UpdateEnable();
    Work::InitWorkMode();
}

void TPrintDlg::PartOfMapViewBtnClick() {
    Work::CloseWorkMode();
    UnmarkPages();
    if (CurrentKmd) {
        PrintState().PrintRect = CurrentKmd->GetCurrentView(5);
        // The view's corners can come in another order than the print rectangle needs, so they are
        // sorted first.
        LRectNormalize(PrintState().PrintRect);
    }
    PartOfMapB->setChecked(true);
    UpdatePrintWindows();
    UpdateEnable();
    Work::InitWorkMode();
}

void TPrintDlg::OnePageBtnClick() {
    Work::TWorkingScope working;
    TakeWindowRectangle();
    UnmarkPages();
    PrinterSys::GetPageDimensions(PrinterB->currentIndex(), LandscapeB->isChecked());
    TakePrintScale(PrintState().MapScale / 100);
    TPrintOnePageDlg::Command();
    OnePageB->setChecked(true);
    // The page stays where the dialog put it: its centre is the new one.
    UpdatePrintWindows();
    UpdateEnable();
}

void TPrintDlg::PropertiesBtnClick() {
    Work::TWorkingScope working;
    int32_t copies = CopiesB->value();
    PrinterSys::SetupPrinter(PrinterB->currentIndex(), copies);
    CopiesB->setValue(std::max(1, copies));
    // The printer's own dialog can change the orientation, so it is read back into the panel. The
    // radio buttons send no click for this, hence the direct update after it.
    const bool landscape = PrinterSys::GetLandscape(PrinterB->currentIndex());
    LandscapeB->setChecked(landscape);
    PortraitB->setChecked(!landscape);
    UpdatePrintWindows();
}

void TPrintDlg::HintButtonClick(QToolButton* button) {
    const QPixmap picture = PrintPanelSys::HintPicture(button->property("HintPicture").toString());
    if (picture.isNull())
        return;
    if (!HintWindow) {
        HintWindow = new QLabel(nullptr, Qt::ToolTip);
        HintWindow->setObjectName(QStringLiteral("HintFm"));
        HintWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    HintWindow->setPixmap(picture);
    HintWindow->adjustSize();
    HintWindow->move(button->mapToGlobal(QPoint(button->width(), 0)));
    HintWindow->show();
    QPointer<QLabel> shown = HintWindow;
    // The label is the timer's context object: if it is deleted sooner, the call is dropped. The
    // guarded copy covers a label that is already gone.
    QTimer::singleShot(4000, HintWindow, [shown] {
        if (shown)
            shown->close();
    });
}

// Polls for Escape every 100 ms while the panel is open, because keyPressEvent() gets no keys when
// the focus is in another window, such as the map.
void TPrintDlg::FormKeyEventTimerTimer() {
    try {
        if (Work::IsEscapePressed())
            CancelBtnClick();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TPrintDlg.FormKeyEventTimerTimer\r\n") + QString::fromUtf8(e.what()));
    }
}

void TPrintDlg::keyPressEvent(QKeyEvent* event) {
    // Escape cancels; Return presses no button of a panel.
    if (!PrintPanelParts::PanelKey(*this, event, [this] { CancelBtnClick(); }))
        QWidget::keyPressEvent(event);
}

void TPrintDlg::mousePressEvent(QMouseEvent* event) {
    if (PrintBtn->isEnabled() && PrintBtn->isVisible())
        PrintBtn->setFocus();
    QWidget::mousePressEvent(event);
}

void TPrintDlg::resizeEvent(QResizeEvent* event) {
    try {
        TOForm::resizeEvent(event);
        if (IsPanelVisible())
            update();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TPrintDlg.PrintDockPanelResize\r\n") + QString::fromUtf8(e.what()));
    }
}

TPrintDlg& PrintPanel() {
    if (!Panel) {
        QMainWindow* main = ShellWindow();
        Panel = new TPrintDlg;
        Panel->PrintDockPanel = new QDockWidget(s_Print, main);
        Panel->PrintDockPanel->setFeatures(QDockWidget::DockWidgetMovable);
        Panel->PrintDockPanel->setWidget(Panel);
        Panel->PrintDockPanel->hide();
        RightBox::RegisterPanel(RightBox::PrintId, Panel->PrintDockPanel);
        // Closed by the site (another work panel, a switch of maps): as Cancel.
        QObject::connect(Panel->PrintDockPanel, &QDockWidget::visibilityChanged, Panel, [](bool visible) {
            // A dock also reports itself invisible when it is merely covered by another tab. The
            // isHidden() test leaves such a panel open, and IsClosing() leaves out the hide that
            // ClosePanel() does itself.
            if (!visible && Panel && Panel->PrintDockPanel->isHidden() && !Panel->IsClosing())
                Panel->ClosePanel(false);
        });
    }
    return *Panel;
}

bool PrintPanelExists() { return Panel != nullptr; }

void FreePrintPanel() {
    if (!Panel)
        return;
    // The dock owns the panel.
    if (QDockWidget* dock = Panel->PrintDockPanel)
        delete dock;
    else
        delete Panel;
    Panel = nullptr;
}

void InstallPrintUi() {
    Platform::InstallSystemPrinters([](QDialog& dialog) { return Platform::RunModal(dialog); });
    PrintDlg::InstallPageLayoutHook();
    InstallLayoutUi();
    auto& commands = Commands::FeatureCommands();
    commands[QStringLiteral("FilePrint")] = [] { TPrintDlg::Command(); };
    RightBox::TPanelHooks hooks;
    // Existence is tested first, so that merely asking about visibility does not build the panel.
    hooks.Visible = [] { return PrintPanelExists() && PrintPanel().IsPanelVisible(); };
    // Closed for another map: its settings stay those of the map it was open for.
    hooks.Close = [] { PrintPanel().ClosePanel(false); };
    hooks.Command = [] { TPrintDlg::Command(); };
    hooks.ReloadData = [] { PrintPanel().ReloadData(); };
    // Registers the hooks before there is a panel; PrintPanel() adds the dock under the same id
    // when it is first needed.
    RightBox::RegisterPanel(RightBox::PrintId, nullptr, hooks);
    commands[QStringLiteral("MapCreateWgs84Grid")] = [] { TMapGraticuleDlg::Command(); };
    commands[QStringLiteral("MapNameIndex")] = [] { TMapNameIndexDlg::Command(); };
    commands[QStringLiteral("MapGraticuleNameIndex")] = [] { TMapGraticuleNameIndexDlg::Command(); };
}
