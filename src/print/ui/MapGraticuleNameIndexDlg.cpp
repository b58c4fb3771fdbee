// MapGraticuleNameIndexDlg.cpp — the graticule name-index dialog.
#include "print/ui/MapGraticuleNameIndexDlg.h"

#include <exception>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "forms/DpiSys.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"
#include "print/ui/MapGraticuleDlg.h"
#include "print/ui/MapNameIndexDlg.h"

// Builds a modal form in code whose five style buttons decide which of the other inputs can be
// used: the WGS 84 style turns on the decimals spin box, the four picture styles turn on the
// origin and cell-size grid. The constructor makes the widgets, lays them out and connects them,
// and only then runs FormCreate, which hands the string loader to the base form and sets the first
// enabled state. Pictures and the symbol list are left to FormShow. UpdateEnable works from the
// buttons alone, so it can run at any time after construction.
TMapGraticuleNameIndexDlg::TMapGraticuleNameIndexDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("MapGraticuleNameIndexDlg"));
    // The edits start with the form as parent and with "0", so a field nobody touches still holds
    // a number.
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setText(QStringLiteral("0"));
        return e;
    };
    StyleB = new QGroupBox(this);
    Style0B = new QRadioButton(StyleB);
    Style1B = new QRadioButton(StyleB);
    Style2B = new QRadioButton(StyleB);
    Style3B = new QRadioButton(StyleB);
    Style4wgs84dmsB = new QRadioButton(QStringLiteral("WGS 84 (dd\u00B0mm'ss.ss'')"), StyleB);
    // Checked before the toggled signals are connected, so no handler runs yet; FormCreate makes
    // the first UpdateEnable call.
    Style0B->setChecked(true);
    Style4IntUpDown = new QSpinBox(StyleB);
    Style4IntUpDown->setRange(0, 2);
    Style4IntUpDown->setValue(2);
    // The up-down's own edit is its buddy.
    Style4E = Style4IntUpDown->findChild<QLineEdit*>();
    Style4DecimalsL = new QLabel(StyleB);
    SymbolGroup = new QGroupBox(this);
    NameIndexSymbolSelector = new QComboBox(SymbolGroup);
    TextSymbolNameL = new QLabel(SymbolGroup);
    GridB = new QGroupBox(this);
    OriginLonL = new QLabel(GridB);
    OriginLatL = new QLabel(GridB);
    HorDistL = new QLabel(GridB);
    VerDistL = new QLabel(GridB);
    DegreesL = new QLabel(GridB);
    MinutesL = new QLabel(GridB);
    OriginLonDegE = edit("OriginLonDegE");
    OriginLonMinE = edit("OriginLonMinE");
    OriginLatDegE = edit("OriginLatDegE");
    OriginLatMinE = edit("OriginLatMinE");
    HorDistDegE = edit("HorDistDegE");
    HorDistMinE = edit("HorDistMinE");
    VerDistDegE = edit("VerDistDegE");
    VerDistMinE = edit("VerDistMinE");
    OKBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);

    auto* st = new QGridLayout(StyleB);
    // The shared helper fills rows 0 and 1, columns 0 to 3, so the WGS 84 style starts in row 2.
    // Its button spans columns 0 and 1, which leaves 2 and 3 for the decimals.
    NameIndexParts::LayOutStyles(st, StyleB, {Style0B, Style1B, Style2B, Style3B});
    st->addWidget(Style4wgs84dmsB, 2, 0, 1, 2);
    st->addWidget(Style4DecimalsL, 2, 2);
    st->addWidget(Style4IntUpDown, 2, 3);
    NameIndexParts::LayOutSymbol(SymbolGroup, NameIndexSymbolSelector, TextSymbolNameL);
    // Adding a widget to this layout moves it under GridB. The edits were created on the form
    // itself, and UpdateEnable finds them as children of GridB only because of this.
    auto* g = new QGridLayout(GridB);
    g->addWidget(DegreesL, 0, 1);
    g->addWidget(MinutesL, 0, 2);
    const std::tuple<QLabel*, QLineEdit*, QLineEdit*> rows[] = {{OriginLonL, OriginLonDegE, OriginLonMinE},
                                                                {OriginLatL, OriginLatDegE, OriginLatMinE},
                                                                {HorDistL, HorDistDegE, HorDistMinE},
                                                                {VerDistL, VerDistDegE, VerDistMinE}};
    // Row 0 holds the degree and minute headings, so the four value rows are 1 to 4. The increment
    // sits in the last call to keep a label and its two edits in one row.
    int row = 1;
    for (const auto& [l, d, m] : rows) {
        g->addWidget(l, row, 0);
        g->addWidget(d, row, 1);
        g->addWidget(m, row++, 2);
    }
    auto* all = new QVBoxLayout(this);
    all->addWidget(StyleB);
    all->addWidget(SymbolGroup);
    all->addWidget(GridB);
    all->addLayout(FormButtons::Row({OKBtn, CancelBtn, HelpBtn}));

    FormButtons::ConnectOkCancelHelp(this, OKBtn, CancelBtn, HelpBtn, [this] { done(Platform::IDOK); });
    // A switch of style emits toggled twice, once for the button going off and once for the one
    // going on. UpdateEnable just reads the current state, so the extra call changes nothing.
    for (QRadioButton* b : {Style0B, Style1B, Style2B, Style3B, Style4wgs84dmsB})
        QObject::connect(b, &QRadioButton::toggled, this, [this] { UpdateEnable(); });
    // Set before FormCreate passes the loader on, so the handler is in place from the loader's
    // first use.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

