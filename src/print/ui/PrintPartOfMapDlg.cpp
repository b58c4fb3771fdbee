// PrintPartOfMapDlg.cpp — the part-of-map print dialog.
#include "print/ui/PrintPartOfMapDlg.h"

#include <exception>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "exchange/ReferencePointSys.h"
#include "exchange/ui/ReferencePointSys.h"
#include "forms/Boxes.h"
#include "forms/FormButtons.h"
#include "forms/FileSys.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformModal.h"
#include "print/Print.h"
#include "print/PrintPartOfMapDlg.h"

namespace {

// Two decimals are enough for the overlaps, which PrintState holds in hundredths of a mm: 150 is
// divided to 1.5 and shown with two places.
QString Number(double v) { return FloatToFixedStr(v, 2); }

// Text that does not parse counts as 0, so the caller cannot tell a bad entry from a real zero.
// Command relies on this only after Check has accepted both overlap fields.
double Value(const QLineEdit* e) {
    double v = 0;
    return TryTextToFloatNoThousands(e->text(), v) ? v : 0;
}

QLabel* Unit(QWidget* parent) { return new QLabel(QStringLiteral("mm"), parent); }

}

// The order matters: widgets first, then layouts, then the signal connections, and FormCreate
// last, because it registers FormLoader1 and the OnLoadStrings handler has to be in place by then.
// No captions are set here; they come from FormLoader1LoadStrings.
TPrintPartOfMapDlg::TPrintPartOfMapDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("PrintPartOfMapDlg"));
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    ReferencePointSys::CreateUnits(this, CordB, PaperB, RealWorldB);
    PrintMapSizeGb = new QGroupBox(this);
    // Both buttons get the group box as parent, and Qt makes radio buttons with one parent
    // exclusive, so choosing a mode switches the other mode off by itself.
    RectangleRb = new QRadioButton(PrintMapSizeGb);
    ReferencePointRb = new QRadioButton(PrintMapSizeGb);
    // Set before the toggled signals are connected, so this does not run SettingChanged on fields
    // that are not built yet.
    RectangleRb->setChecked(true);
    LeftL = new QLabel(this);
    BottomL = new QLabel(this);
    RightL = new QLabel(this);
    TopL = new QLabel(this);
    LeftE = edit("LeftE");
    BottomE = edit("BottomE");
    RightE = edit("RightE");
    TopE = edit("TopE");
    ReferencePointPb = new TReferencePointBox(this);
    XL = new QLabel(this);
    YL = new QLabel(this);
    WidthL = new QLabel(this);
    HeightL = new QLabel(this);
    XE = edit("XE");
    YE = edit("YE");
    WidthE = edit("WidthE");
    HeightE = edit("HeightE");
    // The loop variable is a reference to the pointer, so the assignment fills the array itself.
    // There is one unit label for each of the eight entries of RectangleFields.
    for (QLabel*& u : UnitL)
        u = Unit(this);
    HorOvlL = new QLabel(this);
    VerOvlL = new QLabel(this);
    HorOvlE = edit("HorOvlE");
    VerOvlE = edit("VerOvlE");
    HorOvlUnitL = Unit(this);
    VerOvlUnitL = Unit(this);
    ReferencePointSys::CreateNames(this, SaveNameL, SaveNameE, SaveBtn, LoadNameL, LoadNameCb, LoadBtn, DeleteBtn);
    SetFromSelectedObjectBtn = new QPushButton(this);
    ImportBtn = new QPushButton(this);
    OKBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);

    ReferencePointSys::LayOutUnits(CordB, PaperB, RealWorldB);
    auto* size = new QGridLayout(PrintMapSizeGb);
    ReferencePointSys::LayOutRectangleFields(size, RectangleFields(), ReferencePointRb, ReferencePointPb, RectangleRb,
                                             UnitL);
    auto* overlaps = new QGridLayout;
    overlaps->addWidget(HorOvlL, 0, 0);
    overlaps->addWidget(HorOvlE, 0, 1);
    overlaps->addWidget(HorOvlUnitL, 0, 2);
    overlaps->addWidget(VerOvlL, 1, 0);
    overlaps->addWidget(VerOvlE, 1, 1);
    overlaps->addWidget(VerOvlUnitL, 1, 2);
    auto* names = new QGridLayout;
    ReferencePointSys::LayOutNames(names, SaveNameL, SaveNameE, SaveBtn, LoadNameL, LoadNameCb, LoadBtn, DeleteBtn);
    names->addWidget(SetFromSelectedObjectBtn, 2, 0, 1, 2);
    names->addWidget(ImportBtn, 2, 2, 1, 2);
    // This is the dialog's own layout. The overlaps and names grids were made without a parent,
    // and addLayout hands them over to it.
    auto* all = new QVBoxLayout(this);
    all->addWidget(CordB);
    all->addWidget(PrintMapSizeGb);
    all->addLayout(overlaps);
    all->addLayout(names);
    all->addLayout(FormButtons::Row({OKBtn, CancelBtn, HelpBtn}));

    FormButtons::ConnectOkCancelHelp(this, OKBtn, CancelBtn, HelpBtn, [this] { OKBtnClick(); });
    // A change of choice makes toggled fire twice, once for the button going off and once for the
    // one coming on. Acting only on the latter converts the fields once per change.
    for (QRadioButton* b : {PaperB, RealWorldB, RectangleRb, ReferencePointRb})
        QObject::connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                SettingChanged();
        });
    ReferencePointPb->OnMouseDown = [this](int32_t x, int32_t y) { ReferencePointPbMouseDown(x, y); };
    QObject::connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
    QObject::connect(LoadBtn, &QPushButton::clicked, this, [this] { LoadBtnClick(); });
    QObject::connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
    QObject::connect(SetFromSelectedObjectBtn, &QPushButton::clicked, this, [this] { SetFromSelectedObjectBtnClick(); });
    QObject::connect(ImportBtn, &QPushButton::clicked, this, [this] { ImportBtnClick(); });
    // The activated signal comes from the user's choice and not from a refill in code, so
    // FillNames does not pull the focus to the Load button.
    QObject::connect(LoadNameCb, &QComboBox::activated, this, [this] {
        UpdateEnable();
        LoadBtn->setFocus();
    });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TPrintPartOfMapDlg::FormCreate() {
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TPrintPartOfMapDlg.FormCreate"));
}

