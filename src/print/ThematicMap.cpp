// ThematicMap.cpp — themes and their drawing style.
#include "print/ThematicMap.h"

#include <stdexcept>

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

TCmyk ThematicCmyk(const QString& text) {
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
