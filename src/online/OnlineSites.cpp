// The sites of the online services, as the build sets them.
#include <QString>

namespace Online {

// The four-part set of names in this file takes its values from macros that the build must define
// as plain string literals, since QStringLiteral accepts nothing else. None is const, so a later
// assignment changes the value for every reader.
QString MakerSite = QStringLiteral(ZELK_MAKER_SITE);
QString ReachabilityReferenceUrl = QStringLiteral(ZELK_REFERENCE_URL);
QString UpdateDownloadPage = QStringLiteral(ZELK_UPDATE_DOWNLOAD_PAGE);

}

namespace SportIdentCenter {

QString LiveUrl = QStringLiteral(ZELK_SICENTER_LIVE_URL);
QString StagingUrl = QStringLiteral(ZELK_SICENTER_STAGING_URL);
QString LiveClientSecret = QStringLiteral(ZELK_SICENTER_LIVE_SECRET);
QString StagingClientSecret = QStringLiteral(ZELK_SICENTER_STAGING_SECRET);

}

namespace Livelox {

QString ApiUrl = QStringLiteral(ZELK_LIVELOX_API_URL);
QString WebSiteUrl = QStringLiteral(ZELK_LIVELOX_SITE_URL);

}