// Runs as the loader's OnLoadStrings handler. It touches texts, font and help number only, so it
// leaves the entered values as they are.
void TPrintPartOfMapDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1116;
    SetFormFontByLanguage(this);
    setWindowTitle(s_SetupPartOfMapPrint);
    ReferencePointSys::SetSharedTexts(*this);
    PrintMapSizeGb->setTitle(s_PrintMapSize);
    // Check also passes the two overlap labels' texts to CheckRealEdit, so a change of wording
    // here shows up there as well.
    HorOvlL->setText(s_HorOverlap + ":");
    VerOvlL->setText(s_VerOverlap + ":");
    LoadNameL->setText(s_Name + ":");
    ImportBtn->setText(s_Import + "...");
    SetFromSelectedObjectBtn->setText(s_SetFromSelectedObjects);
}

QList<QLineEdit*> TPrintPartOfMapDlg::Fields() const {
    return {XE, YE, WidthE, HeightE, LeftE, BottomE, RightE, TopE};
}

// Pairs each edit with its label in a fixed order: first the four of the reference point mode,
// then the four edges. Layout, showing, reading, checking and enabling all take this one list, and
// UnitL is passed beside it, so the order must stay the same for all of them.
ReferencePointSys::TRectangleFields TPrintPartOfMapDlg::RectangleFields() const {
    return {{XE, XL}, {YE, YL}, {WidthE, WidthL}, {HeightE, HeightL},
            {LeftE, LeftL}, {BottomE, BottomL}, {RightE, RightL}, {TopE, TopL}};
}

void TPrintPartOfMapDlg::FormShow() {
    // This comes before the load because checking the button can fire SettingChanged, which reads
    // the fields left from the last opening into printRect. The load then overwrites that with the
    // stored rectangle. A document not in real-world coordinates leaves the units as they were
    // last chosen.
    if (CurrentKmd && CurrentKmd->ScaleCs && CurrentKmd->ScaleCs->IsRealWorldCord)
        RealWorldB->setChecked(true);
    LoadDataFromParameterStrings();
    SaveNameE->clear();
    if (ReferencePointRb->isChecked()) {
        XE->setFocus();
        XE->selectAll();
    } else {
        LeftE->setFocus();
    }
}

