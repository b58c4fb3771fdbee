/*
 * Saves settings from two registry subkeys as the text of a registry export file and brings such a
 * file back. BuildBackup reads the registry and returns the file's bytes; ParseBackup checks such
 * bytes strictly and turns them into a list of values. Changes compares that list with the
 * registry and Apply writes it there, so Changes has to run before Apply to show the old values.
 * Writing and parsing share the header, the key lines and the quoting rules, and a change to one
 * side must be matched on the other.
 */
#include "settings/SettingsBackup.h"

#include <QRegularExpression>

namespace SettingsBackup {

namespace {

const char* const Header = "Windows Registry Editor Version 5.00";
// The subkeys ParseBackup accepts and the order in which Apply writes them. BuildBackup names its
// subkeys itself, so a new one has to be added there as well.
const char* const Subkeys[] = {"Preferences", "ShortCuts"};

QString Quoted(const QString& text) {
    QString s = text;
    // Backslashes are doubled before quotes are escaped; in the other order the backslash put
    // before each quote would be doubled too, and TakeQuoted would end the text at that quote.
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString KeyLine(const QString& programKey, const char* subkey) {
    return QStringLiteral("[HKEY_CURRENT_USER\\") + programKey + QLatin1Char('\\') + QLatin1String(subkey) +
           QLatin1Char(']');
}

void AppendKey(QStringList& lines, const QString& programKey, const char* subkey, const QStringList& skipped) {
    // The key line is written even if the key can't be opened, which leaves an empty section that
    // ParseBackup accepts.
    lines << KeyLine(programKey, subkey);
    Platform::TRegistry reg;
    if (!reg.OpenKeyReadOnly(programKey + QLatin1Char('\\') + QLatin1String(subkey)))
        return;
    for (const QString& name : reg.GetValueNames()) {
        if (skipped.contains(name))
            continue;
        switch (reg.GetDataType(name)) {
        case Platform::TRegType::String: lines << ValueLine(name, reg.ReadString(name).value_or(QString())); break;
        case Platform::TRegType::Integer: lines << ValueLine(name, reg.ReadInteger(name).value_or(0)); break;
        case Platform::TRegType::Binary: lines << ValueLine(name, reg.ReadBinaryData(name).value_or(QByteArray())); break;
        case Platform::TRegType::None: break;
        }
    }
}

// A quoted text at the start of s: its unescaped content and the rest after it.
bool TakeQuoted(QStringView s, QString& text, QStringView& rest) {
    if (!s.startsWith(QLatin1Char('"')))
        return false;
    text.clear();
    for (qsizetype i = 1; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('\\')) {
            // Only an escaped backslash or quote is allowed, the two that Quoted produces; any
            // other escape, or a backslash at the very end, rejects the text.
            if (i + 1 >= s.size() || (s[i + 1] != QLatin1Char('\\') && s[i + 1] != QLatin1Char('"')))
                return false;
            text += s[++i];
        } else if (c == QLatin1Char('"')) {
            rest = s.mid(i + 1);
            return true;
        } else {
            text += c;
        }
    }
    // The text ended without a closing quote. rest is left unset, so callers may use it only after
    // true.
    return false;
}

}  // namespace

QString ValueLine(const QString& name, const std::variant<QString, int32_t, QByteArray>& data) {
    QString line = Quoted(name) + QLatin1Char('=');
    if (const auto* text = std::get_if<QString>(&data))
        return line + Quoted(*text);
    // The unsigned cast gives negative numbers their 32-bit pattern: 10 becomes dword:0000000A and
    // -1 becomes dword:FFFFFFFF.
    if (const auto* number = std::get_if<int32_t>(&data))
        return line + QStringLiteral("dword:") + QStringLiteral("%1").arg(uint32_t(*number), 8, 16, QLatin1Char('0')).toUpper();
    QStringList bytes;
    for (char b : std::get<QByteArray>(data))
        bytes << QStringLiteral("%1").arg(uint8_t(b), 2, 16, QLatin1Char('0')).toUpper();
    return line + QStringLiteral("hex:") + bytes.join(QLatin1Char(','));
}

QByteArray BuildBackup(const QString& programKey, bool preferences, bool shortCuts, const QStringList& skipped) {
    QStringList lines{QLatin1String(Header), QString()};
    if (preferences)
        AppendKey(lines, programKey, "Preferences", skipped);
    if (shortCuts) {
        // The blank line separates two sections, so it is added only when the first one was
        // written.
        if (preferences)
            lines << QString();
        AppendKey(lines, programKey, "ShortCuts", skipped);
    }
    QString text;
    for (const QString& l : lines)
        text += l + QStringLiteral("\r\n");
    // The byte order mark, then each UTF-16 unit with its low byte first: "A" is stored as 41 00.
    // ParseBackup requires both.
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// Accepts all or nothing: the first line it doesn't understand ends it with false and that line in
// error. values may then already hold earlier entries, so it is usable only after true.
bool ParseBackup(const QByteArray& bytes, const QString& programKey, const TKnownType& known,
                 std::vector<TValue>& values, QString& error) {
    values.clear();
    if (bytes.size() < 2 || uchar(bytes[0]) != 0xFF || uchar(bytes[1]) != 0xFE || bytes.size() % 2 != 0) {
        error = QStringLiteral("UTF-16LE");
        return false;
    }
    QString text;
    for (qsizetype i = 2; i + 1 < bytes.size(); i += 2)
        text += QChar(char16_t(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8)));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    if (lines.isEmpty() || lines[0] != QLatin1String(Header)) {
        error = lines.isEmpty() ? QString() : lines[0];
        return false;
    }
    static const QRegularExpression dword(QStringLiteral("^dword:([0-9A-Fa-f]{8})$"));
    QString subkey;
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QString& line = lines[n];
        if (line.isEmpty())
            continue;
        // Set before the line is examined, so each return false below already reports the right
        // line; success clears it at the end.
        error = line;
        if (line.startsWith(QLatin1Char('['))) {
            // Cleared first, so that a section with another key can't pass its values to the one
            // before. The line must equal KeyLine exactly, including programKey.
            subkey.clear();
            for (const char* s : Subkeys)
                if (line == KeyLine(programKey, s))
                    subkey = QLatin1String(s);
            if (subkey.isEmpty())
                return false;
            continue;
        }
        QString name, data;
        QStringView rest;
        if (subkey.isEmpty() || !TakeQuoted(line, name, rest) || !rest.startsWith(QLatin1Char('=')))
            return false;
        rest = rest.mid(1);
        // The expected type comes from the caller's known, not from the file. Without a known
        // function, or for a name it gives as None, the value is refused.
        const Platform::TRegType type = known ? known(subkey, name) : Platform::TRegType::None;
        QStringView after;
        // after must be empty, so text behind the closing quote makes the line invalid.
        if (type == Platform::TRegType::String && TakeQuoted(rest, data, after) && after.isEmpty()) {
            values.push_back({subkey, name, data});
        } else if (const auto m = dword.match(rest); type == Platform::TRegType::Integer && m.hasMatch()) {
            // Read as unsigned and then cast, the reverse of ValueLine: FFFFFFFF comes back as -1.
            values.push_back({subkey, name, int32_t(m.captured(1).toUInt(nullptr, 16))});
        } else {
            return false;
        }
    }
    error.clear();
    return true;
}

