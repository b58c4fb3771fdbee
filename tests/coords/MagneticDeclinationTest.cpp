// The grid magnetic angle: the page addresses, the service's answer from a
// loopback HTTPS server, the grid convergence against GeographicLib and PROJ.
#include "coords/MagneticDeclination.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

#include "languages/Strings.h"
#include "online/Http.h"
#include "online/support/FakeServer.h"
#include "wholemap/WholeMapFixture.h"
#include "support/TestSupport.h"

using WholeMapTest::TWholeMap;
using ZelkTest::TFakeResponse;
using ZelkTest::TFakeServer;
using ZelkTest::TTestCertificates;

namespace {

// The units element beside the result gives the root a second child. That matters because
// ReadReply ignores an answer whose elements hold a single child each, even when it contains a
// declination.
QByteArray GeomagAnswer(const QByteArray& declination)
{
    return "<maggridresult><result><latitude>46.948</latitude><longitude>7.4474</longitude><declination>"
           + declination
           + "</declination><declination_sv>0.17</declination_sv><declination_uncertainty>0.37"
             "</declination_uncertainty></result><units>degrees</units></maggridresult>";
}

TEST(MagneticDeclinationAddress, ThePositionIsReadFromThePageAddress)
{
    double lat = 0, lon = 0;
    // Split at the slashes, the address gives six parts, and the last two are latitude and
    // longitude once "&layers=C" is cut off the end.
    EXPECT_TRUE(MagneticDeclination::PositionFromUrl(QStringLiteral("https://maps.test/#map=14/46.9480/7.4474&layers=C"),
                                                     lat, lon));
    EXPECT_DOUBLE_EQ(lat, 46.948);
    EXPECT_DOUBLE_EQ(lon, 7.4474);
    struct Case { const char* url; };
    for (const Case c : {Case{"a&b/c/d/e/f/46.9/7.4"},               // "&" before "/": not cut, "7.4" still last
                         Case{"https://maps.test/#map=14/46.9480"},  // 5 parts
                         Case{"https://maps.test/#map=14/91/7.4474"},
                         Case{"https://maps.test/#map=14/x/7.4474"}}) {
        SCOPED_TRACE(c.url);
        lat = lon = 0;
        const bool read = MagneticDeclination::PositionFromUrl(QLatin1String(c.url), lat, lon);
        // The first address alone starts with "a" and is the one that must be read. The others
        // fail for too few parts, a latitude beyond 90 and a latitude that is no number.
        EXPECT_EQ(read, c.url[0] == 'a');
    }
    // With the flag set the position is appended with four decimals, so 46.94801 becomes 46.9480.
    // Without it the address is returned unchanged and the coordinates 1 and 2 are ignored.
    EXPECT_EQ(MagneticDeclination::PageAddress(QStringLiteral("https://maps.test/"), true, 46.94801, 7.44744),
              QStringLiteral("https://maps.test/#map=14/46.9480/7.4474"));
    EXPECT_EQ(MagneticDeclination::PageAddress(QStringLiteral("https://maps.test"), false, 1, 2),
              QStringLiteral("https://maps.test"));
}

TEST(MagneticDeclinationAddress, TheQueryGoesOnlyToAnHttpsServiceWithAKey)
{
    MagneticDeclination::TSettings s{QString(), QStringLiteral("https://geomag.test"), QStringLiteral("abc12")};
    // The query carries six decimals, unlike the four of the page address.
    EXPECT_EQ(MagneticDeclination::RequestUrl(s, 46.948, 7.4474),
              QStringLiteral("https://geomag.test/geomag-web/calculators/calculateDeclination?lat1=46.948000&lon1="
                             "7.447400&key=abc12&resultFormat=xml"));
    // An empty address is the sign that no request may be sent. Here the latitude is out of range;
    // the next checks remove the key and then the https scheme.
    EXPECT_TRUE(MagneticDeclination::RequestUrl(s, 91, 0).isEmpty());
    s.Key.clear();
    EXPECT_TRUE(MagneticDeclination::RequestUrl(s, 46, 7).isEmpty());
    // The key is filled in again, so the plain http scheme is the one reason left for the refusal.
    s = {QString(), QStringLiteral("http://geomag.test"), QStringLiteral("abc12")};
    EXPECT_TRUE(MagneticDeclination::RequestUrl(s, 46, 7).isEmpty());
}

TEST(MagneticDeclinationReply, OnlyTheServicesAnswerIsRead)
{
    std::vector<MagneticDeclination::TReplyResult> r;
    double d = 9;
    using S = MagneticDeclination::TReplyStatus;
    EXPECT_EQ(MagneticDeclination::ReadReply(GeomagAnswer("2.3"), r, d), S::Read);
    EXPECT_DOUBLE_EQ(d, 2.3);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].AnnualChange, QStringLiteral("0.17"));
    EXPECT_EQ(MagneticDeclination::ReadReply("<html>2.3</html>", r, d), S::NoAnswer);
    EXPECT_EQ(MagneticDeclination::ReadReply("<maggridresult><result><declination>2.3</declination></result>"
                                             "</maggridresult>", r, d), S::Ignored);   // a single child
    // The 2.3 of the first call is gone: an answer that is not used leaves 0 in the output, so the
    // status has to be looked at before the number.
    EXPECT_DOUBLE_EQ(d, 0);
    EXPECT_EQ(MagneticDeclination::ReadReply("<maggridresult><result>", r, d), S::Unreadable);
    // XML allows a document type before the root element, not inside it, so this reply must come
    // back as unreadable and the entity is never used as a value.
    EXPECT_EQ(MagneticDeclination::ReadReply("<maggridresult><!DOCTYPE x [<!ENTITY e \"1\">]><result>&e;</result>"
                                             "<x/></maggridresult>", r, d), S::Unreadable);
}

