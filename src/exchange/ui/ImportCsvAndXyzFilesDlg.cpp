// ImportCsvAndXyzFilesDlg.cpp — the CSV and XYZ import's dialog.
#include "exchange/ui/ImportCsvAndXyzFilesDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "forms/Boxes.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "forms/ToolSelector.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"

using namespace ImportCsvAndXyzFiles;

namespace {

// A wrong choice is the user's to mend: an ordinary box, then the control that needs it.
bool CsvRefuse(QWidget* focus, const QString& text) {
    ErrorMessage(text, QString(), 1129, false);
    if (focus)
        focus->setFocus();
    // The constant false lets FormCloseQuery report, move the focus and refuse in a single return
    // statement.
    return false;
}

// The blank first entry makes the combo index equal to the field's number counted from 1. With the
// fields X, Y and Name, index 3 is Name, while 0 (the blank) and -1 (nothing selected) both mean
// no field.
void CsvFillFieldList(QComboBox* box, const QStringList& fields) {
    box->clear();
    box->addItem(QString());
    box->addItems(fields);
    // Qt selects the first item added to an empty combo box, so the selection is cleared
    // explicitly.
    box->setCurrentIndex(-1);
}

}  // namespace

// Creates the widgets mostly without captions; those that depend on the language are set in
// FormLoader1LoadStrings.
TImportCsvAndXyzFilesDlg::TImportCsvAndXyzFilesDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("ImportCsvAndXyzFilesDlg"));
    auto* all = new QVBoxLayout(this);
    isFirstLineHeaderCb = new QCheckBox(this);
    all->addWidget(isFirstLineHeaderCb);

    FieldsGb = new QGroupBox(this);
    auto* fields = new QGridLayout(FieldsGb);
    EastingL = new QLabel(FieldsGb);
    EastingB = new QComboBox(FieldsGb);
    NorthingL = new QLabel(FieldsGb);
    NorthingB = new QComboBox(FieldsGb);
    HeightCb = new QCheckBox(FieldsGb);
    HeightB = new QComboBox(FieldsGb);
    fields->addWidget(EastingL, 0, 0);
    fields->addWidget(EastingB, 0, 1);
    fields->addWidget(NorthingL, 1, 0);
    fields->addWidget(NorthingB, 1, 1);
    fields->addWidget(HeightCb, 2, 0);
    fields->addWidget(HeightB, 2, 1);
    // The three unit buttons share this box as their parent, which makes them mutually exclusive.
    UnitGrp = new QGroupBox(FieldsGb);
    auto* units = new QHBoxLayout(UnitGrp);
    mRb = new QRadioButton(QStringLiteral("m"), UnitGrp);
    kmRb = new QRadioButton(QStringLiteral("km"), UnitGrp);
    Wgs84Rb = new QRadioButton(QStringLiteral("WGS 84"), UnitGrp);
    units->addWidget(mRb);
    units->addWidget(kmRb);
    units->addWidget(Wgs84Rb);
    fields->addWidget(UnitGrp, 3, 0, 1, 2);
    all->addWidget(FieldsGb);

    auto* points = new QHBoxLayout;
    CreatePointObjectsCb = new QCheckBox(this);
    CreatePointObjectsCb->setChecked(true);
    PointSymbolSelector = new TToolSelector(this);
    PointSymbolSelector->setObjectName(QStringLiteral("PointSymbolSelector"));
    PointSymbolNameL = new QLabel(this);
    points->addWidget(CreatePointObjectsCb);
    points->addWidget(PointSymbolSelector);
    points->addWidget(PointSymbolNameL, 1);
    all->addLayout(points);

    auto* texts = new QGridLayout;
    CreateTextObjectsCb = new QCheckBox(this);
    TextSymbolSelector = new TToolSelector(this);
    TextSymbolSelector->setObjectName(QStringLiteral("TextSymbolSelector"));
    TextSymbolNameL = new QLabel(this);
    TextFieldL = new QLabel(this);
    TextFieldB = new QComboBox(this);
    texts->addWidget(CreateTextObjectsCb, 0, 0);
    texts->addWidget(TextSymbolSelector, 0, 1);
    texts->addWidget(TextSymbolNameL, 0, 2);
    texts->addWidget(TextFieldL, 1, 0);
    texts->addWidget(TextFieldB, 1, 1, 1, 2);
    texts->setColumnStretch(2, 1);
    all->addLayout(texts);

    OkBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    all->addLayout(FormButtons::Row({OkBtn, CancelBtn, HelpBtn}));

    for (QCheckBox* c : {HeightCb, CreatePointObjectsCb, CreateTextObjectsCb})
        QObject::connect(c, &QCheckBox::toggled, this, [this] { UpdateEnableClick(); });
    FormButtons::ConnectAcceptRejectHelp(this, OkBtn, CancelBtn, HelpBtn);
    PointSymbolSelector->OnSelect = [this](TToolSelector*, int) { PointSymbolSelectorSelect(); };
    TextSymbolSelector->OnSelect = [this](TToolSelector*, int) { TextSymbolSelectorSelect(); };
    // Set before the loader is registered, so the handler is in place whenever the loader runs.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TImportCsvAndXyzFilesDlg.FormCreate"));
}

void TImportCsvAndXyzFilesDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1129;
    SetFormFontByLanguage(this);
    setWindowTitle(s_ImportCsvAndXyzFile);
    isFirstLineHeaderCb->setText(s_FirstLineIsAHeaderContainingTheFieldNames);
    FieldsGb->setTitle(s_SpecifyTheFields);
    NorthingL->setText(s_Northing + QLatin1Char(':'));
    EastingL->setText(s_Easting + QLatin1Char(':'));
    UnitGrp->setTitle(s_UnitOfMeasure);
    HeightCb->setText(s_Height + QLatin1Char(':'));
    CreatePointObjectsCb->setText(s_CreatePointObjects);
    CreateTextObjectsCb->setText(s_CreateTextObjects);
    TextFieldL->setText(s_TextField + QLatin1Char(':'));
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// Execute has already stored Prepared and filled the field lists before it calls ShowModal, so
// this method leaves those lists alone. The selectors must be loaded before LoadData, which picks
// items in them. The unit goes back to metres on each showing.
void TImportCsvAndXyzFilesDlg::FormShow() {
    try {
        // The last argument, 1 for points and 4 for texts, has to match the one LoadData passes
        // for the same selector.
        LoadSymbolsToSelector(PointSymbolSelector, PointSymbolIconList, PointSymbolIconCollection, 1);
        LoadSymbolsToSelector(TextSymbolSelector, TextSymbolIconList, TextSymbolIconCollection, 4);
        mRb->setChecked(true);
        LoadData();
        UpdateEnableClick();
        OkBtn->setFocus();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormShow"), ExceptionText(e));
    }
}

// Preselects the last used symbols. It catches its own exceptions, so after a failure here
// FormShow still updates the enabled states and sets the focus.
void TImportCsvAndXyzFilesDlg::LoadData() {
    try {
        // Both selections are dropped first, so none from an earlier showing lingers beneath the
        // new one.
        PointSymbolSelector->SetItemIndex(-1);
        TextSymbolSelector->SetItemIndex(-1);
        PointSymbolNameL->setText(SelectSelectorIcon(PointSymbolSelector, Prepared.LastPointSymbol, 1));
        TextSymbolNameL->setText(SelectSelectorIcon(TextSymbolSelector, Prepared.LastTextSymbol, 4));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TImportCsvAndXyzFilesDlg.LoadData"), ExceptionText(e));
    }
}

// Only greys controls and leaves their selections in place, so a choice survives unticking and
// ticking a box. Execute makes up for this by returning 0 for the parts that are switched off.
void TImportCsvAndXyzFilesDlg::UpdateEnableClick() {
    HeightB->setEnabled(HeightCb->isChecked());
    const bool points = CreatePointObjectsCb->isChecked();
    PointSymbolSelector->setEnabled(points);
    PointSymbolNameL->setEnabled(points);
    const bool texts = CreateTextObjectsCb->isChecked();
    // The list type is spelled out because the pointers have different classes, from which no
    // common element type could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{TextSymbolSelector, TextSymbolNameL, TextFieldL, TextFieldB})
        w->setEnabled(texts);
}

void TImportCsvAndXyzFilesDlg::PointSymbolSelectorSelect() {
    const int i = PointSymbolSelector->ItemIndex();
    // With nothing selected the index is negative, and the cast to size_t would turn it into a
    // huge subscript; the test comes first and gives an empty caption.
    PointSymbolNameL->setText(i >= 0 ? PointSymbolSelector->Items[size_t(i)].Caption : QString());
}

void TImportCsvAndXyzFilesDlg::TextSymbolSelectorSelect() {
    const int i = TextSymbolSelector->ItemIndex();
    TextSymbolNameL->setText(i >= 0 ? TextSymbolSelector->Items[size_t(i)].Caption : QString());
}

// Returns 0 both when nothing is selected and when the item's value is not a symbol number, so
// callers need only one test for a usable symbol.
int32_t TImportCsvAndXyzFilesDlg::SelectedSymbol(const TToolSelector* selector) const {
    const int i = selector->ItemIndex();
    int32_t number = 0;
    if (i < 0 || !TryStrToSym(selector->Items[size_t(i)].Value, number))
        return 0;
    return number;
}

