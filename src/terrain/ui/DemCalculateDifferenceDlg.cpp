/*
 * Asks for two elevation models and passes them to the calculation of their difference, with the
 * option to load the result. Command owns the TDemDifference record, and the dialog works on it
 * through a reference. Choosing a file writes its name into the record at once, but the edit
 * fields have the last word: on OK their texts are copied over the record before the calculation
 * starts. Both models are closed afterwards, on cancel as well.
 */
#include "terrain/ui/DemCalculateDifferenceDlg.h"

#include <exception>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "terrain/Dem.h"
#include "terrain/DemCalculateDifference.h"
#include "terrain/ui/DemProductDlgParts.h"

namespace {
constexpr int DifferenceHelpContext = 1311;
}

// The dialog keeps a reference to the record, so the record must outlive it. Command ensures this
// by declaring the record in the scope around the dialog's.
TDemCalculateDifferenceDlg::TDemCalculateDifferenceDlg(TDemDifference& difference, QWidget* parent)
    : QDialog(parent), Difference(difference)
{
    setObjectName(QStringLiteral("DemCalculateDifferenceDlg"));
    setWindowTitle(s_CalculateDemDifference);
    auto* layout = new QVBoxLayout(this);
    UpperDemE = new QLineEdit(this);
    LowerDemE = new QLineEdit(this);
    UpperDemE->setObjectName(QStringLiteral("UpperDemE"));
    LowerDemE->setObjectName(QStringLiteral("LowerDemE"));
    UpperDemE->setMinimumWidth(360);
    DemProductDlg::AddDemFileRows(*this, *layout,
                                  {s_UpperDem + QLatin1Char(':'), UpperDemE, "UpperDemChooseBtn", [this] { ChooseFile(true); }},
                                  {s_LowerDem + QLatin1Char(':'), LowerDemE, "LowerDemChooseBtn", [this] { ChooseFile(false); }});
    LoadDifferenceDemB = new QCheckBox(s_LoadTheCalculatedDifferenceDem, this);
    LoadDifferenceDemB->setObjectName(QStringLiteral("LoadDifferenceDemB"));
    LoadDifferenceDemB->setChecked(true);
    layout->addWidget(LoadDifferenceDemB);
    DemProductDlg::AddButtonRow(*this, *layout, DifferenceHelpContext);
}

// Serves both browse buttons, with upper selecting the edit field, the caption and the model
// together. When nothing is chosen the record stays as it was.
void TDemCalculateDifferenceDlg::ChooseFile(bool upper)
{
    try {
        QString name;
        if (!DemProductDlg::ChooseDemFile(*this, upper ? UpperDemE : LowerDemE, upper ? s_OpenUpperDem : s_OpenLowerDem,
                                          name))
            return;
        (upper ? Difference.UpperDem : Difference.LowerDem)->Filename = name;
    } catch (const std::exception& e) {
        InternalErrorMessage(upper ? QStringLiteral("DemCalculateDifferenceDlg.UpperDemChooseBtnClick")
                                   : QStringLiteral("DemCalculateDifferenceDlg.LowerDemChooseBtnClick"),
                             ExceptionText(e));
    }
}

void TDemCalculateDifferenceDlg::done(int result)
{
    // OK closes only when both models exist.
    if (result == QDialog::Accepted && !Dem::CheckDemPathes(UpperDemE->text(), LowerDemE->text()))
        return;
    QDialog::done(result);
}

bool TDemCalculateDifferenceDlg::Command()
{
    try {
        TDemDifference difference;
        bool ok = false;
        {
            TDemCalculateDifferenceDlg dialog(difference, QApplication::activeWindow());
            dialog.LoadDifferenceDemB->setChecked(true);
            if (Platform::RunModal(dialog) == QDialog::Accepted) {
                // A path typed by hand exists only in the edit field, because just the browse
                // buttons write to the record. Without these two copies the calculation would miss
                // it.
                difference.UpperDem->Filename = dialog.UpperDemE->text();
                difference.LowerDem->Filename = dialog.LowerDemE->text();
                ok = DemDifference::CalculateDifferenceDem(difference, dialog.LoadDifferenceDemB->isChecked(), QString());
            }
        }
        // Runs after the inner scope has destroyed the dialog, and both after a calculation and
        // after Cancel, since browsing may already have touched the models.
        difference.UpperDem->CommandClose();
        difference.LowerDem->CommandClose();
        return ok;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemCalculateDifferenceDlg.Command"), ExceptionText(e));
        return false;
    }
}
