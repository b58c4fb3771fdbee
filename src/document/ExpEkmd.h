// ExpEkmd.h — File > Export Encrypted File: the current map, optimised, is
// written as an encrypted map file that others can show under their maps but
// not open or edit. The dialogs are the interface's (ui/ExpEkmdDlg).
#pragma once
#include <QString>
#include <QStringList>

class TKmd;

namespace ExpEkmd {

struct TExportRequest {
    QString FileName;          // the .ekmd to write
    QString Password;
    QString MapOwner;
    bool AllowPrintExport = true;
};

// The current map's name with ".ekmd"; for an untitled map the default map
// folder, the untitled name and ".ekmd".
QString ProposedFileName(const TKmd* kmd);
// The owner proposed for a map that names none.
QString DefaultOwnerName();
// A password the export accepts: more than 3 characters.
bool IsPasswordLongEnough(const QString& password);

// Writes a compact copy of the current map, as Optimize makes it, enciphered
// to request.FileName; the map itself stays as it is. The file is built under a temporary name beside it and
// renamed over it only when whole: on any failure (reported) nothing is left
// at the name and a file there before stays as it was.
bool Export(const TExportRequest& request);

// The summary's lines; the password shows as one "*" per character.
QStringList SummaryLines(const QString& mapFileName, const TExportRequest& request);

}
