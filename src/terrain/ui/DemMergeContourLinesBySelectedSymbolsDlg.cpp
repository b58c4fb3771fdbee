/*
 * Asks for a height range and an interval in metres, then hands them with the chosen symbol
 * numbers to the contour merge. The static entry point builds the dialog, lets it prefill the
 * range from the loaded elevation model, and runs it modally. The override of done() refuses OK
 * until the three fields parse, so the texts can be read a second time afterwards without checks.
 * Symbols come from the open map's symbol box, not from the dialog, and are collected once the
 * dialog is gone.
 */
#include "terrain/ui/DemMergeContourLinesBySelectedSymbolsDlg.h"

#include <cmath>
#include <exception>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "terrain/Dem.h"
#include "terrain/DemMergeContourLines.h"
#include "terrain/ui/DemProductDlgParts.h"
#include "window/Work.h"

namespace {

constexpr int MergeContourLinesHelpContext = 1317;

// Text that toInt rejects, such as an empty field, gives false and sets value to 0 instead of
// keeping its earlier content.
bool MergeContourWholeNumber(const QString& text, int32_t& value)
{
    bool ok = false;
    value = RemoveThousandSeparators(text.trimmed()).toInt(&ok);
    return ok;
}

}

TDemMergeContourLinesBySelectedSymbolsDlg::TDemMergeContourLinesBySelectedSymbolsDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DemMergeContourLinesBySelectedSymbolsDlg"));
    setWindowTitle(s_MergeContourLinesBySelectedSymbols);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Builds one line of the grid and returns its edit. The widgets get the dialog as parent, so
    // it deletes them; the grid itself joins the dialog only at addLayout below.
    const auto row = [this, grid](int r, const QString& caption, const QString& text, const char* name) {
        auto* edit = new QLineEdit(text, this);
        edit->setObjectName(QString::fromLatin1(name));
        grid->addWidget(new QLabel(caption + QLatin1Char(':'), this), r, 0);
        grid->addWidget(edit, r, 1);
        grid->addWidget(new QLabel(QStringLiteral("m"), this), r, 2);
        return edit;
    };
    MinimalContourB = row(0, s_MinimumContour, QStringLiteral("0"), "MinimalContourB");
    MaximalContourB = row(1, s_MaximumContour, QStringLiteral("0"), "MaximalContourB");
    ContourIntervalB = row(2, s_ContourInterval, QStringLiteral("1"), "ContourIntervalB");
    layout->addLayout(grid);
    OptimizeThisFileAfterMergingCb = new QCheckBox(s_OptimizeThisFileAfterMerging, this);
    OptimizeThisFileAfterMergingCb->setObjectName(QStringLiteral("OptimizeThisFileAfterMergingCb"));
    layout->addWidget(OptimizeThisFileAfterMergingCb);
    DemProductDlg::AddButtonRow(*this, *layout, MergeContourLinesHelpContext);
}

// Called as a command, an open map is enough, so the dialog can appear without an elevation model;
// its fields then keep the 0, 0 and 1 set by the constructor.
bool TDemMergeContourLinesBySelectedSymbolsDlg::IsFunctionEnabled(bool calledAsCommand)
{
    if (!MapIsOpen || !CurrentKmd)
        return false;
    return calledAsCommand || (CurrentKmd->Dem && CurrentKmd->Dem->Loaded);
}

// Must run before the dialog is shown, since it overwrites both range fields. The interval is left
// alone.
void TDemMergeContourLinesBySelectedSymbolsDlg::LoadData()
{
    try {
        if (!MapIsOpen || !CurrentKmd || !CurrentKmd->Dem || !CurrentKmd->Dem->Loaded)
            return;
        const TDemHeader& h = CurrentKmd->Dem->Header;
        // Header heights are in hundredths of a metre. The lower end rounds up and the upper end
        // down, so both proposals lie inside the model: 41230 gives 413 and 87890 gives 878. A
        // minimum below 100, which includes negative heights, proposes 1.
        const int64_t min = h.HeightMin100 >= 100 ? int64_t(std::ceil(h.HeightMin100 / 100.0)) : 1;
        MinimalContourB->setText(QString::number(min));
        MaximalContourB->setText(QString::number(int64_t(std::floor(h.HeightMax100 / 100.0))));
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("LoadData"), ExceptionText(e));
    }
}

