// CsOptions.cpp — the course-setting options dialog; the letters and their
// defaults are the options string's (course/CsOptions).
#include "course/ui/CsOptions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "forms/FormButtons.h"
#include "shell/FeatureMenus.h"
#include "shell/HintFm.h"
#include "course/CdSys.h"
#include "course/Cs.h"
#include "course/CsOptions.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/Boxes.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"

namespace {

// Runs the modal dialog that edits the options string of the open map's course setting. Command
// drives one session: it brings the string in line with the symbol, turns the preview off and
// shows the dialog. FormShow then fills the controls from the parsed string, OK has to pass the
// range checks, and StoreOptions writes the controls back before Command redraws what changed. The
// shared state is the options string held by the course object, which is looked up afresh at each
// step. The colour buttons work outside this path and act at the moment of the click.
constexpr int CsOptionsRecType = 1031;
const QColor CdPurple(179, 0, 255);

// Null when no map is open or there is no current one. The dialog object outlives a single map, so
// callers ask again each time and return early on null instead of keeping the pointer.
TCs* OptionsCs() { return MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr; }

// A swatch painted in one colour.
class TSwatch : public QWidget {
public:
    TSwatch(QColor colour, QWidget* parent) : QWidget(parent), Colour(colour) { setFixedSize(24, 18); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Colour);
    }

private:
    QColor Colour;
};

// Any index other than 0, 1 or 2, including the -1 of an empty selection, gives an empty string.
QString TextOf(int index, const QString& a, const QString& b, const QString& c)
{
    switch (index) {
    case 0:
        return a;
    case 1:
        return b;
    case 2:
        return c;
    default:
        return QString();
    }
}

}

TCsRadioGroup::TCsRadioGroup(QWidget* parent) : QWidget(parent)
{
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    Box = new QGroupBox(this);
    l->addWidget(Box);
    auto* inner = new QVBoxLayout(Box);
    Buttons = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(Box);
        // The button id equals the item index, so ItemIndex and SetItemIndex can pass ids straight
        // through.
        Buttons->addButton(b, i);
        inner->addWidget(b);
    }
}

// checkedId is -1 when no button is checked, so callers can get -1 as well as 0 to 2.
int TCsRadioGroup::ItemIndex() const { return Buttons->checkedId(); }

