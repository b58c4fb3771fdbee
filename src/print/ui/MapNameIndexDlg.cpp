// MapNameIndexDlg.cpp — the name-index dialog.
#include "print/ui/MapNameIndexDlg.h"

#include <exception>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "forms/DpiSys.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"
#include "print/MapNameIndexDlg.h"
#include "print/PrintPartOfMapDlg.h"
#include "print/ui/MapGraticuleDlg.h"

// Draws the small style pictures, offers layout helpers for dialogs that show them, and runs the
// name-index form. The helpers work together through object names: LayOutStyles names four empty
// labels, and ShowStylePictures finds them again and fills them at the monitor's scale. In the
// form, a click on a range button or a choice in the combo box leads to SetGridValues, which takes
// the area of the map or of a print rectangle and turns it into offsets, distances and a unit.
// That step reads the global current map and does nothing without one.
QPixmap NameIndexStylePicture(int style, int size) {
    // A grid cell with its labels: 0 letters across and numbers down at the
    // edges, 1 the same inside the cells, 2 one code per cell, 3 codes in the corner.
    QPixmap pm(size, size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 1));
    // A margin of one fifth surrounds two cells each way. For a size of 48 the margin is 9 and the
    // step (48 - 18) / 2 = 15, so lines fall at 9, 24 and 39 and the right margin is 9 again.
    const int m = size / 5, step = (size - 2 * m) / 2;
    for (int i = 0; i <= 2; ++i) {
        p.drawLine(m, m + i * step, m + 2 * step, m + i * step);
        p.drawLine(m + i * step, m, m + i * step, m + 2 * step);
    }
    QFont f = p.font();
    // The letters are as high as the margin, but at least 6 pixels: a size of 20 has a margin of 4
    // and still gets 6.
    f.setPixelSize(std::max(6, m));
    p.setFont(f);
    const char* letters[2] = {"A", "B"};
    for (int i = 0; i < 2; ++i) {
        // The centre of cell i, used across and down alike. With size 48 it is 16 for the first
        // cell and 31 for the second.
        const int c = m + i * step + step / 2;
        switch (style) {
        case 0:
            // The letter goes into the strip above the grid and the number into the strip to its
            // left. Each box is two margins long and centred on c.
            p.drawText(QRect(c - m, 0, 2 * m, m), Qt::AlignCenter, QLatin1String(letters[i]));
            p.drawText(QRect(0, c - m, m, 2 * m), Qt::AlignCenter, QString::number(i + 1));
            break;
        case 1:
            // The same boxes as in style 0, moved inwards by one margin so that they lie inside
            // the first row and the first column of cells.
            p.drawText(QRect(c - m, m, 2 * m, m), Qt::AlignCenter, QLatin1String(letters[i]));
            p.drawText(QRect(m, c - m, m, 2 * m), Qt::AlignCenter, QString::number(i + 1));
            break;
        case 2:
            // The outer index picks the column letter and the inner one the row number, so i = 1
            // with j = 0 writes B1 in the upper right cell.
            for (int j = 0; j < 2; ++j)
                p.drawText(QRect(m + i * step, m + j * step, step, step), Qt::AlignCenter,
                           QLatin1String(letters[i]) + QString::number(j + 1));
            break;
        // Covers style 3 and other values too. The shift by one pixel keeps the code off the grid
        // lines.
        default:
            for (int j = 0; j < 2; ++j)
                p.drawText(QRect(m + i * step + 1, m + j * step + 1, step, step), Qt::AlignLeft | Qt::AlignTop,
                           QLatin1String(letters[i]) + QString::number(j + 1));
            break;
        }
    }
    return pm;
}

namespace NameIndexParts {

// The array reference accepts exactly four buttons, checked at compile time. Buttons go to row 0
// and their picture labels to row 1; the labels stay empty until ShowStylePictures looks them up
// by the names given here, so both functions must build the name in the same way.
void LayOutStyles(QGridLayout* grid, QGroupBox* group, QRadioButton* const (&styles)[4]) {
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(styles[i], 0, i);
        auto* pic = new QLabel(group);
        pic->setObjectName(QStringLiteral("NameIndexStyle%1").arg(i));
        grid->addWidget(pic, 1, i);
    }
}

// The layout installs itself on the group, so the group must not have one yet.
void LayOutSymbol(QGroupBox* group, QComboBox* selector, QLabel* name) {
    auto* sym = new QHBoxLayout(group);
    sym->addWidget(selector);
    sym->addWidget(name);
}

