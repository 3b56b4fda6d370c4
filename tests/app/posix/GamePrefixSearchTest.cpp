// Finding the game on Linux without WINEPREFIX: a temporary home holds prefixes in the layouts members'
// tools keep them in, and the window is started with that home to search.
#include "../MainFormFixture.h"

#include "app/Messages.h"

#include <gmock/gmock.h>

namespace zvr::test {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A Wine-style prefix at folder; with the game's key in its registry (the 32-bit view of a 64-bit prefix,
// where the game's installer writes it) and the game at C:\Games\MCM2 with the profiles Bob and alice, or
// without the key (another program's prefix).
void MakePrefix(const fs::path& folder, bool withGame = true) {
    fs::create_directories(folder / "dosdevices");
    fs::create_directories(folder / "drive_c" / "windows");
    fs::create_directory_symlink("../drive_c", folder / "dosdevices" / "c:");
    // Every prefix gets this header and a common key, so one made without the game still looks
    // like a full prefix and differs only in lacking the game's key.
    std::string reg = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n"
                      "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion] 1700000000\n"
                      "\"ProgramFilesDir\"=\"C:\\\\Program Files\"\n\n";
    if (withGame) {
        const fs::path game = folder / "drive_c" / "Games" / "MCM2";
        // Two profiles whose names start in different letter case; ExpectGameFrom checks the order
        // the list shows them in.
        fs::create_directories(game / "UI" / "PROFILE" / "Bob");
        fs::create_directories(game / "UI" / "PROFILE" / "alice");
        // Two bytes are enough for these tests; removing this file is how one test makes a
        // prefix's game count as gone while its registry key stays.
        WriteText(game / "mcm2.exe", "MZ");
        // The .reg text escapes each backslash by doubling it, so four in the source give two on
        // disk, and the value stands for C:\Games\MCM2, the GameDir that ExpectGameFrom expects.
        reg += "[Software\\\\Wow6432Node\\\\Microsoft\\\\Microsoft Games\\\\Motocross Madness 2] 1700000000\n"
               "#time=1da0000000000000\n"
               "\"HardDriveRootPath\"=\"C:\\\\Games\\\\MCM2\"\n\n";
    }
    WriteText(folder / "system.reg", reg);
}

class GamePrefixSearchTest : public MainFormTest {
  protected:
    // The home exists from the start, so a search with nothing placed in it still runs over a real
    // folder.
    GamePrefixSearchTest() : home(root / "home") { fs::create_directories(home); }

    // The window started as the program starts it without WINEPREFIX: it searches the home.
    TfrmMain& StartSearching(const fs::path& winePrefix = {}) {
        // The previous window is destroyed before the next is built, so one test can start the
        // program again and the new window reads what the earlier one saved.
        form.reset();
        TMainFormOptions options = Options();
        options.WinePrefix = winePrefix;
        // Only Home is given; the layouts below under ~/.config and ~/.local/share are still
        // expected to be found from it.
        options.SearchRoots = platform::PrefixSearchRoots{.Home = home, .DataHome = {}, .ConfigHome = {}};
        form = std::make_unique<TfrmMain>(options);
        return *form;
    }

    // Returns the first GamePrefix value in the settings, or an empty string when the key is
    // absent, which is how tests check that nothing was saved.
    std::string SavedPrefix() const {
        for (const auto& [key, value] : ReadSettings()) {
            if (key == "GamePrefix") {
                return value;
            }
        }
        return {};
    }

    // The expected status line for a single find: the found-in text followed by where, passed
    // through Line like every status line compared here.
    static std::string Found(const std::string& where) {
        return Line(texts::shell::kGameFoundIn.Reveal() + where);
    }