// Gives one line per differing value, such as "Preferences\\Name: 5 -> 7", and writes nothing.
// Both sides are compared as text.
QStringList Changes(const QString& programKey, const std::vector<TValue>& values) {
    QStringList changes;
    for (const TValue& v : values) {
        Platform::TRegistry reg;
        QString before;
        if (reg.OpenKeyReadOnly(programKey + QLatin1Char('\\') + v.Subkey)) {
            if (const auto s = reg.ReadString(v.Name))
                before = *s;
            else if (const auto i = reg.ReadInteger(v.Name))
                before = QString::number(*i);
        }
        const QString after =
            std::holds_alternative<QString>(v.Data) ? std::get<QString>(v.Data) : QString::number(std::get<int32_t>(v.Data));
        // A value that doesn't exist leaves before empty, which would equal a new empty text; the
        // ValueExists test lists it all the same.
        if (before != after || !reg.ValueExists(v.Name))
            changes << v.Subkey + QLatin1Char('\\') + v.Name + QStringLiteral(": ") + before + QStringLiteral(" -> ") + after;
    }
    return changes;
}

void Apply(const QString& programKey, const std::vector<TValue>& values) {
    for (const char* s : Subkeys) {
        Platform::TRegistry reg;
        bool open = false;
        for (const TValue& v : values) {
            if (v.Subkey != QLatin1String(s))
                continue;
            // The key is opened at the first value that belongs to it, so a subkey without values
            // is never opened. If opening fails, the rest of this subkey is skipped and the next
            // one is still tried.
            if (!open && !(open = reg.OpenKey(programKey + QLatin1Char('\\') + v.Subkey, true)))
                break;
            if (const auto* text = std::get_if<QString>(&v.Data))
                reg.WriteString(v.Name, *text);
            else
                reg.WriteInteger(v.Name, std::get<int32_t>(v.Data));
        }
        reg.CloseKey();
    }
}

}  // namespace SettingsBackup
