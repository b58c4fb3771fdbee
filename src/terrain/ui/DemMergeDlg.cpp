#include "terrain/ui/DemMergeDlg.h"

#include <exception>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/FileSys.h"
#include "foundation/Help.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "terrain/Dem.h"
#include "terrain/DemMerge.h"

namespace {
constexpr int MergeHelpContext = 1310;

// The names stay in the boxes for the rest of the program run.
QString& DemMergeRemembered(bool first)
{
    static QString names[2];
    return names[first ? 0 : 1];
}
}  // namespace

TDemMergeDlg::TDemMergeDlg(TDemMerge& merge, QWidget* parent) : QDialog(parent), Merge(merge)
{
    setObjectName(QStringLiteral("DemMergeDlg"));
    setWindowTitle(s_MergeDem);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    Dem1E = new QLineEdit(DemMergeRemembered(true), this);
    Dem2E = new QLineEdit(DemMergeRemembered(false), this);
    Dem1E->setObjectName(QStringLiteral("Dem1E"));
    Dem2E->setObjectName(QStringLiteral("Dem2E"));
    Dem1E->setMinimumWidth(360);
    auto* first = new QPushButton(QStringLiteral("..."), this);
    auto* second = new QPushButton(QStringLiteral("..."), this);
    first->setObjectName(QStringLiteral("Dem1ChooseBtn"));
    second->setObjectName(QStringLiteral("Dem2ChooseBtn"));
    first->setAutoDefault(false);
    second->setAutoDefault(false);
    grid->addWidget(new QLabel(s_DEM + QStringLiteral(" 1:"), this), 0, 0);
    grid->addWidget(Dem1E, 0, 1);
    grid->addWidget(first, 0, 2);
    grid->addWidget(new QLabel(s_DEM + QStringLiteral(" 2:"), this), 1, 0);
    grid->addWidget(Dem2E, 1, 1);
    grid->addWidget(second, 1, 2);
    layout->addLayout(grid);
    LoadMergeDemB = new QCheckBox(s_LoadTheMergedDem, this);
    LoadMergeDemB->setObjectName(QStringLiteral("LoadMergeDemB"));
    LoadMergeDemB->setChecked(true);
    layout->addWidget(LoadMergeDemB);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(s_Ok, QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(s_Cancel, QDialogButtonBox::RejectRole);
    buttons->addButton(s_Help, QDialogButtonBox::HelpRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { HelpContextToPageName(this, MergeHelpContext); });
    connect(first, &QPushButton::clicked, this, [this] { ChooseFile(true); });
    connect(second, &QPushButton::clicked, this, [this] { ChooseFile(false); });
    first->setFocus();
}

void TDemMergeDlg::ChooseFile(bool first)
{
    try {
        QLineEdit* edit = first ? Dem1E : Dem2E;
        QString name = edit->text();
        if (!FileSysDlg().OpenFileDialog(s_OpenDem + (first ? QStringLiteral(" 1") : QStringLiteral(" 2")),
                                         s_DemFiles + QStringLiteral(" (*.kmdDem)"), QStringLiteral("*.kmdDem"), name,
                                         this))
            return;
        (first ? Merge.Dem1 : Merge.Dem2)->Filename = name;
        edit->setText(name);
    } catch (const std::exception& e) {
        InternalErrorMessage(first ? QStringLiteral("DemMergeDlg.Dem1ChooseBtnClick")
                                   : QStringLiteral("DemMergeDlg.Dem2ChooseBtnClick"),
                             ExceptionText(e));
    }
}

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
                merge.Dem1->Filename = dialog.Dem1E->text();
                merge.Dem2->Filename = dialog.Dem2E->text();
                ok = DemMerge::CalculateMergeDem(merge, dialog.LoadMergeDemB->isChecked());
            }
        }
        merge.Dem1->CommandClose();
        merge.Dem2->CommandClose();
        return ok;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemMergeDlg.Command"), ExceptionText(e));
        return false;
    }
}