// An exception is reported here and goes no further, so the constructor still completes and the
// dialog exists, perhaps without its captions or its enabled state.
void TMapGraticuleNameIndexDlg::FormCreate() {
    try {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
        UpdateEnable();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TMapGraticuleNameIndexDlg.FormCreate"), QString::fromUtf8(e.what()));
    }
}

// Style0B to Style3B get no text because their pictures tell them apart, and the WGS 84 button
// keeps the caption from the constructor. Colons are added here, not in the translated strings.
void TMapGraticuleNameIndexDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1265;
    SetFormFontByLanguage(this);
    setWindowTitle(s_CreateGraticuleNameIndex);
    StyleB->setTitle(s_Style);
    Style4DecimalsL->setText(s_Decimals + ":");
    SymbolGroup->setTitle(s_Symbol);
    TextSymbolNameL->setToolTip(s_TextSymbol);
    GridB->setTitle(s_Grid);
    OriginLonL->setText(s_IndexOriginLongitude + ":");
    OriginLatL->setText(s_IndexOriginLatitude + ":");
    HorDistL->setText(s_DistanceLongitude + ":");
    VerDistL->setText(s_DistanceLatitude + ":");
    DegreesL->setText(s_Degrees);
    MinutesL->setText(s_MinutesShort);
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TMapGraticuleNameIndexDlg::UpdateEnable() {
    const bool grid = !Style4wgs84dmsB->isChecked();
    GridB->setEnabled(grid);
    // Qt remembers a widget that was disabled by its own setEnabled call, and enabling the parent
    // box alone does not bring it back. Both directions therefore have to go through this loop.
    for (QWidget* w : GridB->findChildren<QWidget*>())
        w->setEnabled(grid);
    Style4IntUpDown->setEnabled(!grid);
    Style4DecimalsL->setEnabled(!grid);
}

// A failure while drawing the pictures is reported, and the symbol list and the focus are still
// set afterwards.
void TMapGraticuleNameIndexDlg::FormShow() {
    try {
        NameIndexParts::ShowStylePictures(this);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("MapGraticuleNameIndexDlg.SetPixelByDpi"), QString::fromUtf8(e.what()));
    }
    LoadSymbolsToSelector(NameIndexSymbolSelector, TextSymbolNameL, 4);
    OKBtn->setFocus();
}

TMapGraticuleNameIndexDlg& MapGraticuleNameIndexDlg() { return MessageDialogs::Instance<TMapGraticuleNameIndexDlg>(); }
