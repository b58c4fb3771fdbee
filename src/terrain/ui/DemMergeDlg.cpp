/*
 * Lets the user name two elevation model files and merges them when OK is pressed. The caller's
 * merge object is shared with the dialog by reference: the choose buttons write file names into
 * it, and the static entry point writes both again from the edits before calculating. The names
 * also outlive the dialog in a static pair, which fills the edits the next time it opens.
 */
#include "terrain/ui/DemMergeDlg.h"

#include <exception>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "terrain/Dem.h"
#include "terrain/DemMerge.h"
#include "terrain/ui/DemProductDlgParts.h"

namespace {
constexpr int MergeHelpContext = 1310;

// The names stay in the boxes for the rest of the program run.
QString& DemMergeRemembered(bool first)
{
    // Handing out a reference lets the same function serve for reading in the constructor and for
    // writing in done().
    static QString names[2];
    return names[first ? 0 : 1];
}
}  // namespace

// Keeps a reference to merge, so that object must live longer than the dialog.
TDemMergeDlg::TDemMergeDlg(TDemMerge& merge, QWidget* parent) : QDialog(parent), Merge(merge)
{
    setObjectName(QStringLiteral("DemMergeDlg"));
    setWindowTitle(s_MergeDem);
    auto* layout = new QVBoxLayout(this);
    Dem1E = new QLineEdit(DemMergeRemembered(true), this);
    Dem2E = new QLineEdit(DemMergeRemembered(false), this);
    Dem1E->setObjectName(QStringLiteral("Dem1E"));
    Dem2E->setObjectName(QStringLiteral("Dem2E"));
    Dem1E->setMinimumWidth(360);
    QPushButton* first = DemProductDlg::AddDemFileRows(
        *this, *layout, {s_DEM + QStringLiteral(" 1:"), Dem1E, "Dem1ChooseBtn", [this] { ChooseFile(true); }},
        {s_DEM + QStringLiteral(" 2:"), Dem2E, "Dem2ChooseBtn", [this] { ChooseFile(false); }});
    LoadMergeDemB = new QCheckBox(s_LoadTheMergedDem, this);
    LoadMergeDemB->setObjectName(QStringLiteral("LoadMergeDemB"));
    LoadMergeDemB->setChecked(true);
    layout->addWidget(LoadMergeDemB);
    DemProductDlg::AddButtonRow(*this, *layout, MergeHelpContext);
    first->setFocus();
}

// A successful choice changes both the edit and the model's Filename; a cancelled one leaves both
// untouched.
void TDemMergeDlg::ChooseFile(bool first)
{
    try {
        QString name;
        if (!DemProductDlg::ChooseDemFile(*this, first ? Dem1E : Dem2E,
                                          s_OpenDem + (first ? QStringLiteral(" 1") : QStringLiteral(" 2")), name))
            return;
        (first ? Merge.Dem1 : Merge.Dem2)->Filename = name;
    } catch (const std::exception& e) {
        InternalErrorMessage(first ? QStringLiteral("DemMergeDlg.Dem1ChooseBtnClick")
                                   : QStringLiteral("DemMergeDlg.Dem2ChooseBtnClick"),
                             ExceptionText(e));
    }
}

// On OK a failed path check keeps the dialog open and remembers nothing. Cancel skips the check,
// yet still stores the current texts for next time.
void TDemMergeDlg::done(int result)
{
    if (result == QDialog::Accepted && !Dem::CheckDemPathes(Dem1E->text(), Dem2E->text()))
        return;
    DemMergeRemembered(true) = Dem1E->text();
    DemMergeRemembered(false) = Dem2E->text();
    QDialog::done(result);
}

bool TDemMergeDlg::Command()
{
    try {
        TDemMerge merge;
        bool ok = false;
        {
            TDemMergeDlg dialog(merge, QApplication::activeWindow());
            dialog.LoadMergeDemB->setChecked(true);
            if (Platform::RunModal(dialog) == QDialog::Accepted) {
                // The edits can be typed into without using the choose buttons, so their final
                // text replaces whatever ChooseFile stored.
                merge.Dem1->Filename = dialog.Dem1E->text();
                merge.Dem2->Filename = dialog.Dem2E->text();
                ok = DemMerge::CalculateMergeDem(merge, dialog.LoadMergeDemB->isChecked());
            }
        }
        // Both models are closed after a merge, after one that returned false and after Cancel; ok
        // already holds the result by then.
        merge.Dem1->CommandClose();
        merge.Dem2->CommandClose();
        return ok;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemMergeDlg.Command"), ExceptionText(e));
        return false;
    }
}