// Fills the dialog's state from the current document, or with an empty list and defaults when
// there is none. Save, Delete and Import then work on the dialog's own printRectangleList, and
// Command passes it to the document only after OK.
void TPrintPartOfMapDlg::LoadDataFromParameterStrings() {
    try {
        printRectangleList = CurrentKmd ? CurrentKmd->PrintAndExportRectangleList : TNumStringList();
        LoadPrintAndExportRectanglesToComboBox(0);
        const QString par = CurrentKmd ? CurrentKmd->PrintPar : QString();
        referencePointIndex = GetIntField(par, QLatin1Char('p'), 0);
        // The nine reference points are numbered 0 to 8. A missing field already gives 0, and a
        // stored 9 or -1 is brought back to 0 here, before the box and the conversions use it.
        if (referencePointIndex < 0 || referencePointIndex > 8)
            referencePointIndex = 0;
        ReferencePointPb->Index = referencePointIndex;
        const TPrintState& s = PrintState();
        printRect = s.PrintRect;
        // The state holds hundredths, the field shows mm: 250 is shown as 2.5 mm. Command later
        // passes the field values on in mm.
        HorOvlE->setText(Number(s.HorOverlap / 100.0));
        VerOvlE->setText(Number(s.VerOverlap / 100.0));
        // Last, because it needs printRect and the reference point index that were just set.
        UpdateDataFromRectangleToForm();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TPrintPartOfMapDlg.LoadDataFromParameterStrings"), QString::fromUtf8(e.what()));
    }
}

// The one way from printRect to the fields. Shown is given the unit and mode in force, and the
// next read depends on that, so a change to printRect, the unit, the mode or the reference point
// must be followed by this call. Whatever was typed and not yet read is lost.
void TPrintPartOfMapDlg::UpdateDataFromRectangleToForm() {
    try {
        Shown.Show(RectangleFields(), UnitL, printRect, PaperB->isChecked(), ReferencePointRb->isChecked(),
                   referencePointIndex);
        UpdateEnable();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TPrintPartOfMapDlg.UpdateDataFromRectangleToForm"), QString::fromUtf8(e.what()));
    }
}

// Takes neither unit nor mode from the buttons: Shown.Read goes by what the last Show was given.
// The reference point index is passed in, though, so it must still be the one the fields were
// shown with.
void TPrintPartOfMapDlg::UpdateDataFromFormToRectangle() {
    try {
        Shown.Read(RectangleFields(), printRect, referencePointIndex);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TPrintPartOfMapDlg.UpdateDataFromFormToRectangle"), QString::fromUtf8(e.what()));
    }
}

// The radio button already has its new state when this runs, which is why the read must not look
// at the buttons. Showing first would replace the user's typing with the old printRect.
void TPrintPartOfMapDlg::SettingChanged() {
    UpdateDataFromFormToRectangle();
    UpdateDataFromRectangleToForm();
    if (ReferencePointRb->isChecked())
        XE->setFocus();
    else
        LeftE->setFocus();
}

// A combo box without entries has the index -1, so an empty list greys out the name, Load and
// Delete together. It has to run after each refill of the combo box.
void TPrintPartOfMapDlg::UpdateEnable() {
    ReferencePointSys::EnableRectangleFields(RectangleFields(), ReferencePointPb, ReferencePointRb->isChecked());
    const bool named = LoadNameCb->currentIndex() >= 0;
    LoadNameL->setEnabled(named);
    LoadNameCb->setEnabled(named);
    LoadBtn->setEnabled(named);
    DeleteBtn->setEnabled(named);
}

// Moves the reference point while the rectangle stays where it is; only the X and Y that describe
// it change. Clicks are ignored while the edges are being entered.
void TPrintPartOfMapDlg::ReferencePointPbMouseDown(int32_t x, int32_t y) {
    try {
        if (!ReferencePointRb->isChecked())
            return;
        // The typed values belong to the old reference point, so they are read before the index
        // changes. Read afterwards, the same X and Y would be taken for the new point and the
        // rectangle would jump.
        UpdateDataFromFormToRectangle();
        referencePointIndex = ReferencePointSys::GetReferencePointIndex(
            x, y, [this](int32_t n) { return ReferencePointPb->Scaled(n); });
        ReferencePointPb->Index = referencePointIndex;
        ReferencePointPb->update();
        UpdateDataFromRectangleToForm();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TPrintPartOfMapDlg.ReferencePointPbMouseDown"), QString::fromUtf8(e.what()));
    }
}

