#include "platform/EventLoop.h"
#include "support/RunLoop.h"
#include "ui/Button.h"
#include "ui/Desktop.h"
#include "ui/Form.h"
#include "ui/Timer.h"
#include "ui/web/Events.h"
#include "ui/web/Publisher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace zvr;
using nlohmann::json;

namespace {

class ModalTest : public ::testing::Test {
  protected:
    platform::EventLoop loop;
    Desktop desktop{loop};
    Publisher publisher{desktop};
    TForm form{desktop, "frmMain"};
    TButton* btnDelete = form.Add<TButton>("btnDelete", &form);

    void SetUp() override {
        form.Show();
        btnDelete->Caption = "Delete";
    }
};

} // namespace

TEST_F(ModalTest, MessageBoxReturnsTheButtonAnEventAnswered) {
    std::optional<int> result;
    std::vector<json> replies;
    bool boxOpenAtFirstReply = false;
    btnDelete->OnClick = [&](TObject*) {
        result = desktop.MessageBox("Delete current record?", "", MB_YESNO | MB_ICONQUESTION);
    };
    auto keep = [&](const json& reply) {
        if (replies.empty()) {
            boxOpenAtFirstReply = desktop.MessageBoxes().size() == 1 && !result;
        }
        replies.push_back(reply);
    };

    // The events queue up as the page would send them; all but the first
    // are handled by the box's own loop.
    PostEvent(publisher, {{"target", "btnDelete"}, {"kind", "click"}}, keep);
    // While the box is open nothing else of the window reacts...
    PostEvent(publisher, {{"target", "btnDelete"}, {"kind", "click"}}, keep);
    // ...and a button the box does not have is refused.
    PostEvent(publisher, {{"kind", "answer"}, {"id", 1}, {"button", "cancel"}}, keep);
    PostEvent(publisher, {{"kind", "answer"}, {"id", 1}, {"button", "no"}}, keep);
    test::RunUntil(loop, [&] { return result.has_value(); });

    EXPECT_EQ(*result, IDNO);
    // The click was answered as soon as the box was up, before it closed.
    EXPECT_TRUE(boxOpenAtFirstReply);
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_EQ(replies[0]["ok"], true);
    EXPECT_EQ(replies[1]["error"], "modal");
    EXPECT_EQ(replies[2]["ok"], false);
    EXPECT_EQ(replies[3]["ok"], true);
    EXPECT_TRUE(desktop.MessageBoxes().empty());
}

TEST_F(ModalTest, AnswerPostedFromAnotherThreadWhileTimersKeepRunning) {
    auto* timer = form.AddComponent<TTimer>("tmOnline");
    timer->SetInterval(20);
    std::atomic<int> ticks{0};
    timer->OnTimer = [&](TObject*) { ++ticks; };

    std::atomic<bool> done{false};
    std::thread answerer([&] {
        // Watches the published state as the page would; the ticks are not
        // shown, so it looks again at short intervals.
        std::uint64_t seen = 0;
        while (!done) {
            auto state = publisher.WaitForState(seen, std::chrono::milliseconds(100));
            seen = state.Version;
            if (!json::parse(state.Json)["messageBoxes"].empty() && ticks > 2) {
                PostEvent(publisher, {{"kind", "answer"}, {"button", "yes"}}, [](const json&) {});
                break;
            }
        }
    });
    int result = desktop.MessageBox("Would you like to keep the deleted track records in the database?",
                                    "Delete tracks", MB_YESNOCANCEL | MB_ICONQUESTION);
    done = true;
    answerer.join();
    EXPECT_EQ(result, IDYES);
    EXPECT_GT(ticks, 2);
}

TEST_F(ModalTest, BoxClosedByQuitNeverCountsAsConsent) {
    struct Case {
        unsigned flags;
        int expected;
    };
    for (const Case& c : {Case{MB_YESNOCANCEL, IDCANCEL}, Case{MB_YESNO, IDNO}, Case{MB_OK, IDOK}}) {
        platform::EventLoop quitting;
        Desktop quittingDesktop(quitting);
        quitting.Post([&] { quitting.Quit(); });
        EXPECT_EQ(quittingDesktop.MessageBox("Sure?", "", c.flags), c.expected);
        EXPECT_TRUE(quittingDesktop.MessageBoxes().empty());
    }
}

TEST_F(ModalTest, ShowModalEndsWithTheButtonsModalResult) {
    TForm dialog(desktop, "frmRecordPost");
    dialog.BorderStyle = bsToolWindow;
    dialog.Position = poScreenCenter;
    dialog.Width = 191;
    dialog.Height = 49;
    auto* ok = dialog.Add<TButton>("btnOk", &dialog);
    ok->ModalResult = IDOK;
    std::vector<json> replies;
    loop.Post([&] {
        // The main form is blocked while the dialog is modal.
        ApplyEvent(publisher, {{"target", "btnDelete"}, {"kind", "click"}},
                   [&](const json& r) { replies.push_back(r); });
        ApplyEvent(publisher, {{"target", "btnOk"}, {"kind", "click"}},
                   [&](const json& r) { replies.push_back(r); });
    });
    EXPECT_EQ(dialog.ShowModal(), IDOK);
    EXPECT_FALSE(dialog.Visible);
    EXPECT_EQ(dialog.Left, (desktop.Screen.Width - 191) / 2);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0]["error"], "modal");
    EXPECT_EQ(replies[1]["ok"], true);
}
