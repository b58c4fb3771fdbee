// SelectionSearchDlgs.cpp — the by-property, by-symbol and by-date dialogs.
#include "window/SelectionSearchDlgs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "document/BySymbol.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/SelectByProperties.h"
#include "document/SelectObjectsbyDate.h"
#include "document/Selection.h"
#include "document/WorkState.h"
#include "forms/DpiSys.h"
#include "forms/Boxes.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "symbols/SymbolSys.h"

namespace {

// Buttons are made without a caption; the FormLoader1LoadStrings method of each dialog supplies
// it. The parent owns the button.
QPushButton* Button(QWidget* parent) { return new QPushButton(parent); }

// Rebuilds the box from the open map's layer list, taking the first field of each entry as the
// name. The names are sorted, so a row in the box is not an index into ImpLayerList: code that
// holds a list index must select by name. Without a map the box is left empty.
void FillLayers(QComboBox* box)
{
    box->clear();
    if (!CurrentKmd)
        return;
    QStringList names;
    for (int i = 0; i < CurrentKmd->ImpLayerList.Count(); ++i)
        names << GetFirstField(CurrentKmd->ImpLayerList.Strings(i));
    names.sort(Qt::CaseInsensitive);
    box->addItems(names);
    // Adding items to an empty combo box makes the first one current. Resetting to -1 leaves no
    // layer chosen, so currentText() is empty until the user or the caller picks one.
    box->setCurrentIndex(-1);
}

// The id is what the group later reports for a click or a checked button, so it carries the
// meaning of the choice. Adding the button to the layout also gives it the layout's widget as
// parent, which then owns it.
QRadioButton* Radio(QButtonGroup* group, QVBoxLayout* layout, int id)
{
    auto* b = new QRadioButton;
    group->addButton(b, id);
    layout->addWidget(b);
    return b;
}

}

// --- By property ---

