/*
 * Two dialogs that gather the input for a longer piece of work and then start it: merging raster
 * map tiles from one folder into another, and fetching an elevation model for an extent from a web
 * service. Each Command runs its dialog modally, copies the values out before the dialog is
 * destroyed and then calls either the hook from DemTilesAndWebDemHooks or, if none is set, the
 * real routine. Folders, tile size and cell size are remembered between openings, while the extent
 * is taken from the current map each time.
 */
#include "terrain/ui/DemTilesAndWebDemDlgs.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "coords/CooSystem.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "terrain/DemGoogleApi.h"
#include "terrain/DemLidarPointCloudMergeRasterMapTiles.h"

// One set of hooks for the whole program, made on the first call. An empty hook means that the
// real routine runs; a set one replaces it and supplies the result.
TDemTilesAndWebDemHooks& DemTilesAndWebDemHooks()
{
    static TDemTilesAndWebDemHooks hooks;
    return hooks;
}

namespace {

// What was typed stays in the boxes for the rest of the program run.
struct TRememberedTiles {
    QString InputFolder, OutputFolder;
    int TileSizeMeter = 10000;
};
TRememberedTiles& RememberedTiles()
{
    static TRememberedTiles r;
    return r;
}

// Only the cell size is kept for the web dialog, and only after OK.
int RememberedWebDemStep = 20;

// accept and reject both lead to the dialog's done, where the merge dialog checks its input.
QDialogButtonBox* TilesWebDemButtons(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(s_Ok, QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(s_Cancel, QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// The range must be set before the value, since a new spin box ends at 99 and would clip it.
QSpinBox* TilesWebDemMetresBox(QWidget* parent, const char* name, int minimum, int value)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(minimum, std::numeric_limits<int>::max());
    box->setValue(value);
    box->setSuffix(QStringLiteral(" m"));
    return box;
}

// The wait cursor and a hint on the status bar while the work runs.
class TTilesBusyHint {
public:
    explicit TTilesBusyHint(const QString& hint)
    {
        ShowHintOnStatusBar(hint + QStringLiteral("..."));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Lets the hint and the cursor appear now, as the work that follows may not return to the
        // event loop until it ends.
        QApplication::processEvents();
    }
    // Runs on an exception too, so the wait cursor can't be left behind.
    ~TTilesBusyHint()
    {
        QApplication::restoreOverrideCursor();
        ClearHintOnStatusBar();
    }
    // A copy would restore the cursor and clear the hint a second time.
    TTilesBusyHint(const TTilesBusyHint&) = delete;
    TTilesBusyHint& operator=(const TTilesBusyHint&) = delete;
};

}  // namespace

TDemMergeRasterMapTilesDlg::TDemMergeRasterMapTilesDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DemMergeRasterMapTilesDlg"));
    setWindowTitle(s_MergeRasterMapTiles);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const TRememberedTiles& r = RememberedTiles();
    InputFolderE = new QLineEdit(r.InputFolder, this);
    OutputFolderE = new QLineEdit(r.OutputFolder, this);
    InputFolderE->setObjectName(QStringLiteral("InputFolderE"));
    OutputFolderE->setObjectName(QStringLiteral("OutputFolderE"));
    InputFolderE->setMinimumWidth(360);
    int row = 0;
    // Builds both folder rows. The tuples hold copies, and the click handler captures its own edit
    // and title, because it runs long after this loop has ended.
    for (auto [edit, title, name] : {std::tuple{InputFolderE, s_InputFolder, "InputFolderBtn"},
                                     std::tuple{OutputFolderE, s_OutputFolder, "OutputFolderBtn"}}) {
        auto* choose = new QPushButton(QStringLiteral("..."), this);
        choose->setObjectName(QString::fromLatin1(name));
        // Keeps Enter for OK: an auto-default button becomes the dialog's default while it has the
        // focus.
        choose->setAutoDefault(false);
        grid->addWidget(new QLabel(title + QLatin1Char(':'), this), row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(choose, row, 2);
        connect(choose, &QPushButton::clicked, this, [this, edit = edit, title = title] { ChooseFolder(edit, title); });
        ++row;
    }
    TileSizeE = TilesWebDemMetresBox(this, "TileSizeE", 1000, r.TileSizeMeter);
    TileSizeE->setSingleStep(1000);
    grid->addWidget(new QLabel(s_TileSize + QLatin1Char(':'), this), row, 0);
    grid->addWidget(TileSizeE, row, 1);
    layout->addLayout(grid);
    layout->addWidget(TilesWebDemButtons(this));
}

void TDemMergeRasterMapTilesDlg::ChooseFolder(QLineEdit* edit, const QString& title)
{
    // Starts at the folder already entered. A cancelled choice gives an empty text, and the old
    // entry then stays.
    const QString folder = QFileDialog::getExistingDirectory(this, title, edit->text());
    if (!folder.isEmpty())
        edit->setText(QDir::toNativeSeparators(folder));
}

// An OK with bad input returns early, which leaves the dialog open and remembers nothing. The
// output folder is tried last, so that no folder is made for an input that doesn't exist; mkpath
// also succeeds if it is already there.
void TDemMergeRasterMapTilesDlg::done(int result)
{
    if (result == QDialog::Accepted) {
        const QString input = InputFolderE->text().trimmed(), output = OutputFolderE->text().trimmed();
        if (input.isEmpty() || output.isEmpty()) {
            ErrorMessage(s_ChooseBothFolders, QString(), 0);
            return;
        }
        if (!QFileInfo(input).isDir()) {
            ErrorMessage(s_FolderNotFound, input, 0);
            return;
        }
        if (!QDir().mkpath(output)) {
            ErrorMessage(s_OutputFolderCannotBeMade, output, 0);
            return;
        }
    }
    // Reached on Cancel as well, so text typed and then cancelled is back at the next opening.
    TRememberedTiles& r = RememberedTiles();
    r.InputFolder = InputFolderE->text().trimmed();
    r.OutputFolder = OutputFolderE->text().trimmed();
    r.TileSizeMeter = TileSizeE->value();
    QDialog::done(result);
}

bool TDemMergeRasterMapTilesDlg::Command()
{
    try {
        TMergeRasterMapTilesSettings s;
        {
            TDemMergeRasterMapTilesDlg dialog(QApplication::activeWindow());
            if (Platform::RunModal(dialog) != QDialog::Accepted)
                return false;
            s.Enabled = true;
            // Trimmed as in done, so that the paths used are the ones checked there.
            s.PngInputFolder = dialog.InputFolderE->text().trimmed();
            s.PngOutputFolder = dialog.OutputFolderE->text().trimmed();
            s.TileSizeMeter = dialog.TileSizeE->value();
        }
        bool ok = false;
        {
            // Has a block of its own so that the cursor and the hint are restored before the
            // message below waits for the user.
            TTilesBusyHint busy(s_MergeRasterMapTiles);
            const auto& hook = DemTilesAndWebDemHooks().MergeRasterMapTiles;
            ok = hook ? hook(s) : DemLidarPointCloudMergeRasterMapTiles::Command(s);
        }
        if (ok)
            InfoMessage(s_RasterMapTilesMerged, QDir::toNativeSeparators(s.PngOutputFolder), 0);
        else
            ErrorMessage(s_NoRasterMapTilesMerged, QDir::toNativeSeparators(s.PngInputFolder), 0);
        return ok;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDemMergeRasterMapTilesDlg.Command"), ExceptionText(e));
        return false;
    }
}

TDemWebElevationModelDlg::TDemWebElevationModelDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DemWebElevationModelDlg"));
    setWindowTitle(s_DemFromWebElevationService);
    // The map's extent in whole metres of its grid, rounded outwards.
    int32_t e1 = 0, e2 = 0, n1 = 0, n2 = 0;
    LRect extent;
    // Without a map, its scale or an extent the four edges stay 0 and the user types them.
    if (CurrentKmd && CurrentKmd->ScaleCs && CurrentKmd->MapExtent(extent, true)) {
        const TFRect r = RealWorldExtent(*CurrentKmd->ScaleCs, extent);
        // Minima are rounded down and maxima up, so the box covers the whole map: 1234.6 to 5678.2
        // becomes 1234 to 5679. The clamp comes before the cast because converting a double beyond
        // int32_t's range is undefined; negative values become 0, where the boxes start.
        auto whole = [](double v, bool up) {
            const double w = up ? std::ceil(v) : std::floor(v);
            return int32_t(std::clamp(w, 0.0, double(std::numeric_limits<int32_t>::max())));
        };
        // The corners can come in either order, hence min and max of each pair.
        e1 = whole(std::min(r.x1, r.x2), false);
        e2 = whole(std::max(r.x1, r.x2), true);
        n1 = whole(std::min(r.y1, r.y2), false);
        n2 = whole(std::max(r.y1, r.y2), true);
    }
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    EastingMinE = TilesWebDemMetresBox(this, "EastingMinE", 0, e1);
    EastingMaxE = TilesWebDemMetresBox(this, "EastingMaxE", 0, e2);
    NorthingMinE = TilesWebDemMetresBox(this, "NorthingMinE", 0, n1);
    NorthingMaxE = TilesWebDemMetresBox(this, "NorthingMaxE", 0, n2);
    StepE = TilesWebDemMetresBox(this, "StepE", 1, RememberedWebDemStep);
    int row = 0;
    for (auto [box, label] : {std::pair{EastingMinE, s_MinimumEasting}, std::pair{EastingMaxE, s_MaximumEasting},
                              std::pair{NorthingMinE, s_MinimumNorthing}, std::pair{NorthingMaxE, s_MaximumNorthing},
                              std::pair{StepE, s_CellSize}}) {
        grid->addWidget(new QLabel(label + QLatin1Char(':'), this), row, 0);
        grid->addWidget(box, row, 1);
        ++row;
    }
    layout->addLayout(grid);
    layout->addWidget(TilesWebDemButtons(this));
}

bool TDemWebElevationModelDlg::Command()
{
    try {
        // Without a document or its scale nothing is shown and nothing runs.
        if (!CurrentKmd || !CurrentKmd->ScaleCs)
            return false;
        TScaleAndCooSystem& cs = *CurrentKmd->ScaleCs;
        if (!cs.IsRealWorldAndGridDefined()) {
            // The service is asked by the map's real-world extent: the user
            // defines the coordinate system first, and a key chosen there
            // switches real-world coordinates on.
            ErrorMessage(s_NoRealWorldCoordinateAndOrCoordinateSystemError, QString(), 0);
            CooSystem::Command(false);
            // Only a zone that was really chosen switches real-world coordinates on. The change is
            // saved at once, so it stays in the document even if the next dialog is cancelled.
            if (cs.GridZone != GRID_KEY_UNDEFINED && cs.GridZone != 0 && !cs.IsRealWorldCord) {
                cs.IsRealWorldCord = true;
                cs.SaveDataInParameterStrings();
            }
            // The coordinate system dialog may have been left without a choice, so the condition
            // is tested again before going on.
            if (!cs.IsRealWorldAndGridDefined())
                return false;
        }
        int32_t e1 = 0, e2 = 0, n1 = 0, n2 = 0, step = 20;
        {
            TDemWebElevationModelDlg dialog(QApplication::activeWindow());
            if (Platform::RunModal(dialog) != QDialog::Accepted)
                return false;
            e1 = dialog.EastingMinE->value();
            e2 = dialog.EastingMaxE->value();
            n1 = dialog.NorthingMinE->value();
            n2 = dialog.NorthingMaxE->value();
            // Stored after OK only; a cancelled dialog has already returned.
            step = RememberedWebDemStep = dialog.StepE->value();
        }
        // The run shows its own hourglass and says what went wrong.
        ShowHintOnStatusBar(s_DemFromWebElevationService + QStringLiteral("..."));
        const auto& hook = DemTilesAndWebDemHooks().WebElevationModel;
        const bool ok = hook ? hook(e1, e2, n1, n2, step) : DemGoogleApi::Command(e1, e2, n1, n2, step);
        ClearHintOnStatusBar();
        return ok;
    } catch (const std::exception& e) {
        ClearHintOnStatusBar();
        InternalErrorMessage(QStringLiteral("TDemWebElevationModelDlg.Command"), ExceptionText(e));
        return false;
    }
}
