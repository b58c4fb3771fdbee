// GeodataDownload.h — what the geodata chain does with hostile input: private
// run folders, size-capped downloads with time-outs that name host, reason and
// URL when they fail, and archives unpacked only into the item's folder.
#pragma once
#include <cstdint>
#include <QString>

namespace GeodataDownload {

// prefix + the first free four digits from 0000, made private (0700) below
// the program's own temporary folder, with a final "/"; empty after a report.
QString NewPrivateFolder(const QString& prefix);
// Deletes every file below folder, sub-folders included; the folders stay.
void EmptyFolder(const QString& folder);
// Removes folder with everything in it; true when it is gone.
bool RemoveFolder(const QString& folder);

// GET url into fileName (created or emptied), at most the cap of the server
// settings. False with a report when the request failed, timed out, was
// aborted, answered 400 or more, or passed the cap; the file keeps what came.
bool DownloadToFile(const QString& url, const QString& fileName);
// GET or POST without fields as UTF-8 text; empty after a report.
QString GetText(const QString& url);
QString PostText(const QString& url);

// Every entry of zip into folder. Only plain files and folders whose names
// stay inside folder; nothing is written beyond folder, and the unpacked bytes
// stay within the cap. False with one report naming the archive and the
// refused entry or reason; what was written before a cap was hit is removed.
bool ExtractArchive(const QString& zip, const QString& folder);
// The archive's only (first) file into the archive's folder; its full name.
bool ExtractSingle(const QString& zip, QString& extracted);

}  // namespace GeodataDownload
