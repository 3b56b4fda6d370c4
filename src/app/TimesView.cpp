// The Times view of the Records panel: for a chosen track and kind of race, the member's accepted times in
// the order they were posted, from the local journal the recorder appends to after every accepted report.
#include "app/MainForm.h"

#include "platform/Clock.h"
#include "records/TimesJournal.h"

#include <algorithm>
#include <map>

namespace zvr {

namespace {

const char* KindName(int kind) {
    switch (kind) {
    case 1:
        return "hot lap";
    case 2:
        return "5 laps";
    default:
        return "10 laps";
    }
}

std::string ChoiceText(const TJournalTime& time) {
    return time.Track + " (" + time.TrackType + "), " + KindName(time.RaceKind);
}

std::string SecondsText(float time) {
    std::string text = std::to_string(time);
    while (!text.empty() && text.back() == '0') {
        text.pop_back();
    }
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text;
}

} // namespace

void TfrmMain::CreateTimesView() {
    lblRecCnt->SetBounds(128, 8, 76, 14);
    btnTimes = Add<TButton>("btnTimes", pnlRecords);
    btnTimes->SetBounds(206, 4, 44, 22);
    btnTimes->Caption = "&Times";
    btnTimes->Font.Color = clWindowText;
    btnTimes->Hint = "Shows your posted times on a track as a chart";
    btnTimes->ShowHint = true;
    btnTimes->OnClick = [this](TObject* s) { btnTimesClick(s); };

    pnlTimes = Add<TPanel>("pnlTimes", pnlRecords);
    pnlTimes->SetBounds(0, 30, 377, 192);
    pnlTimes->BevelOuter = bvNone;
    pnlTimes->Color = clBlack;
    pnlTimes->Visible = false;
    cbTimesTrack = Add<TComboBox>("cbTimesTrack", pnlTimes);
    cbTimesTrack->SetBounds(4, 2, 240, 21);
    cbTimesTrack->Font.Color = clWindowText;
    cbTimesTrack->Hint = "Select the track and race";
    cbTimesTrack->ShowHint = true;
    cbTimesTrack->OnChange = [this](TObject* s) { cbTimesTrackChange(s); };
    chTimes = Add<TChart>("chTimes", pnlTimes);
    chTimes->SetBounds(0, 26, 377, 166);
    chTimes->Color = clBlack;
    chTimes->EmptyText = "No posted times yet: they are charted here once the site accepts a race.";
}

std::string TfrmMain::TimesJournalFile() const {
    return AppDir + "\\ZVRTIMES.TXT";
}

void TfrmMain::JournalAcceptedReport(const std::string& reportText) {
    // The race is posted whatever becomes of its journal line: a folder that cannot be written costs the
    // chart a point, and the status line keeps saying what matters, that the race was posted.
    const TTimesJournal journal(Files.HostPath(TimesJournalFile()));
    journal.Append(TimesOfReport(reportText, JournalDate(Clock.Now())));
    if (pnlTimes->Visible) {
        LoadTimes();
    }
}

void TfrmMain::btnTimesClick(TObject*) {
    pnlTimes->Visible = !pnlTimes->Visible;
    btnTimes->Caption = pnlTimes->Visible ? "&Pages" : "&Times";
    if (pnlTimes->Visible) {
        LoadTimes();
    }
}

void TfrmMain::cbTimesTrackChange(TObject*) {
    LoadTimes();
}

void TfrmMain::LoadTimes() {
    const std::vector<TJournalTime> times = TTimesJournal(Files.HostPath(TimesJournalFile())).Read();
    // The choices, the most recently raced first; the one chosen stays chosen.
    std::map<std::string, std::string> lastRaced;
    for (const TJournalTime& time : times) {
        std::string& when = lastRaced[ChoiceText(time)];
        when = std::max(when, time.When);
    }
    std::vector<std::pair<std::string, std::string>> order(lastRaced.begin(), lastRaced.end());
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    const int chosenIndex = cbTimesTrack->ItemIndex();
    std::string chosen = chosenIndex >= 0 ? cbTimesTrack->Items[chosenIndex] : std::string();
    cbTimesTrack->Items.Clear();
    int index = -1;
    for (const auto& [choice, when] : order) {
        if (choice == chosen) {
            index = cbTimesTrack->Items.Count();
        }
        cbTimesTrack->Items.Add(choice);
    }
    if (index < 0 && !order.empty()) {
        index = 0;
        chosen = order.front().first;
    }
    cbTimesTrack->SetItemIndex(index);

    std::vector<TJournalTime> shown;
    std::copy_if(times.begin(), times.end(), std::back_inserter(shown),
                 [&](const TJournalTime& time) { return ChoiceText(time) == chosen; });
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto& a, const auto& b) { return a.When < b.When; });
    chTimes->Points.clear();
    for (const TJournalTime& time : shown) {
        chTimes->Points.push_back({time.When, time.Time, time.When + ": " + SecondsText(time.Time) + " s"});
    }
}

} // namespace zvr
