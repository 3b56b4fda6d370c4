#pragma once

#include "league-site/SqliteDb.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace zvr {

struct Member {
    std::int64_t Id = 0;
    std::string Name; // UTF-8
};

// The league's members. A member's name is the game profile name the recorder logs on with; names are
// matched without regard to ASCII letter case, as the recorder's own comparisons do. Passwords are the
// bytes the recorder sends (ANSI text) and are kept only as salted hashes.
class Members {
  public:
    explicit Members(SqliteDb& db);

    // A name must fit a game profile: 1 to 16 characters, all of them ANSI, no control characters, no
    // blanks at either end, and not the track-list separator ":-:". Throws std::invalid_argument for a bad
    // name or an empty password, and when a member of that name exists.
    Member Add(const std::string& name, const std::string& password);

    // The member when the name is known and the password right; nothing otherwise.
    std::optional<Member> LogOn(const std::string& name, const std::string& password);

    std::optional<Member> ById(std::int64_t id);
    std::int64_t Count();

  private:
    SqliteDb& db_;
};

} // namespace zvr