    // The game was taken from this prefix: its folder maps into it and the start-up ran on.
    void ExpectGameFrom(TfrmMain& frm, const fs::path& prefixFolder) {
        EXPECT_EQ(frm.GameDir, "C:\\Games\\MCM2");
        // Both sides go through weakly_canonical, so the dosdevices link and any ".." are resolved
        // before comparing.
        EXPECT_EQ(fs::weakly_canonical(frm.Files.HostPath(frm.GameDir + "\\mcm2.exe")),
                  fs::weakly_canonical(prefixFolder / "drive_c" / "Games" / "MCM2" / "mcm2.exe"));
        // By byte value "Bob" would come first ('B' is 66, 'a' is 97), so this order expects the
        // profile list sorted without regard to case.
        EXPECT_THAT(frm.cbProfiles->Items.All(), ElementsAre("alice", "Bob"));
        // All three must be on once a game is taken; in the two-found test the recorder and
        // Button2 stay off until a choice is made.
        EXPECT_TRUE(frm.sbSetup->Enabled && frm.sbRecorder->Enabled && frm.Button2->Enabled);
        EXPECT_THAT(shell.launched, Contains("C:\\Games\\MCM2\\mcm2-zvr.exe"));
    }

    fs::path home;
};

// Copies the items by index into a vector so ElementsAre can compare them in display order.
std::vector<std::string> Entries(const TListBox& list) {
    std::vector<std::string> entries;
    for (int i = 0; i < list.Items.Count(); ++i) {
        entries.push_back(list.Items[i]);
    }
    return entries;
}

struct Layout {
    const char* name;
    // Makes the layout's prefix in home (below root for what lies outside it) and returns its folder.
    std::function<fs::path(const fs::path& home, const fs::path& root)> make;
    // Where the status line says the game is; nullptr: the source's name and the full path, for a
    // prefix outside the home.
    const char* where;
    // Read only when where is nullptr; the expected text is then "the <source> prefix <full
    // path>".
    const char* source = nullptr;
};

// make only lays down what the tool itself keeps, such as a config file or a library list, and
// returns the folder; the test then fills that folder with MakePrefix.
const Layout kLayouts[] = {
    {"~/.wine", [](const fs::path& h, const fs::path&) { return h / ".wine"; }, "the Wine prefix ~/.wine"},
    {"Lutris by folder", [](const fs::path& h, const fs::path&) { return h / "Games" / "mcm2"; },
     "the Lutris prefix ~/Games/mcm2"},
    {"Lutris by game file in the config folder",
     [](const fs::path& h, const fs::path&) {
         // The prefix is made at the game section's ~/wine/mcm2 while system.prefix points at
         // /nowhere, so a find here shows that the game section's value is the one that counts and
         // that the tilde is taken against the home.
         WriteText(h / ".config" / "lutris" / "games" / "motocross-madness-2-1700000000.yml",
                   "game:\n  exe: drive_c/Games/MCM2/mcm2.exe\n  prefix: ~/wine/mcm2\nsystem:\n  prefix: "
                   "/nowhere\n");
         return h / "wine" / "mcm2";
     },
     "the Lutris prefix ~/wine/mcm2"},
    {"Lutris by game file in the data folder",
     [](const fs::path& h, const fs::path& r) {
         // The quoted absolute path lies outside the home, so this row has no where text and is
         // expected as "the Lutris prefix" plus the full path.
         WriteText(h / ".local" / "share" / "lutris" / "games" / "mcm2.yml",
                   "name: MCM2\ngame:\n  prefix: '" + (r / "disk" / "mcm2").string() + "'\n");
         return r / "disk" / "mcm2";
     },
     nullptr, "Lutris"},
    {"Bottles", [](const fs::path& h, const fs::path&) { return h / ".local/share/bottles/bottles/MCM2"; },
     "the Bottles prefix ~/.local/share/bottles/bottles/MCM2"},
    {"Bottles (Flatpak)",
     [](const fs::path& h, const fs::path&) {
         return h / ".var/app/com.usebottles.bottles/data/bottles/bottles/Games";
     },
     "the Bottles (Flatpak) prefix ~/.var/app/com.usebottles.bottles/data/bottles/bottles/Games"},
    {"PlayOnLinux", [](const fs::path& h, const fs::path&) { return h / ".PlayOnLinux/wineprefix/MCM2"; },
     "the PlayOnLinux prefix ~/.PlayOnLinux/wineprefix/MCM2"},
    {"winetricks", [](const fs::path& h, const fs::path&) { return h / ".local/share/wineprefixes/mcm2"; },
     "the winetricks prefix ~/.local/share/wineprefixes/mcm2"},
    {"CrossOver", [](const fs::path& h, const fs::path&) { return h / ".cxoffice/Motocross Madness 2"; },
     "the CrossOver prefix ~/.cxoffice/Motocross Madness 2"},
    {"Heroic", [](const fs::path& h, const fs::path&) { return h / "Games/Heroic/Prefixes/MCM2"; },
     "the Heroic prefix ~/Games/Heroic/Prefixes/MCM2"},
    {"Steam, its own library",
     [](const fs::path& h, const fs::path&) {
         return h / ".local/share/Steam/steamapps/compatdata/3000000001/pfx";
     },
     "the Steam prefix ~/.local/share/Steam/steamapps/compatdata/3000000001/pfx"},
    {"Steam, a second library from libraryfolders.vdf",
     [](const fs::path& h, const fs::path& r) {
         // This empty folder in Steam's own library holds no registry, so the game can only come
         // from the second library listed in libraryfolders.vdf.
         fs::create_directories(h / ".local/share/Steam/steamapps/compatdata/228980/pfx");
         // Two libraries: "0" is Steam's own folder and "1" a folder below root; only by reading
         // this file can the search reach the prefix returned below.
         WriteText(h / ".local/share/Steam/steamapps/libraryfolders.vdf",
                   "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" +
                       (h / ".local/share/Steam").string() +
                       "\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"228980\"\t\t\"0\"\n\t\t}\n\t}\n\t\"1\"\n\t{"
                       "\n\t\t\"path\"\t\t\"" +
                       (r / "SteamLibrary").string() + "\"\n\t}\n}\n");
         return r / "SteamLibrary/steamapps/compatdata/3000000002/pfx";
     },
     nullptr, "Steam"},
    {"Steam (Flatpak)",
     [](const fs::path& h, const fs::path&) {
         return h / ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/compatdata/3000000003/pfx";
     },
     "the Steam (Flatpak) prefix "
     "~/.var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/compatdata/3000000003/pfx"},
};

TEST_F(GamePrefixSearchTest, EachLayoutIsFoundAloneAndAPrefixWithoutTheKeyIsNotOffered) {
    // Every layout runs in the same fixture, so the steps below undo the previous round first.
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        // Removes the home, both folders outside it and the INI file, so no prefix or saved choice
        // from the previous layout can be found.
        fs::remove_all(home);
        fs::remove_all(root / "disk");
        fs::remove_all(root / "SteamLibrary");
        fs::remove(appDir / "ZVRMCM2R.INI");
        // Cleared so ExpectGameFrom's launch check sees only this round's start.
        shell.launched.clear();
        const fs::path prefixFolder = layout.make(home, root);
        MakePrefix(prefixFolder);
        // Another program's prefix, in the place searched first: no key, so not offered.
        MakePrefix(home / ".wine" == prefixFolder ? home / "Games" / "other" : home / ".wine", false);

        TfrmMain& frm = StartSearching();
        // For the data-folder Lutris row, where becomes "the Lutris prefix " followed by
        // root/disk/mcm2 in full.
        const std::string where =
            layout.where ? std::string(layout.where)
                         : "the " + std::string(layout.source) + " prefix " + prefixFolder.string();
        ASSERT_FALSE(frm.StatusHistory.empty());
        // The found line must be the very first status line of the start.
        EXPECT_EQ(frm.StatusHistory.front(), Found(where));
        ExpectGameFrom(frm, prefixFolder);
        EXPECT_FALSE(frm.gbGamePrefixes->Visible);
        // One found is used, not saved: the settings key is written only once the member chose.
        EXPECT_EQ(SavedPrefix(), "");
        // Ends this window before the next round removes the files it used.
        Stop();
    }
}

