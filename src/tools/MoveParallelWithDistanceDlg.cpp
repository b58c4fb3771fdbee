// MoveParallelWithDistanceDlg.cpp — the Move Parallel with Distance dialog.
#include "tools/MoveParallelWithDistanceDlg.h"

#include <cmath>
#include <exception>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "forms/FormButtons.h"
#include "shell/Commands.h"
#include "shell/MenuState.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "forms/Boxes.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "tools/DrawTool.h"
#include "tools/MoveParallelWithDistance.h"
#include "tools/ToolDialogs.h"

namespace {

// Lets the user type a distance on paper or in the terrain and passes it, in 0.01 mm, to
// MoveOrDuplicateSelection. The radio buttons decide which of the two fields is enabled, checked
// and converted; the other one is ignored. The button row gets two callbacks, Check for the input
// and MoveOrDuplicateParallel for the action. Since the dialog is modeless, map and selection can
// change while it is open, so IsFunctionEnabled reads the global state anew in Command and again
// in Check.
const QString Where = QStringLiteral("TMoveDuplicateParallelBySpecifiedDistanceDlg");

// The field's number; 0 for an empty field or one that is no number.
double FieldValue(const QLineEdit* edit)
{
    // The finiteness test keeps an infinity or a NaN out of the scaling and rounding in
    // MoveOrDuplicateParallel. The 0 returned instead makes the move do nothing.
    double value = 0;
    if (!TryTextToFloatNoThousands(edit->text().trimmed(), value) || !std::isfinite(value))
        return 0;
    return value;
}

}

TMoveDuplicateParallelBySpecifiedDistanceDlg::TMoveDuplicateParallelBySpecifiedDistanceDlg(QWidget* parent)
    : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("MoveDuplicateParallelBySpecifiedDistanceDlg"));
    setModal(false);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    RealWorldB = new QRadioButton(this);
    PaperCoordinatesB = new QRadioButton(this);
    DistanceRealWorldL = new QLabel(this);
    DistanceRealWorldE = new QLineEdit(QStringLiteral("0"), this);
    DistanceRealWorldM = new QLabel(QStringLiteral("m"), this);
    DistancePaperL = new QLabel(this);
    DistancePaperE = new QLineEdit(QStringLiteral("0"), this);
    DistancePaperMm = new QLabel(QStringLiteral("mm"), this);
    MoveBtn = new QPushButton(this);
    DuplicateBtn = new QPushButton(this);
    CloseBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    MoveOrDuplicateHintBtn = new QToolButton(this);
    MoveOrDuplicateHintBtn->setText(QStringLiteral("?"));
    DistanceRealWorldE->setAlignment(Qt::AlignRight);
    DistancePaperE->setAlignment(Qt::AlignRight);
    auto* grid = new QGridLayout;
    grid->addWidget(RealWorldB, 0, 0, 1, 3);
    grid->addWidget(DistanceRealWorldL, 1, 0);
    grid->addWidget(DistanceRealWorldE, 1, 1);
    grid->addWidget(DistanceRealWorldM, 1, 2);
    grid->addWidget(PaperCoordinatesB, 2, 0, 1, 3);
    grid->addWidget(DistancePaperL, 3, 0);
    grid->addWidget(DistancePaperE, 3, 1);
    grid->addWidget(DistancePaperMm, 3, 2);
    auto* buttons = FormButtons::Row(MoveOrDuplicateHintBtn, {MoveBtn, DuplicateBtn, CloseBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addLayout(buttons);
    // Qt emits clicked for the user's clicks but not for setChecked, so FormShow has to call
    // UpdateDistanceControls itself after it chooses the unit.
    QObject::connect(RealWorldB, &QRadioButton::clicked, this, [this] { UpdateDistanceControls(); });
    QObject::connect(PaperCoordinatesB, &QRadioButton::clicked, this, [this] { UpdateDistanceControls(); });
    ToolDialogs::ConnectMoveDuplicate(*this, MoveBtn, DuplicateBtn, CloseBtn, HelpBtn,
                                      [this](bool move) { MoveOrDuplicateParallel(move); }, [this] { return Check(); });
    // The handler must be set before FormCreate hands the loader on: most labels and buttons made
    // above have no text until it runs.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TMoveDuplicateParallelBySpecifiedDistanceDlg::FormCreate()
{
    ToolDialogs::RegisterFormLoader(*this, FormLoader1, Where + QStringLiteral(".FormCreate"));
}

void TMoveDuplicateParallelBySpecifiedDistanceDlg::FormLoader1LoadStrings(TFormLoader*)
{
    // Only the language-dependent texts are set here; the units and the question mark come from
    // the constructor and stay the same in every language.
    HelpContext = 1199;
    SetFormFontByLanguage(this);
    setWindowTitle(s_MoveDuplicateParallelBySpecifiedDistance);
    RealWorldB->setText(s_RealWorld);
    PaperCoordinatesB->setText(s_PaperCoordinates);
    DistanceRealWorldL->setText(s_Distance + QStringLiteral(":"));
    DistancePaperL->setText(s_Distance + QStringLiteral(":"));
    MoveBtn->setText(s_Move);
    DuplicateBtn->setText(s_Duplicate);
    CloseBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
}

void TMoveDuplicateParallelBySpecifiedDistanceDlg::FormShow()
{
    try {
        // A georeferenced map starts with the paper distance, a plain one with
        // the terrain's: this way round, as users know it.
        const TKmd* kmd = CurrentKmd;
        // Without a map or a scale object this is false, so the dialog then starts with the
        // terrain distance.
        const bool realWorld = kmd && kmd->ScaleCs && kmd->ScaleCs->IsRealWorldCord;
        // Radio buttons with the same parent exclude each other, so the call that passes true also
        // unchecks the other button, whichever unit was chosen before.
        PaperCoordinatesB->setChecked(realWorld);
        RealWorldB->setChecked(!realWorld);
        UpdateDistanceControls();
        // The field must already be enabled by UpdateDistanceControls, because Qt gives no focus
        // to a disabled widget. With its text selected, typing replaces the previous number.
        QLineEdit* edit = realWorld ? DistancePaperE : DistanceRealWorldE;
        edit->selectAll();
        edit->setFocus();
    } catch (const std::exception& e) {
        InternalErrorMessage(Where + QStringLiteral(".FormShow"), ExceptionText(e));
    }
}

void TMoveDuplicateParallelBySpecifiedDistanceDlg::UpdateDistanceControls()
{
    // Label, field and unit of a distance are switched together. If neither button is checked,
    // both groups are disabled.
    const bool paper = PaperCoordinatesB->isChecked(), world = RealWorldB->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(DistancePaperL), static_cast<QWidget*>(DistancePaperE),
                       static_cast<QWidget*>(DistancePaperMm)})
        w->setEnabled(paper);
    for (QWidget* w : {static_cast<QWidget*>(DistanceRealWorldL), static_cast<QWidget*>(DistanceRealWorldE),
                       static_cast<QWidget*>(DistanceRealWorldM)})
        w->setEnabled(world);
}