TSelectByPropertiesDlg::TSelectByPropertiesDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("SelectByPropertiesDlg"));
    // A modeless tool window that stays on top: the user can go on working in the map and run
    // several searches while it is open.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setModal(false);
    ConditionGroup = new QGroupBox(this);
    PropertiesL = new QLabel;
    PropertiesListB = new QListWidget;
    PropertiesListB->setObjectName(QStringLiteral("PropertiesListB"));
    OperatorB = new QListWidget;
    OperatorB->setObjectName(QStringLiteral("OperatorB"));
    ValueL = new QLabel;
    ValueE = new QLineEdit;
    ValueE->setObjectName(QStringLiteral("ValueE"));
    ValueB = new QListWidget;
    ValueB->setObjectName(QStringLiteral("ValueB"));
    auto* condition = new QHBoxLayout(ConditionGroup);
    auto* properties = new QVBoxLayout;
    properties->addWidget(PropertiesL);
    properties->addWidget(PropertiesListB);
    auto* values = new QVBoxLayout;
    values->addWidget(ValueL);
    values->addWidget(ValueE);
    values->addWidget(ValueB);
    condition->addLayout(properties);
    condition->addWidget(OperatorB);
    condition->addLayout(values);
    ObjectsGroup = new QGroupBox(this);
    ObjectsButtons = new QButtonGroup(this);
    auto* objects = new QVBoxLayout(ObjectsGroup);
    // The ids 0 to 5 are stored in SelectFromMode and later cast to TSelectFromMode, so the order
    // of the buttons, the texts in FormLoader1LoadStrings and the values of that enumeration must
    // agree.
    for (int i = 0; i < 6; ++i)
        Radio(ObjectsButtons, objects, i);
    LayerB = new QComboBox;
    objects->addWidget(LayerB);
    SelectBtn = Button(this);
    SelectBtn->setObjectName(QStringLiteral("SelectBtn"));
    SelectBtn->setDefault(true);
    CloseBtn = Button(this);
    HelpBtn = Button(this);
    auto* buttons = FormButtons::Row({SelectBtn, CloseBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addWidget(ConditionGroup);
    all->addWidget(ObjectsGroup);
    all->addLayout(buttons);
    // Choosing a property rebuilds the operators and values that suit it. The property code comes
    // from the item's data, not from the row. Row -1 arrives when the list is cleared;
    // ObjectProperty then keeps its last value. The second UpdateEnable is needed because the
    // rebuild drops the chosen operator, which must disable the Select button again.
    QObject::connect(PropertiesListB, &QListWidget::currentRowChanged, this, [this](int row) {
        UpdateEnable();
        if (row >= 0) {
            ObjectProperty = PropertiesListB->item(row)->data(Qt::UserRole).toInt();
            InitOperators();
            InitValues();
        }
        UpdateEnable();
    });
    QObject::connect(OperatorB, &QListWidget::itemClicked, this, [this] { UpdateEnable(); });
    QObject::connect(OperatorB, &QListWidget::currentRowChanged, this, [this] { UpdateEnable(); });
    QObject::connect(ValueB, &QListWidget::currentRowChanged, this, [this] { UpdateEnable(); });
    QObject::connect(ObjectsButtons, &QButtonGroup::idClicked, this, [this](int id) {
        SelectFromMode = id;
        UpdateEnable();
    });
    // The activated signal comes only from a choice by the user, so refilling the box in
    // FillLayers does not switch the mode. Checking a button from code does not emit idClicked,
    // hence SelectFromMode is set by hand here.
    QObject::connect(LayerB, &QComboBox::activated, this, [this] {
        ObjectsButtons->button(SelectByProperties::smObjectsWithSelectedLayer)->setChecked(true);
        SelectFromMode = SelectByProperties::smObjectsWithSelectedLayer;
        UpdateEnable();
    });
    QObject::connect(SelectBtn, &QPushButton::clicked, this, [this] { SelectBtnClick(); });
    QObject::connect(CloseBtn, &QPushButton::clicked, this, [this] { close(); });
    QObject::connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TSelectByPropertiesDlg.FormCreate"));
}

void TSelectByPropertiesDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1051;
    SetFormFontByLanguage(this);
    setWindowTitle(s_MapSelectObjectsByProperty);
    ConditionGroup->setTitle(s_Condition);
    PropertiesL->setText(s_Properties + QLatin1Char(':'));
    ValueL->setText(s_Value + QLatin1Char(':'));
    ObjectsGroup->setTitle(s_Select);
    // The position in this array is the button id. The third text, at id 2, ends in a colon
    // because the layer box belongs to it.
    const QString items[6] = {s_AllObjects, s_ObjectsWithASelectedSymbol, s_AllObjectsInLayer + QLatin1Char(':'),
                              s_UnsymbolizedObjects, s_GraphicObjects, s_ImageObjects};
    for (int i = 0; i < 6; ++i)
        ObjectsButtons->button(i)->setText(items[i]);
    SelectBtn->setText(s_Select);
    CloseBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
}

