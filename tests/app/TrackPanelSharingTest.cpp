/*
 * Drives the track panel's sharing buttons against the fake site. Button4 publishes the stored
 * track numbers and fills the online member list from the reply. Button3 asks which tracks the
 * ticked members share and marks them in the track list. The fixture's helpers read back the
 * member names, each member's TOnlineUser object and each row's Common mark, so the tests check
 * the posted form values, both lists and the last status line. The common-track tests publish
 * first, since the member rows and numbers that Button3 sends come from that reply.
 */
#include "TrackPanelFixture.h"

#include "app/Messages.h"
#include "tracks/OnlineUser.h"
#include "tracks/TrackObj.h"
#include "ui/Desktop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zvr::test {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

class TrackPanelSharingTest : public TrackPanelTest {
  protected:
    std::vector<std::string> Members() const {
        std::vector<std::string> names;
        for (int index = 0; index < form->cblOnlineMem->Items.Count(); ++index) {
            names.push_back(form->cblOnlineMem->Items[index]);
        }
        return names;
    }

    // Dereferences the object stored with the item without a check, so index must name a filled
    // row.
    const TOnlineUser& Member(int index) const {
        return *form->cblOnlineMem->Items.ObjectAs<TOnlineUser>(index);
    }

    // One entry per track row in the list's current order, so a resort after a query moves each
    // mark with its track.
    std::vector<int> CommonMarks() const {
        std::vector<int> marks;
        for (int index = 0; index < form->lbTrackList->Items.Count(); ++index) {
            marks.push_back(form->lbTrackList->Items.ObjectAs<TTrackObj>(index)->Common);
        }
        return marks;
    }

    void ExpectIdleAgain() {
        EXPECT_TRUE(form->Button3->Enabled);
        EXPECT_TRUE(form->Button4->Enabled);
        EXPECT_TRUE(form->sbSetup->Enabled);
        EXPECT_EQ(crDefault, desktop.Screen.Cursor);
    }

    // Four members, sorted in as anna (9), Bob (2), Carl (7), Zed (4).
    void PublishFourMembers() {
        // The lines end in CRLF and arrive out of order, so the assertion shows that the sort
        // ignores case and puts anna before Bob.
        site.SetTrackListReply("Zed:-:4:-:z\r\nanna:-:9:-:a\r\nCarl:-:7:-:c\r\nBob:-:2:-:b\r\n");
        form->Button4->UserClick();
        ASSERT_THAT(Members(), ElementsAre("anna", "Bob", "Carl", "Zed"));
    }

    // Installed 12 and 57 and backed-up 301 are common below; installed 8 is not.
    void AddSharedNationals() {
        AddTrack("NATIONAL", "mud", 12, "Mud Run", tsInstalled);
        AddTrack("NATIONAL", "alpha", 57, "Alpha", tsInstalled);
        AddTrack("NATIONAL", "sand", 301, "Sand", tsBackedUp);
        AddTrack("NATIONAL", "beta", 8, "Beta", tsInstalled);
        AddTrack("NATIONAL", "unnamed", -1, "", tsInstalled);
    }

    std::string ErrorLine(const std::string& text) const {
        return Line(texts::shell::kErrorPrefix.Reveal() + text);
    }
};

