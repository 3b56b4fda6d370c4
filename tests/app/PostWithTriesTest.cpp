// PostWithTries: the status line per try, the pauses on the (fake) clock, and the posting dialog.
#include "SiteRequestFixture.h"

#include "app/RecordPostForm.h"
#include "net/SiteClient.h"
#include "support/SockTestServer.h"

#include <gmock/gmock.h>

#include <stdexcept>
#include <string>

namespace zvr::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using zvr::test::HttpReply;
using zvr::test::ServerReply;
using zvr::test::SockTestServer;

class PostWithTriesTest : public SiteRequestTest {
  protected:
    // Query to a port taken from DeadPort() when the fixture is built; every test that uses it
    // expects each try to fail with no answer.
    std::string DeadQuery() const {
        return "http://127.0.0.1:" + std::to_string(deadPort) + "/zvr/report?NM=YWxpY2U=&PW=c2VjcmV0";
    }
    // Status line expected for try number n: the revealed posting-try text with n appended, passed
    // through the fixture's Line.
    static std::string TryLine(int number) {
        return Line(texts::site::kPostingTry.Reveal() + std::to_string(number));
    }
    // Finds the posting dialog among the desktop's open forms by its name; nullptr when it is not
    // open, which the tests use to check that it was closed afterwards or never made.
    TfrmRecordPost* Dialog() const {
        for (TForm* f : desktop.Forms()) {
            if (f->Name == "frmRecordPost") {
                return dynamic_cast<TfrmRecordPost*>(f);
            }
        }
        return nullptr;
    }

    std::uint16_t deadPort = DeadPort();
};

TEST_F(PostWithTriesTest, UnreachableSiteIsTriedAsOftenAsAskedWithPausesBetween) {
    struct Case {
        int tries;
        int made;
    };
    // Tries asked against tries made: 0 and -2 still make one try, so at least one try runs. The
    // pauses number one less than the tries, 3000 ms each, with none after the last: 3 tries give
    // {3000, 3000}, 1 try gives none.
    for (const Case c : {Case{3, 3}, Case{1, 1}, Case{0, 1}, Case{-2, 1}}) {
        SCOPED_TRACE("tries " + std::to_string(c.tries));
        // Each case starts from no pauses and from the current end of the status history, so
        // NewStatusLines and clock.slept hold only this case's lines and pauses.
        clock.slept.clear();
        statusAtStart = form->StatusHistory.size();
        int made = 0;
        // Called once per try just before it sends, so it counts the tries made.
        form->HttpMain->OnAboutToSend = [&](TSockClient&) { ++made; };

        EXPECT_FALSE(form->PostWithTries(DeadQuery(), c.tries));

        EXPECT_EQ(made, c.made);
        std::vector<std::string> expected;
        for (int n = 1; n <= c.made; ++n) {
            expected.push_back(TryLine(n));
        }
        EXPECT_EQ(NewStatusLines(), expected);
        EXPECT_EQ(clock.slept, std::vector<unsigned>(static_cast<std::size_t>(c.made - 1), 3000u));
        // A post that fails on every try leaves nothing that ZvrFiles() finds.
        EXPECT_THAT(ZvrFiles(), IsEmpty());
    }
}

TEST_F(PostWithTriesTest, StopsAtTheFirstTryThatIsAnswered) {
    SockTestServer server(
        {ServerReply{.segments = {HttpReply("HTTP/1.0 200 OK", {}, "<html>your lap</html>")}}});
    int made = 0;
    // The first send throws, standing for a passing network fault. The second reaches the server
    // and is answered, so PostWithTries stops there: two tries, one pause, one connection, and the
    // answer's body kept in HttpMain->Body.
    form->HttpMain->OnAboutToSend = [&](TSockClient&) {
        if (++made == 1) {
            throw std::runtime_error("the network is down for a moment");
        }
    };

    EXPECT_TRUE(form->PostWithTries(server.Url("/zvr/report?NM=YWxpY2U="), 3));

    EXPECT_EQ(made, 2);
    EXPECT_THAT(NewStatusLines(), ElementsAre(TryLine(1), TryLine(2)));
    EXPECT_THAT(clock.slept, ElementsAre(3000u));
    EXPECT_EQ(form->HttpMain->Body, "<html>your lap</html>");
    ASSERT_TRUE(server.WaitFinished(1, 10000));
    EXPECT_EQ(server.Connections(), 1u);
}

// While the checkbox is set, the dialog is open at each send. It is centred on a 1024 by 768
// desktop, giving Left (1024 - 191) / 2 = 416 and Top (768 - 49) / 2 = 359. Its Cancel button is
// hidden and its counter reads "Try #n". It is gone once PostWithTries returns.
TEST_F(PostWithTriesTest, DialogShowsEachTryWhileTheMemberAskedForIt) {
    form->cbShowPostDlg->SetChecked(true);
    std::vector<std::string> shown;
    form->HttpMain->OnAboutToSend = [&](TSockClient&) {
        TfrmRecordPost* dialog = Dialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->Visible);
        EXPECT_EQ(dialog->BorderStyle, bsToolWindow);
        EXPECT_EQ(dialog->Width, 191);
        EXPECT_EQ(dialog->Height, 49);
        EXPECT_EQ(dialog->Left, (1024 - 191) / 2);
        EXPECT_EQ(dialog->Top, (768 - 49) / 2);
        EXPECT_EQ(dialog->Font.Name, "MS Sans Serif");
        EXPECT_EQ(dialog->lblMainTitle->Caption, "Posting lap time to website ...");
        EXPECT_EQ(dialog->Button1->Caption, "Cancel");
        EXPECT_FALSE(dialog->Button1->Visible);
        shown.push_back(dialog->lblTryCnt->Caption);
    };

    EXPECT_FALSE(form->PostWithTries(DeadQuery(), 2));

    EXPECT_THAT(shown, ElementsAre("Try #1", "Try #2"));
    EXPECT_EQ(Dialog(), nullptr);
}

TEST_F(PostWithTriesTest, NoDialogUnlessAskedFor) {
    form->cbShowPostDlg->SetChecked(false);
    bool seen = false;
    // With one try this holds whether the dialog existed at that single send.
    form->HttpMain->OnAboutToSend = [&](TSockClient&) { seen = Dialog() != nullptr; };
    EXPECT_FALSE(form->PostWithTries(DeadQuery(), 1));
    EXPECT_FALSE(seen);
    EXPECT_EQ(Dialog(), nullptr);
}

} // namespace
} // namespace zvr::test
