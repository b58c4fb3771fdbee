// ExpSetupPartOfMapDlg.cpp — the part-of-map rectangle dialog of exports.
#include "exchange/ui/ExpSetupPartOfMapDlg.h"

#include <algorithm>
#include <exception>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "background/BackgroundMapOptions.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/View.h"
#include "exchange/ExpGlobal.h"
#include "exchange/ExpSetupPartOfMap.h"
#include "exchange/ReferencePointSys.h"
#include "exchange/ui/ReferencePointSys.h"
#include "forms/Boxes.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"
#include "print/PrintPartOfMapDlg.h"
#include "print/PrinterSys.h"
#include "window/WorkModes.h"

// Edits the export rectangle of a map as a reference point with width and height or as four edges,
// in paper or real-world units. exportRect is the working copy that everything meets in: typing is
// read into it through Shown, while paper formats, the selection, the entire map and named
// rectangles replace it and then refill the fields. Command shows the shared dialog modally and,
// after OK, writes the rectangle, the reference point and the list of names to the document.
// FormShow loads all of these first, so Cancel leaves the document as it was. While the dialog is
// visible, UpdateExtent takes over a rectangle changed elsewhere.
TExpSetupPartOfMapDlg::TExpSetupPartOfMapDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("ExpSetupPartOfMapDlg"));
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    ReferencePointSys::CreateUnits(this, CordB, PaperB, RealWorldB);
    SizeGb = new QGroupBox(this);
    // These two radio buttons have SizeGb as parent, which makes them a pair exclusive of each
    // other.
    ReferencePointRb = new QRadioButton(SizeGb);
    RectangleRb = new QRadioButton(SizeGb);
    // Checked before the toggled connections exist, so SettingChanged does not run on a half-built
    // form.
    ReferencePointRb->setChecked(true);
    PaperSizeL = new QLabel(this);
    PaperSizeCb = new QComboBox(this);
    PaperSizeCb->setObjectName(QStringLiteral("PaperSizeCb"));
    EntireMapBtn = new QPushButton(this);
    SetFromSelectedObjectBtn = new QPushButton(this);
    ReferencePointPb = new TReferencePointBox(this);
    // The list holds the addresses of the member pointers, so the loop fills the members
    // themselves and not copies.
    for (QLabel** l : {&XL, &YL, &WidthL, &HeightL, &LeftL, &BottomL, &RightL, &TopL})
        *l = new QLabel(this);
    // The edits have to exist before RectangleFields and Fields are called further down, since
    // both copy the pointers as they are at that moment.
    XE = edit("XE");
    YE = edit("YE");
    WidthE = edit("WidthE");
    HeightE = edit("HeightE");
    LeftE = edit("LeftE");
    BottomE = edit("BottomE");
    RightE = edit("RightE");
    TopE = edit("TopE");
    // The text is a start value; UpdateDataFromRectangleToForm passes these labels to Shown along
    // with the chosen unit.
    for (QLabel*& u : UnitL)
        u = new QLabel(QStringLiteral("mm"), this);
    ReferencePointSys::CreateNames(this, SaveNameL, SaveNameE, SaveBtn, SelectL, SelectCb, LoadBtn, DeleteBtn);
    OKBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);

    ReferencePointSys::LayOutUnits(CordB, PaperB, RealWorldB);
    auto* size = new QGridLayout(SizeGb);
    ReferencePointSys::LayOutRectangleFields(size, RectangleFields(), ReferencePointRb, ReferencePointPb, RectangleRb,
                                             UnitL);
    auto* from = new QGridLayout;
    from->addWidget(PaperSizeL, 0, 0);
    from->addWidget(PaperSizeCb, 0, 1);
    from->addWidget(EntireMapBtn, 1, 0);
    from->addWidget(SetFromSelectedObjectBtn, 1, 1);
    auto* names = new QGridLayout;
    ReferencePointSys::LayOutNames(names, SaveNameL, SaveNameE, SaveBtn, SelectL, SelectCb, LoadBtn, DeleteBtn);
    auto* all = new QVBoxLayout(this);
    all->addWidget(CordB);
    all->addWidget(SizeGb);
    all->addLayout(from);
    all->addLayout(names);
    all->addLayout(FormButtons::Row({OKBtn, CancelBtn, HelpBtn}));

    FormButtons::ConnectOkCancelHelp(this, OKBtn, CancelBtn, HelpBtn, [this] { OKBtnClick(); });
    // Switching a pair sends toggled twice, once for the button going off and once for the one
    // going on. Testing on makes SettingChanged run once per switch. Unlike clicked, toggled also
    // reports setChecked calls, such as the one in FormShow.
    for (QRadioButton* b : {PaperB, RealWorldB, RectangleRb, ReferencePointRb})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                SettingChanged();
        });
    // textEdited reports typing but not setText, so refilling the fields from the rectangle does
    // not feed rounded values back into it.
    for (QLineEdit* e : Fields())
        connect(e, &QLineEdit::textEdited, this, [this] { UpdateDataFromFormToRectangle(); });
    ReferencePointPb->OnMouseDown = [this](int32_t x, int32_t y) { ReferencePointPbMouseDown(x, y); };
    // activated is sent for a choice by the user, not for the clear and setCurrentIndex calls in
    // FormShow, so opening the dialog applies no paper format.
    connect(PaperSizeCb, &QComboBox::activated, this, [this] { PaperSizeCbChange(); });
    connect(EntireMapBtn, &QPushButton::clicked, this, [this] { EntireMapBtnClick(); });
    connect(SetFromSelectedObjectBtn, &QPushButton::clicked, this, [this] { SetFromSelectedObjectBtnClick(); });
    connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
    connect(LoadBtn, &QPushButton::clicked, this, [this] { LoadBtnClick(); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
    // Choosing a name does not change the rectangle yet; it moves the focus to the load button,
    // which does.
    connect(SelectCb, &QComboBox::activated, this, [this] { LoadBtn->setFocus(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TExpSetupPartOfMapDlg.FormCreate"));
}

void TExpSetupPartOfMapDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1133;
    SetFormFontByLanguage(this);
    setWindowTitle(s_Extent);
    ReferencePointSys::SetSharedTexts(*this);
    SizeGb->setTitle(s_ExtentSize);
    PaperSizeL->setText(s_SetFromPaperFormat + ":");
    EntireMapBtn->setText(s_SetEntireMap);
    SetFromSelectedObjectBtn->setText(s_SetFromSelectedObjects);
    SelectL->setText(s_Name + ":");
}

// The order is a rule: the first four pairs belong to the reference point, the last four to the
// edges. UnitL follows the same order, and EnableControls relies on the split at index 4.
ReferencePointSys::TRectangleFields TExpSetupPartOfMapDlg::RectangleFields() const {
    return {{XE, XL}, {YE, YL}, {WidthE, WidthL}, {HeightE, HeightL},
            {LeftE, LeftL}, {BottomE, BottomL}, {RightE, RightL}, {TopE, TopL}};
}

QList<QLineEdit*> TExpSetupPartOfMapDlg::Fields() const {
    return {XE, YE, WidthE, HeightE, LeftE, BottomE, RightE, TopE};
}

// Prepares the shared instance for a new showing; what an earlier run left in the name field and
// the paper list is cleared here.
void TExpSetupPartOfMapDlg::FormShow() {
    // Comes before the loading, because the fields are filled in the unit that is checked by then.
    // The toggle may run SettingChanged on old field contents, but the rectangle is replaced by
    // the loading that follows.
    if (CurrentKmd && CurrentKmd->ScaleCs && CurrentKmd->ScaleCs->IsRealWorldCord)
        RealWorldB->setChecked(true);
    LoadDataFromParameterStrings();
    SaveNameE->clear();
    CancelBtn->show();
    PaperSizeCb->clear();
    for (const TPaperFormat& f : PrinterSys::PaperFormats)
        PaperSizeCb->addItem(f.Name, f.Id);
    // Qt selects the first item when an empty box is filled. Going back to -1 shows that no format
    // was applied, and a format has to be chosen to take effect.
    PaperSizeCb->setCurrentIndex(-1);
    if (ReferencePointRb->isChecked()) {
        XE->setFocus();
        XE->selectAll();
    } else {
        LeftE->setFocus();
    }
}

// Takes the document's rectangle names, reference point and extent into the dialog's own members.
// The names are copied one by one, so saving and deleting work on the copy until OK.
void TExpSetupPartOfMapDlg::LoadDataFromParameterStrings() {
    try {
        if (!CurrentKmd)
            return;
        exportRectangleList.Clear();
        for (int i = 0; i < CurrentKmd->PrintAndExportRectangleList.Count(); ++i)
            exportRectangleList.Add(CurrentKmd->PrintAndExportRectangleList.Strings(i));
        FillSelectCb(0);
        // The index is forced into 0 to 8 whatever the parameter string holds: a missing field
        // gives 0, 12 becomes 8 and -1 becomes 0.
        referencePointIndex = std::clamp(GetIntField(CurrentKmd->ExportPartOfMapPar, QLatin1Char('r'), 0), 0, 8);
        ReferencePointPb->Index = referencePointIndex;
        exportRect = ExpSetupPartOfMap::InitialRectangle(ExpGlobal::PartOfMapRectangle, CurrentKmd->GetCurrentView(5));
        UpdateDataFromRectangleToForm();
        // Has to follow FillSelectCb, since the name controls are enabled according to the entry
        // selected there.
        EnableControls();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("LoadDataFromParameterStrings"), QString::fromUtf8(e.what()));
    }
}

// Writes exportRect into the fields in the unit, mode and reference point chosen now. Each change
// of exportRect that does not come from typing has to be followed by this call, or the next read
// would bring the old values back.
void TExpSetupPartOfMapDlg::UpdateDataFromRectangleToForm() {
    try {
        Shown.Show(RectangleFields(), UnitL, exportRect, PaperB->isChecked(), ReferencePointRb->isChecked(),
                   referencePointIndex);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("UpdateDataFromRectangleToForm"), QString::fromUtf8(e.what()));
    }
}

// Counterpart of UpdateDataFromRectangleToForm. It passes no unit or mode, so Shown has to work
// from what the last Show left in it, not from the radio buttons.
void TExpSetupPartOfMapDlg::UpdateDataFromFormToRectangle() {
    try {
        Shown.Read(RectangleFields(), exportRect, referencePointIndex);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("UpdateDataFromFormToRectangle"), QString::fromUtf8(e.what()));
    }
}

