// DemCalculateDifference.h — an upper elevation model minus a lower one, cell
// by cell on the upper model's grid, saved as a model of its own.
#pragma once
#include <memory>
#include <QString>

#include "terrain/Dem.h"

// The result lies in the inherited grid; the two inputs are read from their
// files.
class TDemDifference : public TDem {
public:
    TDemDifference();
    std::unique_ptr<TDem> UpperDem;
    std::unique_ptr<TDem> LowerDem;
    QString FileName;
};

namespace DemDifference {

// Loads both inputs, computes U - L (1 cm where the upper is not above the
// lower, no height where the lower has none) over their overlap, saves the
// result under fileName (a save dialog when empty) and, with loadResult, loads
// it as the document's model. False and nothing saved on any failure.
bool CalculateDifferenceDem(TDemDifference& difference, bool loadResult, const QString& fileName);

}

namespace DemCalculateDifference {

// The same without a dialog: the result is saved under outputFile, not loaded.
bool Command(const QString& upperFile, const QString& lowerFile, const QString& outputFile);

}
