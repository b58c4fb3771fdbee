#include "render/GraphFont.h"

#include <QFontDatabase>

QString GraphFontFamily(const QString& faceName)
{
    static const struct { const char* face; const char* twin; } twins[] = {
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    const QStringList families = QFontDatabase::families();
    if (families.contains(faceName, Qt::CaseInsensitive))
        return faceName;
    for (const auto& t : twins)
        if (faceName.compare(QLatin1String(t.face), Qt::CaseInsensitive) == 0
            && families.contains(QLatin1String(t.twin), Qt::CaseInsensitive))
            return QLatin1String(t.twin);
    return faceName;
}

QFont CreateGraphFont(const QString& faceName, int size, int weight, int /*escapement*/, int /*orientation*/,
                      bool italic)
{
    QFont font(GraphFontFamily(faceName));
    font.setPixelSize(size == 0 ? 1 : std::abs(size));
    font.setWeight(weight > 550 ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    font.setKerning(false);
    return font;
}
