#include "app/SiteRequests.h"

#include "net/HeldText.h"
#include "app/MainForm.h"
#include "app/RecordPostForm.h"
#include "net/Base64.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/TempFiles.h"
#include "ui/Desktop.h"

#include <fstream>
#include <memory>
#include <stdexcept>

namespace zvr {

namespace {

constexpr HeldText kNoTempFile{"No temporary file could be made for the request to the league site"};
constexpr HeldText kPostingTry{"Posting to the league site, try "};
constexpr HeldText kLoadingMemberPage{"Loading your member page"};
constexpr HeldText kLoadingTournamentPage{"Loading the tournament page"};
constexpr HeldText kMemberPageFailed{"The member page could not be loaded"};
constexpr HeldText kTournamentPageFailed{"The tournament page could not be loaded"};

// The request body's file lives for one try: it goes on every way out.
class TempFileGuard {
  public:
    TempFileGuard(const platform::FileSystem& files, std::string path)
        : files_(files), path_(std::move(path)) {}
    ~TempFileGuard() {
        try {
            if (files_.FileExists(path_)) {
                files_.SetArchiveOnly(path_);
                files_.DeleteFile(path_);
            }
        } catch (...) {
            // Nothing more can be done about a file the system will not let go.
        }
    }
    TempFileGuard(const TempFileGuard&) = delete;
    TempFileGuard& operator=(const TempFileGuard&) = delete;

  private:
    const platform::FileSystem& files_;
    std::string path_;
};

// Breaks the request off when it outlives its bound; the waits inside the request serve the loop, so the
// timer fires while they wait.
class RequestDeadline {
  public:
    RequestDeadline(platform::EventLoop& loop, int ms, THttpClient& client) : loop_(loop) {
        if (ms > 0) {
            id_ = loop_.StartTimer(static_cast<unsigned>(ms), [this, &client] {
                Stop();
                client.Abort();
            });
        }
    }
    ~RequestDeadline() { Stop(); }
    RequestDeadline(const RequestDeadline&) = delete;
    RequestDeadline& operator=(const RequestDeadline&) = delete;

  private:
    void Stop() {
        if (id_ != 0) {
            loop_.StopTimer(id_);
            id_ = 0;
        }
    }