TEST_F(TrackPanelSharingTest, PublishesTheInstalledNamedNationalsWhicheverTypeIsShown) {
    AddTrack("NATIONAL", "a", 12, "A", tsInstalled);
    AddTrack("NATIONAL", "b", -1, "", tsInstalled);
    AddTrack("NATIONAL", "c", 57, "C", tsInstalled);
    AddTrack("NATIONAL", "d", 99, "D", tsBackedUp);
    AddTrack("NATIONAL", "e", 301, "E", tsInstalled);
    AddTrack("NATIONAL", "f", 44, "F", tsDeleted);
    AddTrack("SX", "arena", 500, "Arena", tsInstalled);
    // Type 1 is shown, yet the SX track stays out of what is sent; the mark set next shows that
    // publishing clears it.
    ChooseType(1);
    form->lbTrackList->Items.ObjectAs<TTrackObj>(0)->Common = 1;
    // Bob's empty info and anna's info holding the separator show that each line is split at its
    // first two separators only.
    site.SetTrackListReply("Zed:-:4:-:fast rider\r\nanna:-:9:-:likes :-: mud\r\nBob:-:2:-:\r\n");

    form->Button4->UserClick();

    const auto posted = site.Requests("track-list");
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ("Bob", posted[0].Values.at("NM"));
    EXPECT_EQ("secret", posted[0].Values.at("PW"));
    // Only a, c and e are installed and have a number: b has -1, d is backed up, f is deleted, and
    // arena is another type. Each number is followed by a comma, the last one too.
    EXPECT_EQ("12,57,301,", posted[0].Values.at("TI"));
    EXPECT_THAT(CommonMarks(), ElementsAre(0));

    EXPECT_THAT(Members(), ElementsAre("anna", "Bob", "Zed"));
    EXPECT_EQ(9, Member(0).MemberId);
    EXPECT_EQ("likes :-: mud", Member(0).MemberInfo);
    EXPECT_EQ(2, Member(1).MemberId);
    EXPECT_EQ("", Member(1).MemberInfo);
    EXPECT_EQ("fast rider", Member(2).MemberInfo);
    for (int index = 0; index < 3; ++index) {
        EXPECT_FALSE(form->cblOnlineMem->Checked(index));
    }
    const auto lines = NewStatusLines();
    EXPECT_THAT(lines, ElementsAre(Line("Publishing your track list and retrieving active members"),
                                   Line("3 active members found")));
    ExpectIdleAgain();
}

TEST_F(TrackPanelSharingTest, PublishingWithoutNamedTracksSendsAnEmptyListAndAFailureEmptiesTheMembers) {
    AddTrack("NATIONAL", "b", -1, "", tsInstalled);
    PublishFourMembers();
    // With only an unnamed track there is nothing to list, so TI is sent empty rather than left
    // out.
    EXPECT_EQ("", site.Requests("track-list").at(0).Values.at("TI"));

    // Closing the fake site makes the post fail, and the members from the earlier publish are
    // cleared rather than kept.
    site.Close();
    form->Button4->UserClick();
    EXPECT_TRUE(Members().empty());
    EXPECT_EQ(Line("Unable to post tracks to site"), form->StatusHistory.back());
    ExpectIdleAgain();
}

TEST_F(TrackPanelSharingTest, AMalformedMemberLineEndsThePublicationKeepingTheMembersBeforeIt) {
    // Bare LF line ends are read too. The third line has no separators, so parsing stops there
    // with anna and Zed already added and Carl never read.
    site.SetTrackListReply("anna:-:9:-:a\nZed:-:4:-:z\nbroken line\nCarl:-:7:-:c\n");
    RunAsEvent([this] { form->Button4->UserClick(); });

    EXPECT_THAT(Members(), ElementsAre("anna", "Zed"));
    EXPECT_THAT(form->StatusHistory.back(), StartsWith(ErrorLine("")));
    EXPECT_NE(std::string::npos, form->StatusHistory.back().find("broken line"));
    ExpectIdleAgain();

    // A member number that is not an integer fails the same way on the first line, so the list
    // ends empty.
    site.SetTrackListReply("anna:-:nine:-:a\n");
    RunAsEvent([this] { form->Button4->UserClick(); });
    EXPECT_TRUE(Members().empty());
    EXPECT_NE(std::string::npos, form->StatusHistory.back().find("nine"));
}

