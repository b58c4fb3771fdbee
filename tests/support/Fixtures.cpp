/*
 * Builds the test data folders' paths from the ZELK_TEST_FIXTURES string literal.
 */
#include "support/TestSupport.h"

namespace ZelkTest {

QString FixturesFolder() { return QStringLiteral(ZELK_TEST_FIXTURES); }

QString StandardsFolder() { return QStringLiteral(ZELK_TEST_FIXTURES "/standards"); }

}
