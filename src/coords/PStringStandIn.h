// PStringStandIn.h — parameter-string field access and number texts for this
// folder until the foundation's own land; replaced by them then.
#pragma once
#include <cmath>
#include <QString>

namespace PStringStandIn {

// Reads and writes the fields of a single string, where a tab and a one-character code open each
// field and its value runs to the next tab or the end of the string. Access goes through
// FieldStart, which gives the index just behind the code, or -1; when a code occurs twice, the
// first one counts. Typed getters fall back to the caller's default when the text does not parse.
inline int FieldStart(const QString& ps, QChar code) {
    for (int i = ps.indexOf(QChar('\t')); i >= 0 && i + 1 < ps.size(); i = ps.indexOf(QChar('\t'), i + 1))
        if (ps[i + 1] == code)
            return i + 2;
    return -1;
}

inline bool HasField(const QString& ps, QChar code) { return FieldStart(ps, code) >= 0; }

// A missing field and an empty one both give an empty string; HasField tells them apart.
inline QString GetStrField(const QString& ps, QChar code) {
    const int start = FieldStart(ps, code);
    if (start < 0)
        return QString();
    const int end = ps.indexOf(QChar('\t'), start);
    return ps.mid(start, end < 0 ? -1 : end - start);
}

inline bool TryTextToFloat(const QString& text, double& value) {
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Point and comma both serve as the decimal sign, so "1.234,5" ends up with two points and
    // fails.
    t.replace(QChar(','), QChar('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok)
        value = v;
    return ok;
}

inline double GetFloatField(const QString& ps, QChar code, double def) {
    double v = def;
    return TryTextToFloat(GetStrField(ps, code), v) ? v : def;
}

inline int GetIntField(const QString& ps, QChar code, int def) {
    bool ok = false;
    const int v = GetStrField(ps, code).trimmed().toInt(&ok);
    return ok ? v : def;
}

inline bool GetBoolField(const QString& ps, QChar code, bool def) {
    if (!HasField(ps, code))
        return def;
    const QString v = GetStrField(ps, code);
    // An unexpected text gives the default: with def true only "0" is false, with def false only
    // "1" is true.
    return def ? v != QLatin1String("0") : v == QLatin1String("1");
}

// value must hold no tab, because a tab would open another field.
inline void SetStrField(QString& ps, QChar code, const QString& value) {
    const int start = FieldStart(ps, code);
    if (start < 0) {
        ps += QChar('\t') + QString(code) + value;
        return;
    }
    const int end = ps.indexOf(QChar('\t'), start);
    ps.replace(start, (end < 0 ? ps.size() : end) - start, value);
}

inline QString FloatToPointStr(double x, int decimals) {
    QString s = QString::number(x, 'f', decimals);
    // Drops the sign of a rounded zero: -0.004 at 2 decimals is "-0.00" and becomes "0.00".
    if (s.startsWith(QChar('-')) && s.mid(1).remove(QChar('0')).remove(QChar('.')).isEmpty())
        s.remove(0, 1);
    return s;
}

inline void SetIntField(QString& ps, QChar code, int value) { SetStrField(ps, code, QString::number(value)); }
inline void SetBoolField(QString& ps, QChar code, bool value) { SetStrField(ps, code, value ? "1" : "0"); }
inline void SetFloatField(QString& ps, QChar code, double value, int decimals) {
    SetStrField(ps, code, FloatToPointStr(value, decimals));
}

}