void TCsRadioGroup::SetItemIndex(int index)
{
    if (QAbstractButton* b = Buttons->button(index)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while all
    // three are cleared and then restored. Without this the former choice would stay checked.
    Buttons->setExclusive(false);
    for (QAbstractButton* b : Buttons->buttons())
        b->setChecked(false);
    Buttons->setExclusive(true);
}

void TCsRadioGroup::SetItems(const QStringList& items)
{
    // value(i) gives an empty text for a missing item, so a short list leaves blank buttons
    // instead of reading past its end; items after the third are ignored.
    for (int i = 0; i < 3; ++i)
        Buttons->button(i)->setText(items.value(i));
}

// Creates the controls without their visible texts, which FormLoader1LoadStrings sets. The lambdas
// below store each new widget through a reference to the member pointer, so a member is valid only
// after its lambda has run.
TCsOptionsDlg::TCsOptionsDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("CsOptionsDlg"));
    auto* all = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    all->addLayout(columns);

    auto group = [this](QGroupBox*& g, QVBoxLayout* column) {
        g = new QGroupBox(this);
        column->addWidget(g);
        return new QGridLayout(g);
    };
    auto hint = [this](QGridLayout* grid, int row, const char* picture) {
        auto* b = new QToolButton(this);
        b->setText(QStringLiteral("?"));
        b->setToolTip(QLatin1String(picture));
        // The click handler keeps its own QString copy of the name, so it doesn't depend on the
        // pointer passed in here.
        const QString name = QLatin1String(picture);
        connect(b, &QToolButton::clicked, this, [name] { HintFm().Command(name); });
        grid->addWidget(b, row, 3);
    };
    // One row for a real number: label in column 0, then edit, spin and unit together in column 1.
    // Column 2 stays free, which the box size row uses for its Standard button, and column 3 takes
    // the hint button.
    auto real = [this](QGridLayout* grid, int row, QLabel*& label, QLineEdit*& edit, TRealUpDown*& upDown,
                       QLabel*& unit, double min, double max) {
        label = new QLabel(this);
        edit = new QLineEdit(this);
        upDown = new TRealUpDown(this);
        upDown->SetAssociate(edit);
        upDown->MinValue = min;
        upDown->MaxValue = max;
        upDown->Increment = 1;
        upDown->Decimals = 2;
        unit = new QLabel(this);
        auto* h = new QHBoxLayout;
        h->addWidget(edit);
        h->addWidget(upDown);
        h->addWidget(unit);
        grid->addWidget(label, row, 0);
        grid->addLayout(h, row, 1);
    };
    auto check = [this](QGridLayout* grid, int row, QCheckBox*& box) {
        box = new QCheckBox(this);
        grid->addWidget(box, row, 0, 1, 2);
    };

    QGridLayout* titles = group(TitlesGb, left);
    EventTitleL = new QLabel(this);
    EventTitleB = new QLineEdit(this);
    titles->addWidget(EventTitleL, 0, 0);
    titles->addWidget(EventTitleB, 0, 1);
    CourseTitleB = new TCsRadioGroup(this);
    titles->addWidget(CourseTitleB, 1, 0, 1, 2);
    hint(titles, 1, "10-4011.gif");

    QGridLayout* controls = group(ControlsGb, left);
    NumberingB = new TCsRadioGroup(this);
    controls->addWidget(NumberingB, 0, 0, 1, 2);
    hint(controls, 0, "10-4001.gif");
    real(controls, 1, DistNumL, DistNumE, DistNumB, DistNumUnitL, 0, 50);
    hint(controls, 1, "10-4002.gif");
    check(controls, 2, FullstopCb);
    hint(controls, 2, "10-4003.gif");
    check(controls, 3, WhiteOutlineOnControlNumberCb);

    QGridLayout* lines = group(ConnectionLinesGb, left);
    real(lines, 0, DistLineL, DistLineE, DistLineB, DistLineUnitL, 0, 50);
    hint(lines, 0, "10-4004.gif");

    QGridLayout* cd = group(CdTypeGb, right);
    HorLineL = new QLabel(this);
    HorLineB = new QComboBox(this);
    cd->addWidget(HorLineL, 0, 0);
    cd->addWidget(HorLineB, 0, 1);
    hint(cd, 0, "10-4005.gif");
    MaxLengthL = new QLabel(this);
    MaxLengthE = new QLineEdit(this);
    MaxLengthB = new TIntUpDown(this);
    MaxLengthB->SetAssociate(MaxLengthE);
    // These limits belong to the spin; text typed into the edit is checked against them only when
    // OK runs FormCloseQuery.
    MaxLengthB->SetMin(3);
    MaxLengthB->SetMax(100);
    MaxLengthUnitL = new QLabel(this);
    auto* maxRow = new QHBoxLayout;
    maxRow->addWidget(MaxLengthE);
    maxRow->addWidget(MaxLengthB);
    maxRow->addWidget(MaxLengthUnitL);
    cd->addWidget(MaxLengthL, 1, 0);
    cd->addLayout(maxRow, 1, 1);
    hint(cd, 1, "10-4010.gif");
    check(cd, 2, CdStartB);
    hint(cd, 2, "10-4007.gif");

    QGridLayout* onMap = group(CdOnMapGb, right);
    real(onMap, 0, SizeL, SizeE, SizeB, SizeUnitL, 2, 10);
    StandardBtn = new QPushButton(this);
    onMap->addWidget(StandardBtn, 0, 2);
    hint(onMap, 0, "10-4008.gif");
    check(onMap, 1, BackgroundB);
    hint(onMap, 1, "10-4006.gif");
    check(onMap, 2, DrawWhiteBackgroundEvenInDraftModeCb);
    check(onMap, 3, CdForAllB);
    hint(onMap, 3, "10-4009.gif");
    ColorL = new QLabel(this);
    CdChangeBlackPb = new TSwatch(Qt::black, this);
    CdChangePurplePb = new TSwatch(CdPurple, this);
    CdChangeBlackBtn = new QPushButton(this);
    CdChangePurpleBtn = new QPushButton(this);
    // These tooltips double as keys: CdChangeColorOnClick compares the text with "Black" to tell
    // the buttons apart. They are therefore fixed and not taken from the language strings; a
    // translated text would make the black button act as the purple one.
    CdChangeBlackBtn->setToolTip(QStringLiteral("Black"));
    CdChangePurpleBtn->setToolTip(QStringLiteral("Purple"));
    auto* colours = new QHBoxLayout;
    // The casts give the braced list one element type, QWidget*, which the range loop needs
    // because swatches and buttons are declared with different pointer types.
    for (QWidget* w : {static_cast<QWidget*>(CdChangeBlackPb), static_cast<QWidget*>(CdChangeBlackBtn),
                       static_cast<QWidget*>(CdChangePurplePb), static_cast<QWidget*>(CdChangePurpleBtn)})
        colours->addWidget(w);
    onMap->addWidget(ColorL, 4, 0);
    onMap->addLayout(colours, 4, 1, 1, 2);

    QGridLayout* xml = group(XmlExportGb, right);
    check(xml, 0, CourseRelayCombinationCb);
    check(xml, 1, ExportTextControlDescriptionCb);
    QGridLayout* relay = group(OneManRelayGb, right);
    check(relay, 0, ContinuousControlNumberingCb);

    all->addLayout(FormButtons::NewRow(this, {&OkBtn, &CancelBtn, &HelpBtn}));

    FormButtons::ConnectOkRejectHelp(this, OkBtn, CancelBtn, HelpBtn, [this] { OkBtnClick(); });
    connect(StandardBtn, &QPushButton::clicked, this, [this] { StandardBtnClick(); });
    // clicked fires on user clicks but not on setChecked, so FormShow has to call
    // WhiteBackgroundBClick itself after loading the box.
    connect(BackgroundB, &QCheckBox::clicked, this, [this] { WhiteBackgroundBClick(); });
    connect(CdChangeBlackBtn, &QPushButton::clicked, this, [this] { CdChangeColorOnClick(CdChangeBlackBtn); });
    connect(CdChangePurpleBtn, &QPushButton::clicked, this, [this] { CdChangeColorOnClick(CdChangePurpleBtn); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TCsOptionsDlg.FormCreate"));
}

void TCsOptionsDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1356;
    SetFormFontByLanguage(this);
    const QString colon = QStringLiteral(":");
    setWindowTitle(s_CourseOptions);
    TitlesGb->setTitle(s_Titles);
    EventTitleL->setText(s_EventTitle);
    CourseTitleB->Box->setTitle(s_CourseTitle);
    // The position in the list is the stored value: the second text has index 1, and StoreOptions
    // writes that 1. Reordering the texts would change the meaning of existing options strings;
    // the same holds for the numbering and line lists below.
    CourseTitleB->SetItems({s_TitleClasses, s_TitleBoth, s_TitleCourseOnly});
    ControlsGb->setTitle(s_Controls);
    NumberingB->Box->setTitle(s_Numbering);
    NumberingB->SetItems({s_NumNumber, s_NumNumberAndCode, s_NumCodeOnly});
    DistNumL->setText(s_DistanceNum + colon);
    DistNumUnitL->setText(QStringLiteral("mm"));
    FullstopCb->setText(s_FullStopBehindControlNumber);
    WhiteOutlineOnControlNumberCb->setText(s_WhiteOutlineOnControlNumber);
    ConnectionLinesGb->setTitle(s_ConnectionLines);
    DistLineL->setText(s_DistanceLine + colon);
    DistLineUnitL->setText(QStringLiteral("mm"));
    CdTypeGb->setTitle(s_CdType);
    HorLineL->setText(s_ThickerHorizontalLine + colon);
    // clear() drops the selection and adding to an empty box selects the first entry, so the index
    // is saved and put back. With nothing selected before, -1 is restored and the box stays blank.
    const int horLine = HorLineB->currentIndex();
    HorLineB->clear();
    HorLineB->addItems({s_Not, s_EveryThird, s_EveryFourth});
    HorLineB->setCurrentIndex(horLine);
    MaxLengthL->setText(s_MaximumLength);
    MaxLengthUnitL->setText(s_Rows);
    CdStartB->setText(s_CdShowNumberOfStart);
    CdOnMapGb->setTitle(s_CdOnMap);
    SizeL->setText(s_BoxSize + colon);
    SizeUnitL->setText(QStringLiteral("mm"));
    StandardBtn->setText(s_Standard);
    BackgroundB->setText(s_WhiteBackground);
    DrawWhiteBackgroundEvenInDraftModeCb->setText(s_DrawWhiteBackgroundEvenInDraftMode);
    CdForAllB->setText(s_CdForAllControls);
    ColorL->setText(s_Color + colon);
    CdChangeBlackBtn->setText(s_Change);
    CdChangePurpleBtn->setText(s_Change);
    XmlExportGb->setTitle(s_XmlExport);
    CourseRelayCombinationCb->setText(s_ExportCourseRelayCombinations);
    ExportTextControlDescriptionCb->setText(s_ExportTextControlDescription);
    OneManRelayGb->setTitle(s_OneManRelay);
    ContinuousControlNumberingCb->setText(s_ContinuousControlNumbering);
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// Runs at each showing and overwrites what an earlier, perhaps cancelled, session left in the
// controls. Without a course object they stay as they are.
void TCsOptionsDlg::FormShow()
{
    TCs* cs = OptionsCs();
    if (!cs)
        return;
    try {
        // The selection further down is checked against count(), so an empty list would turn every
        // stored value into -1.
        if (HorLineB->count() == 0)
            HorLineB->addItems({s_Not, s_EveryThird, s_EveryFourth});
        const CsOptions::TCsOptions o = CsOptions::Read(cs->OptionsPs);
        EventTitleB->setText(o.EventTitle);
        // An unknown title value falls back to the first choice. The numbering below has no such
        // fallback: a value outside 0 to 2 leaves all its buttons unchecked.
        CourseTitleB->SetItemIndex(o.CourseTitle >= 0 && o.CourseTitle <= 2 ? o.CourseTitle : 0);
        NumberingB->SetItemIndex(o.ControlNumbering);
        DistNumB->SetValue(o.NumberDistance);
        DistLineB->SetValue(o.LineDistance);
        FullstopCb->setChecked(o.FullStopAfterNumber);
        // The outline can be chosen only where the symbol set allows it. Elsewhere the box is both
        // disabled and unchecked, whatever the string says, and Command relies on the disabled
        // state to leave the symbol alone.
        const bool framing = cs->IsIsom2017() || cs->IsWhiteFramingPossibleIsom2000orISSOM2007();
        WhiteOutlineOnControlNumberCb->setEnabled(framing);
        WhiteOutlineOnControlNumberCb->setChecked(framing && o.WhiteOutlineOnNumber);
        HorLineB->setCurrentIndex(o.ThickerLine >= 0 && o.ThickerLine < HorLineB->count() ? o.ThickerLine : -1);
        MaxLengthE->setText(QString::number(o.MaxDescriptionRows));
        CdStartB->setChecked(o.StartNumberInStartRow);
        double size = o.CdBoxSize;
        // Values outside 1 to 10 become 6, and what remains below the spin's minimum is raised to
        // 2. So 0.5 shows 6, 1.5 shows 2, 7 stays 7 and 12 shows 6.
        if (size < 1 || size > 10)
            size = 6;
        SizeB->SetValue(std::max(size, 2.0));
        BackgroundB->setChecked(o.CdWhiteBackground);
        DrawWhiteBackgroundEvenInDraftModeCb->setChecked(o.CdWhiteBackgroundInDraft);
        CdForAllB->setChecked(o.CdForAllControls);
        CourseRelayCombinationCb->setChecked(o.ExportRelayCombinations);
        ExportTextControlDescriptionCb->setChecked(o.ExportTextDescription);
        ContinuousControlNumberingCb->setChecked(o.OneManRelayContinuousNumbers);
        CdChangeBlackPb->update();
        CdChangePurplePb->update();
        WhiteBackgroundBClick();
    } catch (...) {
        FormInternalErrorMessage(this, QStringLiteral("FormShow"), CurrentExceptionReason());
    }
}

// Keeps the rule that the draft-mode box can be ticked only while the white background is on.
// Turning the background off also clears it, so turning it on again doesn't bring the old tick
// back.
void TCsOptionsDlg::WhiteBackgroundBClick()
{
    const bool on = BackgroundB->isChecked();
    DrawWhiteBackgroundEvenInDraftModeCb->setEnabled(on);
    if (!on)
        DrawWhiteBackgroundEvenInDraftModeCb->setChecked(false);
}

// Changes only the field; the string gets the value when the dialog is accepted.
void TCsOptionsDlg::StandardBtnClick() { SizeB->SetValue(6); }

void TCsOptionsDlg::CdChangeColorOnClick(QPushButton* sender)
{
    // Takes effect at once and bypasses StoreOptions, so Cancel doesn't hold it back. The argument
    // is true for the black button and false for the purple one.
    CdSys::ChangeColorTo(sender->toolTip() == QLatin1String("Black"));
}

bool TCsOptionsDlg::FormCloseQuery()
{
    // The chain stops at the first check that fails, so the user deals with one field at a time.
    return CheckRealUpDown(DistNumB, DistNumL, DistNumUnitL) && CheckRealUpDown(DistLineB, DistLineL, DistLineUnitL)
           && CheckRealUpDown(SizeB, SizeL, SizeUnitL) && CheckIntUpDown(MaxLengthB, MaxLengthL, MaxLengthUnitL);
}

void TCsOptionsDlg::OkBtnClick()
{
    // accept() makes ShowModal return Accepted, which is what lets Command go on to StoreOptions.
    // A failed check leaves the dialog open with its entries intact.
    if (FormCloseQuery())
        accept();
}

void TCsOptionsDlg::StoreOptions()
{
    TCs* cs = OptionsCs();
    if (!cs)
        return;
    // Starts from the current string instead of an empty record, so options without a control here
    // keep their values when the whole record is written.
    CsOptions::TCsOptions o = CsOptions::Read(cs->OptionsPs);
    o.EventTitle = EventTitleB->text().trimmed();
    o.CourseTitle = CourseTitleB->ItemIndex();
    o.ControlNumbering = NumberingB->ItemIndex();
    o.ThickerLine = HorLineB->currentIndex();
    int32_t rows = 0;
    // Text that isn't a whole number is stored as 0.
    o.MaxDescriptionRows = TryTextToInt(MaxLengthE->text(), rows) ? rows : 0;
    // The spins' values as they stand, with the string's two decimals.
    o.NumberDistance = DistNumB->Value();
    o.LineDistance = DistLineB->Value();
    o.CdBoxSize = SizeB->Value();
    o.FullStopAfterNumber = FullstopCb->isChecked();
    o.WhiteOutlineOnNumber = WhiteOutlineOnControlNumberCb->isChecked();
    o.CdWhiteBackground = BackgroundB->isChecked();
    // The draft flag is stored only together with the white background, the same rule
    // WhiteBackgroundBClick keeps on screen.
    o.CdWhiteBackgroundInDraft = o.CdWhiteBackground && DrawWhiteBackgroundEvenInDraftModeCb->isChecked();
    o.CdForAllControls = CdForAllB->isChecked();
    o.ExportRelayCombinations = CourseRelayCombinationCb->isChecked();
    o.ExportTextDescription = ExportTextControlDescriptionCb->isChecked();
    o.OneManRelayContinuousNumbers = ContinuousControlNumberingCb->isChecked();
    o.StartNumberInStartRow = CdStartB->isChecked();
    // Write puts the record into the string in memory and the next call hands that string on for
    // saving, so the order matters: the other way round the old text would be saved.
    CsOptions::Write(cs->OptionsPs, o);
    cs->o->SavePStringType(cs->OptionsPs, CsOptionsRecType);
}

void TCsOptionsDlg::Command()
{
    TCs* cs = OptionsCs();
    if (!cs)
        return;
    try {
        bool redraw = false;
        if (cs->WhiteOutlineOnControlNumberIsSetManually()) {
            // The option only follows what the symbol already carries: no
            // change of the user's, so a map just looked at stays unmodified.
            const bool changed = cs->o->FileChanged;
            // Setting the flag before the dialog opens lets FormShow show the outline as it really
            // is, and gives the comparison after OK the right old value.
            SetStrField(cs->OptionsPs, u'g', QStringLiteral("1"));
            cs->o->SavePStringType(cs->OptionsPs, CsOptionsRecType);
            cs->o->FileChanged = changed;
            redraw = true;
        }
        // The preview goes off for good, so the course objects themselves show.
        if (cs->IsPreview) {
            cs->SetPreview(false);
            // The flag may still be set after SetPreview(false); then it is cleared directly and
            // the preview is updated to match.
            if (cs->IsPreview) {
                cs->IsPreview = false;
                UpdateCsPreview();
            }
        }
        if (ShowModal() != QDialog::Accepted)
            return;
        // Must be read before StoreOptions, which rewrites the same field. If the field was 1 and
        // the user unticks the box, old is true and new is false, so ChangeWhiteFraming(false)
        // runs and a redraw follows.
        const bool oldFraming = GetBoolField(cs->OptionsPs, u'g', false);
        StoreOptions();
        const bool framing = WhiteOutlineOnControlNumberCb->isChecked();
        // A disabled box always reads unchecked, which is no choice of the user's, so it must not
        // change the symbol's framing.
        if (WhiteOutlineOnControlNumberCb->isEnabled() && framing != oldFraming) {
            cs->ChangeWhiteFraming(framing);
            redraw = true;
        }
        if (cs->IsPreview)
            UpdateCsPreview();
        else if (redraw)
            RedrawScreen();
        // The hook is null until a panel installs itself, so it is tested before the call.
        if (CsPrintUpdateEnableHook)
            CsPrintUpdateEnableHook();
    } catch (...) {
        FormInternalErrorMessage(this, QStringLiteral("Command"), CurrentExceptionReason());
    }
}

TCsOptionsDlg& CsOptionsDlg()
{
    // Built on the first call and never deleted, so the same dialog serves each session and its
    // controls keep their state between them.
    static TCsOptionsDlg* dialog = new TCsOptionsDlg;
    return *dialog;
}

// Uses the same text order as the radio group, so a stored 1 gives the "both" text and a 3 gives
// an empty string.
QString GetCourseTitleOptionAsString(int index) { return TextOf(index, s_TitleClasses, s_TitleBoth, s_TitleCourseOnly); }
QString GetControlNumberingOptionAsString(int index)
{
    return TextOf(index, s_NumNumber, s_NumNumberAndCode, s_NumCodeOnly);
}
// Follows the order of the combo box entries: 0 is no thicker line, 1 every third and 2 every
// fourth.
QString GetCdHorLineOptionAsString(int index) { return TextOf(index, s_Not, s_EveryThird, s_EveryFourth); }