// Each row carries its property code as user data, so rows can be reordered without touching the
// query. Clearing the list also drops the current row, which is why FormShow notes it beforehand
// and sets it again afterwards.
void TSelectByPropertiesDlg::InitProperties()
{
    try {
        PropertiesListB->clear();
        using namespace SelectByProperties;
        const std::pair<QString, int> items[] = {
            {s_NumberOfVertices, pVertices}, {s_Elevation + QStringLiteral(" [m]"), pElevation},
            {s_Length + QStringLiteral(" [m]"), pLength}, {s_Area + QStringLiteral(" [m2]"), pArea},
            {s_ObjectType + QLatin1Char(' '), pObjectType}};
        for (const auto& [text, code] : items) {
            auto* item = new QListWidgetItem(text, PropertiesListB);
            item->setData(Qt::UserRole, code);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSelectByPropertiesDlg.InitProperties"), QString::fromUtf8(e.what()));
    }
}

// Object types have no order, so only equality (code 0) and inequality (code 5) are offered for
// them. In that case "<>" stands in row 1 but still carries code 5, so the operator must be read
// from the item's data and never from its row.
void TSelectByPropertiesDlg::InitOperators()
{
    OperatorB->clear();
    const bool ordered = ObjectProperty != SelectByProperties::pObjectType;
    const std::pair<const char*, int> ops[] = {{"=", 0}, {"<", 1}, {">", 2}, {"<=", 3}, {">=", 4}, {"<>", 5}};
    for (const auto& [text, code] : ops) {
        if (!ordered && code != 0 && code != 5)
            continue;
        auto* item = new QListWidgetItem(QString::fromLatin1(text), OperatorB);
        item->setData(Qt::UserRole, code);
    }
    // No operator is preselected after a change of property: the Select button stays disabled
    // until one is picked, except that FormShow picks the first.
    OperatorB->setCurrentRow(-1);
}

// Shows either the number field or the list of object types. The list is emptied in both cases, so
// no type chosen earlier survives a switch to a numeric property. The codes are not consecutive:
// the line text entry is in row 4 but carries 6, so the data counts here too.
void TSelectByPropertiesDlg::InitValues()
{
    const bool type = ObjectProperty == SelectByProperties::pObjectType;
    ValueE->setVisible(!type);
    ValueB->setVisible(type);
    ValueB->clear();
    if (!type)
        return;
    const std::pair<QString, int> types[] = {{s_PointObject, 1}, {s_LineObject, 2}, {s_AreaObject, 3},
                                             {s_TextObject, 4}, {s_LineTextObject, 6}};
    for (const auto& [text, code] : types) {
        auto* item = new QListWidgetItem(text, ValueB);
        item->setData(Qt::UserRole, code);
    }
}

// Select needs a property, an operator and, when the type list has replaced the number field, a
// chosen type. The number itself is not examined here; SelectBtnClick checks it. isHidden() is
// used because it tells whether the field was hidden explicitly, whereas isVisible() would also be
// false while the dialog is not on screen.
void TSelectByPropertiesDlg::UpdateEnable()
{
    LayerB->setEnabled(SelectFromMode == SelectByProperties::smObjectsWithSelectedLayer);
    const bool symbols = CurrentKmd && CurrentKmd->Symbols && CurrentKmd->Symbols->SymList.IsNotEmpty();
    PropertiesListB->setEnabled(symbols);
    OperatorB->setEnabled(symbols);
    ValueB->setEnabled(symbols);
    SelectBtn->setEnabled(PropertiesListB->currentRow() >= 0 && OperatorB->currentRow() >= 0
                          && (!ValueE->isHidden() || ValueB->currentRow() >= 0));
}

void TSelectByPropertiesDlg::HideEdit()
{
    if (!ValueE->isHidden())
        ValueE->clear();
    UpdateEnable();
}

// Runs at every showing, so the layers follow the map that is open now; the layer chosen earlier
// is dropped by the refill, while the mode and the property are restored.
void TSelectByPropertiesDlg::FormShow()
{
    if (QAbstractButton* b = ObjectsButtons->button(SelectFromMode))
        b->setChecked(true);
    ObjectsGroup->setMinimumHeight(TDpiAware::GetScaledPixelsByMonitor(157, this));
    FillLayers(LayerB);
    // The row is kept across the rebuild, and setting it again fires the handler that refills
    // operators and values. With row 1 (elevation), the list is cleared, row 1 is set, six
    // operators appear with none current, and the next step picks "=". If no property was chosen
    // yet, the row is -1 and nothing is refilled.
    const int property = PropertiesListB->currentRow();
    InitProperties();
    PropertiesListB->setCurrentRow(property);
    if (OperatorB->count() > 0 && OperatorB->currentRow() < 0)
        OperatorB->setCurrentRow(0);
    UpdateEnable();
    PropertiesListB->setFocus();
}

// Returns as soon as the window is up; the searching is done by SelectBtnClick. raise() brings the
// window to the front when it was already open.
void TSelectByPropertiesDlg::Command()
{
    if (!SelectByProperties::IsFunctionEnabled())
        return;
    show();
    raise();
}

// Runs one search and leaves the dialog open. A number outside 0 to MaxValue, or text that
// CheckFloatEdit rejects, ends the click before any query is built. The check is skipped for
// object types, whose value comes from the list.
void TSelectByPropertiesDlg::SelectBtnClick()
{
    try {
        if (!ValueE->isHidden()
            && !CheckFloatEdit(ValueE, s_Value, QStringLiteral("m"), 0, SelectByProperties::MaxValue, 0, false))
            return;
        SelectByProperties::TQuery q;
        q.Property = ObjectProperty;
        const QListWidgetItem* op = OperatorB->currentItem();
        // Code 0, equality, stands in when no operator is current. UpdateEnable normally prevents
        // that by disabling the button.
        q.Operator = op ? op->data(Qt::UserRole).toInt() : 0;
        // The query has a single value for both kinds of property: an object type code, such as 3
        // for areas, or the number typed in the field. The property tells the receiver which it
        // is.
        if (q.Property == SelectByProperties::pObjectType) {
            const QListWidgetItem* v = ValueB->currentItem();
            SelectionValue = v ? v->data(Qt::UserRole).toInt() : 0;
        } else {
            SelectionValue = TextToFloat(ValueE->text().trimmed());
        }
        q.Value = SelectionValue;
        // The cast relies on the button ids matching the enumeration. The layer name is passed
        // along in every mode and is empty when no layer is chosen.
        q.Mode = SelectByProperties::TSelectFromMode(SelectFromMode);
        q.LayerName = LayerB->currentText();
        SelectByProperties::SelectObjects(q);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SelectByPropertiesDlg.SelectBtnClick"), QString::fromUtf8(e.what()));
    }
}

// --- By symbol ---

TBySymbolDlg::TBySymbolDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("BySymbolDlg"));
    SelectGrp = new QGroupBox(this);
    SelectButtons = new QButtonGroup(this);
    auto* items = new QVBoxLayout(SelectGrp);
    // The ids 0 to 6 are passed as they are to BySymbol::SelectObjects, so the order of the
    // buttons is part of the meaning. The layer box is inserted after id 1 so that it appears
    // right below the layer option.
    for (int i = 0; i < 7; ++i) {
        Radio(SelectButtons, items, i);
        if (i == 1) {
            LayerB = new QComboBox;
            items->addWidget(LayerB);
        }
    }
    // One button is checked from the start. As the group is exclusive, one then stays checked and
    // ItemIndex() does not return -1.
    SelectButtons->button(0)->setChecked(true);
    OKBtn = Button(this);
    OKBtn->setDefault(true);
    CancelBtn = Button(this);
    HelpBtn = Button(this);
    auto* buttons = FormButtons::Row({OKBtn, CancelBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addWidget(SelectGrp);
    all->addLayout(buttons);
    // idClicked reports clicks by the user only. A change from code has to go through
    // SetItemIndex, which also updates the layer box.
    QObject::connect(SelectButtons, &QButtonGroup::idClicked, this,
                     [this](int id) { LayerB->setEnabled(id == BySymbol::scObjectsInLayer); });
    QObject::connect(LayerB, &QComboBox::activated, this, [this] { SetItemIndex(BySymbol::scObjectsInLayer); });
    FormButtons::ConnectOkCancelResult(this, OKBtn, CancelBtn, HelpBtn, QDialog::Rejected);
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TBySymbolDlg.FormCreate"));
}

void TBySymbolDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1049;
    SetFormFontByLanguage(this);
    setWindowTitle(s_SelectBySymbol);
    SelectGrp->setTitle(s_SelectObj);
    // Indexed by button id; the layer text at position 1 must stay there, above the layer box.
    const QString items[7] = {s_AllObjectsWithASelectedSymbol, s_AllObjectsInLayer + QLatin1Char(':'),
                              s_UnsymbolizedObjects, s_ObjectsWithUnknownSymbol, s_ObjectsWithInvalidSymbolType,
                              s_GraphicObjects, s_ImageObjects};
    for (int i = 0; i < 7; ++i)
        SelectButtons->button(i)->setText(items[i]);
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

int TBySymbolDlg::ItemIndex() const { return SelectButtons->checkedId(); }

// Checks the button and keeps the layer box in step, enabled for the layer option alone. An id
// without a button leaves the checked button unchanged.
void TBySymbolDlg::SetItemIndex(int item)
{
    if (QAbstractButton* b = SelectButtons->button(item))
        b->setChecked(true);
    LayerB->setEnabled(item == BySymbol::scObjectsInLayer);
}

// Proposes the layer of the single selected object. Without such an object, or when it has no
// layer (a number of 0 or below) or one not in the list, the option from the last use stays
// checked, but the refilled box has no layer chosen.
void TBySymbolDlg::FormShow()
{
    FillLayers(LayerB);
    TKmd* kmd = CurrentKmd;
    if (kmd && SingleSelectedObject != 0 && kmd->GetObjectIndex(SingleSelectedObject, false)) {
        // MainObjectIndex is read only after GetObjectIndex has succeeded for this object; reading
        // it earlier could give another object's layer.
        const int32_t layer = MainObjectIndex.ImpLayer;
        const int i = layer > 0 ? GetImpLayerListIndex(layer) : -1;
        if (i >= 0) {
            SetItemIndex(BySymbol::scObjectsInLayer);
            // Selected by name because i counts in the unsorted layer list. With the layers
            // "Water" and "Contours" in that order, "Water" has i = 0 but is in row 1 of the
            // sorted box.
            LayerB->setCurrentText(GetFirstField(kmd->ImpLayerList.Strings(i)));
        }
    }
    LayerB->setEnabled(ItemIndex() == BySymbol::scObjectsInLayer);
}

// With the dialog, the search runs only after OK. Without it, the option is set to the selected
// symbols and the search starts at once; that choice then remains checked for the next showing.
void TBySymbolDlg::SelectObjectsBySymbol(bool withDialog)
{
    try {
        if (withDialog) {
            if (ShowModal() != QDialog::Accepted)
                return;
        } else {
            SetItemIndex(BySymbol::scSelectedSymbols);
        }
        BySymbol::SelectObjects(ItemIndex(), LayerB->currentText());
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("SelectObjectsBySymbol"), QString::fromUtf8(e.what()));
    }
}

