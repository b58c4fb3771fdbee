#include <stdexcept>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "languages/Strings.h"
#include "foundation/Help.h"
#include "forms/ZelkVcl.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"

namespace {

class TSampleDlg : public TOForm {
public:
    TSampleDlg() : FormLoader1(this) {
        setObjectName("SampleDlg");
        OkBtn = new QPushButton(this);
        FormLoader1.OnLoadStrings = [this](TFormLoader*) {
            ++Loads;
            OkBtn->setText(s_Ok);
        };
        SetFormLoader(&FormLoader1);
    }
    QPushButton* OkBtn;
    TFormLoader FormLoader1;
    int Loads = 0;
    int Shows = 0;

protected:
    void FormShow() override { ++Shows; }
};

// Restores the test program's answerers and the strings a test changed.
struct TScope {
    TScope() : Ok(s_Ok) { ZelkTest::ResetBoxes(); }
    ~TScope() {
        s_Ok = Ok;
        ZelkTest::InstallRecordingAnswerers();
        Help::SetOpener({});
    }
    QString Ok;
};

}  // namespace

TEST(TOForm, LoadsItsTextsAtEveryShowingInTheCurrentLanguage) {
    TScope scope;
    TSampleDlg dlg;
    EXPECT_EQ(dlg.Loads, 0);
    QString seen;
    Platform::SetModalAnswerer([&](QDialog&) {
        seen = dlg.OkBtn->text();
        return int(QDialog::Accepted);
    });
    s_Ok = "OK";
    EXPECT_EQ(dlg.ShowModal(), int(QDialog::Accepted));
    EXPECT_EQ(seen, "OK");
    s_Ok = "Gut";   // the language changes
    dlg.ShowModal();
    EXPECT_EQ(seen, "Gut");
    EXPECT_EQ(dlg.Loads, 2);
    EXPECT_EQ(dlg.Shows, 2);
}

TEST(TOForm, LoadsOnceForAModalShowingThatReallyShows) {
    TScope scope;
    TSampleDlg dlg;
    Platform::SetModalAnswerer([](QDialog& d) {
        d.show();
        d.hide();
        return 0;
    });
    dlg.ShowModal();
    EXPECT_EQ(dlg.Loads, 1);
    dlg.show();   // a plain showing loads as well
    EXPECT_EQ(dlg.Loads, 2);
    dlg.hide();
}

TEST(TOForm, WithoutLoaderShowsQuietly) {
    TScope scope;
    TOForm form;
    form.ShowModal();
    TFormLoader loader;
    loader.LoadStrings();   // no handler: nothing
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST(TFormLoader, ReportsFailuresOfItsHandlersAndGoesOn) {
    TScope scope;
    TSampleDlg dlg;
    EXPECT_TRUE(dlg.FormLoader1.CheckData());
    dlg.FormLoader1.OnCheckData = [](TFormLoader* l) { l->DataOk = false; };
    EXPECT_FALSE(dlg.FormLoader1.CheckData());
    dlg.FormLoader1.OnCheckData = [](TFormLoader*) { throw std::runtime_error("bad"); };
    EXPECT_TRUE(dlg.FormLoader1.CheckData());
    dlg.FormLoader1.OnLoadStrings = [](TFormLoader*) { throw std::runtime_error("bad"); };
    dlg.ShowModal();
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 2u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, "TFormLoader.CheckData (SampleDlg)");
    EXPECT_EQ(ZelkTest::ShownBoxes()[1].Request.Text, "TFormLoader.LoadStrings (SampleDlg)");
}

TEST(TOForm, F1OpensTheHelpTopicOfTheDialog) {
    TScope scope;
    std::vector<QUrl> opened;
    Help::SetOpener([&](const QUrl& url) { opened.push_back(url); });
    TSampleDlg dlg;
    dlg.HelpContext = 1099;
    dlg.show();
    QTest::keyClick(&dlg, Qt::Key_F1);
    dlg.hide();
    ASSERT_EQ(opened.size(), 1u);   // no help site set: the offline file
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(Help::OfflineHelpFile()));
}
