/*
 * Keeps the league's members in the members table of the shared SqliteDb. Add checks a name
 * against the game profile's limits, hashes the password and inserts a row. LogOn finds a row by
 * name and checks the password against that row's salt, hash and iteration count. ById and Count
 * read rows back. Names are stored as the UTF-8 text given, though they are checked in their ANSI
 * form.
 */
#include "league-site/Members.h"

#include "league-site/PasswordHash.h"
#include "platform/Charset.h"

#include <chrono>

namespace zvr {

namespace {

// The checks run on the ANSI bytes, one byte per character, so "José" is 5 bytes in UTF-8 but 4
// here and fits the 16 limit. When the conversion gives no value, the name is refused.
void CheckName(const std::string& name) {
    const auto ansi = platform::Utf8ToAnsiExact(name);
    if (!ansi || ansi->empty() || ansi->size() > 16) {
        throw std::invalid_argument("A member name has 1 to 16 characters of the Windows-1252 set: " + name);
    }
    for (const char c : *ansi) {
        // Only bytes below 0x20 and the byte 0x7F count as control characters; bytes from 0x80 up
        // pass.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            throw std::invalid_argument("A member name has no control characters");
        }
    }
    if (ansi->front() == ' ' || ansi->back() == ' ') {
        throw std::invalid_argument("A member name neither starts nor ends with a blank");
    }
    if (ansi->find(":-:") != std::string::npos) {
        throw std::invalid_argument("A member name cannot hold \":-:\"");
    }
}

// Fractional seconds since the Unix epoch, the unit stored in the joined column.
double UnixNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace

Members::Members(SqliteDb& db) : db_(db) {}

Member Members::Add(const std::string& name, const std::string& password) {
    CheckName(name);
    if (password.empty()) {
        throw std::invalid_argument("A member needs a password");
    }
    auto existing = db_.Prepare("SELECT id FROM members WHERE name = ?");
    // A taken name throws before any hashing is done.
    if (existing.Bind(1, name).Step()) {
        throw std::invalid_argument("There is already a member named " + name);
    }
    // Each call draws a new salt, so two members with the same password store different hashes.
    const PasswordHash hash = HashPassword(password);
    db_.Prepare("INSERT INTO members (name, salt, hash, iterations, joined) VALUES (?, ?, ?, ?, ?)")
        .Bind(1, name)
        .BindBlob(2, hash.Salt)
        .BindBlob(3, hash.Hash)
        .Bind(4, std::int64_t{hash.Iterations})
        .Bind(5, UnixNow())
        .Run();
    // Id is the rowid the insert just made; the name is returned as it was passed in.
    return {db_.LastInsertRowId(), name};
}

std::optional<Member> Members::LogOn(const std::string& name, const std::string& password) {
    auto row = db_.Prepare("SELECT id, name, salt, hash, iterations FROM members WHERE name = ?");
    if (!row.Bind(1, name).Step()) {
        // An unknown name and a wrong password both give no value, so a caller cannot tell them
        // apart.
        return std::nullopt;
    }
    PasswordHash stored;
    stored.Salt = row.Text(2);
    stored.Hash = row.Text(3);
    // The count comes from the row, not from the default, so a member hashed with another count
    // still verifies.
    stored.Iterations = static_cast<int>(row.Int(4));
    if (!VerifyPassword(password, stored)) {
        return std::nullopt;
    }
    return Member{row.Int(0), row.Text(1)};
}

std::optional<Member> Members::ById(std::int64_t id) {
    auto row = db_.Prepare("SELECT id, name FROM members WHERE id = ?");
    if (!row.Bind(1, id).Step()) {
        return std::nullopt;
    }
    return Member{row.Int(0), row.Text(1)};
}

std::int64_t Members::Count() {
    auto row = db_.Prepare("SELECT COUNT(*) FROM members");
    // COUNT(*) always yields one row, so Step's result is not checked.
    row.Step();
    return row.Int(0);
}

} // namespace zvr
