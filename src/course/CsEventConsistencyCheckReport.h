// CsEventConsistencyCheckReport.h — the event consistency check of a
// course-setting project laid out as an HTML page: missing course items,
// identical courses, controls too close, unused controls, description
// shortcomings, legs run both ways and punching unit ids, in that order.
#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

class TCs;

namespace CsEventConsistencyCheckReport {

// A section of heading, header cells (tab-separated) and result lines: a
// table of them, or the empty text when there are none.
void TableSection(QStringList& html, const QString& heading, const QString& header, const QStringList& rows,
                  const QString& empty);

// The report's lines; fileName is the map's full name, now the moment shown.
QStringList ReportLines(TCs& cs, const QString& fileName, const QDateTime& now);

// The name a saved report is offered under: the map's name with its
// extension replaced by "_ConsistencyCheckReport.html".
QString DefaultReportFileName(const QString& mapFileName);

}
