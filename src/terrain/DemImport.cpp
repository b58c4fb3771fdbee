#include "terrain/DemImport.h"

#include <exception>
#include <QFileInfo>

#include "foundation/Messages.h"
#include "terrain/Dem.h"

namespace DemCreateKmdDem {

void ClearLasClassification(TLasClassification& c) { c = TLasClassification{}; }

}

void TDemAsciiData::Add(const TPointRecord& p)
{
    if (iImportedPoints >= PointRecord.size())
        PointRecord.resize(PointRecord.size() + 1048576);
    PointRecord[iImportedPoints++] = p;
}

TDemAsciiData& DtmAsciiData()
{
    static TDemAsciiData data;
    return data;
}

TDemAsciiData& DsmAsciiData()
{
    static TDemAsciiData data;
    return data;
}

TDemCreateKmdDem::TDemCreateKmdDem()
    : Dtm(std::make_unique<TDem>(nullptr)), Dsm(std::make_unique<TDem>(nullptr)), DemDiff(std::make_unique<TDem>(nullptr))
{
}

TDemCreateKmdDem::~TDemCreateKmdDem() = default;

void TDemCreateKmdDem::CopyDtmHeaderToDsm() { Dsm->Header = Dtm->Header; }

void TDemCreateKmdDem::SetFileNames(bool dtm, bool dsm, bool las)
{
    const QFileInfo info(KmdDemFileName);
    FileNameBase = info.suffix().isEmpty() ? KmdDemFileName
                                           : KmdDemFileName.left(KmdDemFileName.size() - info.suffix().size() - 1);
    KmdDtmFilename.clear();
    KmdDsmFilename.clear();
    FileNameDiff.clear();
    if (dtm && dsm) {
        KmdDtmFilename = FileNameBase + QStringLiteral("_DTM.kmdDem");
        KmdDsmFilename = FileNameBase + QStringLiteral("_DSM.kmdDem");
        FileNameDiff = FileNameBase + QStringLiteral("_Diff.kmdDem");
    } else if (las) {
        // A surface model alone is built in Dtm and named as what it is.
        KmdDtmFilename = FileNameBase + (dsm ? QStringLiteral("_DSM.kmdDem") : QStringLiteral("_DTM.kmdDem"));
    } else {
        KmdDtmFilename = KmdDemFileName;
    }
    if (las)
        kmdLasFileName = FileNameBase + QStringLiteral(".kmdLas");
}

TDemImportParameter::TDemImportParameter()
{
    try {
        CreateKmdDem = std::make_unique<TDemCreateKmdDem>();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDemImportParameter.Create"), ExceptionText(e));
    }
}

TDemImportParameter::~TDemImportParameter() { CreateSlopeGradient.Dem = nullptr; }

void ReportBadInput(const QString& text, const QString& detail) { ErrorMessage(text, detail, 0); }

namespace DemImportAscii {

TColumns& Columns()
{
    static TColumns columns;
    return columns;
}

void ClearAsciiData()
{
    for (TDemAsciiData* d : {&DtmAsciiData(), &DsmAsciiData()}) {
        d->iImportedPoints = 0;
        d->FileList.clear();
        d->PointRecord = {};
    }
    Columns() = TColumns{};
}

}
