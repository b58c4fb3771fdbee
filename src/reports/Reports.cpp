// Reports.cpp — report files from tables.
#include "reports/Reports.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "foundation/Messages.h"
#include "symbols/SymbolHost.h"
#include "symbols/SymbolsCommands.h"

namespace Reports {

namespace {

QString Line(const QStringList& cells) { return cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n"); }

QString HtmlRow(const QStringList& cells, const char* tag)
{
    QString s = QStringLiteral("<tr>");
    for (const QString& c : cells)
        s += QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), c.toHtmlEscaped());
    return s + QStringLiteral("</tr>\n");
}

}

QString ReportToText(const TReportTable& t)
{
    QString s;
    if (!t.Title.isEmpty())
        s += t.Title + QStringLiteral("\r\n\r\n");
    s += Line(t.Headers);
    for (const QStringList& row : t.Rows)
        s += Line(row);
    return s;
}

QString ReportToHtml(const TReportTable& t)
{
    QString s = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + t.Title.toHtmlEscaped()
              + QStringLiteral("</title></head><body>\n<h1>") + t.Title.toHtmlEscaped()
              + QStringLiteral("</h1>\n<table border=\"1\">\n") + HtmlRow(t.Headers, "th");
    for (const QStringList& row : t.Rows)
        s += HtmlRow(row, "td");
    return s + QStringLiteral("</table>\n</body></html>\n");
}

bool SaveReport(const TReportTable& t, const QString& fileName, QString& error)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    const QString text = ext == QLatin1String("htm") || ext == QLatin1String("html") ? ReportToHtml(t) : ReportToText(t);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

bool CommandSymbolDescriptions(const QString& fileName)
{
    TSymbolHost* doc = CurrentSymbolHost();
    if (!doc)
        return false;
    QString text;
    for (const QString& line : Symbols::SymbolDescriptionLines(doc->HostSymbols()))
        text += line + QStringLiteral("\r\n");
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray("\xEF\xBB\xBF") + text.toUtf8()) < 0
        || !file.commit()) {
        InternalErrorMessage(QStringLiteral("TReportsDlg.CommandSymbolDescriptions"),
                             QStringLiteral("Can not create file ") + fileName + QStringLiteral(": ")
                                 + file.errorString());
        return false;
    }
    return true;
}

}