TEST_F(TrackPanelSharingTest, CommonTracksAskForTheTickedMembersAndMarkTheTracks) {
    AddSharedNationals();
    PublishFourMembers();
    ChooseType(0);
    form->cblOnlineMem->UserCheck(0, true); // anna
    form->cblOnlineMem->UserCheck(2, true); // Carl
    // 999 matches no track, yet the status counts four, so the count is of answer lines, not of
    // tracks marked.
    site.SetCommonReply("57\r\n301\r\n12\r\n999\r\n");

    form->Button3->UserClick();

    const auto asked = site.Requests("common-tracks");
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ("Bob", asked[0].Values.at("NM"));
    EXPECT_EQ("secret", asked[0].Values.at("PW"));
    EXPECT_EQ("NATIONAL", asked[0].Values.at("TT"));
    // The member numbers of the ticked rows, anna 9 and Carl 7, in list order, with no comma after
    // the last.
    EXPECT_EQ("9,7", asked[0].Values.at("CTM"));
    EXPECT_EQ(Line("4 common tracks were found"), form->StatusHistory.back());
    // Installed common tracks go to the top; the backed-up one is marked where it is.
    EXPECT_THAT(Keys(), ElementsAre("00-Alpha", "00-Mud Run", "10-Beta", "10-zzzzunnamed", "20-Sand"));
    EXPECT_THAT(CommonMarks(), ElementsAre(1, 1, 0, 0, 1));
    const auto painted = form->lbTrackList->PaintItems();
    // Row 4 is Sand, the backed-up common track, and its first painted piece is pure green.
    EXPECT_EQ(RGB(0, 255, 0), painted[4].front().Color);
    ExpectIdleAgain();

    // The next query starts from a reloaded list; an empty answer marks nothing.
    site.SetCommonReply("");
    form->Button3->UserClick();
    EXPECT_EQ(Line("No common tracks were found"), form->StatusHistory.back());
    EXPECT_THAT(Keys(), ElementsAre("10-Alpha", "10-Beta", "10-Mud Run", "10-zzzzunnamed", "20-Sand"));
    EXPECT_THAT(CommonMarks(), ElementsAre(0, 0, 0, 0, 0));
}

TEST_F(TrackPanelSharingTest, CommonTracksNeedATypeAndATickedMember) {
    AddSharedNationals();
    PublishFourMembers();
    form->Button3->UserClick();
    EXPECT_EQ(Line("Must select nationals or supercross first"), form->StatusHistory.back());

    ChooseType(0);
    // The missing tick is reported only once a type is chosen, and neither failure sends a
    // request.
    form->Button3->UserClick();
    EXPECT_EQ(Line("Must select check at least one member"), form->StatusHistory.back());
    EXPECT_TRUE(site.Requests("common-tracks").empty());
    ExpectIdleAgain();
}

// -1 stands for "no number yet" in the database; an answer naming it must not mark every unnamed track.
TEST_F(TrackPanelSharingTest, ACommonNumberOfMinusOneMarksNoUnnamedTrack) {
    AddSharedNationals();
    PublishFourMembers();
    ChooseType(0);
    // Index 1 is Bob, member number 2.
    form->cblOnlineMem->UserCheck(1, true);
    // The -1 line still counts towards the two found, but only Beta, number 8, is marked and moved
    // into the 00- group.
    site.SetCommonReply("-1\n8\n");

    form->Button3->UserClick();
    EXPECT_EQ(Line("2 common tracks were found"), form->StatusHistory.back());
    EXPECT_THAT(Keys(), ElementsAre("00-Beta", "10-Alpha", "10-Mud Run", "10-zzzzunnamed", "20-Sand"));
    EXPECT_THAT(CommonMarks(), ElementsAre(1, 0, 0, 0, 0));
}

TEST_F(TrackPanelSharingTest, AMalformedCommonTrackLineEndsTheQueryWithTheListUnmarked) {
    AddSharedNationals();
    PublishFourMembers();
    ChooseType(0);
    form->cblOnlineMem->UserCheck(3, true);
    // 57 would match Alpha, but after the bad second line no row carries a mark, Alpha included.
    site.SetCommonReply("57\nTwelve\n");

    RunAsEvent([this] { form->Button3->UserClick(); });
    EXPECT_NE(std::string::npos, form->StatusHistory.back().find("Twelve"));
    EXPECT_THAT(form->StatusHistory.back(), StartsWith(ErrorLine("")));
    EXPECT_THAT(CommonMarks(), ElementsAre(0, 0, 0, 0, 0));
    ExpectIdleAgain();
}

} // namespace
} // namespace zvr::test