// --- By date ---

TSelectObjectsbyDateDlg::TSelectObjectsbyDateDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("SelectObjectsbyDateDlg"));
    CreationDateRb = new QRadioButton(this);
    ModificationDateRb = new QRadioButton(this);
    // The two date kinds need a group of their own for exclusivity. The two buttons in SelectGb
    // get it from sharing that box as parent, so the pairs do not uncheck each other.
    auto* kind = new QButtonGroup(this);
    kind->addButton(CreationDateRb);
    kind->addButton(ModificationDateRb);
    FromL = new QLabel(this);
    ToL = new QLabel(this);
    FromDatePicker = new QDateTimeEdit(this);
    ToDatePicker = new QDateTimeEdit(this);
    for (QDateTimeEdit* p : {FromDatePicker, ToDatePicker}) {
        p->setCalendarPopup(true);
        p->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    NowBtn = Button(this);
    SelectGb = new QGroupBox(this);
    AllObjectsRb = new QRadioButton(SelectGb);
    AllObjectsFromSelectedSymbolsRb = new QRadioButton(SelectGb);
    auto* select = new QVBoxLayout(SelectGb);
    select->addWidget(AllObjectsRb);
    select->addWidget(AllObjectsFromSelectedSymbolsRb);
    LastModifiedBtn = Button(this);
    OkBtn = Button(this);
    OkBtn->setDefault(true);
    CancelBtn = Button(this);
    HelpBtn = Button(this);
    auto* dates = new QVBoxLayout;
    dates->addWidget(CreationDateRb);
    dates->addWidget(ModificationDateRb);
    auto* from = new QHBoxLayout;
    from->addWidget(FromL);
    from->addWidget(FromDatePicker);
    auto* to = new QHBoxLayout;
    to->addWidget(ToL);
    to->addWidget(ToDatePicker);
    to->addWidget(NowBtn);
    dates->addLayout(from);
    dates->addLayout(to);
    auto* buttons = FormButtons::Row(LastModifiedBtn, {OkBtn, CancelBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addLayout(dates);
    all->addWidget(SelectGb);
    all->addLayout(buttons);
    // Sets only the end of the range to the present moment; the start stays as entered.
    QObject::connect(NowBtn, &QPushButton::clicked, this,
                     [this] { ToDatePicker->setDateTime(QDateTime::currentDateTime()); });
    QObject::connect(LastModifiedBtn, &QPushButton::clicked, this, [this] { LastModifiedBtnClick(); });
    FormButtons::ConnectOkCancelResult(this, OkBtn, CancelBtn, HelpBtn, QDialog::Rejected);
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TSelectObjectsbyDateDlg.FormCreate"));
}

void TSelectObjectsbyDateDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1050;
    SetFormFontByLanguage(this);
    setWindowTitle(s_SelectObjectsByDate);
    CreationDateRb->setText(s_CreationDate);
    ModificationDateRb->setText(s_ModificationDate);
    FromL->setText(s_From);
    ToL->setText(s_To);
    NowBtn->setText(s_Now);
    SelectGb->setTitle(s_Select);
    AllObjectsRb->setText(s_AllObjects);
    AllObjectsFromSelectedSymbolsRb->setText(s_AllObjectsFromSelectedSymbols);
    LastModifiedBtn->setText(s_LastModified + QStringLiteral("..."));
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// Fills the controls from the text stored in the open map. The current time is passed along to
// SelectObjectsbyDate::LoadSettings. Both buttons of each pair are set, so the result does not
// depend on what was checked before.
void TSelectObjectsbyDateDlg::LoadSettings()
{
    QString s;
    if (CurrentKmd)
        CurrentKmd->LoadPString(s, SelectObjectsbyDate::RecType);
    const auto v = SelectObjectsbyDate::LoadSettings(s, DateTimeToFileDate(QDateTime::currentDateTime()));
    CreationDateRb->setChecked(v.CreationDate);
    ModificationDateRb->setChecked(!v.CreationDate);
    FromDatePicker->setDateTime(FileDateToDateTime(v.From));
    ToDatePicker->setDateTime(FileDateToDateTime(v.To));
    AllObjectsRb->setChecked(v.AllObjects);
    AllObjectsFromSelectedSymbolsRb->setChecked(!v.AllObjects);
}

// The settings belong to the map, so without one nothing is stored. The values stand in the order
// creation date, from, to, all objects, the same as in the search call in Command.
void TSelectObjectsbyDateDlg::SaveSettings()
{
    if (!CurrentKmd)
        return;
    SelectObjectsbyDate::SaveSettings(*CurrentKmd, {CreationDateRb->isChecked(),
                                                    DateTimeToFileDate(FromDatePicker->dateTime()),
                                                    DateTimeToFileDate(ToDatePicker->dateTime()),
                                                    AllObjectsRb->isChecked()});
}

// The stored settings are read again at each showing, so entries made before a Cancel are gone the
// next time.
void TSelectObjectsbyDateDlg::FormShow()
{
    LoadSettings();
    OkBtn->setFocus();
}

// An end equal to the start is accepted; only an end before the start is refused, with a message.
bool TSelectObjectsbyDateDlg::FormCloseQuery()
{
    if (ToDatePicker->dateTime() >= FromDatePicker->dateTime())
        return true;
    InternalErrorMessage(QStringLiteral("SelectObjectsbyDateDlg.FormCloseQuery: Invalid date time"));
    return false;
}

// OK and Cancel both end in done(), which makes it the one place to hold the dialog open. Only an
// accepted result is checked: with From 12:00:00 and To 11:59:59 on the same day, OK shows the
// message and returns without closing, while Cancel still closes.
void TSelectObjectsbyDateDlg::done(int result)
{
    if (result == QDialog::Accepted && !FormCloseQuery())
        return;
    TOForm::done(result);
}

// Runs its own search while the dialog is still open, stores the settings and then closes through
// reject(). That way the range check is not applied and Command does not start a second search by
// date.
void TSelectObjectsbyDateDlg::LastModifiedBtnClick()
{
    LastModifiedRun = true;
    SelectObjectsbyDate::SelectLastModified();
    SaveSettings();
    reject();
}

void TSelectObjectsbyDateDlg::Command()
{
    if (!SelectObjectsbyDate::IsFunctionEnabled())
        return;
    try {
        // The flag is a member and would keep its value from an earlier run, so it is cleared
        // before each showing.
        LastModifiedRun = false;
        if (ShowModal() != QDialog::Accepted || LastModifiedRun)
            return;
        // The settings are stored after the search, so an exception in the search reaches the
        // handler below and leaves the map's stored settings as they were.
        SelectObjectsbyDate::SelectObjects({CreationDateRb->isChecked(), DateTimeToFileDate(FromDatePicker->dateTime()),
                                            DateTimeToFileDate(ToDatePicker->dateTime()), AllObjectsRb->isChecked()});
        SaveSettings();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSelectObjectsbyDateDlg.Command"), QString::fromUtf8(e.what()));
    }
}

// Callers receive a reference and do not own the dialog. Members such as SelectFromMode carry over
// between commands, which is why the FormShow methods refresh whatever depends on the map.
TSelectByPropertiesDlg& SelectByPropertiesDlg() { return MessageDialogs::Instance<TSelectByPropertiesDlg>(); }
TBySymbolDlg& BySymbolDlg() { return MessageDialogs::Instance<TBySymbolDlg>(); }
TSelectObjectsbyDateDlg& SelectObjectsbyDateDlg() { return MessageDialogs::Instance<TSelectObjectsbyDateDlg>(); }
