// Filling the interface strings from a language file.
#include "languages/Strings.h"
#include "languages/LanguageTable.h"

#include <QFile>
#include <QStringDecoder>

#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformMessages.h"

QString LanguageName = QStringLiteral("English");

namespace {

// Trims characters whose code is below 33, as the lookup's rule says.
QString TrimControl(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() < 33) ++b;
    while (e > b && s[e - 1].unicode() < 33) --e;
    return s.mid(b, e - b);
}

}  // namespace

namespace Strings {

bool ReadTextFileLines(const QString& path, QStringList& lines, QString& error) {
    lines.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = f.errorString();
        return false;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        error = f.errorString();
        return false;
    }
    // The mark decides; a file without one is read as UTF-8, the system's
    // own text encoding here.
    auto encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    const QString text = decoder(bytes);
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return true;
}

QString ReadLanguageString(QStringList& lines, const QString& key) {
    return ReadLanguageString(lines, key, s_UsedLanguage);
}

QString ReadLanguageString(QStringList& lines, const QString& key, QString& usedLanguage) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || QStringView(line).left(eq) != key)
            continue;
        QString value = line.mid(eq + 1);
        const qsizetype comment = value.indexOf(QLatin1String("//"));
        if (comment >= 0)
            value = TrimControl(value.left(comment));
        const qsizetype bar = value.indexOf(QLatin1Char('|'));
        if (bar >= 0) {
            if (usedLanguage.isEmpty())
                usedLanguage = value;
            value = PreferFirstAlternative(usedLanguage) ? TrimControl(value.left(bar))
                                                                : TrimControl(value.mid(bar + 1));
        }
        value.replace(QLatin1String(" NEWLINE NEWLINE "), QLatin1String("\r\n\r\n"));
        value.replace(QLatin1String(" NEWLINE "), QLatin1String("\r\n"));
        lines.removeAt(i);
        return value;
    }
    return QString();
}

void AssignLanguageStrings(QStringList& lines) {
    for (int i = 0; i < LanguageKeyCount; ++i)
        *LanguageKeys[i].Text = ReadLanguageString(lines, QLatin1String(LanguageKeys[i].Key));
}

void ClearLanguageStrings() {
    for (int i = 0; i < LanguageKeyCount; ++i)
        LanguageKeys[i].Text->clear();
}

}  // namespace Strings

namespace {

// The file's lines without blank and comment lines. A file that cannot be
// read is reported and gives no lines; false then.
bool ReadFilteredLines(const QString& name, QStringList& lines) {
    const QString file = Platform::LanguagesFolder() + QLatin1Char('/') +
                         (name.isEmpty() ? QStringLiteral("English") : name) + QStringLiteral(".ini");
    QString error;
    const bool readable = Strings::ReadTextFileLines(file, lines, error);
    if (!readable) {
        Platform::TMessageBoxRequest box;
        box.Text = QStringLiteral("GetStrings (") + name + QStringLiteral(")\r\n") + error;
        box.Caption = GetProgramTitle();
        box.Style = Platform::MB_OK;
        Platform::RunMessageBox(box);
        lines.clear();
    }
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QString trimmed = TrimControl(lines[i]);
        if (trimmed.isEmpty() || (trimmed.size() > 1 && lines[i].startsWith(QLatin1Char('/'))))
            lines.removeAt(i);
    }
    return readable;
}

}  // namespace

bool GetStrings(const QString& name) {
    QStringList lines;
    try {
        ReadFilteredLines(name, lines);
        Strings::AssignLanguageStrings(lines);
    } catch (...) {
        SilentErrorLog(QStringLiteral("Strings.GetStrings: ") + CurrentExceptionReason());
        return false;
    }
    return true;
}

namespace Strings {

bool LoadLanguageTable(const QString& name, TLanguageTable& table) {
    table.Texts.assign(size_t(LanguageKeyCount), QString());
    table.Unreadable = false;
    QStringList lines;
    try {
        table.Unreadable = !ReadFilteredLines(name, lines);
        // The "|" choices before the file's own display name is read are
        // made with the name of the language still loaded, as a reload does.
        QString used = s_UsedLanguage;
        for (int i = 0; i < LanguageKeyCount; ++i) {
            table.Texts[size_t(i)] = ReadLanguageString(lines, QLatin1String(LanguageKeys[i].Key), used);
            if (LanguageKeys[i].Text == &s_UsedLanguage)
                used = table.Texts[size_t(i)];
        }
    } catch (...) {
        SilentErrorLog(QStringLiteral("Strings.LoadLanguageTable: ") + CurrentExceptionReason());
        return false;
    }
    return true;
}

QString UsedLanguageOf(const TLanguageTable& table) {
    for (int i = 0; i < LanguageKeyCount && size_t(i) < table.Texts.size(); ++i)
        if (LanguageKeys[i].Text == &s_UsedLanguage)
            return table.Texts[size_t(i)];
    return QString();
}

void TakeLanguageTable(const TLanguageTable& table) {
    for (int i = 0; i < LanguageKeyCount && size_t(i) < table.Texts.size(); ++i)
        *LanguageKeys[i].Text = table.Texts[size_t(i)];
}

}  // namespace Strings
