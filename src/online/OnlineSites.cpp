// The sites of the online services, as the build sets them.
#include <QString>

namespace Online {

QString MakerSite = QStringLiteral(ZELK_MAKER_SITE);
QString ReachabilityReferenceUrl = QStringLiteral(ZELK_REFERENCE_URL);
QString UpdateDownloadPage = QStringLiteral(ZELK_UPDATE_DOWNLOAD_PAGE);

}
