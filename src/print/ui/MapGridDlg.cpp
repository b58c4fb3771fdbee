// MapGridDlg.cpp — Map > Create Map Grid: offsets, distances and angle in
// paper millimetres or real-world metres, the line directions, junction
// vertices, labels and the two symbols; OK draws the grid.
#include "print/ui/LayoutUi.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "print/MapGrid.h"
#include "print/ui/MapGraticuleDlg.h"
#include "shell/FeatureMenus.h"
#include "shell/ShellWindow.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "window/ViewCommands.h"

namespace {

// That symbol, else the current one, else the first item.
void GridDlgSelectSymbol(QComboBox* selector, int32_t symbol) {
    // A number of zero or less counts as no symbol and skips the search. A positive number that is
    // not in the list gives -1 as well, so both cases go on to the current symbol and then to the
    // first item.
    int at = symbol > 0 ? selector->findData(QVariant(symbol)) : -1;
    if (at < 0 && CurrentKmd && CurrentKmd->Symbols && CurrentKmd->Symbols->ActSym)
        at = selector->findData(QVariant(CurrentKmd->Symbols->ActSym->SymNum));
    if (at < 0 && selector->count() > 0)
        at = 0;
    // With an empty list the index is still -1, which leaves nothing selected; the dialog later
    // reads that as symbol 0.
    selector->setCurrentIndex(at);
}

// Runs the whole command: loads the stored settings into s, shows them in a dialog built on the
// stack, and draws the grid after OK. The lambdas capture locals by reference, which holds because
// RunModal returns before those locals go out of scope. It does nothing without an open map that
// has a scale.
void GridDlgCommand() {
    TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd || !kmd->ScaleCs)
        return;
    const bool rw = kmd->ScaleCs->IsRealWorldCord;
    MapGrid::TSettings s;
    // If loading throws, the assignment has not happened. The dialog then opens after the message
    // with s as it was constructed.
    try {
        s = MapGrid::Load(*kmd);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CreateMapGrid.LoadDataFromParameterStrings"), QString::fromUtf8(e.what()));
    }
    QDialog dlg(ShellWindow());
    dlg.setObjectName(QStringLiteral("CreateMapGridDlg"));
    dlg.setWindowTitle(s_CreateMapGrid);
    auto* grid = new QGridLayout(&dlg);
    const QString unit = rw ? QStringLiteral("m") : QStringLiteral("mm");
    // Real-world values are shown in whole metres, paper values with 2 or 4 decimals. OK reads the
    // text back, so the shown precision is also the kept one: a paper distance of 12.34567
    // appears, and returns, as 12.3457.
    const int offsetDecimals = rw ? 0 : 2, distanceDecimals = rw ? 0 : 4;
    auto edit = [&dlg](const char* name, const QString& text) {
        auto* e = new QLineEdit(text, &dlg);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    auto* eastOffset = edit("EastingOffsetE", FloatToFixedStr(s.EastingOffset, offsetDecimals));
    auto* northOffset = edit("NorthingOffsetE", FloatToFixedStr(s.NorthingOffset, offsetDecimals));
    auto* eastDistance = edit("EastingDistanceE", FloatToFixedStr(s.EastingDistance, distanceDecimals));
    auto* northDistance = edit("NorthingDistanceE", FloatToFixedStr(s.NorthingDistance, distanceDecimals));
    // The angle is shown from its saved text instead of being formatted from the number, and
    // read() stores both forms again.
    auto* angle = edit("AngleE", s.AngleText);
    auto check = [&dlg](const char* name, const QString& text, bool on) {
        auto* c = new QCheckBox(text, &dlg);
        c->setObjectName(QLatin1String(name));
        c->setChecked(on);
        return c;
    };
    auto* vertical = check("CreateVerticalGridLinesCb", s_CreateVerticalGridLines, s.Vertical);
    auto* horizontal = check("CreateHorizontalGridLinesCb", s_CreateHorizontalGridLines, s.Horizontal);
    auto* junctions = check("CreateVerticesAtGridJunctionsCb", s_CreateVerticesAtGridJunctions, s.Junctions);
    auto* labels = check("GridLabelCb", s_GridLabels, s.Labels);
    auto* lineSymbol = new QComboBox(&dlg);
    lineSymbol->setObjectName(QStringLiteral("GridLineSymbolSelector"));
    auto* textSymbol = new QComboBox(&dlg);
    textSymbol->setObjectName(QStringLiteral("GridTextSymbolSelector"));
    auto* lineName = new QLabel(&dlg);
    auto* textName = new QLabel(&dlg);
    // The lists have to be filled before GridDlgSelectSymbol runs, because it searches their item
    // data.
    LoadSymbolsToSelector(lineSymbol, lineName, 2);
    LoadSymbolsToSelector(textSymbol, textName, 4);
    // Without a stored line symbol the current one is proposed, but only when its Otp is 2, the
    // kind just loaded into the line list.
    int32_t line = s.LineSymbol;
    if (line == 0 && kmd->Symbols && kmd->Symbols->ActSym && kmd->Symbols->ActSym->Otp == 2)
        line = kmd->Symbols->ActSym->SymNum;
    GridDlgSelectSymbol(lineSymbol, line);
    GridDlgSelectSymbol(textSymbol, s.TextSymbol);

    int row = 0;
    // Uses and advances the shared row counter, so the order of the calls below is the order on
    // screen. The caption gets its colon here, and an empty third argument leaves the last column
    // free.
    auto add = [&](const QString& caption, QWidget* w, const QString& after) {
        grid->addWidget(new QLabel(caption + QLatin1Char(':'), &dlg), row, 0);
        grid->addWidget(w, row, 1);
        if (!after.isEmpty())
            grid->addWidget(new QLabel(after, &dlg), row, 2);
        ++row;
    };
    add(s_EastingOffset, eastOffset, unit);
    add(s_NorthingOffset, northOffset, unit);
    grid->addWidget(vertical, row++, 0, 1, 3);
    // The easting distance stands under the vertical-lines box and the northing distance under the
    // horizontal one, because vertical lines are spaced along the easting. The same pairing is
    // used for enabling and for choosing the focus after a fault.
    add(s_Distance, eastDistance, unit);
    grid->addWidget(horizontal, row++, 0, 1, 3);
    add(s_Distance, northDistance, unit);
    add(s_Angle, angle, s_Degrees);
    grid->addWidget(junctions, row++, 0, 1, 3);
    grid->addWidget(new QLabel(s_Symbols + QLatin1Char(':'), &dlg), row++, 0);
    add(s_GridLines, lineSymbol, QString());
    grid->addWidget(lineName, row++, 1, 1, 2);
    grid->addWidget(labels, row++, 0, 1, 3);
    add(s_GridLabels, textSymbol, QString());
    grid->addWidget(textName, row++, 1, 1, 2);
    auto* buttons = new QDialogButtonBox(&dlg);
    buttons->addButton(s_Ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(s_Cancel, QDialogButtonBox::RejectRole);
    grid->addWidget(buttons, row, 0, 1, 3);

    // Junctions need lines in both directions. Disabling a box does not clear its check mark, so
    // the choice returns when both directions are on again, and read() takes the mark even while
    // the box is disabled.
    auto updateEnable = [&] {
        eastDistance->setEnabled(vertical->isChecked());
        northDistance->setEnabled(horizontal->isChecked());
        textSymbol->setEnabled(labels->isChecked());
        textName->setEnabled(labels->isChecked());
        junctions->setEnabled(vertical->isChecked() && horizontal->isChecked());
    };
    for (QCheckBox* c : {vertical, horizontal, labels})
        QObject::connect(c, &QCheckBox::toggled, &dlg, updateEnable);
    // The connections react only to later changes, so the state of the loaded settings has to be
    // applied once by hand.
    updateEnable();

    // Fills out from the widgets and stops at the first enabled field that is not a number, naming
    // it in bad. Disabled fields are skipped and keep the value already in out: with horizontal
    // lines off, odd text in the northing distance does no harm. Fields before the bad one may
    // already be written, so the caller passes a copy.
    auto read = [&](MapGrid::TSettings& out, QLineEdit*& bad) {
        const std::pair<QLineEdit*, double*> fields[] = {
            {eastOffset, &out.EastingOffset}, {northOffset, &out.NorthingOffset},
            {eastDistance, &out.EastingDistance}, {northDistance, &out.NorthingDistance}, {angle, &out.Angle}};
        for (const auto& [e, v] : fields)
            if (e->isEnabled() && !TryTextToFloat(e->text().trimmed(), *v)) {
                bad = e;
                return false;
            }
        out.AngleText = angle->text().trimmed();
        out.Horizontal = horizontal->isChecked();
        out.Vertical = vertical->isChecked();
        out.Junctions = junctions->isChecked();
        out.Labels = labels->isChecked();
        out.LineSymbol = lineSymbol->currentIndex() >= 0 ? lineSymbol->currentData().toInt() : 0;
        out.TextSymbol = textSymbol->currentIndex() >= 0 ? textSymbol->currentData().toInt() : 0;
        return true;
    };
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    // Returning without accept() keeps the dialog open with the user's entries. The work is done
    // on the copy t, so s is untouched until all checks have passed.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, [&] {
        QLineEdit* bad = nullptr;
        MapGrid::TSettings t = s;
        if (!read(t, bad)) {
            ErrorMessage(s_CreateMapGrid, bad->objectName(), 0);
            bad->setFocus();
            return;
        }
        // An empty result means the settings can be used. A text starting with the dialog's own
        // prefix is shown as an internal error, other texts as a user message. The focus goes to
        // the distance that is zero while its direction is on, easting first; for other faults it
        // goes to the easting offset.
        const QString fault = MapGrid::Check(*kmd, t);
        if (!fault.isEmpty()) {
            if (fault.startsWith(QStringLiteral("CreateMapGridDlg.")))
                InternalErrorMessage(fault);
            else
                ErrorMessage(fault, QString(), 0);
            (t.Vertical && t.EastingDistance == 0 ? eastDistance : t.Horizontal && t.NorthingDistance == 0 ? northDistance
                                                                                                          : eastOffset)
                ->setFocus();
            return;
        }
        // Stored before accept(), because the code after RunModal creates the grid from s.
        s = t;
        dlg.accept();
    });
    eastOffset->setFocus();
    eastOffset->selectAll();
    if (Platform::RunModal(dlg) != QDialog::Accepted)
        return;
    // The redraw comes after Create so that the new grid objects appear on the screen.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    View::ShowEntireMap();
    MapGrid::Create(*kmd, s);
    QApplication::restoreOverrideCursor();
    RedrawScreen();
}

}

// GridDlgCommand has internal linkage, so the menu reaches it through this table entry. The
// arguments of the call are ignored.
void InstallMapGridDlg() {
    FeatureMenus::Routines()[QStringLiteral("TCreateMapGridDlg.Command")] = [](const QVariantList&) {
        GridDlgCommand();
    };
}
