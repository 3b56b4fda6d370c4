#include "app/MainForm.h"

#include "app/Messages.h"
#include "app/SettingsFileCheck.h"
#include "net/Base64.h"
#include "platform/IniFile.h"
#include "platform/IntText.h"
#include "platform/Text.h"
#include "ui/Desktop.h"

#include <algorithm>
#include <stdexcept>

namespace zvr {

namespace {

constexpr const char* kSection = "OPTIONS";
// Desktop notifications while racing (the Setup panel's cbNotify).
constexpr const char* kNotifyKey = "Notify";
// The Wine prefix the member chose for the game (GamePrefixChoice.cpp): written only once one was chosen.
constexpr const char* kGamePrefixKey = "GamePrefix";
// The page in an app window of its own (the Setup panel's cbAppWindow; app/WindowPage.h reads it at start).
constexpr const char* kAppWindowKey = "AppWindow";

// The settings file, one key at a time, as the private-profile functions give it. A damaged file that
// could not be set aside is neither read nor written: every key reads as its default.
class OptionsSection {
  public:
    OptionsSection(const platform::FileSystem& files, const std::string& path, bool damaged = false)
        : ini_(files, path), path_(path), damaged_(damaged) {}

    void Write(const std::string& key, const std::string& value) const {
        if (!ini_.WritePrivateProfileString(kSection, key, value)) {
            throw std::runtime_error("Unable to write to " + path_);
        }
    }
    void Write(const std::string& key, std::int32_t value) const { Write(key, std::to_string(value)); }
    void Write(const std::string& key, bool value) const { Write(key, std::string(value ? "1" : "0")); }

    bool Has(const std::string& key) const { return ini_.KeyExists(kSection, key); }

    // A missing key gets its default written first, so the file lists every key.
    void EnsureKey(const std::string& key, const std::string& defaultText) const {
        if (!ini_.KeyExists(kSection, key)) {
            Write(key, defaultText);
        }
    }
    std::string ReadString(const std::string& key, const std::string& defaultText) const {
        if (damaged_) {
            return defaultText;
        }
        EnsureKey(key, defaultText);
        return ini_.GetPrivateProfileString(kSection, key, defaultText);
    }
    std::int32_t ReadInteger(const std::string& key, std::int32_t defaultValue) const {
        const std::string defaultText = std::to_string(defaultValue);
        return TryStrToInt(ReadString(key, defaultText)).value_or(defaultValue);
    }
    bool ReadBool(const std::string& key, bool defaultValue) const {
        return ReadInteger(key, defaultValue ? 1 : 0) != 0;
    }

  private:
    platform::IniFile ini_;
    std::string path_;
    bool damaged_;
};

int ProfileIndex(const TComboBox& profiles, const std::string& name) {
    for (int i = 0; i < profiles.Items.Count(); ++i) {
        if (platform::CompareTextLocale(profiles.Items[i], name) == 0) {
            return i;
        }
    }
    return -1;
}

} // namespace

std::string TfrmMain::SettingsFile() const {
    return AppDir + "\\ZVRMCM2R.INI";
}

void TfrmMain::LoadSettings() {
    // A file that cannot be read goes aside, kept for the member to look at, and the settings start afresh
    // in a new file that is saved at closing like any other.
    const TSettingsFileCheck check = SetAsideDamagedSettings(Files, SettingsFile());
    const bool damaged = check.Result == TSettingsFileCheck::Outcome::Damaged;
    const OptionsSection file(Files, SettingsFile(), damaged);
    const TScreen& screen = GetDesktop().Screen;

    const std::string profile = file.ReadString("Profile", "");
    cbProfiles->SetItemIndex(profile.empty() ? -1 : ProfileIndex(*cbProfiles, profile));
    edMemPass->Text = DecodeBase64(file.ReadString("Password", ""));
    edTourCode->Text = file.ReadString("Tourney", "");
    rbMemRace->SetChecked(file.ReadBool("MemberCheck", true));
    rbTourRace->SetChecked(file.ReadBool("TourneyCheck", false));

    Top = file.ReadInteger("WinTop", 1);
    if (Top < 1 || Top > screen.Height) {
        Top = 1;
    }
    Left = file.ReadInteger("WinLeft", 1);
    if (Left < 1 || Left > screen.Width) {
        Left = 1;
    }

    cbStartRecorder->SetChecked(file.ReadBool("AutoRecord", false));
    cbShowPostDlg->SetChecked(file.ReadBool("ShowPostDlg", false));
    // The program writes only whole numbers here; a hand-edited value that is none opens the Setup panel
    // rather than ending the start-up.
    ShowPanel(static_cast<Panel>(TryStrToInt(file.ReadString("StartTab", "1")).value_or(1)));
    edAutoRemRecCnt->Text = std::to_string(file.ReadInteger("RecDelCnt", 25));
    cbAutoRemRecords->SetChecked(file.ReadBool("AutoRecDel", false));
    // A later addition: it is written only once it differs from its default, so a file of the keys
    // above stays as it was.
    if (!damaged && file.Has(kNotifyKey)) {
        cbNotify->SetChecked(file.ReadBool(kNotifyKey, true));
    }
    if (!damaged && file.Has(kAppWindowKey)) {
        cbAppWindow->SetChecked(file.ReadBool(kAppWindowKey, true));
    }
    // Only settings read from the file are written back at closing.
    settingsLoaded_ = !damaged;
    if (check.Result == TSettingsFileCheck::Outcome::SetAside) {
        ShowStatus(texts::shell::kSettingsSetAside.Reveal() + check.KeptAs, TSeverity::Warning);
    } else {
        ShowStatus(damaged ? texts::shell::kSettingsDamaged.Reveal() : texts::shell::kSettingsLoaded.Reveal(),
                   damaged ? TSeverity::Warning : TSeverity::Information);
    }
}

void TfrmMain::SaveSettings() {
    const OptionsSection file(Files, SettingsFile());
    const int profile = cbProfiles->ItemIndex();
    file.Write("Profile", profile >= 0 ? cbProfiles->Items[profile] : std::string());
    file.Write("Password", edMemPass->Text.empty() ? std::string() : EncodeBase64(edMemPass->Text));
    file.Write("Tourney", edTourCode->Text);
    file.Write("StartTab", GetCurrentPanel());
    file.Write("WinTop", Top);
    file.Write("WinLeft", Left);
    file.Write("MemberCheck", rbMemRace->Checked());
    file.Write("TourneyCheck", rbTourRace->Checked());
    file.Write("AutoRecord", cbStartRecorder->Checked());
    file.Write("ShowPostDlg", cbShowPostDlg->Checked());
    file.Write("RecDelCnt", StrToInt(edAutoRemRecCnt->Text));
    file.Write("AutoRecDel", cbAutoRemRecords->Checked());
    if (!cbNotify->Checked() || file.Has(kNotifyKey)) {
        file.Write(kNotifyKey, cbNotify->Checked());
    }
    if (!cbAppWindow->Checked() || file.Has(kAppWindowKey)) {
        file.Write(kAppWindowKey, cbAppWindow->Checked());
    }
}

std::string TfrmMain::SavedGamePrefix() const {
    return platform::IniFile(Files, SettingsFile()).GetPrivateProfileString(kSection, kGamePrefixKey, "");
}

void TfrmMain::SaveGamePrefix(const std::string& prefix) {
    OptionsSection(Files, SettingsFile()).Write(kGamePrefixKey, prefix);
}

} // namespace zvr