// Runs after a unit or mode button has changed. The buttons already show the new choice while the
// fields still hold text in the old one, so the text is read first and then shown anew. The other
// order would overwrite typed values before they were taken over.
void TExpSetupPartOfMapDlg::SettingChanged() {
    UpdateDataFromFormToRectangle();
    UpdateDataFromRectangleToForm();
    EnableControls();
    if (ReferencePointRb->isChecked()) {
        XE->setFocus();
        XE->selectAll();
    } else {
        LeftE->setFocus();
    }
}

void TExpSetupPartOfMapDlg::EnableControls() {
    // One selected object is enough, and so is a selection of several, in which case the count
    // decides.
    SetFromSelectedObjectBtn->setEnabled(SingleSelectedObject != 0 || SelectedObjectCount > 1);
    // An empty list leaves the index at -1, which disables the name box together with loading and
    // deleting.
    const bool named = SelectCb->currentIndex() >= 0;
    for (QWidget* w : std::initializer_list<QWidget*>{SelectL, SelectCb, DeleteBtn, LoadBtn})
        w->setEnabled(named);
    const bool reference = ReferencePointRb->isChecked();
    ReferencePointSys::EnableRectangleFields(RectangleFields(), ReferencePointPb, reference);
    // Follows the order of RectangleFields: in reference mode, index 2 (width) is enabled and
    // index 5 (bottom) is not; in edge mode it is the reverse.
    for (int i = 0; i < 8; ++i)
        UnitL[i]->setEnabled(i < 4 ? reference : !reference);
}

