// ThematicMap.cpp — themes and their drawing style.
#include "print/ThematicMap.h"

#include <stdexcept>
#include <QHash>

#include "geometry/CalcColors.h"

bool TThematicMap::GetThemeStyle(const QString& themeName, TThemeVisualizationProperties& style) {
    for (size_t i = 0; i < Themes.size(); ++i)
        if (Themes[i].Name == themeName) {
            ActTheme = int32_t(i);
            style = Themes[i].Properties;
            Style = style;
            return true;
        }
    return false;
}

namespace {

TCmyk ParseThematicCmyk(const QString& text) {
    int32_t v = 0;
    try {
        v = Calc::StringToCmyk(text);
    } catch (const std::invalid_argument&) {
        return TCmyk{0, 0, 0, 255};
    }
    auto byte = [v](int shift) {
        const int p = (v >> shift) & 0xFF;
        return uint8_t(p > 100 ? 255 : int(std::nearbyint(p * 2.55)));
    };
    return TCmyk{byte(0), byte(8), byte(16), byte(24)};
}

}

TCmyk ThematicCmyk(const QString& text) {
    // Every sector and outline of every chart asks for the theme's few
    // colours again: each text is read once.
    thread_local QHash<QString, TCmyk> known;
    const auto it = known.constFind(text);
    if (it != known.constEnd())
        return *it;
    if (known.size() >= 256)
        known.clear();
    const TCmyk cmyk = ParseThematicCmyk(text);
    known.insert(text, cmyk);
    return cmyk;
}