// A georeferenced map in UTM 32N and a service on the loopback.
class MagneticDeclinationService : public TWholeMap {
protected:
    // Prepares the map, then the HTTPS server, then the trust in its test certificate, and points
    // the settings at that server. When the certificates are missing it skips before the server
    // exists.
    void SetUp() override
    {
        TWholeMap::SetUp();
        if (!TTestCertificates::Get().Ok)
            GTEST_SKIP() << "openssl could not make the test certificates";
        Kmd->ScaleCs->GridZone = 2032;
        Server = std::make_unique<TFakeServer>(TTestCertificates::Get().ServerPem, TTestCertificates::Get().ServerKeyPem);
        Trust = std::make_unique<ZelkTest::TTrustTestCa>();
        const QString base = QString::fromLatin1(Server->Url(""));
        // The address is captured by value because the hook is called long after this local has
        // gone.
        MagneticDeclination::SettingsHook = [base] {
            return MagneticDeclination::TSettings{QStringLiteral("https://maps.test"), base, QStringLiteral("k3y45")};
        };
        // The flag is shared by the whole process and suppresses requests once set, so a failure
        // in an earlier test would otherwise reach this one.
        MagneticDeclination::WebServiceIsDown = false;
        InitHttp();
    }
    // GoogleTest calls this after a skipped SetUp too. Server and Trust may then be null, and
    // resetting an empty unique_ptr does nothing.
    void TearDown() override
    {
        MagneticDeclination::SettingsHook = nullptr;
        MagneticDeclination::WebServiceIsDown = false;
        Trust.reset();
        Server.reset();
        TWholeMap::TearDown();
    }
    // Declination 0 at the place: the angle is g alone.
    double ConvergenceAngle(double lat, double lon)
    {
        // The expected value comes from GridConvergence itself, so the tests using it check how
        // the angle is put together. The convergence is compared with outside tools further down.
        double g = 0;
        EXPECT_TRUE(MagneticDeclination::GridConvergence(2032, lat, lon, g));
        return g;
    }
    std::unique_ptr<TFakeServer> Server;
    std::unique_ptr<ZelkTest::TTrustTestCa> Trust;
};

