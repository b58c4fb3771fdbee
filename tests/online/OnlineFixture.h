// OnlineFixture.h — a fresh shared client, the sites and the hooks of the
// online services put back after every test.
#pragma once
#include <gtest/gtest.h>

#include "online/Http.h"
#include "online/Proxy.h"
#include "online/Updater.h"
#include "support/TestSupport.h"

namespace ZelkTest {

class OnlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        SavedClient = std::move(HttpDlg);
        HttpDlg = std::make_unique<THttpClient>();
        SavedSite = Online::MakerSite;
        SavedReference = Online::ReachabilityReferenceUrl;
        SavedPage = Online::UpdateDownloadPage;
        SavedAsk = Proxy::ProxyAuthorizationHook;
        SavedUpdate = TZelkUpdaterDlg::ShowHook;
        SavedBlog = TZelkBlogDlg::ShowHook;
        ResetBoxes();
    }
    void TearDown() override {
        HttpDlg = std::move(SavedClient);
        Online::MakerSite = SavedSite;
        Online::ReachabilityReferenceUrl = SavedReference;
        Online::UpdateDownloadPage = SavedPage;
        Proxy::ProxyAuthorizationHook = SavedAsk;
        TZelkUpdaterDlg::ShowHook = SavedUpdate;
        TZelkBlogDlg::ShowHook = SavedBlog;
        Proxy::ProxyBypassList.clear();
        ResetBoxes();
    }

    // All the message boxes' texts shown since the test began.
    QString ShownTexts() const {
        QString all;
        for (const auto& b : ShownBoxes())
            all += b.Request.Text + QLatin1Char('\n');
        return all;
    }

private:
    std::unique_ptr<THttpClient> SavedClient;
    QString SavedSite, SavedReference, SavedPage;
    Proxy::TAskProxyCredentials SavedAsk;
    std::function<TUpdateChoice(const TUpdateOffer&)> SavedUpdate;
    std::function<bool(const QString&)> SavedBlog;
};

}
