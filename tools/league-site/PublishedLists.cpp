/*
 * Stores each member's published track list in the shared SqliteDb. The published_lists table
 * keeps the list's text and time, and published_tracks keeps one row per track number. Publish
 * rewrites both in one transaction. ActiveMembers, ListOf and CommonTracks read them back, and
 * CommonTracks relies on ListOf returning codes in ascending order.
 */
#include "league-site/PublishedLists.h"

#include <algorithm>
#include <set>

namespace zvr {

PublishedLists::PublishedLists(SqliteDb& db) : db_(db) {}

void PublishedLists::Publish(std::int64_t memberId, const std::vector<std::int32_t>& codes,
                             const std::string& listText, double now) {
    SqliteTransaction transaction(db_);
    // The list row goes in with INSERT OR REPLACE. Then every track row of the member is deleted
    // and written anew, so numbers dropped from the new list disappear.
    db_.Prepare("INSERT OR REPLACE INTO published_lists (member_id, published, list) VALUES (?, ?, ?)")
        .Bind(1, memberId)
        .Bind(2, now)
        .Bind(3, listText)
        .Run();
    db_.Prepare("DELETE FROM published_tracks WHERE member_id = ?").Bind(1, memberId).Run();
    // OR IGNORE skips a row that would break a table constraint instead of failing the whole
    // publication.
    auto insert = db_.Prepare("INSERT OR IGNORE INTO published_tracks (member_id, code) VALUES (?, ?)");
    for (const std::int32_t code : codes) {
        insert.Bind(1, memberId).Bind(2, std::int64_t{code}).Run();
        // Reset lets the one prepared statement be bound again for the next code.
        insert.Reset();
    }
    // Nothing is committed until every track row is in.
    transaction.Commit();
}

std::vector<ActiveMember> PublishedLists::ActiveMembers(std::int64_t exceptId) {
    std::vector<ActiveMember> members;
    // The inner query counts each member's track rows. The join leaves out members with no list
    // row, and ties in publication time fall back to name order.
    auto row = db_.Prepare("SELECT m.id, m.name, (SELECT COUNT(*) FROM published_tracks t WHERE t.member_id "
                           "= m.id), p.published "
                           "FROM published_lists p JOIN members m ON m.id = p.member_id WHERE m.id <> ? "
                           "ORDER BY p.published DESC, m.name LIMIT ?");
    row.Bind(1, exceptId).Bind(2, std::int64_t{MaxActiveMembers});
    while (row.Step()) {
        members.push_back({row.Int(0), row.Text(1), row.Int(2), row.Double(3)});
    }
    return members;
}

std::vector<std::int32_t> PublishedLists::ListOf(std::int64_t memberId) {
    std::vector<std::int32_t> codes;
    // Ascending order is what std::set_intersection in CommonTracks needs from its second range.
    auto row = db_.Prepare("SELECT code FROM published_tracks WHERE member_id = ? ORDER BY code");
    row.Bind(1, memberId);
    while (row.Step()) {
        codes.push_back(static_cast<std::int32_t>(row.Int(0)));
    }
    return codes;
}

std::vector<std::int32_t> PublishedLists::CommonTracks(std::int64_t memberId,
                                                       const std::vector<std::int64_t>& others,
                                                       const std::string& type) {
    std::set<std::int32_t> common;
    // Joining with tracks keeps only the numbers the league knows that have the wanted type.
    auto row = db_.Prepare("SELECT p.code FROM published_tracks p JOIN tracks t ON t.code = p.code "
                           "WHERE p.member_id = ? AND t.type = ?");
    row.Bind(1, memberId).Bind(2, type);
    while (row.Step()) {
        common.insert(static_cast<std::int32_t>(row.Int(0)));
    }
    // Each other member narrows the set. If mine is {3, 5, 9}, A's is {5, 9, 12} and B's is {9},
    // the result is {9}. One member with no list leaves nothing, and with no others at all the
    // member's own tracks of that type are returned.
    for (const std::int64_t other : others) {
        const std::vector<std::int32_t> theirs = ListOf(other);
        std::set<std::int32_t> kept;
        std::set_intersection(common.begin(), common.end(), theirs.begin(), theirs.end(),
                              std::inserter(kept, kept.end()));
        common = std::move(kept);
    }
    return {common.begin(), common.end()};
}

} // namespace zvr