// Moves the reference point without moving the rectangle. The fields are read while the old index
// still applies, then the index changes, and X and Y are shown for the new point. Changing the
// index first would read the old coordinates as if they belonged to the new point.
void TExpSetupPartOfMapDlg::ReferencePointPbMouseDown(int32_t x, int32_t y) {
    try {
        UpdateDataFromFormToRectangle();
        referencePointIndex =
            ReferencePointSys::GetReferencePointIndex(x, y, [this](int32_t n) { return ReferencePointPb->Scaled(n); });
        ReferencePointPb->Index = referencePointIndex;
        ReferencePointPb->update();
        UpdateDataFromRectangleToForm();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("ReferencePointPbMouseDown"), QString::fromUtf8(e.what()));
    }
}

void TExpSetupPartOfMapDlg::PaperSizeCbChange() {
    try {
        if (!CurrentKmd || PaperSizeCb->currentIndex() < 0)
            return;
        TPaperFormat f;
        // The item data holds the format's Id, stored in FormShow, so the lookup does not depend
        // on the position in the list.
        PrinterSys::GetPaperFormat(PaperSizeCb->currentData().toInt(), f);
        // The new rectangle is laid around the offset of the current view, or around the zero
        // point when the map has no view.
        const TPoint centre = CurrentKmd->View ? CurrentKmd->View->Offset : TPoint{};
        exportRect = ExpSetupPartOfMap::PaperFormatRectangle(f.Width, f.Height, centre);
        UpdateDataFromRectangleToForm();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("PaperSizeCbChange"), QLatin1Char('\n') + QString::fromUtf8(e.what()));
    }
}

