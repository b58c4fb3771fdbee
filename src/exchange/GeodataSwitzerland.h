// GeodataSwitzerland.h — the Swiss step of the geodata chain: 1 km terrain,
// point-cloud and aerial-image tiles from index files on the program's own
// geodata server, the national landscape model or the cadastral survey of
// chosen municipalities from the federal server, and the municipality
// register the wizard offers.
#pragma once
#include <cstdint>
#include <vector>
#include <QString>
#include <QStringList>

#include "exchange/GeodataProcessingData.h"

namespace GeodataSwitzerland {

// One row of the municipality register.
struct TGemeinde {
    QString KantonCode;
    int32_t Number = 0;          // the register's second column, kept unused
    int32_t GemeindeNumber = 0;
    QString Gemeinde, Bezirk, Kanton;
};
// The table of this run, filled by the last register read.
std::vector<TGemeinde>& GemeindeTable();

// The register's text into the table and the three lists (every municipality
// in order, every district and canton once, compared without case).
void ReadGemeindeIndex(const QString& text, QStringList& gemeinden, QStringList& bezirke, QStringList& kantone);
// Downloads the register from the geodata server and reads it.
void GetGemeindeIndex(QStringList& gemeinden, QStringList& bezirke, QStringList& kantone);

// The keys "_E-N_" of the 1 km tiles over the settings' whole-metre extent,
// eastings outer, northings inner.
QStringList TileKeys(const GeodataProcessingData::TNewMapSettings& s);
// The first line of index that contains key, trimmed; empty when none.
QString IndexLineOfTile(const QString& index, const QString& key);

// Fills the settings' lists for map types 20 to 22; true when the cadastral
// part of 21 and 22 completed.
bool Command(GeodataProcessingData::TNewMapSettings& s);

// Closed lines of symbol from with more than two points become areas of symbol to.
void ChangeClosedLineObjectsToAreaObjects(int32_t from, int32_t to);

}  // namespace GeodataSwitzerland
