// Workbooks read back by an independent reader (python3-openpyxl): every
// cell's value, type and look, row heights, column widths and pictures, as JSON.
#pragma once
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QList>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include "support/TestSupport.h"

namespace ZelkTest {

inline const char* XlsxDumpScript = R"PY(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
out = []
for ws in book.worksheets:
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            fill = c.fill.fgColor.rgb if c.fill is not None and c.fill.patternType == 'solid' else None
            if c.value is None and not c.font.b and fill is None and c.border.left.style is None:
                continue
            cells[c.coordinate] = {
                'v': c.value if isinstance(c.value, (int, float, str)) else None,
                't': c.data_type, 'bold': bool(c.font.b), 'size': c.font.sz,
                'fill': fill if isinstance(fill, str) else None,
                'border': [c.border.left.style, c.border.right.style, c.border.top.style, c.border.bottom.style],
                'centre': c.alignment.horizontal == 'center', 'wrap': bool(c.alignment.wrap_text),
                'format': c.number_format}
    rows = {str(k): v.height for k, v in ws.row_dimensions.items() if v.height is not None}
    cols = {k: v.width for k, v in ws.column_dimensions.items() if v.customWidth}
    images = []
    for im in ws._images:
        images.append({'row': im.anchor._from.row + 1, 'col': im.anchor._from.col + 1,
                       'width': im.width, 'height': im.height})
    out.append({'name': ws.title, 'cells': cells, 'rows': rows, 'cols': cols, 'images': images,
                'maxRow': ws.max_row})
print(json.dumps(out))
)PY";

// The system's python, whose packages are the distribution's.
inline QString XlsxPython()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                : QStandardPaths::findExecutable(QStringLiteral("python3"));
}

// True when python3 with openpyxl can read workbooks here.
inline bool CanReadXlsx()
{
    static const bool can = [] {
        if (XlsxPython().isEmpty())
            return false;
        QProcess p;
        p.start(XlsxPython(), {QStringLiteral("-c"), QStringLiteral("import openpyxl, PIL")});
        return p.waitForFinished(ZelkTest::WaitMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }();
    return can;
}

// The sheets of the workbook; empty when it cannot be read.
inline QJsonArray ReadXlsx(const QString& fileName)
{
    QProcess p;
    p.start(XlsxPython(), {QStringLiteral("-c"), QString::fromLatin1(XlsxDumpScript), fileName});
    if (!p.waitForFinished(ZelkTest::WaitMs) || p.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

inline QJsonObject XlsxSheet(const QJsonArray& book, const QString& name)
{
    for (const QJsonValue& s : book)
        if (s.toObject()[QStringLiteral("name")].toString() == name)
            return s.toObject();
    return {};
}

inline QJsonObject XlsxCell(const QJsonObject& sheet, const QString& at)
{
    return sheet[QStringLiteral("cells")].toObject()[at].toObject();
}

// The first sheet as a spreadsheet program shows it (libreoffice-calc's
// conversion to CSV), row by row; empty when it is not installed. With
// recalculate it computes every formula, else it shows the results stored.
inline QList<QStringList> EvaluateXlsx(const QString& fileName, const QString& workFolder, bool recalculate)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (office.isEmpty())
        return {};
    // A profile that recalculates every formula on load (as a user asks with Recalculate), or never.
    QDir().mkpath(workFolder + QStringLiteral("/profile/user"));
    QFile settings(workFolder + QStringLiteral("/profile/user/registrymodifications.xcu"));
    if (!settings.open(QIODevice::WriteOnly))
        return {};
    settings.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>)");
    settings.write(recalculate ? "0" : "1");
    settings.write(R"(</value></prop></item>
</oor:items>
)");
    settings.close();
    QProcess p;
    p.start(office, {QStringLiteral("-env:UserInstallation=file://") + workFolder + QStringLiteral("/profile"),
                     QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("csv"),
                     QStringLiteral("--outdir"), workFolder, fileName});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return {};
    QFile csv(workFolder + QLatin1Char('/') + QFileInfo(fileName).completeBaseName() + QStringLiteral(".csv"));
    if (!csv.open(QIODevice::ReadOnly))
        return {};
    QList<QStringList> rows;
    for (const QString& line : QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'))) {
        QStringList fields{QString()};
        bool quoted = false;
        for (QChar c : line) {
            if (c == u'"')
                quoted = !quoted;
            else if (c == u',' && !quoted)
                fields << QString();
            else if (c != u'\r')
                fields.last() += c;
        }
        rows << fields;
    }
    return rows;
}

// "FFRRGGBB" of a fill given as 0xRRGGBB.
inline QString XlsxArgb(int32_t rgb)
{
    return QStringLiteral("FF") + QStringLiteral("%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper();
}

}
