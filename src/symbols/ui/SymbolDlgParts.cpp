// SymbolDlgParts.cpp — shared parts of the symbol dialogs.
#include "symbols/ui/SymbolDlgParts.h"

#include <algorithm>
#include <cmath>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include "course/Cs.h"
#include "document/Kmd.h"
#include "forms/Boxes.h"
#include "forms/ZelkUpDown.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace SymbolDlgParts {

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
    return copy && copy->FilePos != 0 && s ? s->SymIndex : -1;
}

int16_t Scaled(const TRealUpDown* upDown, double factor)
{
    const double v = std::nearbyint(upDown->Value() * factor);
    return int16_t(std::clamp(v, -32768.0, 32767.0));
}

void SetScaled(TRealUpDown* upDown, int value, double factor) { upDown->SetValue(value / factor); }

TRealUpDown* AddRealRow(QWidget* parent, QGridLayout* grid, int row, QLabel*& label, QLineEdit*& edit,
                        QLabel*& unit, const QString& unitText, double min, double max, int decimals,
                        double step)
{
    label = new QLabel(parent);
    edit = new QLineEdit(parent);
    auto* b = new TRealUpDown(parent);
    b->MinValue = min;
    b->MaxValue = max;
    b->Decimals = decimals;
    b->Increment = step;
    b->SetAssociate(edit);
    unit = new QLabel(unitText, parent);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(b, row, 2);
    grid->addWidget(unit, row, 3);
    return b;
}

TIntUpDown* AddIntRow(QWidget* parent, QGridLayout* grid, int row, QLabel*& label, QLineEdit*& edit,
                      QLabel*& unit, const QString& unitText, int min, int max, int step)
{
    label = new QLabel(parent);
    edit = new QLineEdit(parent);
    auto* b = new TIntUpDown(parent);
    b->SetMin(min);
    b->SetMax(max);
    b->Increment = step;
    b->SetThousands(false);
    b->SetAssociate(edit);
    unit = new QLabel(unitText, parent);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(b, row, 2);
    grid->addWidget(unit, row, 3);
    return b;
}

namespace {

class TColorItemDelegate : public QStyledItemDelegate {
public:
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

void LoadSymbolsOfType(QComboBox* box, uint8_t otp)
{
    box->clear();
    const TSymbols* s = CurrentSymbols();
    if (!s)
        return;
    for (int i = 0; i < s->SymList.Count(); ++i) {
        const TBaseSym* sm = s->SymList.GetSym(i);
        if (sm && sm->Otp == otp)
            box->addItem(sm->GetNumberAndDescription(), sm->SymNum);
    }
}

bool SelectSymbolItem(QComboBox* box, int32_t number)
{
    const int i = box->findData(number);
    box->setCurrentIndex(i);
    return i >= 0;
}

TSymbolPages::TSymbolPages(QWidget* parent) : QTabWidget(parent)
{
    connect(this, &QTabWidget::currentChanged, this, [this](int page) {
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
        Last = currentIndex();
        if (OnChange)
            OnChange();
    });
}

}
