// SymbolDlgParts.cpp — shared parts of the symbol dialogs.
#include "symbols/ui/SymbolDlgParts.h"

#include <algorithm>
#include <cmath>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>

#include "course/Cs.h"
#include "document/Kmd.h"
#include "forms/Boxes.h"
#include "forms/FormButtons.h"
#include "forms/ZelkUpDown.h"
#include "forms/ZelkVcl.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "shell/RightBox.h"
#include "symbols/Config.h"
#include "symbols/SymbolEditFlow.h"
#include "symbols/SymbolIcon.h"
#include "symbols/SymbolSys.h"

namespace SymbolDlgParts {

// Gives the symbol dialogs their access to the current document and the controls they share.
// CurrentSymbols and EditorCopy answer nullptr when there is no document or no copy of the type,
// so callers test the result instead of the document. The row builders create their widgets under
// the given parent, which owns them, and hand them back through reference parameters. Values pass
// between controls and records through Scaled and SetScaled. SaveEditedSymbol ends an edit by
// storing the copy and refreshing the panel and the map.
TSymbols* CurrentSymbols() { return CurrentKmd ? CurrentKmd->Symbols.get() : nullptr; }

TBaseSym* EditorCopy(uint8_t otp)
{
    TSymbols* s = CurrentSymbols();
    return s && s->EditorSym && s->EditorSym->Otp == otp ? s->EditorSym : nullptr;
}

bool CourseSettingProject() { return CurrentKmd && CurrentKmd->Cs && CurrentKmd->Cs->IsCourseSetting; }

int OwnIndex(const TBaseSym* copy)
{
    const TSymbols* s = CurrentSymbols();
    // A FilePos of 0 marks a copy that was not saved before. It has no list entry of its own to
    // skip, hence -1.
    return copy && copy->FilePos != 0 && s ? s->SymIndex : -1;
}

int16_t Scaled(const TRealUpDown* upDown, double factor)
{
    // Rounding absorbs binary fractions: 0.29 × 100 gives 28.999999999999996, which a plain cast
    // would cut to 28, while this gives 29. A tie goes to the even neighbour, so 12.5 becomes 12.
    const double v = std::nearbyint(upDown->Value() * factor);
    // Clamped while still a double, because casting a double outside the range of Int16 is
    // undefined. 400 × 100 = 40000 is stored as 32767.
    return int16_t(std::clamp(v, -32768.0, 32767.0));
}

// The inverse of Scaled: 125 with factor 100 shows as 1.25. The factor is a double, so the
// division keeps the fraction.
void SetScaled(TRealUpDown* upDown, int value, double factor) { upDown->SetValue(value / factor); }

namespace {

// Label, edit, up-down (limited by limit, then tied to the edit) and unit label, in that order.
template <class UpDown, class Limit>
UpDown* AddUpDownRow(QWidget* parent, QGridLayout* grid, int row, QLabel*& label, QLineEdit*& edit, QLabel*& unit,
                     const QString& unitText, const Limit& limit)
{
    label = new QLabel(parent);
    edit = new QLineEdit(parent);
    auto* b = new UpDown(parent);
    // The limits and the step are set before the edit is tied on, so SetAssociate meets an up-down
    // that is already configured.
    limit(*b);
    b->SetAssociate(edit);
    unit = new QLabel(unitText, parent);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(b, row, 2);
    grid->addWidget(unit, row, 3);
    return b;
}

}

TRealUpDown* AddRealRow(QWidget* parent, QGridLayout* grid, int row, QLabel*& label, QLineEdit*& edit,
                        QLabel*& unit, const QString& unitText, double min, double max, int decimals,
                        double step)
{
    return AddUpDownRow<TRealUpDown>(parent, grid, row, label, edit, unit, unitText, [&](TRealUpDown& b) {
        b.MinValue = min;
        b.MaxValue = max;
        b.Decimals = decimals;
        b.Increment = step;
    });
}

TIntUpDown* AddIntRow(QWidget* parent, QGridLayout* grid, int row, QLabel*& label, QLineEdit*& edit,
                      QLabel*& unit, const QString& unitText, int min, int max, int step)
{
    return AddUpDownRow<TIntUpDown>(parent, grid, row, label, edit, unit, unitText, [&](TIntUpDown& b) {
        b.SetMin(min);
        b.SetMax(max);
        b.Increment = step;
        b.SetThousands(false);
    });
}

namespace {

class TColorItemDelegate : public QStyledItemDelegate {
public:
    // The box is the delegate's parent and frees it, which setItemDelegate alone would not do. It
    // also means that Box stays valid for as long as the delegate lives.
    TColorItemDelegate(QComboBox* box) : QStyledItemDelegate(box), Box(box) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        DrawColorComboItem(Box, index.row(), *painter, option.rect);
    }

private:
    QComboBox* Box;
};

}

