// KmdLasUi.cpp — the point cloud's file dialogs, question, frame and the LAS
// header display.
#include "terrain/ui/KmdLasUi.h"

#include <QApplication>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTableWidget>

#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/FileSys.h"
#include "forms/Info.h"
#include "foundation/Messages.h"
#include "platform/PlatformDC.h"
#include "platform/PlatformMessages.h"
#include "terrain/DemLasHeader.h"
#include "terrain/KmdLas.h"
#include "window/Work.h"

namespace KmdLasUi {

namespace {

// Joins the current map's point cloud to the user interface. Install fills hooks with the file
// dialog, the question, the frame painter and the header table, so the terrain and window code can
// call them, and Uninstall empties them again. The menu commands, the frame painter and the loader
// for dropped files fetch the point cloud through DocumentKmdLas and do nothing when it returns
// null.
QString KmdLasPatternOf(const QString& filter)
{
    // Takes the last bracketed group, and only at the end of the text: "Cloud (*.abc)" gives
    // "*.abc", while "Cloud (*.abc) files" falls back to "*.*".
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\(([^)]*)\\)\\s*$")).match(filter);
    return m.hasMatch() ? m.captured(1) : QStringLiteral("*.*");
}

// The pointer is borrowed from CurrentKmd, which keeps ownership, so fetch it anew for each use.
TKmdLas* DocumentKmdLas() { return MapIsOpen && CurrentKmd && CurrentKmd->Las ? CurrentKmd->Las.get() : nullptr; }

void PaintKmdLasFrame()
{
    const TKmdLas* las = DocumentKmdLas();
    if (!las || !las->Loaded || !las->IsShowingFrame)
        return;
    if (Platform::TDeviceContext* dc = Work::EditDC()) {
        // The frame is drawn with XOR off, and the edit context is handed back with XOR on.
        dc->SetXorMode(false);
        las->MarkFrame(*dc);
        dc->SetXorMode(true);
    }
}

void ShowLasHeaderRows(const QString& title, const DemLasHeader::TRows& rows)
{
    TInfoDlg& dialog = InfoDlg();
    dialog.Grid->clearContents();
    dialog.Grid->setColumnCount(2);
    dialog.Grid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        // The table takes ownership of the items.
        dialog.Grid->setItem(r, 0, new QTableWidgetItem(rows[size_t(r)].first));
        dialog.Grid->setItem(r, 1, new QTableWidgetItem(rows[size_t(r)].second));
    }
    dialog.Grid->resizeColumnsToContents();
    dialog.Command(title);
}

}

void Install()
{
    TKmdLasHooks& h = KmdLasHooks();
    h.AskOkCancel = [](const QString& question, const QString& detail) {
        return AskOkCancel(question, detail, 1320) == Platform::IDOK;
    };
    h.OpenFileDialog = [](const QString& title, const QString& filter, const QString& start) {
        // The dialog works on this copy of the start name; a cancelled dialog yields an empty
        // string.
        QString name = start;
        return FileSysDlg().OpenFileDialog(title, filter, KmdLasPatternOf(filter), name, QApplication::activeWindow())
                   ? name
                   : QString();
    };
    Work::PaintOverlays().PointCloud = PaintKmdLasFrame;
    DemLasHeader::ShowRowsHook = ShowLasHeaderRows;
}

void Uninstall()
{
    KmdLasHooks() = TKmdLasHooks();
    Work::PaintOverlays().PointCloud = nullptr;
    DemLasHeader::ShowRowsHook = nullptr;
}

void Open(const QVariantList&)
{
    if (TKmdLas* las = DocumentKmdLas())
        las->Open();
}

void ToggleShowFrame(const QVariantList&)
{
    if (TKmdLas* las = DocumentKmdLas())
        las->ToggleShowFrame();
}

void Close(const QVariantList&)
{
    if (TKmdLas* las = DocumentKmdLas())
        las->Close();
}

void LoadDroppedKmdLas(const QString& file)
{
    if (TKmdLas* las = DocumentKmdLas()) {
        // Load is given no path, so the name has to be set first.
        las->Filename = file;
        las->Load(false, true);
    }
}

}