// accept() and reject() both end here. Returning without calling the base keeps the dialog open;
// Cancel skips the checks and closes whatever the fields hold.
void TDemMergeContourLinesBySelectedSymbolsDlg::done(int result)
{
    if (result == QDialog::Accepted) {
        int32_t whole = 0;
        double interval = 0;
        QLineEdit* bad = nullptr;
        QString text;
        // The parsed number is thrown away here; only the success of the parse counts, and the
        // first bad field wins.
        if (!MergeContourWholeNumber(MinimalContourB->text(), whole)) {
            bad = MinimalContourB;
            text = QStringLiteral("Invalid minimal contour value!");
        } else if (!MergeContourWholeNumber(MaximalContourB->text(), whole)) {
            bad = MaximalContourB;
            text = QStringLiteral("Invalid maximal contour value!");
        } else if (!TryTextToFloat(ContourIntervalB->text().trimmed(), interval) || !(interval > 0) ||
                   Calc::RoundEven(interval * 100) <= 0) {
            // An interval of 0 or less would never reach the next value.
            bad = ContourIntervalB;
            // Also reached by a positive interval that vanishes in hundredths: 0.004 becomes 0.4,
            // which rounds to 0.
            text = QStringLiteral("Invalid contour interval!");
        }
        if (bad) {
            ErrorMessage(text, QString(), 0);
            bad->setFocus();
            bad->selectAll();
            return;
        }
    }
    QDialog::done(result);
}

// Returns symbol numbers in the order of the symbol list. The result is empty without an open map,
// and also when nothing is selected and the fallback to the active symbol does not apply.
std::vector<int32_t> TDemMergeContourLinesBySelectedSymbolsDlg::ChosenSymbols()
{
    std::vector<int32_t> symbols;
    if (!CurrentKmd || !CurrentKmd->Symbols)
        return symbols;
    TSymbols& s = *CurrentKmd->Symbols;
    for (int i = 0; i < s.SymList.Count(); ++i)
        if (s.SymList.GetSym(i)->Selected)
            symbols.push_back(s.SymList.GetSym(i)->SymNum);
    // With two or more selected entries the list is used as it is; the active symbol can replace
    // it only when at most one was found.
    if (symbols.size() <= 1 && s.IsOneSymbolSelected() && s.ActSym)
        return {s.ActSym->SymNum};
    return symbols;
}

void TDemMergeContourLinesBySelectedSymbolsDlg::MergeContourLines(TDemMergeContourLines& merger)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The namespace qualifier matters: the bare name would call this method again without end.
    DemMergeContourLines::MergeContourLines(merger);
    QGuiApplication::restoreOverrideCursor();
}

void TDemMergeContourLinesBySelectedSymbolsDlg::Command()
{
    try {
        if (!IsFunctionEnabled(true))
            return;
        TDemMergeContourLines merger;
        {
            // The inner scope destroys the dialog before the merge starts, so the values must be
            // copied into merger, which outlives it.
            TDemMergeContourLinesBySelectedSymbolsDlg dialog(QApplication::activeWindow());
            dialog.LoadData();
            if (Platform::RunModal(dialog) != QDialog::Accepted)
                return;
            int32_t min = 0, max = 0;
            double interval = 0;
            // The return values can be ignored because done() has already accepted these same
            // texts.
            MergeContourWholeNumber(dialog.MinimalContourB->text(), min);
            MergeContourWholeNumber(dialog.MaximalContourB->text(), max);
            TryTextToFloat(dialog.ContourIntervalB->text().trimmed(), interval);
            merger.MinimalContour = min;
            merger.MaximalContour = max;
            // The range stays in whole metres while the interval goes over in hundredths, so 2.5
            // is passed as 250.
            merger.ContourInterval100 = int32_t(Calc::RoundEven(interval * 100));
            merger.nIndexBeforeCreatingContours = 0;
            merger.OptimizeThisFileAfterMerging = dialog.OptimizeThisFileAfterMergingCb->isChecked();
        }
        merger.symbolNumberArray = ChosenSymbols();
        MergeContourLines(merger);
        Work::RedrawActiveWindow();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(QStringLiteral("TDemMergeContourLinesBySelectedSymbolsDlg"), QStringLiteral("Command()"),
                                 ExceptionText(e));
    }
}
