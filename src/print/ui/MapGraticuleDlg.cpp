// MapGraticuleDlg.cpp — the graticule dialog.
#include "print/ui/MapGraticuleDlg.h"

#include <cstdlib>
#include <exception>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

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
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

// Collects the corners, line distances and symbols of a graticule and checks them when OK is
// pressed. The constructor builds the widgets without texts, the form loader's callback supplies
// the captions, and FormShow fills both symbol selectors from the current document. The Rows table
// ties each caption to its two edits and their ranges, so layout, captions and checking all run
// over the same six entries. OK corrects the edits in place and closes with IDOK; the values stay
// in the edits as text.
void LoadSymbolsToSelector(QComboBox* selector, QLabel* nameLabel, int32_t objectType) {
    selector->clear();
    if (CurrentKmd && CurrentKmd->Symbols) {
        const TSymList& list = CurrentKmd->Symbols->SymList;
        for (int i = 0; i < list.Count(); ++i) {
            const TBaseSym* sm = list.GetSym(i);
            const bool text = sm->Otp == stTextSym || sm->Otp == stMultiTextSym;
            // Type 4 stands for both text kinds, so it can't be compared directly with Otp; other
            // types must match exactly.
            if (objectType == 4 ? !text : sm->Otp != objectType)
                continue;
            const QString description = QString::fromUtf16(sm->Description).left(63);
            // The symbol number is stored in thousandths: 101000 is listed as 101.000. The item's
            // user data keeps the whole number, so nothing has to be parsed back from the text.
            selector->addItem(FloatToFixedStr(sm->SymNum / 1000.0, 3) + QLatin1Char(' ') + description,
                              QVariant(sm->SymNum));
            // The description is also kept alone, in a second role, for the name label to show
            // without the number.
            selector->setItemData(selector->count() - 1, description, Qt::UserRole + 1);
        }
    }
    auto show = [selector, nameLabel] {
        if (nameLabel)
            nameLabel->setText(selector->currentData(Qt::UserRole + 1).toString());
    };
    // FormShow calls this function again for the same selectors, and without the disconnect each
    // call would add one more handler. It removes every receiver of this signal, so other code
    // can't keep its own connection to it across a reload.
    QObject::disconnect(selector, &QComboBox::currentIndexChanged, nullptr, nullptr);
    QObject::connect(selector, &QComboBox::currentIndexChanged, selector, show);
    if (selector->count() > 0)
        selector->setCurrentIndex(0);
    // Called directly because selecting index 0 sends no signal when it is already current. With
    // an empty list it also clears the label left from an earlier document.
    show();
}

TMapGraticuleDlg::TMapGraticuleDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("MapGraticuleDlg"));
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setText(QStringLiteral("0"));
        return e;
    };
    MinLonDegE = edit("MinLonDegE");
    MinLonMinE = edit("MinLonMinE");
    MinLatDegE = edit("MinLatDegE");
    MinLatMinE = edit("MinLatMinE");
    MaxLonDegE = edit("MaxLonDegE");
    MaxLonMinE = edit("MaxLonMinE");
    MaxLatDegE = edit("MaxLatDegE");
    MaxLatMinE = edit("MaxLatMinE");
    HorDistDegE = edit("HorDistDegE");
    HorDistMinE = edit("HorDistMinE");
    VerDistDegE = edit("VerDistDegE");
    VerDistMinE = edit("VerDistMinE");
    // The order matters: OKBtnClick treats entries 0 to 3 as corners, and the captions are
    // assigned by index. Corner minutes may be negative, to express values such as -0° 30'; the
    // two distances accept no negative numbers.
    Rows[0] = {new QLabel(this), MinLonDegE, MinLonMinE, -180, 180, -59, 59};
    Rows[1] = {new QLabel(this), MinLatDegE, MinLatMinE, -90, 90, -59, 59};
    Rows[2] = {new QLabel(this), MaxLonDegE, MaxLonMinE, -180, 180, -59, 59};
    Rows[3] = {new QLabel(this), MaxLatDegE, MaxLatMinE, -90, 90, -59, 59};
    Rows[4] = {new QLabel(this), HorDistDegE, HorDistMinE, 0, 90, 0, 59};
    Rows[5] = {new QLabel(this), VerDistDegE, VerDistMinE, 0, 90, 0, 59};
    DegreesL = new QLabel(this);
    MinutesL = new QLabel(this);
    GridLinesL = new QLabel(this);
    GridLabelsL = new QLabel(this);
    GridLineSymbolSelector = new QComboBox(this);
    GridLabelSymbolSelector = new QComboBox(this);
    LineSymbolNameL = new QLabel(this);
    TextSymbolNameL = new QLabel(this);
    OKBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);

    auto* grid = new QGridLayout;
    grid->addWidget(DegreesL, 0, 1);
    grid->addWidget(MinutesL, 0, 2);
    for (int i = 0; i < 6; ++i) {
        grid->addWidget(Rows[i].Caption, i + 1, 0);
        grid->addWidget(Rows[i].DegE, i + 1, 1);
        grid->addWidget(Rows[i].MinE, i + 1, 2);
    }
    grid->addWidget(GridLinesL, 7, 0);
    grid->addWidget(GridLineSymbolSelector, 7, 1);
    grid->addWidget(LineSymbolNameL, 7, 2);
    grid->addWidget(GridLabelsL, 8, 0);
    grid->addWidget(GridLabelSymbolSelector, 8, 1);
    grid->addWidget(TextSymbolNameL, 8, 2);
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addLayout(FormButtons::Row({OKBtn, CancelBtn, HelpBtn}));
    FormButtons::ConnectOkCancelHelp(this, OKBtn, CancelBtn, HelpBtn, [this] { OKBtnClick(); });
    // Set before FormCreate registers the loader, so the callback is in place from the loader's
    // first use.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TMapGraticuleDlg::FormCreate() {
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TMapGraticuleDlg.FormCreate"));
}

void TMapGraticuleDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1226;
    SetFormFontByLanguage(this);
    setWindowTitle(s_CreateWgs84Grid);
    // Same order as Rows. OKBtnClick also passes these captions, colon included, to the range
    // check.
    const QString captions[6] = {s_MinimumLongitude, s_MinimumLatitude, s_MaximumLongitude,
                                 s_MaximumLatitude,  s_DistanceLongitude, s_DistanceLatitude};
    for (int i = 0; i < 6; ++i)
        Rows[i].Caption->setText(captions[i] + ":");
    DegreesL->setText(s_Degrees);
    MinutesL->setText(s_MinutesShort);
    GridLinesL->setText(s_GraticuleLines + ":");
    GridLabelsL->setText(s_GraticuleLabels + ":");
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// The lists are rebuilt at each showing because the document or its symbols may have changed; both
// selections return to the first entry. The number edits are not reset here.
void TMapGraticuleDlg::FormShow() {
    LoadSymbolsToSelector(GridLineSymbolSelector, LineSymbolNameL, 2);
    LoadSymbolsToSelector(GridLabelSymbolSelector, TextSymbolNameL, 4);
    OKBtn->setFocus();
}

void TMapGraticuleDlg::OKBtnClick() {
    for (const TAngleFields& r : Rows) {
        // An empty edit counts as zero and is rewritten before the check, which then always has
        // some text to examine.
        if (r.DegE->text().trimmed().isEmpty())
            r.DegE->setText(QStringLiteral("0"));
        if (r.MinE->text().trimmed().isEmpty())
            r.MinE->setText(QStringLiteral("0"));
        // The first field that fails ends the method and leaves the dialog open; later rows are
        // not looked at yet.
        if (!CheckIntEdit(r.DegE, r.Caption->text(), s_Degrees, r.DegMin, r.DegMax, false) ||
            !CheckIntEdit(r.MinE, r.Caption->text(), s_MinutesShort, r.MinMin, r.MinMax, false))
            return;
    }
    // A corner between 0° and -1° has no sign in its degrees: the minutes carry it.
    for (int i = 0; i < 4; ++i) {
        // Compared as text, since "-0" converted to an integer is plain 0 and its sign would be
        // lost.
        if (Rows[i].DegE->text().trimmed() != QStringLiteral("-0"))
            continue;
        int32_t minutes = 0;
        TryTextToInt(Rows[i].MinE->text(), minutes);
        // Taking the absolute value first gives the same result whether or not the user typed a
        // minus: "-0" with 30 or with -30 both end as -30. A second press of OK therefore doesn't
        // flip the sign, and the result stays within -59 to 59.
        Rows[i].MinE->setText(QString::number(-std::abs(minutes)));
    }
    done(Platform::IDOK);
}

TMapGraticuleDlg& MapGraticuleDlg() { return MessageDialogs::Instance<TMapGraticuleDlg>(); }
