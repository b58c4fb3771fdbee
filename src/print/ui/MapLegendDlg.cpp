// MapLegendDlg.cpp — Layout > Add Legend: icon size, row spacing, which
// symbols and kinds, the text symbol of the descriptions; OK builds the legend
// at the window centre and selects it.
#include "print/ui/LayoutUi.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/Files.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "print/LayoutEdit.h"
#include "print/MapLegend.h"
#include "print/ui/MapGraticuleDlg.h"
#include "shell/Commands.h"
#include "shell/ShellWindow.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "window/ViewCommands.h"

namespace {

// Runs the whole command: copies the map's legend settings into a local object, edits them in a
// dialog, and after OK writes the widgets back and builds the legend. A view is required because
// its offset is the position given to Build. Until OK the widgets hold the changes, so Cancel
// leaves the settings as loaded.
void LegendDlgCommand() {
    TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd || !kmd->View)
        return;
    MapLegend::TMapLegend legend;
    legend.LoadFrom(kmd->LegendPar);
    QDialog dlg(ShellWindow());
    dlg.setObjectName(QStringLiteral("MapLegendDlg"));
    dlg.setWindowTitle(s_AddMapLegend);
    auto* top = new QVBoxLayout(&dlg);
    auto edit = [&dlg](const char* name, const QString& text) {
        auto* e = new QLineEdit(text, &dlg);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    auto box = [&dlg](const char* name, const QString& text, bool on) {
        auto* c = new QCheckBox(text, &dlg);
        c->setObjectName(QLatin1String(name));
        c->setChecked(on);
        return c;
    };
    auto* iconGroup = new QGroupBox(s_LegendIcon, &dlg);
    auto* iconGrid = new QGridLayout(iconGroup);
    // The icon sizes are whole millimetres, while the spacing is kept in hundredths: a stored 250
    // is shown as 2.50.
    auto* height = edit("IconHeightE", QString::number(legend.IconHeight));
    auto* width = edit("IconWidthE", QString::number(legend.IconWidth));
    auto* spacing = edit("LineSpacingE", FloatToFixedStr(legend.LineSpacing100 / 100.0, 2));
    const std::pair<QString, QLineEdit*> numbers[] = {{s_IconHeight, height}, {s_IconWidth, width}, {s_LineSpacing, spacing}};
    int row = 0;
    // The counter moves on with the third column, so it ends at 3 and the two check boxes below
    // take rows 3 and 4.
    for (const auto& [caption, e] : numbers) {
        iconGrid->addWidget(new QLabel(caption + QLatin1Char(':'), iconGroup), row, 0);
        iconGrid->addWidget(e, row, 1);
        iconGrid->addWidget(new QLabel(QStringLiteral("mm"), iconGroup), row++, 2);
    }
    auto* onlyUsed = box("ShowOnlyUsedSymbolsCb", s_ShowOnlyUsedSymbols, legend.OnlyUsedSymbols);
    auto* hidden = box("ShowAlsoHiddenSymbolsCb", s_ShowAlsoHiddenSymbols, legend.ShowAlsoHiddenSymbols);
    iconGrid->addWidget(onlyUsed, row++, 0, 1, 3);
    iconGrid->addWidget(hidden, row++, 0, 1, 3);
    top->addWidget(iconGroup);

    auto* typeGroup = new QGroupBox(s_SymbolType, &dlg);
    auto* typeGrid = new QGridLayout(typeGroup);
    // The order matters: after OK the array is read by position, types[0] for points up to
    // types[5] for rectangles. A change here needs the same change there.
    QCheckBox* types[] = {box("PointSymbolsCb", s_PointSymbols, legend.ShowPointSymbols),
                          box("LineSymbolsCb", s_LineSymbols, legend.ShowLineSymbols),
                          box("AreaSymbolsCb", s_AreaSymbols, legend.ShowAreaSymbols),
                          box("TextSymbolsCb", s_TextSymbols, legend.ShowTextSymbols),
                          box("LineTextSymbolsCb", s_LineTextSymbols, legend.ShowLineTextSymbols),
                          box("RectangleSymbolsCb", s_RectangleSymbols, legend.ShowRectangleSymbols)};
    // Fills two columns from left to right: k = 3 lands in row 1, column 1. The six boxes take
    // rows 0 to 2, so the two buttons go to row 3.
    for (int k = 0; k < 6; ++k)
        typeGrid->addWidget(types[k], k / 2, k % 2);
    auto* all = new QPushButton(s_All, typeGroup);
    auto* none = new QPushButton(s_None, typeGroup);
    typeGrid->addWidget(all, 3, 0);
    typeGrid->addWidget(none, 3, 1);
    // The array is captured by reference. It is a local of this function and outlives the modal
    // run, so the handlers can use it while the dialog is open.
    QObject::connect(all, &QPushButton::clicked, &dlg, [&types] {
        for (QCheckBox* c : types)
            c->setChecked(true);
    });
    QObject::connect(none, &QPushButton::clicked, &dlg, [&types] {
        for (QCheckBox* c : types)
            c->setChecked(false);
    });
    top->addWidget(typeGroup);

    auto* textGroup = new QGroupBox(s_LegendText, &dlg);
    auto* textGrid = new QGridLayout(textGroup);
    auto* textSymbol = new QComboBox(textGroup);
    textSymbol->setObjectName(QStringLiteral("LegendTextSymbolSelector"));
    auto* textName = new QLabel(textGroup);
    LoadSymbolsToSelector(textSymbol, textName, 4);
    // Looks for the stored symbol, then the current one, then takes the first item. The current
    // symbol may be of another kind and missing from this list, which is why the last step is
    // needed. An empty list ends with -1, no selection.
    int at = textSymbol->findData(QVariant(legend.DescriptionSymbol));
    if (at < 0 && kmd->Symbols && kmd->Symbols->ActSym)
        at = textSymbol->findData(QVariant(kmd->Symbols->ActSym->SymNum));
    if (at < 0 && textSymbol->count() > 0)
        at = 0;
    textSymbol->setCurrentIndex(at);
    auto* number = box("ShowSymbolNumberCb", s_ShowSymbolNumberInLegendText, legend.ShowSymbolNumber);
    textGrid->addWidget(new QLabel(s_LegendTextSymbol + QLatin1Char(':'), textGroup), 0, 0);
    textGrid->addWidget(textSymbol, 0, 1);
    textGrid->addWidget(textName, 0, 2);
    textGrid->addWidget(number, 1, 0, 1, 3);
    top->addWidget(textGroup);

    auto* buttons = new QDialogButtonBox(&dlg);
    buttons->addButton(s_Ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(s_Cancel, QDialogButtonBox::RejectRole);
    top->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    // The checks run in the order height, width, spacing. The first failure shows its message,
    // puts the focus on that field and returns, which keeps the dialog open.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, [&] {
        // Whole millimetres 0 .. 100 for the icon, any number 0 .. 100 for the spacing.
        const std::tuple<QLineEdit*, QString, bool> checks[] = {
            {height, s_IconHeight, true}, {width, s_IconWidth, true}, {spacing, s_LineSpacing, false}};
        for (const auto& [e, caption, whole] : checks) {
            double v = 0;
            const bool isNumber = TryTextToFloat(e->text().trimmed(), v);
            // Both limits are allowed. An icon height of 12.5 is refused because it differs from
            // its floor, while a spacing of 12.5 passes. A fractional size gets the same range
            // message as one above 100; text that is no number gets its own message.
            if (!isNumber || (whole && v != std::floor(v)) || v < 0 || v > 100) {
                ErrorMessage(isNumber ? MergeMessageParts(s_MustBetween, caption + QStringLiteral(";0;100;mm"))
                                      : MergeMessageParts(s_NoNumber, caption),
                             QString(), 0);
                e->setFocus();
                return;
            }
        }
        dlg.accept();
    });
    width->setFocus();
    const bool ok = Platform::RunModal(dlg) == QDialog::Accepted;
    if (ok) {
        try {
            // An open layout edit is closed before Build changes the map.
            if (kmd->EditLayout)
                LayoutEdit::Close(*kmd);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // The results of these conversions can be ignored because the OK handler has already
            // accepted the same texts. It also made sure the icon sizes are whole, so the casts
            // lose nothing.
            double v = 0;
            TryTextToFloat(height->text().trimmed(), v);
            legend.IconHeight = int32_t(v);
            TryTextToFloat(width->text().trimmed(), v);
            legend.IconWidth = int32_t(v);
            TryTextToFloat(spacing->text().trimmed(), v);
            // Rounding is needed because the product can fall just below the whole number: 2.3 *
            // 100 gives about 229.99999999999997, which a plain cast would turn into 229 instead
            // of 230.
            legend.LineSpacing100 = int32_t(std::lround(v * 100));
            legend.OnlyUsedSymbols = onlyUsed->isChecked();
            legend.ShowAlsoHiddenSymbols = hidden->isChecked();
            legend.ShowPointSymbols = types[0]->isChecked();
            legend.ShowLineSymbols = types[1]->isChecked();
            legend.ShowAreaSymbols = types[2]->isChecked();
            legend.ShowTextSymbols = types[3]->isChecked();
            legend.ShowLineTextSymbols = types[4]->isChecked();
            legend.ShowRectangleSymbols = types[5]->isChecked();
            legend.ShowSymbolNumber = number->isChecked();
            // With no symbol selected the number loaded from the map is kept.
            if (textSymbol->currentIndex() >= 0)
                legend.DescriptionSymbol = textSymbol->currentData().toInt();
            // The selection count is read after Build, as the marking depends on what is selected
            // then: one object and several objects have separate routines, and with none both the
            // marking and the search for the selection are skipped.
            MapLegend::Build(*kmd, legend, kmd->View->Offset);
            if (SelectedObjectCount == 1)
                EditSys::MarkObject();
            else if (SelectedObjectCount > 1)
                EditSys::MarkMulti();
            if (SelectedObjectCount > 0)
                View::FindSelectedObjects();
        } catch (const std::exception& e) {
            InternalErrorMessage(QStringLiteral("MapLegendDlg.Command"), QString::fromUtf8(e.what()));
        }
        // Placed after the catch block, so the wait cursor also goes away when building the legend
        // has thrown.
        QApplication::restoreOverrideCursor();
    }
    // From here on the code also runs after Cancel: the status bar shows the current selection
    // count, the work mode is set and the screen is redrawn in both cases.
    LongWork::ShowHintOnStatusBar(MergeMessageParts(s_ObjectsSelected, QString::number(SelectedObjectCount)));
    WorkMode = 18;
    RedrawScreen();
}

}

// Makes the command available under its name; LegendDlgCommand itself is visible only inside this
// source file.
void InstallMapLegendDlg() {
    Commands::FeatureCommands()[QStringLiteral("LayoutAddLegend")] = LegendDlgCommand;
}