TEST_F(GamePrefixSearchTest, TwoFoundAreListedAndTheChoiceIsSavedAndUsedAtTheNextStart) {
    const fs::path lutris = home / "Games" / "mcm2";
    const fs::path bottles = home / ".local/share/bottles/bottles/MCM2";
    MakePrefix(lutris);
    MakePrefix(bottles);
    // A key-less CrossOver prefix, which must not show up as a third entry.
    MakePrefix(home / ".cxoffice" / "Office", false);

    TfrmMain& frm = StartSearching();
    EXPECT_THAT(frm.StatusHistory, ElementsAre(Line(texts::shell::kGameInSeveralPrefixes.Reveal())));
    // Each entry gives the tool, the home-relative path, two spaces and the game folder in
    // parentheses.
    EXPECT_THAT(Entries(*frm.lbGamePrefixes),
                ElementsAre("Lutris: ~/Games/mcm2  (C:\\Games\\MCM2)",
                            "Bottles: ~/.local/share/bottles/bottles/MCM2  (C:\\Games\\MCM2)"));
    EXPECT_TRUE(frm.gbGamePrefixes->Visible && frm.pnlSetup->Visible && frm.sbSetup->Enabled);
    EXPECT_FALSE(frm.GroupBox1->Visible);
    // Until a prefix is chosen, recording, Button2 and the online timer stay off and nothing is
    // launched, while setup stays usable.
    EXPECT_FALSE(frm.sbRecorder->Enabled || frm.Button2->Enabled || frm.tmOnline->Enabled());
    EXPECT_EQ(frm.GameDir, "");
    EXPECT_THAT(shell.launched, IsEmpty());

    // Nothing chosen yet: the button says so and nothing changes.
    frm.btnUseGamePrefix->Click();
    EXPECT_EQ(frm.StatusHistory.back(), Line(texts::shell::kChoosePrefixFirst.Reveal()));
    EXPECT_EQ(frm.GameDir, "");

    // Index 1 is the second entry, the Bottles prefix.
    frm.lbGamePrefixes->SetItemIndex(1);
    frm.btnUseGamePrefix->Click();
    EXPECT_THAT(frm.StatusHistory, Contains(Found("the Bottles prefix ~/.local/share/bottles/bottles/MCM2")));
    ExpectGameFrom(frm, bottles);
    EXPECT_FALSE(frm.gbGamePrefixes->Visible);
    EXPECT_TRUE(frm.GroupBox1->Visible && frm.tmOnline->Enabled());
    EXPECT_THAT(frm.Button2->Hint, ::testing::Not(HasSubstr("Choose the game's Wine prefix")));
    // Saved as the full host path, not in the ~ form the list shows.
    EXPECT_EQ(SavedPrefix(), bottles.string());

    // The next start takes the chosen one at once, though both still hold the game.
    Stop();
    shell.launched.clear();
    TfrmMain& again = StartSearching();
    // The next start skips the search and reports the saved prefix as "the chosen prefix".
    EXPECT_EQ(again.StatusHistory.front(), Found("the chosen prefix ~/.local/share/bottles/bottles/MCM2"));
    ExpectGameFrom(again, bottles);
    EXPECT_FALSE(again.gbGamePrefixes->Visible);
    EXPECT_EQ(SavedPrefix(), bottles.string());
}