// Used by both OK and Save. The fields are checked before they are read, so printRect is not
// filled from entries that failed. Once they pass, printRect is updated even if the final
// rectangle check then says no.
bool TPrintPartOfMapDlg::Check() {
    if (!ReferencePointSys::CheckRectangleFields(RectangleFields(), PaperB->isChecked(),
                                                 ReferencePointRb->isChecked()))
        return false;
    // Negative overlaps down to -100 mm are accepted too. The second field is not looked at when
    // the first one fails, so the user deals with one field at a time.
    if (!CheckRealEdit(HorOvlE, HorOvlL->text(), QStringLiteral("mm"), -100, 100, 2) ||
        !CheckRealEdit(VerOvlE, VerOvlL->text(), QStringLiteral("mm"), -100, 100, 2))
        return false;
    UpdateDataFromFormToRectangle();
    // Only a copy has its edges put in order for the check; printRect keeps them as they were
    // entered.
    LRect r = printRect;
    LRectNormalize(r);
    return PrintPartOfMap::CheckPrintRectangle(r);
}

// A failed check leaves the dialog open with its fields untouched. IDOK is the result Command
// waits for before it stores anything.
void TPrintPartOfMapDlg::OKBtnClick() {
    if (!Check())
        return;
    done(Platform::IDOK);
}

// The combo box rows run parallel to printRectangleList, and Load and Delete use the row number as
// the list index. Each change to the list must therefore be followed by this refill.
void TPrintPartOfMapDlg::LoadPrintAndExportRectanglesToComboBox(int selected) {
    try {
        ReferencePointSys::FillNames(LoadNameCb, printRectangleList, selected);
        UpdateEnable();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TPrintPartOfMapDlg.LoadPrintAndExportRectanglesToComboBox"),
                             QString::fromUtf8(e.what()));
    }
}

void TPrintPartOfMapDlg::SaveBtnClick() {
    try {
        // The full check comes first, so a rectangle that OK would refuse cannot be saved under a
        // name either.
        if (!Check())
            return;
        const QString name = SaveNameE->text().trimmed();
        if (name.isEmpty()) {
            InternalErrorMessage(QStringLiteral("TPrintPartOfMapDlg.SaveBtnClick: Save name is empty!"));
            SaveNameE->setFocus();
            return;
        }
        LRect r = printRect;
        LRectNormalize(r);
        const QString s = PrintPartOfMap::RectangleString(name, r);
        // The name is looked up as the first field of the entries. A match is replaced in place
        // after a question, keeping its position; a new name goes to the end. Cancelling the
        // question changes nothing and returns to the name field.
        const int existing = printRectangleList.IndexOfFirst(name);
        if (existing >= 0) {
            if (AskOkCancel(s_ThisNameAlreadyExistsReplace, name, 0) != Platform::IDOK) {
                SaveNameE->setFocus();
                return;
            }
            printRectangleList.SetStrings(existing, s);
        } else {
            printRectangleList.Add(s);
        }
        LoadPrintAndExportRectanglesToComboBox(printRectangleList.High());
        SaveNameE->clear();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TPrintPartOfMapDlg.SaveBtnClick"), QString::fromUtf8(e.what()));
    }
}

void TPrintPartOfMapDlg::LoadBtnClick() {
    try {
        const int i = LoadNameCb->currentIndex();
        // Covers the -1 of a combo box with no choice as well as an index past the end of the
        // list.
        if (!printRectangleList.InRange(i))
            return;
        printRect = PrintPartOfMap::RectangleOf(printRectangleList.Strings(i));
        // The loaded rectangle is shown in the unit and mode now chosen, without reading the
        // fields first, since their content is being replaced.
        UpdateDataFromRectangleToForm();
        OKBtn->setFocus();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TPrintPartOfMapDlg.LoadBtnClick"), QString::fromUtf8(e.what()));
    }
}

