// Writes the interface-string tables from the English language file, the one
// list of keys: the declarations (StringNames.h), the variables with their
// keys in load order (StringKeys.cpp) and the file's digest
// (LanguageDigest.h). The declarations go to a folder of their own: the
// foundation uses the strings, and the language files that fill them stand
// on the foundation. Run by the build whenever the file changes:
//   zelk_generate_strings <English.ini> <output folder> <declarations' folder>
// A file whose contents stay the same is not rewritten, so a changed text
// rebuilds only the table.
#include <cstdio>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include "languages/LanguageSalt.h"

namespace {

int Fail(const QString& why)
{
    std::fprintf(stderr, "generate-strings: %s\n", qPrintable(why));
    return 1;
}

// The lines as the program reads a language file: the byte-order mark picks
// the encoding (UTF-8 without one), lines end at CR, LF or both.
QStringList Lines(const QByteArray& bytes)
{
    const auto encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    const QString text = decoder(bytes);
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (!text.isEmpty() && (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))))
        lines.removeLast();
    return lines;
}

// SHA-1 of every line ended by CR LF, then the salt, over UTF-16LE bytes.
QByteArray Digest(const QStringList& lines, const QString& salt)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    text += salt;
    QByteArray bytes(text.size() * 2, '\0');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        bytes[2 * i] = char(c & 0xFF);
        bytes[2 * i + 1] = char(c >> 8);
    }
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().toUpper();
}

bool WriteIfChanged(const QString& path, const QByteArray& contents)
{
    QFile old(path);
    if (old.open(QIODevice::ReadOnly) && old.readAll() == contents)
        return true;
    old.close();
    QFile out(path);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(contents) == contents.size() && out.flush();
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return Fail(QStringLiteral("usage: zelk_generate_strings <English.ini> <output folder> <declarations' folder>"));
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly))
        return Fail(in.fileName() + QStringLiteral(": ") + in.errorString());
    const QStringList lines = Lines(in.readAll());

    // A key line is a name, "=", its text; comments and gaps carry none.
    static const QRegularExpression keyLine(QStringLiteral("^([A-Za-z]_[A-Za-z0-9_]+)="));
    QStringList keys;
    for (const QString& line : lines) {
        if (line.isEmpty() || line.startsWith(QLatin1String("//")))
            continue;
        const auto m = keyLine.match(line);
        if (!m.hasMatch())
            return Fail(in.fileName() + QStringLiteral(": not a key line: ") + line.left(60));
        if (keys.contains(m.captured(1)))
            return Fail(in.fileName() + QStringLiteral(": key given twice: ") + m.captured(1));
        keys << m.captured(1);
    }
    if (keys.size() < 2 || keys[0] != QLatin1String("s_Language") || keys[1] != QLatin1String("s_UsedLanguage"))
        return Fail(in.fileName() + QStringLiteral(": s_Language and s_UsedLanguage must come first"));

    QByteArray names = "// Generated from the English language file by zelk_generate_strings; edit that file.\n"
                       "#pragma once\n#include <QString>\n\n";
    QByteArray table = "// Generated from the English language file by zelk_generate_strings; edit that file.\n"
                       "#include \"languages/Strings.h\"\n\n";
    for (const QString& key : keys) {
        names += "extern QString " + key.toLatin1() + ";\n";
        table += "QString " + key.toLatin1() + ";\n";
    }
    table += "\nnamespace Strings {\n\nconst TLanguageKey LanguageKeys[] = {\n";
    for (const QString& key : keys)
        table += "    {\"" + key.toLatin1() + "\", &" + key.toLatin1() + "},\n";
    table += "};\nconst int LanguageKeyCount = int(sizeof(LanguageKeys) / sizeof(LanguageKeys[0]));\n\n}\n";
    const QByteArray digest = "// Generated from the English language file by zelk_generate_strings.\n"
                              "#pragma once\n\n// The shipped English file's digest with the default salt.\n"
                              "inline constexpr const char* EnglishFileDigest = \"" +
                              Digest(lines, QLatin1String(DefaultLanguageSalt)) + "\";\n";

    const QDir out(QString::fromLocal8Bit(argv[2]));
    const QDir declarations(QString::fromLocal8Bit(argv[3]));
    if (!out.mkpath(QStringLiteral(".")) || !declarations.mkpath(QStringLiteral(".")))
        return Fail(out.path() + QStringLiteral(": cannot make the folders"));
    if (!WriteIfChanged(declarations.filePath(QStringLiteral("StringNames.h")), names) ||
        !WriteIfChanged(out.filePath(QStringLiteral("StringKeys.cpp")), table) ||
        !WriteIfChanged(out.filePath(QStringLiteral("LanguageDigest.h")), digest))
        return Fail(out.path() + QStringLiteral(": cannot write the generated files"));
    return 0;
}
