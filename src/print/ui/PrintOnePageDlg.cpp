// PrintOnePageDlg.cpp — the one-page dialog.
#include "print/ui/PrintOnePageDlg.h"

#include <exception>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "forms/Boxes.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"
#include "print/Print.h"
#include "print/PrintOnePageDlg.h"

// Asks for the lower left corner of the single page and moves the page there. FormShow fills the
// two fields from the shared print state and decides the unit, real-world metres or map
// millimetres. OKBtnClick closes with IDOK once both numbers pass their check, and Command then
// parses the texts and passes them to PrintOnePage::Apply. RealWorld must keep its value from
// FormShow until Apply, as it says how the typed numbers are to be read.
TPrintOnePageDlg::TPrintOnePageDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("PrintOnePageDlg"));
    LeftL = new QLabel(this);
    LeftE = new QLineEdit(this);
    mmL1 = new QLabel(this);
    BottomL = new QLabel(this);
    BottomE = new QLineEdit(this);
    mmL2 = new QLabel(this);
    OKBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* grid = new QGridLayout;
    grid->addWidget(LeftL, 0, 0);
    grid->addWidget(LeftE, 0, 1);
    grid->addWidget(mmL1, 0, 2);
    grid->addWidget(BottomL, 1, 0);
    grid->addWidget(BottomE, 1, 1);
    grid->addWidget(mmL2, 1, 2);
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addLayout(FormButtons::Row({OKBtn, CancelBtn, HelpBtn}));
    FormButtons::ConnectOkCancelHelp(this, OKBtn, CancelBtn, HelpBtn, [this] { OKBtnClick(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TPrintOnePageDlg::FormCreate() {
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TPrintOnePageDlg.FormCreate"));
}

void TPrintOnePageDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1117;
    SetFormFontByLanguage(this);
    setWindowTitle(s_SetupOnePage);
    LeftL->setText(s_Left + ":");
    BottomL->setText(s_Bottom + ":");
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TPrintOnePageDlg::FormShow() {
    const TPrintState& s = PrintState();
    // Without a map or its ScaleCs the fields are in millimetres; the branch below dereferences
    // both and relies on this test.
    RealWorld = CurrentKmd && CurrentKmd->ScaleCs && CurrentKmd->ScaleCs->IsRealWorldCord;
    // x1 and y1 are the left and bottom edges of the print rectangle.
    const TPoint corner{s.PrintRect.x1, s.PrintRect.y1};
    if (RealWorld) {
        const TFPoint p = Zelk2RealWorld(*CurrentKmd->ScaleCs, corner);
        // The fields show two decimals and are what Command reads back, so OK without an edit
        // still applies the corner rounded to hundredths.
        LeftE->setText(FloatToFixedStr(p.x, 2));
        BottomE->setText(FloatToFixedStr(p.y, 2));
    } else {
        LeftE->setText(FloatToFixedStr(Zelk2Mm(corner.x), 2));
        BottomE->setText(FloatToFixedStr(Zelk2Mm(corner.y), 2));
    }
    const QString unit = RealWorld ? QStringLiteral("m") : QStringLiteral("mm");
    mmL1->setText(unit);
    mmL2->setText(unit);
    LeftE->setFocus();
    LeftE->selectAll();
}

void TPrintOnePageDlg::OKBtnClick() {
    // Metres may run to 20000000 either side of zero, millimetres to 8000. If the left field
    // fails, the bottom one is not checked, and the dialog stays open.
    const double limit = RealWorld ? 20000000 : 8000;
    if (!CheckRealEdit(LeftE, LeftL->text(), mmL1->text(), -limit, limit, 2) ||
        !CheckRealEdit(BottomE, BottomL->text(), mmL2->text(), -limit, limit, 2))
        return;
    done(Platform::IDOK);
}

bool TPrintOnePageDlg::Command() {
    if (!CurrentKmd)
        return false;
    TPrintOnePageDlg& dlg = PrintOnePageDlg();
    if (dlg.ShowModal() != Platform::IDOK)
        return false;
    double left = 0, bottom = 0;
    // OKBtnClick has checked both texts before IDOK, so the return values are not tested here.
    TryTextToFloatNoThousands(dlg.LeftE->text(), left);
    TryTextToFloatNoThousands(dlg.BottomE->text(), bottom);
    PrintOnePage::Apply(*CurrentKmd, left, bottom, dlg.RealWorld);
    return true;
}

TPrintOnePageDlg& PrintOnePageDlg() { return MessageDialogs::Instance<TPrintOnePageDlg>(); }
