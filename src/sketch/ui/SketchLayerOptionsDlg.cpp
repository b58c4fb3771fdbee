// SketchLayerOptionsDlg.cpp — the sketch options and their effect.
#include "sketch/ui/SketchLayerOptionsDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "document/Kmd.h"
#include "forms/Boxes.h"
#include "forms/FormButtons.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "settings/Settings.h"
#include "sketch/ui/SketchToolbarBoxes.h"

TSketchLayerOptionsDlg::TSketchLayerOptionsDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("SketchLayerOptionsDlg"));
    auto* all = new QVBoxLayout(this);
    SketchToolbarGb = new QGroupBox(this);
    auto* bar = new QVBoxLayout(SketchToolbarGb);
    LargeColorBoxesCb = new QCheckBox(SketchToolbarGb);
    LargeColorBoxesCb->setObjectName(QStringLiteral("LargeColorBoxesCb"));
    bar->addWidget(LargeColorBoxesCb);
    all->addWidget(SketchToolbarGb);
    SketchLayerDisplayGb = new QGroupBox(this);
    auto* display = new QVBoxLayout(SketchLayerDisplayGb);
    DisplaySketchLayerBehindMapCb = new QCheckBox(SketchLayerDisplayGb);
    DisplaySketchLayerBehindMapCb->setObjectName(QStringLiteral("DisplaySketchLayerBehindMapCb"));
    display->addWidget(DisplaySketchLayerBehindMapCb);
    OpacityPanel = new QFrame(SketchLayerDisplayGb);
    auto* opacity = new QHBoxLayout(OpacityPanel);
    opacity->setContentsMargins(0, 0, 0, 0);
    OpacityL = new QLabel(OpacityPanel);
    OpacityE = new QLineEdit(OpacityPanel);
    OpacityE->setObjectName(QStringLiteral("OpacityE"));
    OpacityE->setAlignment(Qt::AlignCenter);
    OpacityE->setMaxLength(3);
    // The bound of 999 only keeps the edit to at most three digits, so that a number can be typed
    // freely. The real range of 20 to 100 is tested in OpacityEExit, FormCloseQuery and
    // MainFunction.
    OpacityE->setValidator(new QIntValidator(0, 999, OpacityE));
    OpacityE->setFixedWidth(48);
    OpacityB = new TIntUpDown(OpacityPanel);
    OpacityB->setObjectName(QStringLiteral("OpacityB"));
    OpacityB->SetMin(20);
    OpacityB->SetMax(100);
    OpacityB->Increment = 10;
    OpacityB->SetThousands(false);
    OpacityB->SetAssociate(OpacityE);
    // The same start value as SaveOpacity has; FormShow replaces both with the current setting.
    OpacityB->SetPosition(90);
    opacity->addWidget(OpacityL);
    opacity->addWidget(OpacityE);
    opacity->addWidget(OpacityB);
    opacity->addWidget(new QLabel(QStringLiteral("%"), OpacityPanel));
    opacity->addStretch();
    display->addWidget(OpacityPanel);
    TransparentCb = new QCheckBox(SketchLayerDisplayGb);
    TransparentCb->setObjectName(QStringLiteral("TransparentCb"));
    display->addWidget(TransparentCb);
    all->addWidget(SketchLayerDisplayGb);
    ButtonPanel = new QFrame(this);
    OkBtn = new QPushButton(ButtonPanel);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    CancelBtn = new QPushButton(ButtonPanel);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn = new QPushButton(ButtonPanel);
    ButtonPanel->setLayout(FormButtons::Row({OkBtn, CancelBtn, HelpBtn}));
    all->addWidget(ButtonPanel);

    // The filter brings the edit's mouse press and loss of focus to eventFilter, so no subclass of
    // QLineEdit is needed.
    OpacityE->installEventFilter(this);
    OpacityB->OnClick = [this](TCustomUpDown*, TUDBtnType) { OpacityBMouseUp(); };
    // Both display boxes are tied to clicked and not to toggled: setChecked in FormShow does not
    // emit clicked, so loading the settings neither writes them back nor redraws the map.
    QObject::connect(TransparentCb, &QCheckBox::clicked, this, [this] {
        SketchLayerTransparent = TransparentCb->isChecked();
        RedrawScreen();
    });
    QObject::connect(DisplaySketchLayerBehindMapCb, &QCheckBox::clicked, this, [this] {
        DisplaySketchLayerBehindMap = DisplaySketchLayerBehindMapCb->isChecked();
        RedrawScreen();
    });
    // The dialog closes with Accepted only after FormCloseQuery has agreed, and Accepted is what
    // lets Command go on to MainFunction.
    FormButtons::ConnectOkRejectHelp(this, OkBtn, CancelBtn, HelpBtn, [this] {
        if (FormCloseQuery())
            accept();
    });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TSketchLayerOptionsDlg.FormCreate"));
}

void TSketchLayerOptionsDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1260;
    SetFormFontByLanguage(this);
    setWindowTitle(s_SketchOptions);
    SketchToolbarGb->setTitle(s_SketchToolbar);
    LargeColorBoxesCb->setText(s_LargeColorBoxes);
    SketchLayerDisplayGb->setTitle(s_DisplayOption);
    OpacityL->setText(s_Opacity + QLatin1Char(':'));
    TransparentCb->setText(s_Transparent);
    DisplaySketchLayerBehindMapCb->setText(s_DisplaySketchLayerBehindMap);
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// Fills the controls from the settings at each showing. The dialog object is kept between
// showings, so without this a tick left behind by Cancel would still stand the next time.
void TSketchLayerOptionsDlg::FormShow()
{
    LargeColorBoxesCb->setChecked(SketchToolbarLargeColorBoxes);
    DisplaySketchLayerBehindMapCb->setChecked(DisplaySketchLayerBehindMap);
    TransparentCb->setChecked(SketchLayerTransparent);
    OpacityB->SetPosition(SketchLayerOpacity);
    // Read back from the up-down and not from the setting, so that the fallback text is the number
    // the control really holds.
    SaveOpacity = OpacityB->Position();
    if (OkBtn->isVisible() && OkBtn->isEnabled())
        OkBtn->setFocus();
}

// Only watches the edit. A mouse press notes the up-down's number as the value to return to before
// typing starts; leaving the field applies or rejects what was typed.
bool TSketchLayerOptionsDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == OpacityE) {
        if (event->type() == QEvent::MouseButtonPress)
            SaveOpacity = OpacityB->Position();
        else if (event->type() == QEvent::FocusOut)
            OpacityEExit();
    }
    // The event is passed on in both cases, because the edit itself still has to place its cursor
    // and handle the focus change.
    return TOForm::eventFilter(watched, event);
}

// The text must be a number, equal the up-down's position and lie in 20 to 100. With 15 in the
// edit the range test fails, the setting stays as it was and the text goes back to SaveOpacity,
// for example 90.
void TSketchLayerOptionsDlg::OpacityEExit()
{
    int32_t typed = 0;
    const int32_t held = OpacityB->Position();
    if (TryTextToInt(OpacityE->text().trimmed(), typed) && typed == held && typed >= 20 && typed <= 100) {
        SketchLayerOpacity = held;
        SaveOpacity = held;
        RedrawScreen();
    } else {
        OpacityE->setText(QString::number(SaveOpacity));
    }
}

// There is no range test here: the step relies on the limits of 20 and 100 given to the up-down in
// the constructor. SaveOpacity follows, so a later bad entry falls back to this number.
void TSketchLayerOptionsDlg::OpacityBMouseUp()
{
    SketchLayerOpacity = OpacityB->Position();
    SaveOpacity = SketchLayerOpacity;
    RedrawScreen();
}

// A false result keeps the dialog open, since the OK handler then does not call accept. Only the
// text is put back; the setting is not touched.
bool TSketchLayerOptionsDlg::FormCloseQuery()
{
    if (CheckIntUpDownText(OpacityB, s_Opacity, QString()))
        return true;
    OpacityE->setText(QString::number(SaveOpacity));
    return false;
}

// Runs after OK only. Transparency and the position behind the map were stored at their click, so
// just the box size and an opacity still standing in the edit are left to apply.
void TSketchLayerOptionsDlg::MainFunction()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The setting is written before RepaintAll because each box reads it while laying itself
        // out; an unchanged tick spares the toolbar a new layout.
        if (LargeColorBoxesCb->isChecked() != SketchToolbarLargeColorBoxes) {
            SketchToolbarLargeColorBoxes = LargeColorBoxesCb->isChecked();
            SketchToolbarBoxes::RepaintAll();
        }
        // What OK leaves in the edit counts as well.
        int32_t typed = 0;
        // Covers a number the edit holds but OpacityEExit has not applied, such as 60 while the
        // setting is still 90. If the setting already equals it, the comparison avoids a second
        // redraw.
        if (TryTextToInt(OpacityE->text().trimmed(), typed) && typed >= 20 && typed <= 100 &&
            typed != SketchLayerOpacity) {
            SketchLayerOpacity = typed;
            RedrawScreen();
        }
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("MainFunction"), ExceptionText(e));
    }
    // Override cursors are stacked, so each set needs one restore; the catch above makes sure that
    // a standard exception still reaches this line.
    QApplication::restoreOverrideCursor();
}

void TSketchLayerOptionsDlg::Command()
{
    if (ShowModal() == QDialog::Accepted)
        MainFunction();
}

// The one dialog is created at the first call and reused from then on. It has no parent and is not
// deleted here, and as a widget it needs a running QApplication.
TSketchLayerOptionsDlg& SketchLayerOptionsDlg()
{
    static TSketchLayerOptionsDlg* dlg = new TSketchLayerOptionsDlg;
    return *dlg;
}
