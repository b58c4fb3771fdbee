// ViewDlg.cpp — the Move View To dialog.
#include "window/ViewDlg.h"

#include <cmath>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"

// Shows the current view offset as two editable numbers and lets OK through only when they give a
// position inside the drawing area. The constructor builds the fixed layout,
// FormLoader1LoadStrings supplies the wording, and FormShow refreshes numbers and units from the
// current document. On OK, done runs CheckPosition, which reads the edits again and reports the
// first one at fault. The dialog never moves the view itself.
TViewDlg::TViewDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("ViewDlg"));
    HorPosL = new QLabel(this);
    VerPosL = new QLabel(this);
    HorPosE = new QLineEdit(QStringLiteral("0"), this);
    VerPosE = new QLineEdit(QStringLiteral("0"), this);
    HorUnitL = new QLabel(this);
    VerUnitL = new QLabel(this);
    OKBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* grid = new QGridLayout;
    grid->addWidget(HorPosL, 0, 0);
    grid->addWidget(HorPosE, 0, 1);
    grid->addWidget(HorUnitL, 0, 2);
    grid->addWidget(VerPosL, 1, 0);
    grid->addWidget(VerPosE, 1, 1);
    grid->addWidget(VerUnitL, 1, 2);
    auto* buttons = FormButtons::Row({OKBtn, CancelBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addLayout(buttons);
    OKBtn->setDefault(true);
    FormButtons::ConnectOkCancelResult(this, OKBtn, CancelBtn, HelpBtn, QDialog::Rejected);
    // Set before FormCreate hands the loader to SetFormLoader, so the handler is already in place
    // by then.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TViewDlg::FormCreate() {
    try {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormCreate"), QString::fromUtf8(e.what()));
    }
}

void TViewDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1031;
    SetFormFontByLanguage(this);
    setWindowTitle(s_MoveViewTo);
    HorPosL->setText(s_HorPosition + QLatin1Char(':'));
    VerPosL->setText(s_VerPosition + QLatin1Char(':'));
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TViewDlg::FormShow() {
    try {
        SetFormLoader(&FormLoader1);
        // The one instance is reused, so an earlier result must not linger.
        setResult(QDialog::Rejected);
        // With no document the edits and units keep what they last held.
        if (!CurrentKmd || !CurrentKmd->View)
            return;
        const TPoint o = CurrentKmd->View->Offset;
        QString unit;
        if (CurrentKmd->ScaleCs && CurrentKmd->ScaleCs->IsRealWorldCord) {
            const TFPoint rw = Zelk2RealWorld(*CurrentKmd->ScaleCs, o);
            HorPosE->setText(QString::number(rw.x, 'f', 0));
            VerPosE->setText(QString::number(rw.y, 'f', 0));
            unit = QStringLiteral("m");
        } else {
            // Dividing as double keeps the fraction for rounding: 2.6 mm shows as 3, where an
            // integer division would give 2.
            HorPosE->setText(QString::number(o.x / double(MapUnitsPerMm), 'f', 0));
            VerPosE->setText(QString::number(o.y / double(MapUnitsPerMm), 'f', 0));
            unit = QStringLiteral("mm");
        }
        HorUnitL->setText(unit);
        VerUnitL->setText(unit);
        HorPosE->setFocus();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("MoveMapDlg.FormShow"), QString::fromUtf8(e.what()));
    }
}

bool TViewDlg::CheckPosition(TPoint& p) {
    p = TPoint{};
    if (!CurrentKmd)
        return false;
    // A text that is no number is refused like a position outside.
    const bool number = View::CalculateMovedPosition(*CurrentKmd, HorPosE->text(), VerPosE->text(), p);
    // The conversion gives one answer for both texts, so the horizontal one is parsed again to
    // find the edit to blame. With "abc" and "5" both flags are false and the horizontal edit is
    // refused; with "5" and "abc" xNumber is true and the check falls through to the vertical one.
    double dummy = 0;
    const bool xNumber = TryTextToFloat(HorPosE->text().trimmed(), dummy);
    auto refuse = [](const QString& text, QLineEdit* edit) {
        ErrorMessage(text, QString(), 0);
        edit->selectAll();
        edit->setFocus();
        return false;
    };
    // The range is tested only after a successful conversion, as p means nothing otherwise.
    if ((!number && !xNumber) || (number && !View::InsideDrawingArea(p.x)))
        return refuse(s_HorPosOutside, HorPosE);
    if (!number || !View::InsideDrawingArea(p.y))
        return refuse(s_VerPosOutside, VerPosE);
    return true;
}

// Returning without the base call keeps the dialog open with its texts. Other results skip the
// check, so Cancel works whatever was typed.
void TViewDlg::done(int r) {
    if (r == QDialog::Accepted) {
        TPoint p;
        if (!CheckPosition(p))
            return;
    }
    TOForm::done(r);
}

TViewDlg& ViewDlg() { return MessageDialogs::Instance<TViewDlg>(); }