// Can be called again, for example after a change of scale: the pixmaps are simply replaced. A
// label that is not found is skipped.
void ShowStylePictures(QWidget* dialog) {
    const int size = TDpiAware::GetScaledPixelsByMonitor(48, dialog);
    for (int i = 0; i < 4; ++i)
        if (QLabel* pic = dialog->findChild<QLabel*>(QStringLiteral("NameIndexStyle%1").arg(i)))
            pic->setPixmap(NameIndexStylePicture(i, size));
}

}

namespace {

// The counter-clockwise arrow beside the angle.
QPixmap CcwPicture(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The line is a tenth of the size, so 16 gives 1 pixel; the maximum keeps it from reaching 0
    // below a size of 10.
    p.setPen(QPen(Qt::black, std::max(1, size / 10)));
    const QRectF r(size * 0.2, size * 0.2, size * 0.6, size * 0.6);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
    // arc thus runs over the top and the left side and ends at the bottom.
    p.drawArc(r, 0, 270 * 16);
    // The tip lies at three o'clock, where the arc starts. Both strokes run down from it, so the
    // head points up, the direction of a counter-clockwise turn at that place.
    const QPointF tip(size * 0.8, size * 0.5);
    p.drawLine(tip, tip + QPointF(-size * 0.12, size * 0.12));
    p.drawLine(tip, tip + QPointF(size * 0.12, size * 0.12));
    return pm;
}

}