// Stops at the first failing check, so the user sees one message at a time. A combo index of 0 or
// less covers the blank entry as well as no selection. The height is not checked: a ticked box
// without a field simply yields HeightField 0.
bool TImportCsvAndXyzFilesDlg::FormCloseQuery() {
    const bool points = CreatePointObjectsCb->isChecked(), texts = CreateTextObjectsCb->isChecked();
    if (!points && !texts)
        return CsvRefuse(CreatePointObjectsCb,
                         QStringLiteral("Please choose to create point objects, text objects or both."));
    if (EastingB->currentIndex() <= 0)
        return CsvRefuse(EastingB, QStringLiteral("Please choose the field that holds the easting."));
    if (NorthingB->currentIndex() <= 0)
        return CsvRefuse(NorthingB, QStringLiteral("Please choose the field that holds the northing."));
    if (points && SelectedSymbol(PointSymbolSelector) <= 0)
        return CsvRefuse(PointSymbolSelector, QStringLiteral("Please select the symbol of the point objects."));
    if (texts && SelectedSymbol(TextSymbolSelector) <= 0)
        return CsvRefuse(TextSymbolSelector, QStringLiteral("Please select the symbol of the text objects."));
    if (texts && TextFieldB->currentIndex() <= 0)
        return CsvRefuse(TextFieldB, QStringLiteral("Please choose the field that holds the text of the text objects."));
    // CurrentKmd is tested before it is dereferenced, so having no map is refused just like a map
    // without a defined grid. The focus goes to Cancel because the coordinate system is set
    // outside this dialog.
    if (Wgs84Rb->isChecked() && !(CurrentKmd && CurrentKmd->ScaleCs->IsRealWorldAndGridDefined()))
        return CsvRefuse(CancelBtn, QStringLiteral("The coordinates are WGS 84: please set the map's coordinate system first (Map > Scale and Coordinate System)."));
    return true;
}

// Both accept and reject in QDialog end in done, so the checks hold however OK is triggered.
// Returning without calling the base class keeps the dialog open with its entries; other results
// skip the checks.
void TImportCsvAndXyzFilesDlg::done(int result) {
    if (result == Platform::IDOK && !FormCloseQuery())
        return;
    TOForm::done(result);
}

bool TImportCsvAndXyzFilesDlg::Execute(const TPrepared& p, TSettings& s) {
    // Copied because LoadData reads it later, while ShowModal is running.
    Prepared = p;
    for (QComboBox* b : {EastingB, NorthingB, HeightB, TextFieldB})
        CsvFillFieldList(b, p.Fields);
    // Proposes the first field as easting and the second as northing. With a single field the
    // northing stays unselected, and FormCloseQuery refuses OK until one is chosen. Height and
    // text start without a field.
    EastingB->setCurrentIndex(1);
    NorthingB->setCurrentIndex(p.Fields.size() >= 2 ? 2 : -1);
    if (ShowModal() != Platform::IDOK)
        return false;
    // Starting from defaults keeps values of an earlier import from surviving in members not
    // assigned below. On Cancel this point is not reached and the caller's settings stay
    // untouched.
    s = TSettings{};
    s.isFirstLineHeader = isFirstLineHeaderCb->isChecked();
    s.isCreatePointObjects = CreatePointObjectsCb->isChecked();
    s.isCreateTextObjects = CreateTextObjectsCb->isChecked();
    s.SelectedPointSymbol = SelectedSymbol(PointSymbolSelector);
    s.SelectedTextSymbol = SelectedSymbol(TextSymbolSelector);
    // The selected symbol is kept apart from the one to use: with symbol 5 chosen but point
    // objects unticked, SelectedPointSymbol is 5 and PointSymbolNumber is 0.
    s.PointSymbolNumber = s.isCreatePointObjects ? s.SelectedPointSymbol : 0;
    s.TextSymbolNumber = s.isCreateTextObjects ? s.SelectedTextSymbol : 0;
    // Field numbers count from 1. FormCloseQuery has already ensured that easting and northing are
    // above 0, so unlike height and text they need no lower limit.
    s.EastingField = EastingB->currentIndex();
    s.NorthingField = NorthingB->currentIndex();
    // An index of -1 becomes 0, so "no field" has a single value in the settings.
    s.HeightField = HeightCb->isChecked() ? std::max(HeightB->currentIndex(), 0) : 0;
    s.TextField = s.isCreateTextObjects ? std::max(TextFieldB->currentIndex(), 0) : 0;
    // Kilometres give 1000; metres and WGS 84 both give 1, and the Wgs84 flag tells those two
    // apart.
    s.EastingNorthingUnitFactor = kmRb->isChecked() ? 1000 : 1;
    s.Wgs84 = Wgs84Rb->isChecked();
    return true;
}

TImportCsvAndXyzFilesDlg& ImportCsvAndXyzFilesDlg() { return MessageDialogs::Instance<TImportCsvAndXyzFilesDlg>(); }

void InstallImportCsvAndXyzFilesDlg() {
    // The dialog is looked up when the hook is called, not when it is installed.
    DialogHook = [](const TPrepared& p, TSettings& s) { return ImportCsvAndXyzFilesDlg().Execute(p, s); };
}

void UninstallImportCsvAndXyzFilesDlg() { DialogHook = nullptr; }