void TExpSetupPartOfMapDlg::EntireMapBtnClick() {
    if (!CurrentKmd)
        return;
    BackgroundMapOptions::BackgroundMapExtent(*CurrentKmd, exportRect);
    UpdateDataFromRectangleToForm();
}

void TExpSetupPartOfMapDlg::SetFromSelectedObjectBtnClick() {
    try {
        // A local rectangle receives the result, so exportRect keeps its value when the selection
        // yields none.
        LRect r;
        if (CurrentKmd && PrintPartOfMap::RectangleFromSelection(*CurrentKmd, r)) {
            exportRect = r;
            UpdateDataFromRectangleToForm();
        }
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("SetFromSelectedObjectBtnClick"), QString::fromUtf8(e.what()));
    }
}

// Checks the field texts first, for the unit and mode in use, and reads them only when they pass.
// The extent itself is then tested on a normalised copy, so edges entered the wrong way round, say
// left 50 and right 10, are judged as the range 10 to 50.
bool TExpSetupPartOfMapDlg::CheckExportRectangle() {
    if (!ReferencePointSys::CheckRectangleFields(RectangleFields(), PaperB->isChecked(),
                                                 ReferencePointRb->isChecked()))
        return false;
    UpdateDataFromFormToRectangle();
    LRect r = exportRect;
    LRectNormalize(r);
    return ExpSetupPartOfMap::CheckExportRectangle(r);
}

// The dialog stays open when the check fails. IDOK is the value Command compares with to tell OK
// from any other way of closing.
void TExpSetupPartOfMapDlg::OKBtnClick() {
    if (CheckExportRectangle())
        done(Platform::IDOK);
}

void TExpSetupPartOfMapDlg::FillSelectCb(int selected) {
    ReferencePointSys::FillNames(SelectCb, exportRectangleList, selected);
}

// Adds the current rectangle under the typed name to the dialog's copy of the list; the document
// gets it with OK. The fields are read first, and the rectangle is stored normalised.
void TExpSetupPartOfMapDlg::SaveBtnClick() {
    try {
        UpdateDataFromFormToRectangle();
        LRect r = exportRect;
        LRectNormalize(r);
        using R = ExpSetupPartOfMap::TSaveResult;
        const R result = ExpSetupPartOfMap::SaveNamed(exportRectangleList, SaveNameE->text(), r);
        // In both cases the user can go on by typing another name, so the focus returns to it and
        // the text is kept.
        if (result == R::EmptyName || result == R::Kept) {
            SaveNameE->setFocus();
            return;
        }
        if (result == R::Refused)
            return;
        // Selects the last entry of the list. The controls are updated afterwards because a first
        // saved name makes the list usable.
        FillSelectCb(exportRectangleList.High());
        SaveNameE->clear();
        EnableControls();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("SaveBtnClick"), QString::fromUtf8(e.what()));
    }
}

