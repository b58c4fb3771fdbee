// The map servers' proxy bypass rules.
#include "online/MapServiceHttp.h"

#include <stdexcept>
#include <gtest/gtest.h>

TEST(MapServiceHttp, BypassRulesTable) {
    struct Case {
        const char* host;
        QStringList addresses;
        QStringList list;
        bool bypassed;
    };
    const Case cases[] = {
        {"Maps.Example.COM", {"203.0.113.9"}, {"*.example.com"}, true},
        {"maps.other.org", {"203.0.113.9"}, {"*.example.com"}, false},
        {"maps.other.org", {"10.1.2.3"}, {"10.*"}, true},
        {"maps.other.org", {"110.1.2.3"}, {"10.*"}, false},
        {"nas", {"192.168.1.5"}, {"<local>"}, true},
        {"nas", {"203.0.113.9"}, {"<local>"}, false},
        {"printer", {"203.0.113.9"}, {"intranet", ""}, false},  // an empty entry matches nothing
        {"maps", {}, {"maps.example.com"}, true},                 // the entry contains the host
        {"host", {"203.0.113.9"}, {"*.113.9"}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapServiceHttp::ProxyBypassed(c.host, c.addresses, c.list), c.bypassed)
            << c.host << " " << c.list.join(',').toStdString();
    EXPECT_THROW(MapServiceHttp::ProxyBypassed("h", {"192"}, {"<local>"}), std::exception);
}