TEST_F(MagneticDeclinationService, TheDeclinationPlusGIsTheGridMagneticAngle)
{
    // 9° east is the zone's central meridian: no convergence.
    Server->Routes["/geomag-web/calculators/calculateDeclination"] = TFakeResponse::Ok(GeomagAnswer("2.3"));
    MagneticDeclination::TInfo info;
    MagneticDeclination::TResult r = MagneticDeclination::GetMagneticDeclination(47, 9, info);
    EXPECT_TRUE(r.DeclinationKnown);
    // On the central meridian g is 0, so the angle is the declination alone.
    EXPECT_NEAR(r.Angle, 2.3, 1e-9);
    EXPECT_NEAR(r.Convergence, 0, 1e-9);
    ASSERT_EQ(Server->Requests.size(), 1u);
    EXPECT_TRUE(Server->Requests[0].Target.contains("lat1=47.000000&lon1=9.000000&key=k3y45&resultFormat=xml"));
    EXPECT_TRUE(MagneticDeclination::InfoHtml(info).contains(QStringLiteral("<b>")));

    // West of it, where the convergence shown is about -1.0: 2.3 + (+1.0).
    const double g = ConvergenceAngle(47, 7.63);
    r = MagneticDeclination::GetMagneticDeclination(47, 7.63, info);
    // At 7.63° east and 47° north g is about +1.0, which makes the angle about 3.3. The result's
    // Convergence field has the opposite sign to g.
    EXPECT_NEAR(r.Angle, 2.3 + g, 1e-9);
    EXPECT_NEAR(r.Convergence, -g, 1e-12);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(MagneticDeclinationService, AFailedServiceGivesTheConvergenceOnceAndIsNotAskedAgain)
{
    struct Case { TFakeResponse response; const char* what; };
    TFakeResponse error;
    error.Status = 500;
    error.Reason = "Server Error";
    // The body is a good answer, so the status 500 alone has to make the call fail.
    error.Body = GeomagAnswer("2.3");
    // The two tags bring the body just over the 1 MB of blanks.
    TFakeResponse huge = TFakeResponse::Ok("<maggridresult>" + QByteArray(1024 * 1024, ' ') + "</maggridresult>");
    for (const Case& c : {Case{error, "500"}, Case{TFakeResponse::Ok("<html/>"), "wrong tag"}, Case{huge, "1 MB"}}) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        Server->Requests.clear();
        // Each round ends with the flag set. Without this line the second and third replies would
        // never be asked for, and the box and request counts would be 0.
        MagneticDeclination::WebServiceIsDown = false;
        Server->Routes["/geomag-web/calculators/calculateDeclination"] = c.response;
        MagneticDeclination::TInfo info;
        const double g = ConvergenceAngle(47, 8);
        MagneticDeclination::TResult r = MagneticDeclination::GetMagneticDeclination(47, 8, info);
        EXPECT_FALSE(r.DeclinationKnown);
        // Without a declination the angle is g alone, not 0, so the caller still gets a usable
        // grid correction.
        EXPECT_NEAR(r.Angle, g, 1e-12);
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_TRUE(MagneticDeclination::WebServiceIsDown);
        EXPECT_TRUE(MagneticDeclination::InfoHtml(info).contains(s_DeclinationUnknownConvergenceOnly.toHtmlEscaped()));
        // The key is in no box.
        for (const auto& b : ZelkTest::ShownBoxes())
            EXPECT_FALSE(b.Request.Text.contains(QStringLiteral("k3y45")));
        // Another place is asked for on purpose: the flag blocks the service as a whole, not just
        // the position that failed. Both counts therefore stay at 1.
        r = MagneticDeclination::GetMagneticDeclination(47, 8.5, info);
        EXPECT_EQ(Server->Requests.size(), 1u);   // no second request
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    }
}

TEST_F(MagneticDeclinationService, AOneChildAnswerGivesTheConvergenceWithoutABox)
{
    // The request itself succeeds and the reply is well formed, so the service is not marked as
    // down. The angle is again g alone, which is 0 on the central meridian.
    Server->Routes["/geomag-web/calculators/calculateDeclination"] =
        TFakeResponse::Ok("<maggridresult><result><declination>2.3</declination></result></maggridresult>");
    MagneticDeclination::TInfo info;
    const MagneticDeclination::TResult r = MagneticDeclination::GetMagneticDeclination(47, 9, info);
    EXPECT_FALSE(r.DeclinationKnown);
    EXPECT_NEAR(r.Angle, 0, 1e-9);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    EXPECT_FALSE(MagneticDeclination::WebServiceIsDown);
}