void TExpSetupPartOfMapDlg::LoadBtnClick() {
    try {
        // When LoadNamed reports failure, the fields and the focus stay as they are.
        if (!ExpSetupPartOfMap::LoadNamed(exportRectangleList, SelectCb->currentIndex(), exportRect))
            return;
        UpdateDataFromRectangleToForm();
        OKBtn->setFocus();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("LoadBtnClick"), QString::fromUtf8(e.what()));
    }
}

void TExpSetupPartOfMapDlg::DeleteBtnClick() {
    try {
        const int i = SelectCb->currentIndex();
        // Covers the index -1 of an empty box too, so nothing is deleted without a selection.
        if (!exportRectangleList.InRange(i))
            return;
        exportRectangleList.Delete(i);
        // The box is rebuilt from the shortened list with the first entry selected. If that was
        // the last name, EnableControls below switches the name controls off.
        FillSelectCb(0);
        if (SelectCb->count() > 0)
            SelectCb->setFocus();
        EnableControls();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("DeleteBtnClick"), QString::fromUtf8(e.what()));
    }
}

// Runs the dialog for the current map and returns true for OK. The caller has to restart its tool
// afterwards, since the work mode is closed here before the new rectangle is stored.
bool TExpSetupPartOfMapDlg::Command() {
    TExpSetupPartOfMapDlg& dlg = ExpSetupPartOfMapDlg();
    try {
        if (!CurrentKmd)
            return false;
        dlg.exportRectangleList.Clear();
        dlg.IsShowModal = true;
        const bool ok = dlg.ShowModal() == Platform::IDOK;
        dlg.IsShowModal = false;
        // The map is tested again because a modal dialog runs its own event loop, in which the
        // current map may have changed since the first test.
        if (ok && CurrentKmd) {
            // The frame on the map is drawn by inverting: it is taken down where
            // it lies before the rectangle moves, and the caller's restarted tool
            // draws it at the new place (else the old frame stayed, the new one not).
            Work::CloseWorkMode();
            ExpSetupPartOfMap::SaveDataToParamaterStrings(*CurrentKmd, dlg.exportRect, dlg.referencePointIndex,
                                                          dlg.exportRectangleList);
        }
        // The list is a working copy for one run; it is emptied after OK and Cancel alike.
        dlg.exportRectangleList.Clear();
        return ok;
    } catch (const std::exception& e) {
        // An exception skips the reset above, so the flag is taken back here as well; otherwise
        // the shared instance would still count as shown modally.
        dlg.IsShowModal = false;
        FormInternalErrorMessage(&dlg, QStringLiteral("Command"), QString::fromUtf8(e.what()));
        return false;
    }
}

// Called through ScrnWin::UpdateExtentHook when the extent changes outside the dialog. A hidden
// dialog is left alone, as FormShow loads the rectangle anyway; a visible one takes over the
// shared rectangle, replacing what its fields held.
void TExpSetupPartOfMapDlg::UpdateExtent() {
    try {
        TExpSetupPartOfMapDlg& dlg = ExpSetupPartOfMapDlg();
        if (!dlg.isVisible())
            return;
        dlg.exportRect = ExpGlobal::PartOfMapRectangle;
        dlg.UpdateDataFromRectangleToForm();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(QStringLiteral("ExpSetupPartOfMapDlg"), QStringLiteral("UpdateExtent"), QString::fromUtf8(e.what()));
    }
}

// Hands out the shared dialog object, so radio buttons and members keep their state from one
// showing to the next unless FormShow resets them.
TExpSetupPartOfMapDlg& ExpSetupPartOfMapDlg() { return MessageDialogs::Instance<TExpSetupPartOfMapDlg>(); }
