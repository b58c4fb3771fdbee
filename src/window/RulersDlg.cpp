// RulersDlg.cpp — the Change the Ruler Origin dialog.
#include "window/RulersDlg.h"

#include <cmath>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/Kmd.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"

namespace {

QString RulersDlgWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

// An empty edit counts as 0; false for a text that is no number.
bool ReadMm(const QLineEdit* edit, double& mm) {
    // Trimming comes first, so a text of blanks alone also counts as 0.
    const QString t = edit->text().trimmed();
    if (t.isEmpty()) {
        mm = 0;
        return true;
    }
    return TryTextToFloat(t, mm);
}

}

// 256 map units make a hundredth of a millimetre. The integer division drops the rest: 25600 gives
// 1.00, and 300 gives 0.01.
QString RulerMmText(int32_t mapUnits) { return FloatToFixedStr((mapUnits / 256) / 100.0, 2); }

// Builds the widgets and connects them; the texts that depend on the language are set later by
// FormLoader1LoadStrings. The widgets belong to their Qt parents and need no deleting here.
TRulersDlg::TRulersDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("RulersDlg"));
    ExistingGb = new QGroupBox(this);
    ExistingRulerOriginX = new QLabel(QStringLiteral("0.00 mm"), ExistingGb);
    ExistingRulerOriginY = new QLabel(QStringLiteral("0.00 mm"), ExistingGb);
    NewGb = new QGroupBox(this);
    NewRulerOriginX = new QLineEdit(NewGb);
    NewRulerOriginY = new QLineEdit(NewGb);
    NewRulerOriginX->setAlignment(Qt::AlignRight);
    NewRulerOriginY->setAlignment(Qt::AlignRight);
    NewXUnitL = new QLabel(QStringLiteral("mm"), NewGb);
    NewYUnitL = new QLabel(QStringLiteral("mm"), NewGb);
    ChangeToGlobalRulersBtn = new QPushButton(NewGb);
    MoveAlsoRulerGuidesCb = new QCheckBox(NewGb);
    ChangeBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* existing = new QGridLayout(ExistingGb);
    existing->addWidget(new QLabel(QStringLiteral("X:"), ExistingGb), 0, 0);
    existing->addWidget(ExistingRulerOriginX, 0, 1);
    existing->addWidget(new QLabel(QStringLiteral("Y:"), ExistingGb), 1, 0);
    existing->addWidget(ExistingRulerOriginY, 1, 1);
    auto* fresh = new QGridLayout(NewGb);
    fresh->addWidget(new QLabel(QStringLiteral("X:"), NewGb), 0, 0);
    fresh->addWidget(NewRulerOriginX, 0, 1);
    fresh->addWidget(NewXUnitL, 0, 2);
    fresh->addWidget(new QLabel(QStringLiteral("Y:"), NewGb), 1, 0);
    fresh->addWidget(NewRulerOriginY, 1, 1);
    fresh->addWidget(NewYUnitL, 1, 2);
    fresh->addWidget(ChangeToGlobalRulersBtn, 2, 0, 1, 3);
    fresh->addWidget(MoveAlsoRulerGuidesCb, 3, 0, 1, 3);
    auto* buttons = FormButtons::Row({ChangeBtn, CancelBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addWidget(ExistingGb);
    all->addWidget(NewGb);
    all->addLayout(buttons);
    ChangeBtn->setDefault(true);
    FormButtons::ConnectOkCancelResult(this, ChangeBtn, CancelBtn, HelpBtn, QDialog::Rejected);
    QObject::connect(ChangeToGlobalRulersBtn, &QPushButton::clicked, this, [this] { ChangeToGlobalRulersBtnClick(); });
    // Set before FormCreate, so the loader already has its callback when it is handed to
    // SetFormLoader.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TRulersDlg::FormCreate() {
    try {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TRulersDlg.FormCreate"), RulersDlgWhat(e));
    }
}

// Sets only texts, font and help number and creates no widgets, so it can run again for another
// language.
void TRulersDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1028;
    SetFormFontByLanguage(this);
    setWindowTitle(s_ChangeTheRulerOrigin);
    ExistingGb->setTitle(s_ExistingRulerOrigin);
    NewGb->setTitle(s_NewRulerOrigin);
    ChangeToGlobalRulersBtn->setText(s_ResetToGlobalRulers);
    MoveAlsoRulerGuidesCb->setText(s_MoveAlsoRulerGuides);
    ChangeBtn->setText(s_Change);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// With the focus on Change, a single key press accepts the position where the cursor was released.
void TRulersDlg::FormShow() { ChangeBtn->setFocus(); }

// Fills the dialog from two sources: the existing origin and the check box from the current view,
// the new origin from the cursor position. Without a current view the fields keep what they showed
// before.
void TRulersDlg::LoadDataFromParameterStrings() {
    try {
        if (!CurrentKmd || !CurrentKmd->View)
            return;
        const TView& v = *CurrentKmd->View;
        ExistingRulerOriginX->setText(RulerMmText(v.RulerOrigin.x) + QStringLiteral(" mm"));
        ExistingRulerOriginY->setText(RulerMmText(v.RulerOrigin.y) + QStringLiteral(" mm"));
        // The choice is remembered in the view's parameter string under 'm'; if the field is
        // missing, the box starts unchecked.
        MoveAlsoRulerGuidesCb->setChecked(GetBoolField(v.RulersPs, QLatin1Char('m'), false));
        NewRulerOriginX->setText(RulerMmText(CursorPosMap.x));
        NewRulerOriginY->setText(RulerMmText(CursorPosMap.y));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TRulersDlg.LoadDataFromParameterStrings()"), RulersDlgWhat(e));
    }
}

// Changes only the two edits. The origin itself moves when the user confirms with Change, and
// Cancel still drops the reset.
void TRulersDlg::ChangeToGlobalRulersBtnClick() {
    try {
        NewRulerOriginX->setText(FloatToFixedStr(0, 2));
        NewRulerOriginY->setText(FloatToFixedStr(0, 2));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TRulersDlg.ChangeToGlobalRulersBtnClick()"), RulersDlgWhat(e));
    }
}

// Reads both edits, sets the origin in the view, stores it in the parameter string and saves that,
// then moves the guides if asked. The result is false if either save fails, although the view in
// memory has then already changed.
bool TRulersDlg::SaveDataToParamaterStrings() {
    try {
        if (!CurrentKmd || !CurrentKmd->View)
            return false;
        TView& v = *CurrentKmd->View;
        // Both edits are read before anything changes: a text that is no
        // number leaves the whole origin as it was.
        double x = 0, y = 0;
        const bool xOk = ReadMm(NewRulerOriginX, x);
        if (!xOk || !ReadMm(NewRulerOriginY, y)) {
            // When X is bad, Y has not been read at all, so the message names the first bad edit.
            const QLineEdit* bad = xOk ? NewRulerOriginY : NewRulerOriginX;
            InternalErrorMessage(QStringLiteral("TRulersDlg.SaveDataToParamaterStrings()"),
                                 QLatin1Char(0x27) + bad->text() + QStringLiteral("' is not a valid number"));
            return false;
        }
        // The old origin is kept because the guides are moved by the difference between old and
        // new.
        const TPoint old = v.RulerOrigin;
        // Rounds to whole hundredths before converting to map units: 12.34 mm gives 1234 and then
        // 315904. The stored origin is thus a multiple of 256, which RulerTicks divides again
        // without a remainder.
        v.RulerOrigin.x = int32_t(std::nearbyint(x * 100)) * 256;
        v.RulerOrigin.y = int32_t(std::nearbyint(y * 100)) * 256;
        const bool move = MoveAlsoRulerGuidesCb->isChecked();
        // The check box state is stored together with the origin, and so is offered again the next
        // time the dialog opens.
        SetBoolField(v.RulersPs, QLatin1Char('m'), move);
        SetIntField(v.RulersPs, QLatin1Char('x'), v.RulerOrigin.x);
        SetIntField(v.RulersPs, QLatin1Char('y'), v.RulerOrigin.y);
        bool ok = CurrentKmd->SavePStringType(v.RulersPs, 1058);
        if (move) {
            // The guides keep their distance from the origin.
            for (int i = 0; i < v.RulerGuidesList.Count(); ++i) {
                // The text is changed in a local string, so it has to be written back with
                // SetStrings at the end of the loop.
                QString s = v.RulerGuidesList.Strings(i);
                const bool horizontal = GetBoolField(s, QLatin1Char('h'), false);
                // 'c' holds the guide's one coordinate: y for a horizontal guide, x for a vertical
                // one. If the origin's x goes from 2560 to 5120, a vertical guide at 10000 moves
                // to 12560, while horizontal guides follow only the change in y.
                const int32_t c = GetIntField(s, QLatin1Char('c'), 0);
                SetIntField(s, QLatin1Char('c'),
                            c + (horizontal ? v.RulerOrigin.y - old.y : v.RulerOrigin.x - old.x));
                v.RulerGuidesList.SetStrings(i, s);
            }
            // The save stands on the left of &&, so the guide list is saved even when saving the
            // origin failed, and the earlier failure still shows in the result.
            ok = CurrentKmd->SavePStringList(v.RulerGuidesList, 26) && ok;
        }
        return ok;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TRulersDlg.SaveDataToParamaterStrings()"), RulersDlgWhat(e));
        return false;
    }
}

// Loads the fields afresh at each opening, since the dialog object can be used again. The result
// is true only if the user accepted and everything was saved.
bool TRulersDlg::Command() {
    bool changed = false;
    try {
        LoadDataFromParameterStrings();
        if (ShowModal() == QDialog::Accepted)
            changed = SaveDataToParamaterStrings();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TRulersDlg.Command()"), RulersDlgWhat(e));
    }
    // Placed after the try block so that it also runs after Cancel or a reported error.
    RedrawScreen();
    return changed;
}

TRulersDlg& RulersDlg() { return MessageDialogs::Instance<TRulersDlg>(); }