    platform::EventLoop& loop_;
    platform::EventLoop::TimerId id_ = 0;
};

class BusyFlag {
  public:
    explicit BusyFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyFlag() { flag_ = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

  private:
    bool& flag_;
};

void WriteRequestBody(const platform::FileSystem& files, const std::string& path, const std::string& body) {
    std::ofstream out(files.HostPath(path), std::ios::binary | std::ios::trunc);
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
    out.close();
    if (!out) {
        throw std::runtime_error("Cannot write file \"" + path + "\"");
    }
}

// page + "?NM=...&PW=...[&TC=...]&RFC=...&RFS=...&RV=...", every value base64-encoded.
std::string SitePageUrl(TfrmMain& form, const std::string& page, bool withTourCode) {
    const int profile = form.cbProfiles->ItemIndex();
    const std::string name = profile >= 0 ? form.cbProfiles->Items[profile] : std::string();
    std::string url = page + "?NM=" + EncodeBase64(name) + "&PW=" + EncodeBase64(form.edMemPass->Text);
    if (withTourCode) {
        url += "&TC=" + EncodeBase64(form.edTourCode->Text);
    }
    const BuildFingerprint& fingerprint = form.Fingerprint();
    url += "&RFC=" + EncodeBase64(fingerprint.Rfc) + "&RFS=" + EncodeBase64(fingerprint.Rfs) +
           "&RV=" + EncodeBase64(form.lblVersion->Caption);
    return url;
}

} // namespace

std::string SiteMessageText(SiteMessage message) {
    switch (message) {
    case SiteMessage::NoTempFile:
        return kNoTempFile.Reveal();
    case SiteMessage::PostingTry:
        return kPostingTry.Reveal();
    case SiteMessage::LoadingMemberPage:
        return kLoadingMemberPage.Reveal();
    case SiteMessage::LoadingTournamentPage:
        return kLoadingTournamentPage.Reveal();
    case SiteMessage::MemberPageFailed:
        return kMemberPageFailed.Reveal();
    case SiteMessage::TournamentPageFailed:
        return kTournamentPageFailed.Reveal();
    }
    return {};
}

void TfrmMain::CreateSiteClients() {
    // The clients' own defaults are the form's settings: port 0 (80 from the first request), report level
    // 0, Body "Default.htm", Header "Head.txt", no file modes, no proxy, no time-out, no handlers.
    HttpMain = std::make_unique<THttpClient>(GetDesktop().Loop());
    Http1 = std::make_unique<THttpClient>(GetDesktop().Loop());
    Sock1 = std::make_unique<TSockClient>(GetDesktop().Loop());
    Sock1->Host = "127.0.0.1";
    Sock1->Port = 80;
    Sock1->OnConnectionFailed = [this](TSockClient& sender) { Sock1ConnectionFailed(sender); };
}

void TfrmMain::Sock1ConnectionFailed(TSockClient&) {
    Sock1->Disconnect();
}

bool TfrmMain::SendSiteRequest(const std::string& query) {
    if (siteRequestBusy_) {
        return false;
    }
    BusyFlag busy(siteRequestBusy_);

    const std::string folder = platform::GetTempPath();
    const std::string file = folder.empty() ? std::string() : platform::GetTempFileName(Files, folder, "ZVR");
    if (file.empty()) {
        ShowStatus(SiteMessageText(SiteMessage::NoTempFile));
        return false;
    }
    TempFileGuard temporary(Files, file);

    try {
        // Without "?" the address is empty, and the client refuses it before connecting.
        const std::size_t mark = query.find('?');
        const std::string url = mark == std::string::npos ? std::string() : query.substr(0, mark);
        const std::string body = mark == std::string::npos ? std::string() : query.substr(mark + 1);
        WriteRequestBody(Files, file, body);

        HttpMain->OutputFileMode = true;
        HttpMain->TimeOut = SiteRequestTimeOut > 0 ? SiteRequestTimeOut : 0;
        RequestDeadline deadline(GetDesktop().Loop(), SiteRequestTimeOut, *HttpMain);
        HttpMain->Post(url, Files.HostPath(file).string());
    } catch (...) {
        // The caller reports the failure in its own words.
        return false;
    }
    return true;
}

bool TfrmMain::PostWithTries(const std::string& query, int tries) {
    std::unique_ptr<TfrmRecordPost> dialog;
    if (cbShowPostDlg->Checked()) {
        dialog = std::make_unique<TfrmRecordPost>(GetDesktop());
        dialog->Show();
    }
    int attempt = 1;
    auto announce = [&] {
        ShowStatus(SiteMessageText(SiteMessage::PostingTry) + std::to_string(attempt));
        if (dialog) {
            dialog->lblTryCnt->Caption = "Try #" + std::to_string(attempt);
        }
    };

    announce();
    bool posted = SendSiteRequest(query);
    while (!posted && attempt < tries) {
        Clock.Sleep(kPostTryPause);
        ++attempt;
        announce();
        posted = SendSiteRequest(query);
    }
    if (dialog) {
        dialog->Close();
    }
    return posted;
}

void TfrmMain::ShowMemberInfo() {
    ShowStatus(SiteMessageText(SiteMessage::LoadingMemberPage));
    try {
        wbMain->Navigate(SitePageUrl(*this, Site.MemberInfoPage, false));
    } catch (...) {
        ShowStatus(SiteMessageText(SiteMessage::MemberPageFailed));
    }
}

void TfrmMain::ShowTournamentInfo() {
    ShowStatus(SiteMessageText(SiteMessage::LoadingTournamentPage));
    try {
        wbMain->Navigate(SitePageUrl(*this, Site.TournamentInfoPage, true));
    } catch (...) {
        ShowStatus(SiteMessageText(SiteMessage::TournamentPageFailed));
    }
}

void TfrmMain::ShowRecordingStopped() {
    try {
        wbMain->Navigate(SitePageUrl(*this, Site.RecordingStoppedPage, false));
    } catch (...) {
        ShowStatus(SiteMessageText(SiteMessage::MemberPageFailed));
    }
}

} // namespace zvr