TEST_F(GamePrefixSearchTest, ASavedChoiceWhoseGameIsGoneSendsTheSearchOnWithAStatusLine) {
    const fs::path chosen = home / ".PlayOnLinux/wineprefix/MCM2";
    const fs::path other = home / ".local/share/wineprefixes/mcm2";
    MakePrefix(chosen);
    MakePrefix(other);
    WriteSettings({{"GamePrefix", chosen.string()}});
    // The registry key stays but the file it leads to is gone, which must count as the game
    // missing.
    fs::remove(chosen / "drive_c" / "Games" / "MCM2" / "mcm2.exe");

    TfrmMain& frm = StartSearching();
    // At least two lines are needed before the [1] index below.
    ASSERT_GE(frm.StatusHistory.size(), 2u);
    EXPECT_EQ(frm.StatusHistory[0], Line(texts::shell::kChosenPrefixLost.Reveal() + chosen.string()));
    // Only the winetricks prefix still holds the game, so it is taken without a list.
    EXPECT_EQ(frm.StatusHistory[1], Found("the winetricks prefix ~/.local/share/wineprefixes/mcm2"));
    ExpectGameFrom(frm, other);
    // The choice stays as the member made it: only a new choice replaces it.
    EXPECT_EQ(SavedPrefix(), chosen.string());
}

