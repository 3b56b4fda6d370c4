// zvr-league-site: the reference league site.
//   zvr-league-site [--host ADDR] [--port N] [--db FILE] [--no-demo]     serve
//   zvr-league-site [--db FILE] add-member NAME PASSWORD                  add a member
//   zvr-league-site [--db FILE] add-track TYPE FILE CRC NUMBER NAME        number a track
#include "BuildConfig.h"
#include "common/SampleTracks.h"
#include "league-site/LeagueSchema.h"
#include "league-site/LeagueSite.h"
#include "league-site/Members.h"
#include "league-site/SitePaths.h"
#include "league-site/TrackTable.h"
#include "platform/Charset.h"
#include "platform/Text.h"

#include <charconv>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The usage text goes to stderr both for a bad command (status 2) and after any exception (status
// 1).
constexpr const char* kUsage =
    "usage: zvr-league-site [--host ADDR] [--port N] [--db FILE] [--no-demo]\n"
    "       zvr-league-site [--db FILE] add-member NAME PASSWORD\n"
    "       zvr-league-site [--db FILE] add-track TYPE FILE CRC NUMBER NAME\n"
    "  Serves the league site at the recorder's built-in address (" ZVR_SITE_BASE_TEXT ") unless told\n"
    "  otherwise. A new database gets the sample tracks and, without --no-demo, the demo member.\n";

// The whole text must be a base-10 int. Empty text, trailing characters as in "80x", or a value
// out of int range all throw, with the message naming what was expected.
int Number(const std::string& text, const char* what) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw std::invalid_argument(std::string("Not a ") + what + ": " + text);
    }
    return value;
}

// Members get the password as ANSI bytes, the form the recorder sends. It throws when any
// character has no exact ANSI equivalent.
std::string AnsiPassword(const std::string& utf8) {
    const auto ansi = zvr::platform::Utf8ToAnsiExact(utf8);
    if (!ansi) {
        throw std::invalid_argument("The password has characters the recorder cannot send");
    }
    return *ansi;
}

} // namespace

int main(int argc, char** argv) {
    try {
        // The defaults come from the built-in site address. The flags can change the host and
        // port, but BasePath always stays the built-in path.
        const zvr::SiteBase base = zvr::ParseSiteBase(ZVR_SITE_BASE_TEXT);
        zvr::LeagueSiteOptions options;
        options.Host = base.Host;
        options.Port = base.Port;
        options.BasePath = base.Path;
        std::vector<std::string> command;
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            // An option given as the last argument has no value. It then falls through to the
            // unknown-option branch and throws, e.g. "zvr-league-site --port".
            const bool hasValue = i + 1 < argc;
            if (arg == "--port" && hasValue) {
                options.Port = Number(argv[++i], "port");
            } else if (arg == "--host" && hasValue) {
                options.Host = argv[++i];
            } else if (arg == "--db" && hasValue) {
                options.Database = argv[++i];
            } else if (arg == "--no-demo") {
                options.Demo = false;
            } else if (arg.rfind("--", 0) == 0 || (command.empty() && arg.rfind("-", 0) == 0)) {
                throw std::invalid_argument("Unknown option " + arg);
            } else {
                command.push_back(arg);
            }
        }

        // Any positional word selects command mode. The database is opened, its schema is
        // prepared, one command runs, and the server is never started.
        if (!command.empty()) {
            zvr::SqliteDb db(options.Database);
            zvr::PrepareLeagueSchema(db);
            // The command word and the argument count must both match exactly. Anything else falls
            // through to the usage text and status 2.
            if (command[0] == "add-member" && command.size() == 3) {
                const zvr::Member member = zvr::Members(db).Add(command[1], AnsiPassword(command[2]));
                std::cout << "Member " << member.Name << " added as number " << member.Id << "\n";
                return 0;
            }
            if (command[0] == "add-track" && command.size() == 6) {
                // The recorder asks by the file's stem.
                std::string file = command[2];
                // This strips a ".ENV" extension in any letter case, so "Hill.env" becomes "Hill".
                // A name of exactly four characters, such as ".env", is kept whole.
                if (file.size() > 4 &&
                    zvr::platform::UpperCaseAscii(file.substr(file.size() - 4)) == ".ENV") {
                    file.resize(file.size() - 4);
                }
                // Type and checksum are upper-cased so that "1a2b3c4d" passes Add's check. The
                // name is passed as typed (UTF-8).
                const zvr::LeagueTrack track{Number(command[4], "track number"),
                                             zvr::platform::UpperCaseAscii(command[1]), file,
                                             zvr::platform::UpperCaseAscii(command[3]), command[5]};
                zvr::TrackTable(db).Add(track);
                std::cout << "Track " << track.Code << " (" << track.Name << ") added\n";
                return 0;
            }
            std::cerr << kUsage;
            return 2;
        }

        // The log is set only when serving, and each line is flushed so it shows at once.
        options.Log = [](const std::string& line) { std::cout << line << std::endl; };
        zvr::LeagueSite site(options);
        // The announced address uses the port Bind returns, not options.Port.
        const int port = site.Bind();
        std::cout << "ZVR league site at http://" << options.Host << ":" << port << options.BasePath
                  << " (database " << options.Database.string() << ")" << std::endl;
        // The demo member's password is printed only here, when the site reports it made one.
        if (const auto& demo = site.DemoMade()) {
            std::cout << "Demo member made: " << demo->Name << ", password " << demo->Password << std::endl;
        }
        site.Run();
        return 0;
    } catch (const std::exception& e) {
        // Every failure, in either mode, exits with status 1 after the message.
        std::cerr << "zvr-league-site: " << e.what() << "\n" << kUsage;
        return 1;
    }
}
