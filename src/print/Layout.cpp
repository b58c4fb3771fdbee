// Layout.cpp — the layout of a document.
#include "print/Layout.h"

#include <stdexcept>

#include "foundation/Messages.h"
#include "foundation/StringX.h"

QString TLayout::FixDoubleValuesInParameterString(const QString& s)
{
    try {
        QString result = GetFirstField(s);
        auto add = [&](char16_t code) {
            const QString value = GetStrField(s, QChar(code));
            if (!value.isEmpty())
                result += MakeStrField(QChar(code), value);
        };
        for (char16_t c = u'A'; c <= u'Z'; ++c)
            add(c);
        for (char16_t c = u'a'; c <= u'z'; ++c)
            add(c);
        return result;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLayout.FixDoubleValuesInParameterString"),
                             QStringLiteral("\r\n") + QString::fromLocal8Bit(e.what()));
        return s;
    }
}
