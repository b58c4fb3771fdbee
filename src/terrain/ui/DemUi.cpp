// DemUi.cpp — the DEM menu's file dialogs, questions, frame and export dialog.
#include "terrain/ui/DemUi.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include "background/BackgroundMapOptions.h"
#include "course/Cs.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/Help.h"
#include "foundation/Messages.h"
#include "forms/FileSys.h"
#include "languages/Strings.h"
#include "platform/PlatformDC.h"
#include "platform/PlatformMessages.h"
#include "terrain/Dem.h"
#include "terrain/DemCreateContourLines.h"
#include "terrain/DemExport.h"
#include "terrain/DemGeoReference.h"
#include "terrain/ui/DemGeoReferenceDlg.h"
#include "window/Work.h"

namespace DemUi {

namespace {

// "DEM files (*.kmdDem;*.kmdCsDem)" gives "*.kmdDem;*.kmdCsDem".
QString PatternOf(const QString& filter)
{
    // Only a bracket pair at the very end counts, trailing blanks aside, so brackets earlier in
    // the description are passed over. A filter without such a pair gives "*.*".
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\(([^)]*)\\)\\s*$")).match(filter);
    return m.hasMatch() ? m.captured(1) : QStringLiteral("*.*");
}

// Null when no window of the program is active; the dialogs then open without a parent.
QWidget* Owner() { return QApplication::activeWindow(); }

// The pointer is borrowed from the current map. It is null when no map is open or the map has no
// model, so the commands below ask for it afresh on each call and do nothing when there is none.
TDem* DocumentDem() { return MapIsOpen && CurrentKmd && CurrentKmd->Dem ? CurrentKmd->Dem.get() : nullptr; }

// A course-setting map follows the elevation model of its background maps:
// looked at after each paint, outside it, since a load may read a block.
bool DemFollowPending = false;

void FollowBackgroundMapDem()
{
    // Cleared first, so that the paint caused by RedrawScreen below can queue another look. That
    // look finds nothing changed and doesn't redraw, which ends the cycle. The map is tested again
    // here because it may have been closed or changed since the paint.
    DemFollowPending = false;
    TDem* dem = DocumentDem();
    if (!dem || !CurrentKmd->Cs || !CurrentKmd->Cs->IsCourseSetting)
        return;
    const bool loaded = dem->Loaded;
    // Kept only for comparison and not followed. When one background map's model takes the place
    // of another's, Loaded stays true before and after, and only this pointer shows the change.
    const TKmd* lender = dem->BackgroundMapEmbeddedDemKmdPointer;
    dem->CheckAndLoadOrUnloadKmdBackgroundMapEmbeddedOrLinkedDem();
    if (dem->Loaded != loaded || dem->BackgroundMapEmbeddedDemKmdPointer != lender)
        RedrawScreen();
}

void PaintFrame()
{
    // The flag lets several paints in a row share one look, and the zero timer runs it once
    // control is back in the event loop. This stands before the test for a loaded model, since the
    // look is also what may load one.
    if (!DemFollowPending && CurrentKmd && CurrentKmd->Cs && CurrentKmd->Cs->IsCourseSetting) {
        DemFollowPending = true;
        QTimer::singleShot(0, qApp, FollowBackgroundMapDem);
    }
    const TDem* dem = DocumentDem();
    if (!dem || !dem->Loaded || !dem->IsShowingFrame)
        return;
    // Drawn once with each paint, in its own colour: the edit surface's XOR
    // would turn the red frame cyan on white paper.
    if (Platform::TDeviceContext* dc = Work::EditDC()) {
        dc->SetXorMode(false);
        dem->MarkFrame(*dc);
        dc->SetXorMode(true);
    }
}

// DEM > Export...: the format and the tile box; the tile box only counts
// for the ESRI grid.
bool ExportDialog(DemExportDlg::TChoice& choice)
{
    // The choice goes in as the starting state and is written only after OK, so Cancel leaves the
    // caller's values as they were. The widgets made without a parent get the dialog as theirs
    // when the layout takes them in, and are destroyed with it.
    QDialog dialog(Owner());
    dialog.setObjectName(QStringLiteral("DemExportDlg"));
    dialog.setWindowTitle(s_DemExport.isEmpty() ? QStringLiteral("DEM Export") : s_DemExport);
    auto* layout = new QVBoxLayout(&dialog);
    auto* esri = new QRadioButton(s_EsriAsciiGrid.isEmpty() ? QStringLiteral("ESRI ASCII grid") : s_EsriAsciiGrid);
    auto* tiles = new QCheckBox(s_CreateTiles1001x1001Points.isEmpty() ? QStringLiteral("Create tiles (1001x1001 points)")
                                                                        : s_CreateTiles1001x1001Points);
    auto* xyz = new QRadioButton(s_AsciiGridXyz.isEmpty() ? QStringLiteral("ASCII grid XYZ") : s_AsciiGridXyz);
    esri->setObjectName(QStringLiteral("EsriAsciiGridRb"));
    tiles->setObjectName(QStringLiteral("EsriAsciiGridTilesCb"));
    xyz->setObjectName(QStringLiteral("AsciiGridXyzdRb"));
    // Both buttons are set, because they exclude each other only once the layout has given them
    // the same parent.
    esri->setChecked(choice.EsriAsciiGrid);
    xyz->setChecked(!choice.EsriAsciiGrid);
    tiles->setChecked(choice.Tiles);
    // The toggled connection below reports changes only, so the starting state has to be set here.
    tiles->setEnabled(choice.EsriAsciiGrid);
    layout->addWidget(esri);
    auto* indented = new QHBoxLayout;
    indented->addSpacing(20);
    indented->addWidget(tiles);
    layout->addLayout(indented);
    layout->addWidget(xyz);
    QObject::connect(esri, &QRadioButton::toggled, tiles, &QCheckBox::setEnabled);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, &dialog,
                     [&dialog] { HelpContextToPageName(&dialog, 1319); });
    buttons->button(QDialogButtonBox::Ok)->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice.EsriAsciiGrid = esri->isChecked();
    // A greyed box keeps its tick. Ticking tiles and then switching to XYZ returns Tiles true with
    // EsriAsciiGrid false, so the format must be looked at first.
    choice.Tiles = tiles->isChecked();
    return true;
}

}

