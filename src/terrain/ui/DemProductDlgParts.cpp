/*
 * Shared building blocks for the dialogs that make products from an elevation model: rows of
 * widgets, file name handling and a runner with progress. The row helpers add to a layout the
 * caller owns and parent their widgets to the dialog, which therefore deletes them. Buttons are
 * wired to the dialog's own accept and reject, so a dialog adds its checks by overriding done().
 * The runner takes the work as a function and passes it a callback for percentages.
 */
#include "terrain/ui/DemProductDlgParts.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "document/Kmd.h"
#include "document/WorkState.h"
#include "forms/FileSys.h"
#include "foundation/Help.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "terrain/Dem.h"
#include "terrain/DemProductRaster.h"
#include "window/Work.h"

namespace DemProductDlg {

// Builds a path beside the model file, or beside the map when the model has no name. A trailing
// _DTM in any case is dropped: D:/maps/Hill_dtm.kmdDem with product Slope and extension .tif gives
// D:/maps/Hill_Slope.tif. The extension must bring its own dot.
QString ProposedFileName(const TDem& dem, const QString& product, const QString& extension)
{
    QString base = dem.Filename;
    if (base.isEmpty() && dem.Kmd)
        base = dem.Kmd->FileName;
    const QFileInfo info(base);
    // Only the last suffix is removed, so area.v2.kmdDem keeps area.v2 as its stem.
    QString stem = info.completeBaseName();
    if (stem.endsWith(QLatin1String("_DTM"), Qt::CaseInsensitive))
        stem.chop(4);
    if (stem.isEmpty())
        stem = QStringLiteral("Dem");
    return info.absolutePath() + QLatin1Char('/') + stem + QLatin1Char('_') + product + extension;
}

// A missing or unloaded model is passed to the check as null together with the caption; without a
// map the check is not called at all. The map keeps ownership of the returned model.
TDem* LoadedGrid(const QString& caption)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !DemProductRaster::CheckGridLoaded(kmd->Dem && kmd->Dem->Loaded ? kmd->Dem.get() : nullptr, caption))
        return nullptr;
    return kmd->Dem.get();
}

QLineEdit* AddFileRow(QDialog& dialog, QBoxLayout& layout, const QString& filter, const QString& extension)
{
    auto* row = new QHBoxLayout;
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("FilenameE"));
    edit->setMinimumWidth(380);
    auto* button = new QPushButton(QStringLiteral("..."), &dialog);
    button->setObjectName(QStringLiteral("FilenameBtn"));
    // Push buttons in a dialog are auto-default in Qt; turning this off keeps Enter for the OK
    // button.
    button->setAutoDefault(false);
    row->addWidget(new QLabel(s_FileName + QLatin1Char(':'), &dialog));
    row->addWidget(edit, 1);
    row->addWidget(button);
    layout.addLayout(row);
    // The filter and extension are captured by value because the click comes long after this
    // function has returned. A cancelled save dialog leaves the edit as it was.
    QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, edit, filter, extension] {
        QString name = edit->text();
        if (FileSysDlg().SaveFileDialog(s_SaveAs, filter, extension, name, &dialog))
            edit->setText(name);
    });
    return edit;
}

QCheckBox* AddLoadAsBackgroundMapRow(QDialog& dialog, QBoxLayout& layout)
{
    auto* box = new QCheckBox(s_LoadTheExportedMapAsBackgroundMap, &dialog);
    box->setObjectName(QStringLiteral("LoadAsBackgroundMapCb"));
    layout.addWidget(box);
    return box;
}

QProgressBar* AddProgressRow(QDialog& dialog, QBoxLayout& layout)
{
    auto* bar = new QProgressBar(&dialog);
    bar->setRange(0, 100);
    layout.addWidget(bar);
    return bar;
}

void AddButtonRow(QDialog& dialog, QBoxLayout& layout, int helpContext)
{
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(s_Ok, QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(s_Cancel, QDialogButtonBox::RejectRole);
    buttons->addButton(s_Help, QDialogButtonBox::HelpRole);
    layout.addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, &dialog,
                     [&dialog, helpContext] { HelpContextToPageName(&dialog, helpContext); });
}

// The caller creates the edits and supplies the click actions. The first button is returned so
// that the caller can give it the focus.
QPushButton* AddDemFileRows(QDialog& dialog, QBoxLayout& layout, const TDemFileRow& first, const TDemFileRow& second)
{
    auto* grid = new QGridLayout;
    int row = 0;
    QPushButton* buttons[2];
    for (const TDemFileRow* r : {&first, &second}) {
        auto* button = new QPushButton(QStringLiteral("..."), &dialog);
        button->setObjectName(QLatin1String(r->ButtonName));
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, &dialog, r->Choose);
        buttons[row++] = button;
    }
    // The counter served as the button index above and now starts again as the grid row.
    row = 0;
    for (const TDemFileRow* r : {&first, &second}) {
        grid->addWidget(new QLabel(r->Label, &dialog), row, 0);
        grid->addWidget(r->Edit, row, 1);
        grid->addWidget(buttons[row], row, 2);
        ++row;
    }
    layout.addLayout(grid);
    return buttons[0];
}

// name is overwritten with the edit's text even if the user cancels, so use it only when true is
// returned.
bool ChooseDemFile(QDialog& dialog, QLineEdit* edit, const QString& title, QString& name)
{
    name = edit->text();
    if (!FileSysDlg().OpenFileDialog(title, s_DemFiles + QStringLiteral(" (*.kmdDem)"), QStringLiteral("*.kmdDem"),
                                     name, &dialog))
        return false;
    edit->setText(name);
    return true;
}

void AskForFileName() { ErrorMessage(s_FileName + QStringLiteral("?"), QString(), 0); }

// bar may be null; the product then runs without any display and no events are processed in
// between.
bool RunProduct(QProgressBar* bar, const std::function<bool(std::function<void(int)>)>& product)
{
    // An Escape that closed an earlier window must not stop this run's
    // loading of the background map.
    Work::ResetUserAbort();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = product([bar](int percent) {
        if (bar) {
            bar->setValue(percent);
            // Lets the bar repaint during the work while clicks and keys stay queued, so the user
            // cannot press a button in the middle of a run.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    });
    QApplication::restoreOverrideCursor();
    // Success fills the bar even if the last reported percentage was lower; failure empties it.
    if (bar)
        bar->setValue(ok ? 100 : 0);
    return ok;
}

}
