#include "terrain/ui/DemCalculateDifferenceDlg.h"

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
#include "terrain/DemCalculateDifference.h"

namespace {
constexpr int DifferenceHelpContext = 1311;
}

TDemCalculateDifferenceDlg::TDemCalculateDifferenceDlg(TDemDifference& difference, QWidget* parent)
    : QDialog(parent), Difference(difference)
{
    setObjectName(QStringLiteral("DemCalculateDifferenceDlg"));
    setWindowTitle(s_CalculateDemDifference);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    UpperDemE = new QLineEdit(this);
    LowerDemE = new QLineEdit(this);
    UpperDemE->setObjectName(QStringLiteral("UpperDemE"));
    LowerDemE->setObjectName(QStringLiteral("LowerDemE"));
    UpperDemE->setMinimumWidth(360);
    auto* upperButton = new QPushButton(QStringLiteral("..."), this);
    auto* lowerButton = new QPushButton(QStringLiteral("..."), this);
    upperButton->setObjectName(QStringLiteral("UpperDemChooseBtn"));
    lowerButton->setObjectName(QStringLiteral("LowerDemChooseBtn"));
    upperButton->setAutoDefault(false);
    lowerButton->setAutoDefault(false);
    grid->addWidget(new QLabel(s_UpperDem + QLatin1Char(':'), this), 0, 0);
    grid->addWidget(UpperDemE, 0, 1);
    grid->addWidget(upperButton, 0, 2);
    grid->addWidget(new QLabel(s_LowerDem + QLatin1Char(':'), this), 1, 0);
    grid->addWidget(LowerDemE, 1, 1);
    grid->addWidget(lowerButton, 1, 2);
    layout->addLayout(grid);
    LoadDifferenceDemB = new QCheckBox(s_LoadTheCalculatedDifferenceDem, this);
    LoadDifferenceDemB->setObjectName(QStringLiteral("LoadDifferenceDemB"));
    LoadDifferenceDemB->setChecked(true);
    layout->addWidget(LoadDifferenceDemB);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(s_Ok, QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(s_Cancel, QDialogButtonBox::RejectRole);
    buttons->addButton(s_Help, QDialogButtonBox::HelpRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [this] { HelpContextToPageName(this, DifferenceHelpContext); });
    connect(upperButton, &QPushButton::clicked, this, [this] { ChooseFile(true); });
    connect(lowerButton, &QPushButton::clicked, this, [this] { ChooseFile(false); });
}

void TDemCalculateDifferenceDlg::ChooseFile(bool upper)
{
    try {
        QLineEdit* edit = upper ? UpperDemE : LowerDemE;
        QString name = edit->text();
        if (!FileSysDlg().OpenFileDialog(upper ? s_OpenUpperDem : s_OpenLowerDem,
                                         s_DemFiles + QStringLiteral(" (*.kmdDem)"), QStringLiteral("*.kmdDem"), name,
                                         this))
            return;
        (upper ? Difference.UpperDem : Difference.LowerDem)->Filename = name;
        edit->setText(name);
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
                difference.UpperDem->Filename = dialog.UpperDemE->text();
                difference.LowerDem->Filename = dialog.LowerDemE->text();
                ok = DemDifference::CalculateDifferenceDem(difference, dialog.LoadDifferenceDemB->isChecked(), QString());
            }
        }
        difference.UpperDem->CommandClose();
        difference.LowerDem->CommandClose();
        return ok;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemCalculateDifferenceDlg.Command"), ExceptionText(e));
        return false;
    }
}