void Install()
{
    TDemHooks& h = DemHooks();
    // Only the Yes button counts as consent; every other result is taken as no.
    h.AskYesNo = [](const QString& question) { return AskYesNo(question, QString(), 0) == Platform::IDYES; };
    h.OpenFileDialog = [](const QString& title, const QString& filter, const QString& start) {
        // The name carries the proposal in and the chosen file out. An empty string tells the
        // caller that the dialog was cancelled.
        QString name = start;
        return FileSysDlg().OpenFileDialog(title, filter, PatternOf(filter), name, Owner()) ? name : QString();
    };
    h.SaveFileDialog = [](const QString& title, const QString& filter, const QString& start) {
        QString name = start;
        return FileSysDlg().SaveFileDialog(title, filter, PatternOf(filter), name, Owner()) ? name : QString();
    };
    h.OpenFilesDialog = [](const QString& title, const QString& filter, const QString& start) {
        TFileSysDlg& d = FileSysDlg();
        d.OpenMultipleFileMultiFileFilterInit(title, start);
        const QString pattern = PatternOf(filter);
        // "DEM files (*.kmdDem)" is split into the description "DEM files" and the pattern
        // "*.kmdDem". Without a bracket the search gives -1, and left(-1) keeps the whole text as
        // description.
        d.OpenMultipleFileAddFileType(filter.left(filter.lastIndexOf(QLatin1String(" ("))).trimmed(), pattern);
        return d.OpenMultipleFileDialog.Execute(Owner()) ? d.OpenMultipleFileDialog.Files : QStringList();
    };
    InstallDemGeoReferenceDlg();
    DemExportDlg::Hooks().Dialog = ExportDialog;
    // Takes over the function assigned above, so it must come after that assignment.
    DemExportDlg::Hooks().SaveDialog = h.SaveFileDialog;
    Work::PaintOverlays().Frames = PaintFrame;
    TDem::BackgroundMapDocumentsHook = BackgroundMapOptions::DocumentAndLoadedMapBackgrounds;
    // The contours look for Escape between levels and let the window breathe.
    TDemContourHooks& contours = DemContourHooks();
    contours.PeekEscapeKey = [] { Work::PeekEscapeKey(); };
    // This runs whatever events are pending, so paints, clicks and the delayed look at the
    // background maps can happen in the middle of a contour run.
    contours.ProcessMessages = [] { QApplication::processEvents(); };
}

void Uninstall()
{
    // Whole sets of hooks are replaced by newly constructed ones, while the single hooks are
    // cleared one by one. A new single hook in Install needs its own line here.
    DemHooks() = TDemHooks();
    DemGeoReference::DialogHook = nullptr;
    DemContourHooks() = TDemContourHooks();
    DemExportDlg::Hooks() = DemExportDlg::THooks();
    Work::PaintOverlays().Frames = nullptr;
    TDem::BackgroundMapDocumentsHook = nullptr;
}

void LoadDroppedKmdDem(const QString& file)
{
    if (TDem* dem = DocumentDem()) {
        // LoadKmdDem is given no file name, so Filename must be set before the call.
        dem->Filename = file;
        dem->LoadKmdDem(false, true);
    }
}

void CommandOpen(const QVariantList& args)
{
    // value(0) gives an invalid variant for an empty list, so a call without arguments passes on
    // an empty string.
    if (TDem* dem = DocumentDem())
        dem->CommandOpen(args.value(0).toString());
}

void ToggleShowFrame(const QVariantList&)
{
    if (TDem* dem = DocumentDem())
        dem->ToggleShowFrame();
}

void CommandClose(const QVariantList&)
{
    if (TDem* dem = DocumentDem())
        dem->CommandClose();
}

void ExportCommand(const QVariantList&) { DemExportDlg::Command(); }

}
