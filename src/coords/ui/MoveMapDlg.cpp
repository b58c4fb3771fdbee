// MoveMapDlg.cpp — the move dialog; the move is MoveMap's.
#include "coords/ui/MoveMapDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "coords/ScaleAndCooSystem.h"
#include "coords/ui/TransformMapMenu.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/Boxes.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "wholemap/MoveMap.h"

namespace {

// Asks for a shift in two boxes and moves the whole map by it on OK. Georeferenced decides whether
// the dialog speaks of easting and northing in metres or of x and y in millimetres. Command shows
// the form, FormShow resets the shift and the units, and FormCloseQuery checks both texts. Value
// then reads them and ShiftFromValue turns them into the integer shifts that MoveMap::Move takes.
bool Georeferenced() { return CurrentKmd && CurrentKmd->ScaleCs && CurrentKmd->ScaleCs->IsRealWorldCord; }

// An empty text is no shift.
double Value(const QLineEdit* edit)
{
    // A text that cannot be read also counts as 0, since v is returned only after a successful
    // read.
    double v = 0;
    return TryTextToFloat(edit->text(), v) ? v : 0;
}

}

TMoveMapDlg::TMoveMapDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("MoveMapDlg"));
    auto* all = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    EastinglL = new QLabel(this);
    EastingE = new QLineEdit(QStringLiteral("0"), this);
    EastingE->setObjectName(QStringLiteral("EastingE"));
    EastingUnitL = new QLabel(this);
    NorthinglL = new QLabel(this);
    NorthingE = new QLineEdit(QStringLiteral("0"), this);
    NorthingE->setObjectName(QStringLiteral("NorthingE"));
    NorhtingUntiL = new QLabel(this);
    grid->addWidget(EastinglL, 0, 0);
    grid->addWidget(EastingE, 0, 1);
    grid->addWidget(EastingUnitL, 0, 2);
    grid->addWidget(NorthinglL, 1, 0);
    grid->addWidget(NorthingE, 1, 1);
    grid->addWidget(NorhtingUntiL, 1, 2);
    all->addLayout(grid);
    MoveOptionCb = new QCheckBox(this);
    MoveOptionCb->setObjectName(QStringLiteral("MoveOptionCb"));
    // Ticked only here and not in FormShow, so the user's last choice holds for the next move,
    // while the shift starts at 0 each time.
    MoveOptionCb->setChecked(true);
    all->addWidget(MoveOptionCb);
    auto* row = new QHBoxLayout;
    all->addLayout(row);
    TransformMapMenu::AddButtons(this, row, OkBtn, CancelBtn, HelpBtn,
                                 [](TOForm* f) { return static_cast<TMoveMapDlg*>(f)->FormCloseQuery(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TMoveMapDlg.FormCreate"));
}

void TMoveMapDlg::FormLoader1LoadStrings(TFormLoader*)
{
    // The title and labels depend on the coordinates of the open map, so without one no text is
    // set.
    if (!MapIsOpen)
        return;
    HelpContext = 1228;
    SetFormFontByLanguage(this);
    const bool georef = Georeferenced();
    setWindowTitle(s_MoveMap + QStringLiteral(" (") + (georef ? s_RealWorldCord : s_PaperCord) + QLatin1Char(')'));
    EastinglL->setText((georef ? s_Easting : s_X) + QLatin1Char(':'));
    NorthinglL->setText((georef ? s_Northing : s_Y) + QLatin1Char(':'));
    MoveOptionCb->setText(s_MoveAlsoBackgroundMapsLayoutObjectsAndBookmarks);
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TMoveMapDlg::FormShow()
{
    ReportInternalErrors("MoveMapDlg.FormShow", [this] {
        EastingE->setText(QStringLiteral("0"));
        NorthingE->setText(QStringLiteral("0"));
        // Asked at each showing because the same dialog serves later maps, which may use the other
        // kind of coordinates.
        const QString unit = Georeferenced() ? QStringLiteral("m") : QStringLiteral("mm");
        EastingUnitL->setText(unit);
        NorhtingUntiL->setText(unit);
        EastingE->selectAll();
        EastingE->setFocus();
    });
}

bool TMoveMapDlg::FormCloseQuery()
{
    // The northing is looked at only after the easting has passed, so the user deals with one box
    // at a time.
    return CheckFloatEdit(EastingE, EastinglL->text(), QString(), 0, 0, 2, false)
           && CheckFloatEdit(NorthingE, NorthinglL->text(), QString(), 0, 0, 2, false);
}

void TMoveMapDlg::Command()
{
    TKmd* kmd = CurrentKmd;
    // The order matters: without a map the dialog does not open, and the texts are checked again
    // only after an accept.
    if (!kmd || ShowModal() != QDialog::Accepted || !FormCloseQuery())
        return;
    // Both values are converted before the move, so the two shifts are worked out from the same
    // state of the map.
    const int32_t dx = MoveMap::ShiftFromValue(*kmd, Value(EastingE));
    const int32_t dy = MoveMap::ShiftFromValue(*kmd, Value(NorthingE));
    if (MoveMap::Move(*kmd, dx, dy, MoveOptionCb->isChecked()))
        TransformMapMenu::UpdateUndoRedoButtons();
}

TMoveMapDlg& MoveMapDlg()
{
    // A single instance is made at the first call and kept, which is why FormShow has to clear the
    // old shift.
    static TMoveMapDlg* dlg = new TMoveMapDlg;
    return *dlg;
}
