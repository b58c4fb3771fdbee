// Where the build put the web browser's module: beside the program, which is
// not where the test programs are. Only this file has the path on its
// command line, so the other files' compiler cache stays shared.
#include <QString>

namespace ZelkTest {

QString WebViewModuleFolder() {
#ifdef ZELK_WEB_VIEW_MODULE_FOLDER
    return QStringLiteral(ZELK_WEB_VIEW_MODULE_FOLDER);
#else
    return {};
#endif
}

}