TEST_F(MagneticDeclinationService, WithoutAKeyTheUserIsToldOnceAndNoRequestGoes)
{
    // Empty settings hold neither a service address nor a key. TearDown removes this hook along
    // with the one it replaces.
    MagneticDeclination::SettingsHook = [] { return MagneticDeclination::TSettings{}; };
    MagneticDeclination::TInfo info;
    MagneticDeclination::GetMagneticDeclination(47, 9, info);
    // The second call must stay silent, which is why one box is expected for two calls.
    MagneticDeclination::GetMagneticDeclination(47, 9, info);
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(Server->Requests.empty());
}

TEST_F(MagneticDeclinationService, WithoutTheWebAccessTheServiceCountsAsDownAndTheConvergenceStands)
{
    // The route would give a good answer, so the unknown declination below can come from the
    // missing getter alone.
    Server->Routes["/geomag-web/calculators/calculateDeclination"] = TFakeResponse::Ok(GeomagAnswer("2.3"));
    const auto savedGet = MagneticDeclination::ServiceGetHook;
    MagneticDeclination::ServiceGetHook = nullptr;
    MagneticDeclination::TInfo info;
    const MagneticDeclination::TResult r = MagneticDeclination::GetMagneticDeclination(47, 8, info);
    // Put back before the checks, as TearDown does not touch this hook and later tests need it.
    MagneticDeclination::ServiceGetHook = savedGet;
    EXPECT_FALSE(r.DeclinationKnown);
    EXPECT_NEAR(r.Angle, ConvergenceAngle(47, 8), 1e-12);
    EXPECT_TRUE(MagneticDeclination::WebServiceIsDown);
    EXPECT_TRUE(Server->Requests.empty());
}

// Runs a command-line tool on the input and returns one of its blank-separated output fields as a
// number. NaN comes back when the program cannot be started and also when it prints too few
// fields.
double RunGeoTool(const QString& program, const QStringList& args, const QByteArray& input, int field)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(ZelkTest::WaitMs))
        return std::nan("");
    p.write(input);
    // Closing the channel gives the tool its end of input. Without it the tool would go on waiting
    // for lines and the wait below would run to its limit.
    p.closeWriteChannel();
    p.waitForFinished(ZelkTest::WaitMs);
    const QStringList parts =
        QString::fromUtf8(p.readAllStandardOutput()).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return parts.value(field, QStringLiteral("nan")).toDouble();
}

TEST(MagneticDeclinationConvergence, AgreesWithGeographicLibAndProj)
{
    // GeoConvert -c: the meridian convergence of UTM, clockwise from true to grid north.
    const double utm = RunGeoTool(QStringLiteral("GeoConvert"), {"-c", "-z", "32n"}, "47 7.63\n", 0);
    if (std::isnan(utm))
        GTEST_SKIP() << "GeoConvert (geographiclib-tools) is not installed";
    double g = 0;
    ASSERT_TRUE(MagneticDeclination::GridConvergence(2032, 47, 7.63, g));
    // GridConvergence counts in the opposite direction to GeoConvert, hence the minus sign. The
    // tolerance is 0.01 degrees.
    EXPECT_NEAR(-g, utm, 0.01);
    // proj -V: the meridian convergence of the Swiss grid, in size.
    QProcess p;
    p.start(QStringLiteral("proj"), {"-V", "+proj=somerc", "+lat_0=46.95240555555556", "+lon_0=7.439583333333333",
                                     "+k_0=1", "+x_0=2600000", "+y_0=1200000", "+ellps=bessel"});
    if (!p.waitForStarted(ZelkTest::WaitMs))
        GTEST_SKIP() << "proj (proj-bin) is not installed";
    // proj takes longitude before latitude, while GridConvergence below takes latitude first.
    p.write("8.5 47.5\n");
    p.closeWriteChannel();
    p.waitForFinished(ZelkTest::WaitMs);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // Skips the first form of the angle on the Convergence line and captures the decimal number
    // that follows the square bracket.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Convergence\\s*:[^\\[]*\\[\\s*([-0-9.]+)")).match(out);
    ASSERT_TRUE(m.hasMatch()) << out.toStdString();
    const double proj = std::abs(m.captured(1).toDouble());
    ASSERT_TRUE(MagneticDeclination::GridConvergence(14002, 47.5, 8.5, g));
    // Sizes are compared without their signs, so the direction is settled by the UTM check above
    // alone.
    EXPECT_NEAR(std::abs(g), proj, 0.01);
}

}