void TMoveDuplicateParallelBySpecifiedDistanceDlg::changeEvent(QEvent* event)
{
    TOForm::changeEvent(event);
    // While the dialog is active, Cut, Copy, Paste and Delete edit its fields.
    ToolDialogs::CopyKeysFollowActivation(*this, event);
}

bool TMoveDuplicateParallelBySpecifiedDistanceDlg::IsFunctionEnabled()
{
    const TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd || (kmd->Cs && kmd->Cs->IsPreview))
        return false;
    // With an active object, its type in LMain decides alone and the selection count is not looked
    // at. With ActObjIndex 0 any positive count is enough, and the types of the selected objects
    // are not examined here.
    if (ActObjIndex != 0)
        return LMain.Otp >= otPoint && LMain.Otp <= otLineText;
    return SelectedObjectCount > 0;
}

void TMoveDuplicateParallelBySpecifiedDistanceDlg::Command()
{
    if (!IsFunctionEnabled())
        return;
    ToolDialogs::ShowInFront(*this);
}

bool TMoveDuplicateParallelBySpecifiedDistanceDlg::Check()
{
    if (!IsFunctionEnabled())
        return false;
    // Only the field of the checked unit is validated, so leftover text in the disabled one cannot
    // block the command.
    const bool paper = PaperCoordinatesB->isChecked();
    QLineEdit* edit = paper ? DistancePaperE : DistanceRealWorldE;
    const QString caption = (paper ? DistancePaperL : DistanceRealWorldL)->text();
    // The range is symmetric about zero because the distance is signed: a negative number is valid
    // input and moves to the other side.
    if (!CheckRealEdit(edit, caption, QString(), -1e12, 1e12, 2))
        return false;
    if (ActObjIndex == 0 && SelectedObjectCount == 0) {
        ErrorMessage(s_NoObjectSelected, QString(), 0);
        return false;
    }
    if (ActObjIndex != 0 && (LMain.Otp < otPoint || LMain.Otp > otLineText)) {
        InternalErrorMessage(Where + QStringLiteral(".Check:\r\n")
                             + QStringLiteral("The selected object must be a point, line, area, text or line text object!"));
        return false;
    }
    return true;
}

void TMoveDuplicateParallelBySpecifiedDistanceDlg::MoveOrDuplicateParallel(bool move)
{
    try {
        int32_t d = 0;
        // Both branches end in 0.01 mm. Paper millimetres are multiplied by 100, so 2.5 becomes
        // 250; the terrain distance is converted through the map scale and reaches the same unit
        // by the division by 256.
        if (PaperCoordinatesB->isChecked())
            d = Calc::RoundToInt32(FieldValue(DistancePaperE) * 100);
        else
            d = RealWorldDistance2Zelk(FieldValue(DistanceRealWorldE)) / 256;
        MoveParallelWithDistance::MoveOrDuplicateSelection(d, move);
    } catch (const std::exception& e) {
        InternalErrorMessage(Where + QStringLiteral(".MoveOrDuplicateParallel"), ExceptionText(e));
    }
}

TMoveDuplicateParallelBySpecifiedDistanceDlg& MoveDuplicateParallelBySpecifiedDistanceDlg()
{
    return MessageDialogs::Instance<TMoveDuplicateParallelBySpecifiedDistanceDlg>();
}

namespace MoveParallelWithDistance {

void InstallDialog()
{
    // The dialog is fetched inside the lambda, so installing the entry builds no widgets. The
    // enabling query is static and can therefore be asked before any dialog exists.
    ToolDialogs::InstallCommand(QStringLiteral("ObjectMoveParallelWithDistance"),
                                [] { MoveDuplicateParallelBySpecifiedDistanceDlg().Command(); },
                                QStringLiteral("TMoveDuplicateParallelBySpecifiedDistanceDlg.IsFunctionEnabled"),
                                TMoveDuplicateParallelBySpecifiedDistanceDlg::IsFunctionEnabled);
}

}
