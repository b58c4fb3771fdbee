// Reads the fuzzer's bytes as what a browser sent to the sign-in's local
// receiver, whole and cut at every tenth byte as they may arrive: the reader
// must end, refuse what passes the limit, and keep nothing of a refused request.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <QByteArray>

#include "online/CsLiveloxAuthorization.h"
#include "FuzzStart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    if (size > size_t(2 * CsLiveloxAuthorization::MaxRequestBytes))
        return 0;
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
    using P = CsLiveloxAuthorization::TRedirectParse;
    for (qsizetype cut = raw.size(); cut >= 0; cut -= std::max<qsizetype>(1, raw.size() / 10)) {
        CsLiveloxAuthorization::TRedirectRequest request;
        const P parsed = CsLiveloxAuthorization::ParseRedirectRequest(raw.left(cut), request);
        if (cut > CsLiveloxAuthorization::MaxRequestBytes && parsed != P::Bad)
            abort();
        if (parsed != P::Complete && (!request.Method.isEmpty() || !request.Query.isEmpty()))
            abort();
        if (parsed == P::Complete && !request.Path.startsWith('/'))
            abort();
        if (cut == 0)
            break;
    }
    return 0;
}
