#include "app/MainForm.h"

#include "app/RecordPostForm.h"
#include "ui/Desktop.h"

#include <memory>

// The form's site client and the window parts it uses.
namespace zvr {

namespace {

// The posting window, while the member asked for it; closed when the posting ends.
class RecordPostProgress : public TPostingProgress {
  public:
    explicit RecordPostProgress(Desktop& desktop) : dialog_(std::make_unique<TfrmRecordPost>(desktop)) {
        dialog_->Show();
    }
    ~RecordPostProgress() override { dialog_->Close(); }
    void ShowTry(int attempt) override { dialog_->lblTryCnt->Caption = "Try #" + std::to_string(attempt); }

  private:
    std::unique_ptr<TfrmRecordPost> dialog_;
};

} // namespace

void TfrmMain::CreateSiteClients() {
    // HttpMain is made with the form, before the site client that uses it. The clients' own defaults are
    // the form's settings: port 0 (80 from the first request), report level
    // 0, Body "Default.htm", Header "Head.txt", no file modes, no proxy, no time-out, no handlers.
    Http1 = std::make_unique<THttpClient>(GetDesktop().Loop());
    Sock1 = std::make_unique<TSockClient>(GetDesktop().Loop());
    Sock1->Host = "127.0.0.1";
    Sock1->Port = 80;
    Sock1->OnConnectionFailed = [this](TSockClient& sender) { Sock1ConnectionFailed(sender); };
}

TSiteClientParts TfrmMain::SiteClientParts() {
    return TSiteClientParts{
        .Files = Files,
        .Clock = Clock,
        .Loop = GetDesktop().Loop(),
        .Http = *HttpMain,
        .TimeOut = [this] { return SiteRequestTimeOut; },
        .ShowStatus = [this](const std::string& message,
                             TSeverity severity) { ShowStatus(message, severity); },
        .OpenPostingProgress = [this]() -> std::unique_ptr<TPostingProgress> {
            if (!cbShowPostDlg->Checked()) {
                return nullptr;
            }
            return std::make_unique<RecordPostProgress>(GetDesktop());
        },
        .PageFields =
            [this] {
                const int profile = cbProfiles->ItemIndex();
                const TBuildFingerprint& fingerprint = Fingerprint();
                return TSitePageFields{
                    .Name = profile >= 0 ? cbProfiles->Items[profile] : std::string(),
                    .Password = edMemPass->Text,
                    .TourCode = edTourCode->Text,
                    .Rfc = fingerprint.Rfc,
                    .Rfs = fingerprint.Rfs,
                    .Version = lblVersion->Caption,
                };
            },
        .Navigate = [this](const std::string& url) { wbMain->Navigate(url); },
    };
}

void TfrmMain::Sock1ConnectionFailed(TSockClient&) {
    Sock1->Disconnect();
}

bool TfrmMain::SendSiteRequest(const std::string& query) {
    return SiteClient.Send(query);
}

bool TfrmMain::PostWithTries(const std::string& query, int tries) {
    return SiteClient.PostWithTries(query, tries);
}

void TfrmMain::ShowMemberInfo() {
    SiteClient.ShowMemberInfo(Site.MemberInfoPage);
}

void TfrmMain::ShowTournamentInfo() {
    SiteClient.ShowTournamentInfo(Site.TournamentInfoPage);
}

void TfrmMain::ShowRecordingStopped() {
    SiteClient.ShowRecordingStopped(Site.RecordingStoppedPage);
}

} // namespace zvr
