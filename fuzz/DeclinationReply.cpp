// Reads the fuzzer's bytes as the geomagnetic service's answer, once as they
// come and once behind the answer's tag, so the XML walk is reached: the
// reader must end, and a value it keeps must be a number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <QByteArray>

#include "coords/MagneticDeclination.h"
#include "FuzzStart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    if (size > size_t(MagneticDeclination::MaxReplyBytes))
        return 0;   // longer answers are refused before they are read
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& body : {raw, QByteArray("<maggridresult>") + raw}) {
        std::vector<MagneticDeclination::TReplyResult> results;
        double declination = 0;
        const auto status = MagneticDeclination::ReadReply(body, results, declination);
        if (!std::isfinite(declination))
            abort();
        if (status != MagneticDeclination::TReplyStatus::Read && (declination != 0 || !results.empty()))
            abort();
    }
    return 0;
}
