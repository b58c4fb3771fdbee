// ColorComboBox.cpp — the colour drop-down lists of the dialogs.
#include "forms/ColorComboBox.h"

#include <algorithm>
#include <QColor>
#include <QComboBox>

#include "document/Kmd.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"

void LoadColorsToComboBox(QComboBox* box, int32_t colorNumber)
{
    box->clear();
    if (!CurrentKmd)
        return;
    for (int i = 0; i < CurrentKmd->ColorList.Count(); ++i) {
        const QString& s = CurrentKmd->ColorList.Strings(i);
        const int32_t n = GetIntField(s, QLatin1Char('n'), 0);
        box->addItem(QString::number(n) + QStringLiteral(": ") + GetFirstField(s), QVariant(n));
        // Each item in its colour, its text black or white by brightness.
        auto part = [&s](char code) { return std::clamp(GetFloatField(s, QLatin1Char(code), 0), 0.0, 100.0) / 100; };
        const double k = part('k');
        const QColor colour = QColor::fromRgbF(float((1 - part('c')) * (1 - k)), float((1 - part('m')) * (1 - k)),
                                               float((1 - part('y')) * (1 - k)));
        const int item = box->count() - 1;
        box->setItemData(item, colour, Qt::BackgroundRole);
        box->setItemData(item, colour.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black), Qt::ForegroundRole);
    }
    if (!SelectColorNumber(box, colorNumber) && box->count() > 0)
        box->setCurrentIndex(0);
}

int32_t GetSelectedColorNumber(const QComboBox* box)
{
    return box->currentIndex() >= 0 ? box->currentData().toInt() : 0;
}

bool SelectColorNumber(QComboBox* box, int32_t colorNumber)
{
    const int i = box->findData(QVariant(colorNumber));
    if (i < 0)
        return false;
    box->setCurrentIndex(i);
    return true;
}
