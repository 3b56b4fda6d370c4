// The pages the Recorder panel's browser shows, and the form's network components.
#include "SiteRequestFixture.h"

#include "net/SiteClient.h"
#include "support/SockTestServer.h"

#include <gmock/gmock.h>

#include <string>

namespace zvr::test {
namespace {

using ::testing::IsEmpty;
using zvr::test::ServerReply;
using zvr::test::SockTestServer;

// The fixture provides the form, the status history mark and DeadPort.
class SitePagesTest : public SiteRequestTest {};

// "2.0.0.8" and the stand-in executable "123456789": CRC CBF43926, 9 bytes.
constexpr const char* kBuild = "&RFC=Q0JGNDM5MjY=&RFS=OQ==&RV=Mi4wLjAuOA==";

// Profile, password and tournament code are set once. Each case then calls one Show method through
// a member pointer and expects one navigation to a URL whose fields come in a fixed order: NM, PW,
// TC for the tournament page only, then the kBuild fields. The stopped page logs no status line.
TEST_F(SitePagesTest, PagesCarryTheLogOnInOrder) {
    form->cbProfiles->SetItemIndex(form->cbProfiles->Items.IndexOf("alice"));
    form->edMemPass->Text = "secret";
    form->edTourCode->Text = "CUP7";
    struct Case {
        const char* what;
        void (TfrmMain::*show)();
        std::string url;
        std::vector<std::string> status;
    };
    const Case cases[] = {
        {"member",
         &TfrmMain::ShowMemberInfo,
         "http://league.test/member?NM=YWxpY2U=&PW=c2VjcmV0" + std::string(kBuild),
         {Line(texts::site::kLoadingMemberPage.Reveal())}},
        {"tournament",
         &TfrmMain::ShowTournamentInfo,
         "http://league.test/tournament?NM=YWxpY2U=&PW=c2VjcmV0&TC=Q1VQNw==" + std::string(kBuild),
         {Line(texts::site::kLoadingTournamentPage.Reveal())}},
        {"stopped",
         &TfrmMain::ShowRecordingStopped,
         "http://league.test/stopped?NM=YWxpY2U=&PW=c2VjcmV0" + std::string(kBuild),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mark is reset for each case, so NewStatusLines returns only the lines that this
        // case's call added.
        statusAtStart = form->StatusHistory.size();
        const unsigned before = form->wbMain->Navigations();
        (form.get()->*c.show)();
        EXPECT_EQ(form->wbMain->Navigations(), before + 1);
        EXPECT_EQ(form->wbMain->LocationURL(), c.url);
        EXPECT_EQ(NewStatusLines(), c.status);
    }
}

// With no profile chosen (index -1) and an empty password, NM and PW are still sent, just with
// empty values.
TEST_F(SitePagesTest, NoProfileChosenSendsAnEmptyName) {
    form->cbProfiles->SetItemIndex(-1);
    form->edMemPass->Text = "";
    form->ShowRecordingStopped();
    EXPECT_EQ(form->wbMain->LocationURL(), "http://league.test/stopped?NM=&PW=" + std::string(kBuild));
}

TEST_F(SitePagesTest, NetworkComponentsAsTheFormSetsThemUp) {
    // Both HTTP clients must start with the same values: Body "Default.htm", Header "Head.txt",
    // zero ports and time-out, no proxy, file modes off and no handlers.
    for (THttpClient* client : {form->HttpMain.get(), form->Http1.get()}) {
        EXPECT_EQ(client->Port, 0);
        EXPECT_EQ(client->ReportLevel, 0);
        EXPECT_EQ(client->Body, "Default.htm");
        EXPECT_EQ(client->Header, "Head.txt");
        EXPECT_FALSE(client->InputFileMode);
        EXPECT_FALSE(client->OutputFileMode);
        EXPECT_EQ(client->ProxyPort, 0);
        EXPECT_EQ(client->Proxy, "");
        EXPECT_EQ(client->TimeOut, 0);
        EXPECT_FALSE(client->OnAboutToSend || client->OnSuccess || client->OnFailure || client->OnRedirect ||
                     client->OnConnectionFailed || client->OnStatus);
    }
    EXPECT_EQ(form->Sock1->Host, "127.0.0.1");
    EXPECT_EQ(form->Sock1->Port, 80);
    EXPECT_EQ(form->Sock1->ReportLevel, 0);
    // Of Sock1's handlers, only OnConnectionFailed is checked, and it must be set.
    EXPECT_TRUE(form->Sock1->OnConnectionFailed);
}

TEST_F(SitePagesTest, Sock1DisconnectsAfterAFailedConnectAndCanConnectAgain) {
    int disconnects = 0;
    form->Sock1->OnDisconnect = [&](TSockClient&) { ++disconnects; };
    form->Sock1->Port = DeadPort();
    try {
        // Connecting to a dead port must throw ESockError with "Connection Failed" and fire
        // OnDisconnect exactly once.
        form->Sock1->Connect();
        ADD_FAILURE() << "connected to a port nobody listens on";
    } catch (const ESockError& e) {
        EXPECT_STREQ(e.what(), "Connection Failed");
    }
    EXPECT_EQ(disconnects, 1);
    EXPECT_FALSE(form->Sock1->Connected());

    // This server reads nothing and holds the connection open, so Connected() stays true until
    // Disconnect is called.
    SockTestServer server({ServerReply{
        .read = ServerReply::Read::Nothing, .segments = {}, .pauseMs = 0, .end = ServerReply::End::Hold}});
    form->Sock1->Port = server.Port();
    form->Sock1->Connect();
    EXPECT_TRUE(form->Sock1->Connected());
    form->Sock1->Disconnect();
    // Neither the failed connect nor the reconnect adds a status line.
    EXPECT_THAT(NewStatusLines(), IsEmpty());
}

} // namespace
} // namespace zvr::test