void TPrintPartOfMapDlg::DeleteBtnClick() {
    try {
        const int i = LoadNameCb->currentIndex();
        if (!printRectangleList.InRange(i))
            return;
        // No question is asked, but the entry leaves only the dialog's list; cancelling the dialog
        // keeps it in the document.
        printRectangleList.Delete(i);
        LoadPrintAndExportRectanglesToComboBox(0);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TPrintPartOfMapDlg.DeleteBtnClick"), QString::fromUtf8(e.what()));
    }
}

void TPrintPartOfMapDlg::SetFromSelectedObjectBtnClick() {
    if (!CurrentKmd)
        return;
    // The selection is measured into a local, so a failure leaves printRect and the fields as they
    // were.
    LRect r;
    if (!PrintPartOfMap::RectangleFromSelection(*CurrentKmd, r))
        return;
    printRect = r;
    UpdateDataFromRectangleToForm();
}

void TPrintPartOfMapDlg::ImportBtnClick() {
    try {
        if (!CurrentKmd)
            return;
        // Passed in as the document's folder, ending in a slash, and read back as the chosen file,
        // so the dialog is offered the folder without a file name.
        QString fileName = QFileInfo(CurrentKmd->FileName).absolutePath() + QLatin1Char('/');
        if (!FileSysDlg().OpenKmdFileDialog(s_ImportPrintAndExportRectanglesFromFile, fileName, this))
            return;
        ImportFromFile(fileName);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TPrintPartOfMapDlg.ImportBtnClick()"), QString::fromUtf8(e.what()));
    }
}

void TPrintPartOfMapDlg::ImportFromFile(const QString& fileName) {
    try {
        // Choosing the document's own file does nothing, since its rectangles are already in the
        // list. QFileInfo compares the files and not just the spelling of the path.
        if (!CurrentKmd || QFileInfo(fileName) == QFileInfo(CurrentKmd->FileName))
            return;
        TNumStringList imported;
        if (!Files::GetParStringListFromFile(fileName, 29, imported))
            return;
        QString otherCs;
        Files::GetParStringFromFile(fileName, PSTRING_TYPE_SCALE_AND_COO_SYSTEM, otherCs);
        int32_t dx = 0, dy = 0;
        // The shift is applied to the imported entries before the merge; afterwards they could no
        // longer be told from the document's own, which must not move. When ImportOffset returns
        // false they are merged with their coordinates as read.
        if (CurrentKmd->ScaleCs && PrintPartOfMap::ImportOffset(*CurrentKmd->ScaleCs, otherCs, dx, dy))
            PrintPartOfMap::ShiftRectangles(imported, dx, dy);
        // MergeImported calls back when it needs another name. The name goes in as the suggestion
        // and comes back changed through the reference; false means the user cancelled the box.
        PrintPartOfMap::MergeImported(printRectangleList, imported, [this](QString& name) {
            QInputDialog box(this);
            box.setWindowTitle(s_Rename);
            box.setLabelText(s_Name);
            box.setTextValue(name);
            if (Platform::RunModal(box) != QDialog::Accepted)
                return false;
            name = box.textValue();
            return true;
        });
        LoadPrintAndExportRectanglesToComboBox(0);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TPrintPartOfMapDlg.ImportBtnClick()"), QString::fromUtf8(e.what()));
    }
}

void TPrintPartOfMapDlg::Command() {
    if (!CurrentKmd)
        return;
    TPrintPartOfMapDlg& dlg = PrintPartOfMapDlg();
    if (dlg.ShowModal() != Platform::IDOK) {
        // The dialog object outlives this call, so its list is emptied on both ways out. FormShow
        // fills it again at the next opening.
        dlg.printRectangleList.Clear();
        return;
    }
    // The fields can still be read here because the dialog is closed but not destroyed. Its
    // printRect was brought up to date by the Check behind OK.
    PrintPartOfMap::SaveDataToParamaterStrings(*CurrentKmd, dlg.printRect, Value(dlg.HorOvlE), Value(dlg.VerOvlE),
                                               dlg.referencePointIndex, dlg.printRectangleList);
    dlg.printRectangleList.Clear();
}

TPrintPartOfMapDlg& PrintPartOfMapDlg() { return MessageDialogs::Instance<TPrintPartOfMapDlg>(); }