void DrawItemsInTheirColors(QComboBox* box) { box->setItemDelegate(new TColorItemDelegate(box)); }

void AddColorRow(QWidget* parent, QGridLayout* grid, int row, int span, QLabel*& label, QComboBox*& box)
{
    label = new QLabel(parent);
    box = new QComboBox(parent);
    DrawItemsInTheirColors(box);
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1, 1, span);
}

void LoadPreferredTools(QComboBox* box, const QStringList& more)
{
    // The choice is kept by position and not by text, since the texts may come back in another
    // language. This holds because the common tools stand first in a fixed order and the type's
    // own follow. With nothing selected the index is -1, which leaves the box without a selection
    // again.
    const int tool = box->currentIndex();
    box->clear();
    box->addItems({s_NonePreferredTool, s_CurveHint, s_EllipseHint, s_CircleHint, s_RectanglarLineHint,
                   s_RectangularHint, s_StraightHint, s_FreehandHint});
    box->addItems(more);
    box->setCurrentIndex(tool);
}

void LoadSymbolsOfType(QComboBox* box, uint8_t otp)
{
    box->clear();
    const TSymbols* s = CurrentSymbols();
    if (!s)
        return;
    for (int i = 0; i < s->SymList.Count(); ++i) {
        const TBaseSym* sm = s->SymList.GetSym(i);
        // The number is stored as the item's data, where SelectSymbolItem looks for it. List
        // entries without a symbol are passed over.
        if (sm && sm->Otp == otp)
            box->addItem(sm->GetNumberAndDescription(), sm->SymNum);
    }
}

bool SelectSymbolItem(QComboBox* box, int32_t number)
{
    // findData gives -1 when no item holds the number. Setting that index clears the selection, so
    // an earlier choice cannot pass for the wanted one.
    const int i = box->findData(number);
    box->setCurrentIndex(i);
    return i >= 0;
}

TSymbolPages::TSymbolPages(QWidget* parent) : QTabWidget(parent)
{
    // Qt reports a page change after it has happened, so a refusal means going back. From page 0
    // to 2, the handler returns to 0, asks OnChanging, and only when that agrees goes to 2 again.
    connect(this, &QTabWidget::currentChanged, this, [this](int page) {
        // The setCurrentIndex calls below raise this signal again. Without the flag the handler
        // would call itself and run the check repeatedly.
        if (Reverting)
            return;
        if (OnChanging && Last != page && Last >= 0 && Last < count()) {
            // The check reads the page being left; it stays when the check fails.
            const int target = page;
            Reverting = true;
            setCurrentIndex(Last);
            Reverting = false;
            if (!OnChanging())
                return;
            Reverting = true;
            setCurrentIndex(target);
            Reverting = false;
        }
        // Set before OnChange runs, so LastPage gives the page being left during OnChanging and
        // the new page during OnChange.
        Last = currentIndex();
        if (OnChange)
            OnChange();
    });
}

bool CheckSymbolOfType(QComboBox* box, uint8_t otp, const QString& notOfType)
{
    if (!CheckSymbolNumberComboBox(box))
        return false;
    int32_t number = 0;
    // The number is the part of the text before the first space: "101 Road" gives "101". A text
    // that does not read as a number counts as a wrong type.
    if (!TryStrToSym(box->currentText().section(QLatin1Char(' '), 0, 0), number)
        || CurrentKmd->GetSymOtp(number) != otp) {
        ErrorMessage(notOfType, QString(), 0);
        box->setFocus();
        return false;
    }
    return true;
}

QHBoxLayout* MakeButtonRow(TOForm* dialog, QPushButton*& icon, QPushButton*& ok, QPushButton*& cancel,
                           QPushButton*& help)
{
    icon = new QPushButton(dialog);
    ok = new QPushButton(dialog);
    cancel = new QPushButton(dialog);
    help = new QPushButton(dialog);
    auto* row = FormButtons::Row(icon, {ok, cancel, help});
    ok->setDefault(true);
    FormButtons::ConnectOkCancelResult(dialog, ok, cancel, help, Platform::IDCANCEL);
    return row;
}

bool SaveEditedSymbol(bool defaultIcon, int32_t originalSymNum)
{
    if (defaultIcon)
        SymbolIcon::AddDefaultSymbolIconForNewSymbol();
    // The result is held back until the panel and the map are redrawn, which happens whether or
    // not the copy was stored.
    const bool ok = SymbolEditFlow::SaveCopy(CurrentKmd, originalSymNum);
    RightBox::SetupRightPanel(0);
    RedrawScreen();
    return ok;
}

}