TEST_F(GamePrefixSearchTest, WinePrefixWinsOverTheChoiceAndTheSearch) {
    MakePrefix(home / "Games" / "mcm2");
    const fs::path chosen = home / ".cxoffice/MCM2";
    MakePrefix(chosen);
    WriteSettings({{"GamePrefix", chosen.string()}});

    // prefix is the fixture's own folder; ExpectGameFrom shows it holds the game.
    TfrmMain& frm = StartSearching(prefix);
    // Shown with its full path, not the ~ form.
    EXPECT_EQ(frm.StatusHistory.front(), Found("the WINEPREFIX prefix " + prefix.string()));
    ExpectGameFrom(frm, prefix);

    // Without the game there, it is not looked for elsewhere.
    Stop();
    RemoveRegistry();
    TfrmMain& without = StartSearching(prefix);
    // Only the not-found line: neither the saved choice nor the Lutris prefix, both still holding
    // the game, is tried.
    EXPECT_THAT(without.StatusHistory, ElementsAre(Line(texts::shell::kGameNotFound.Reveal())));
    EXPECT_EQ(without.GameDir, "");
}

TEST_F(GamePrefixSearchTest, WithNoneFoundATypedPrefixFolderIsCheckedAtOnceAndSaved) {
    MakePrefix(home / ".wine", false);
    const fs::path elsewhere = home / "old-games" / "mcm2";
    // A prefix in a place the search does not look at, reachable only by typing it.
    MakePrefix(elsewhere);

    TfrmMain& frm = StartSearching();
    EXPECT_THAT(frm.StatusHistory, ElementsAre(Line(texts::shell::kGameNotFound.Reveal())));
    EXPECT_TRUE(frm.pnlAbout->Visible && frm.edGamePrefix->Visible && frm.btnGamePrefix->Visible);
    EXPECT_FALSE(frm.sbSetup->Enabled || frm.sbRecorder->Enabled || frm.Button2->Enabled);
    // The no-game page must name each searched place inside a code element, in its home-relative
    // form.
    const std::string page = ReadText(appDir / "NoGame.htm");
    for (const char* place :
         {"~/.wine", "~/.config/lutris/games", "~/Games", "~/.local/share/bottles/bottles",
          "~/.PlayOnLinux/wineprefix", "~/.local/share/wineprefixes", "~/.cxoffice",
          "~/Games/Heroic/Prefixes", "~/.local/share/Steam/steamapps/compatdata"}) {
        EXPECT_THAT(page, HasSubstr("<code>" + std::string(place) + "</code>")) << place;
    }

    const struct {
        std::string typed;
        bool holdsGame;
    } tries[] = {
        {(home / ".wine").string(), false}, // a prefix, but not the game's
        {"old-games/mcm2", false},          // not a full path
        {(home / "nothing").string(), false},
        {" '~/old-games/mcm2/' ", true},
    };
    // The tries run in order on one window and only the last leads to the game, so each earlier
    // failure must leave GameDir and the settings untouched.
    for (const auto& attempt : tries) {
        SCOPED_TRACE(attempt.typed);
        frm.edGamePrefix->Text = attempt.typed;
        frm.btnGamePrefix->Click();
        if (!attempt.holdsGame) {
            // A failed try repeats the text exactly as typed.
            EXPECT_EQ(frm.StatusHistory.back(),
                      Line(texts::shell::kPrefixWithoutGame.Reveal() + attempt.typed));
            EXPECT_EQ(frm.GameDir, "");
            // No INI file at all: a failed try writes no settings.
            EXPECT_FALSE(fs::exists(appDir / "ZVRMCM2R.INI"));
        }
    }
    // The last try, with spaces, quotes, a tilde and a trailing slash, is expected to resolve to
    // the elsewhere folder.
    EXPECT_THAT(frm.StatusHistory, Contains(Found("the chosen prefix ~/old-games/mcm2")));
    ExpectGameFrom(frm, elsewhere);
    EXPECT_FALSE(frm.edGamePrefix->Visible);
    EXPECT_THAT(frm.Button2->Hint, ::testing::Not(HasSubstr("was not found")));
    // Saved as the full path, without the trailing slash that was typed.
    EXPECT_EQ(SavedPrefix(), elsewhere.string());

    Stop();
    TfrmMain& again = StartSearching();
    // The typed folder is used at once on the next start, as a choice from the list is.
    EXPECT_EQ(again.StatusHistory.front(), Found("the chosen prefix ~/old-games/mcm2"));
    ExpectGameFrom(again, elsewhere);
}

} // namespace
} // namespace zvr::test