// Creates and arranges the widgets, connects them, sets the string handler and runs FormCreate
// last, since that step works on all of them.
TMapNameIndexDlg::TMapNameIndexDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("MapNameIndexDlg"));
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    GridB = new QGroupBox(this);
    HorOfsL = new QLabel(this);
    VerOfsL = new QLabel(this);
    HorDistL = new QLabel(this);
    VerDistL = new QLabel(this);
    AngleL = new QLabel(this);
    HorOfsE = edit("HorOfsE");
    VerOfsE = edit("VerOfsE");
    HorDistE = edit("HorDistE");
    VerDistE = edit("VerDistE");
    AngleE = edit("AngleE");
    // Only the angle gets a start value here. The offsets and distances are filled by
    // SetGridValues, which leaves the angle alone.
    AngleE->setText(FloatToFixedStr(0, 2));
    mmL1 = new QLabel(QStringLiteral("mm"), this);
    mmL2 = new QLabel(QStringLiteral("mm"), this);
    mmL3 = new QLabel(QStringLiteral("mm"), this);
    mmL4 = new QLabel(QStringLiteral("mm"), this);
    CcwImg = new QLabel(this);
    StyleB = new QGroupBox(this);
    Style0B = new QRadioButton(StyleB);
    Style1B = new QRadioButton(StyleB);
    Style2B = new QRadioButton(StyleB);
    Style3B = new QRadioButton(StyleB);
    Style0B->setChecked(true);
    SymbolGroup = new QGroupBox(this);
    NameIndexSymbolSelector = new QComboBox(SymbolGroup);
    TextSymbolNameL = new QLabel(SymbolGroup);
    NameIndexRangeGb = new QGroupBox(this);
    EntireMapRb = new QRadioButton(NameIndexRangeGb);
    PartOfMapRb = new QRadioButton(NameIndexRangeGb);
    PartOfMapCb = new QComboBox(NameIndexRangeGb);
    // Range and style buttons sit in separate group boxes, so Qt keeps one choice in each box and
    // the two do not switch each other off.
    EntireMapRb->setChecked(true);
    OKBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);

    auto* g = new QGridLayout(GridB);
    // The third column holds the unit; the angle row has the turning arrow in that place.
    const std::tuple<QLabel*, QLineEdit*, QLabel*> rows[] = {{HorOfsL, HorOfsE, mmL1}, {VerOfsL, VerOfsE, mmL2},
                                                             {HorDistL, HorDistE, mmL3}, {VerDistL, VerDistE, mmL4},
                                                             {AngleL, AngleE, CcwImg}};
    int row = 0;
    for (const auto& [l, e, u] : rows) {
        g->addWidget(l, row, 0);
        g->addWidget(e, row, 1);
        g->addWidget(u, row++, 2);
    }
    NameIndexParts::LayOutStyles(new QGridLayout(StyleB), StyleB, {Style0B, Style1B, Style2B, Style3B});
    NameIndexParts::LayOutSymbol(SymbolGroup, NameIndexSymbolSelector, TextSymbolNameL);
    auto* range = new QVBoxLayout(NameIndexRangeGb);
    range->addWidget(EntireMapRb);
    range->addWidget(PartOfMapRb);
    range->addWidget(PartOfMapCb);
    auto* all = new QVBoxLayout(this);
    all->addWidget(NameIndexRangeGb);
    all->addWidget(GridB);
    all->addWidget(StyleB);
    all->addWidget(SymbolGroup);
    all->addLayout(FormButtons::Row({OKBtn, CancelBtn, HelpBtn}));

    FormButtons::ConnectOkCancelHelp(this, OKBtn, CancelBtn, HelpBtn, [this] { done(Platform::IDOK); });
    // The clicked signal comes from the user and not from setChecked. Code that switches the range
    // itself must call UpdateEnable and SetGridValues afterwards.
    for (QRadioButton* b : {EntireMapRb, PartOfMapRb})
        QObject::connect(b, &QRadioButton::clicked, this, [this] {
            UpdateEnable();
            SetGridValues();
        });
    // The activated signal is likewise sent for a user's choice only, so filling the combo box or
    // setting its index does not recalculate the grid.
    QObject::connect(PartOfMapCb, &QComboBox::activated, this, [this] { SetGridValues(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

// SetPixelByDpi catches its own exceptions, so a failed picture does not keep UpdateEnable from
// running.
void TMapNameIndexDlg::FormCreate() {
    try {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
        SetPixelByDpi();
        UpdateEnable();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TMapNameIndexDlg.FormCreate"), QString::fromUtf8(e.what()));
    }
}

void TMapNameIndexDlg::SetPixelByDpi() {
    try {
        NameIndexParts::ShowStylePictures(this);
        CcwImg->setPixmap(CcwPicture(TDpiAware::GetScaledPixelsByMonitor(16, this)));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("MapNameIndexDlg.SetPixelByDpi"), QString::fromUtf8(e.what()));
    }
}

void TMapNameIndexDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1266;
    SetFormFontByLanguage(this);
    setWindowTitle(s_CreateNameIndex);
    NameIndexRangeGb->setTitle(s_NameIndexRange);
    EntireMapRb->setText(s_EntireMap);
    PartOfMapRb->setText(s_PartOfMap);
    GridB->setTitle(s_Grid);
    HorOfsL->setText(s_HorOffset + ":");
    VerOfsL->setText(s_VerOffset + ":");
    HorDistL->setText(s_HorDistance + ":");
    VerDistL->setText(s_VerDistance + ":");
    AngleL->setText(s_Angle + " (" + s_Degrees + "):");
    StyleB->setTitle(s_Style);
    SymbolGroup->setTitle(s_Symbol);
    TextSymbolNameL->setToolTip(s_TextSymbol);
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
    // The symbol list is loaded together with the strings, so reloading the language fills it
    // anew.
    LoadSymbolsToSelector(NameIndexSymbolSelector, TextSymbolNameL, 4);
}

// The part-of-map button needs at least one entry in the combo box, and the combo box follows the
// button. The constructor adds no entries, so this has to be called again once the list has been
// filled.
void TMapNameIndexDlg::UpdateEnable() {
    PartOfMapRb->setEnabled(PartOfMapCb->count() > 0);
    PartOfMapCb->setEnabled(PartOfMapRb->isChecked());
}

void TMapNameIndexDlg::SetGridValues() {
    if (!CurrentKmd || !CurrentKmd->ScaleCs)
        return;
    if (PartOfMapRb->isChecked()) {
        // The position in the combo box is used directly as the index into the map's rectangle
        // list, so both must have the same order. With no selection the index is -1: the error is
        // reported and the fields keep their old values.
        const int i = PartOfMapCb->currentIndex();
        if (!CurrentKmd->PrintAndExportRectangleList.InRange(i)) {
            InternalErrorMessage(QStringLiteral("MapNameIndexDlg.SetGridValues"));
            return;
        }
        // The rectangle is not a local variable, so the chosen area remains available after the
        // call.
        rc = PrintPartOfMap::RectangleOf(CurrentKmd->PrintAndExportRectangleList.Strings(i));
    } else if (!CurrentKmd->MapExtent(rc, false)) {
        // A map without an extent gives an empty rectangle, so the calculation does not start from
        // the area of an earlier call.
        rc = LRect{};
    }
    const MapNameIndex::TGridValues v = MapNameIndex::GridValues(*CurrentKmd->ScaleCs, rc);
    HorOfsE->setText(FloatToFixedStr(v.HorOfs, 2));
    VerOfsE->setText(FloatToFixedStr(v.VerOfs, 2));
    HorDistE->setText(FloatToFixedStr(v.HorDist, 2));
    VerDistE->setText(FloatToFixedStr(v.VerDist, 2));
    // The unit comes from the same result as the numbers, so the two agree. This replaces the "mm"
    // set by the constructor when the map uses real-world coordinates.
    const QString unit = v.RealWorld ? QStringLiteral("m") : QStringLiteral("mm");
    for (QLabel* l : {mmL1, mmL2, mmL3, mmL4})
        l->setText(unit);
}

TMapNameIndexDlg& MapNameIndexDlg() { return MessageDialogs::Instance<TMapNameIndexDlg>(); }
