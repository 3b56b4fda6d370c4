/*
 * Locates the game in Wine prefixes: a prefix counts only when its registry names a game folder
 * and that folder holds mcm2.exe. FindGameInPrefixes applies this test to every listed prefix in
 * order and turns each hit into a TGamePlace carrying texts for the status line and the Setup
 * list.
 */
#include "app/GameLocation.h"

#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "platform/PathMap.h"
#include "platform/Registry.h"

namespace zvr {

std::optional<std::string> GameDirInPrefix(const std::filesystem::path& prefix) {
    std::string gameDir = platform::Registry(prefix).ReadString(kGameKey, kGameValue);
    if (gameDir.empty()) {
        return std::nullopt;
    }
    const platform::FileSystem files{platform::PathMap(prefix)};
    if (!files.FileExists(gameDir + kGameProof)) {
        return std::nullopt;
    }
    return gameDir;
}

std::vector<TGamePlace> FindGameInPrefixes(const platform::PrefixSearchRoots& roots) {
    std::vector<TGamePlace> found;
    for (const platform::WinePrefixPlace& place : platform::ListWinePrefixes(roots)) {
        if (std::optional<std::string> gameDir = GameDirInPrefix(place.Prefix)) {
            const std::string source = platform::PrefixSourceName(place.Source);
            // Label starts with the source name and a colon, as in "Lutris: ~/Games/mcm2"; Where
            // is the phrase DescribePrefix builds.
            found.push_back(
                {place.Prefix, *gameDir, DescribePrefix(source, place.Prefix, roots.Home),
                 source + ": " + platform::Utf8ToAnsi(platform::ShortHostPath(place.Prefix, roots.Home))});
        }
    }
    return found;
}

std::string DescribePrefix(const std::string& sourceName, const std::filesystem::path& prefix,
                           const std::filesystem::path& home) {
    return "the " + sourceName + " prefix " + platform::Utf8ToAnsi(platform::ShortHostPath(prefix, home));
}

} // namespace zvr
