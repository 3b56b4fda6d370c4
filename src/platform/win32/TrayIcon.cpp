/*
 * Keeps a notification-area icon on a thread of its own, which owns a hidden window and runs its
 * message loop. The constructor starts that thread, and the destructor posts it a quit and joins
 * it. Other threads store the tip, the recording and waiting state and a pending balloon under the
 * mutex, then post kUpdateMessage, so only the icon's thread calls the shell. Clicks, menu choices
 * and the shell's restart notice reach Procedure. Procedure turns them into calls of the command
 * callback given at construction, made on the icon's thread.
 */
#include "platform/TrayIcon.h"

#include "platform/win32/HiddenWindow.h"
#include "platform/win32/ProgramIcons.h"

#include <shellapi.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

namespace zvr::platform {

namespace {

// Class name of the hidden window, also returned by WindowClass.
constexpr const wchar_t* kClass = L"zvrmcm2r.TrayIcon";
// The only icon's id; together with the window it names the icon in each Shell_NotifyIconW call
// (see Data).
constexpr UINT kIconId = 1;
// Asks the icon's thread to bring the icon up to date (sent from any thread).
constexpr UINT kUpdateMessage = WM_APP + 2;

// Copies at most N - 1 characters and always ends with a terminator, cutting longer text: a
// 200-character tip put into the 128-character szTip keeps its first 127.
template <std::size_t N> void CopyInto(wchar_t (&field)[N], const std::wstring& text) {
    const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    text.copy(field, n);
    field[n] = L'\0';
}

} // namespace

struct TrayIcon::Impl {
    std::function<void(Command)> command;
    std::thread thread;
    // Set by Run on the icon's thread; the destructor posts WM_QUIT to this thread.
    DWORD threadId = 0;
    // Null when the hidden window could not be made; then SetState posts nothing and Run returns
    // before its loop.
    HWND window = nullptr;
    // Message id that Explorer broadcasts when it starts again; 0 if registering it failed, and
    // Procedure then lets no message match it.
    UINT taskbarCreated = 0;
    // Whether the shell holds the icon; it is atomic because Shown and Balloon read it from other
    // threads.
    std::atomic<bool> shown{false};

    std::mutex mutex; // guards what other threads hand over below
    std::wstring tip = L"ZVR MCM2 Recorder";
    bool recording = false;
    bool reportsWait = false;
    // Set by Balloon and cleared by the Update that shows it, so each balloon is shown once.
    bool balloonWaiting = false;
    std::wstring balloonTitle;
    std::wstring balloonText;

    // Only the fields that name this icon to the shell; each caller adds its own flags and
    // content.
    NOTIFYICONDATAW Data() {
        NOTIFYICONDATAW data{};
        data.cbSize = sizeof data;
        data.hWnd = window;
        data.uID = kIconId;
        return data;
    }

    // State picks the icon, with recording ahead of waiting: recording and reportsWait both true
    // give the recording icon.
    HICON Icon() {
        std::lock_guard lock(mutex);
        // The program's own icons (src/zvrmcm2r.rc), in the notification area's small size; a program built
        // without them shows the state in the system's stock icons.
        const int id = recording     ? ZVR_ICON_RECORDING
                       : reportsWait ? ZVR_ICON_REPORTS_WAIT
                                     : ZVR_ICON_PROGRAM;
        // The small-icon width is used for both sides, so the icon is loaded square.
        const int size = GetSystemMetrics(SM_CXSMICON);
        HANDLE own =
            LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_SHARED);
        if (own != nullptr) {
            return static_cast<HICON>(own);
        }
        LPCSTR stock = recording ? IDI_INFORMATION : reportsWait ? IDI_WARNING : IDI_APPLICATION;
        return LoadIconA(nullptr, stock);
    }

    void Add() {
        NOTIFYICONDATAW data = Data();
        data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
        data.uCallbackMessage = kCallbackMessage;
        data.hIcon = Icon();
        {
            std::lock_guard lock(mutex);
            CopyInto(data.szTip, tip);
        }
        // shown follows the shell's answer, so a failed add is tried again by the next Update.
        shown = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
        if (shown) {
            data.uVersion = NOTIFYICON_VERSION_4;
            Shell_NotifyIconW(NIM_SETVERSION, &data);
        }
    }

    // If the icon cannot be added, the waiting balloon is left waiting, since its flag is only
    // cleared further down.
    void Update() {
        if (!shown) {
            Add();
            if (!shown) {
                return;
            }
        }
        NOTIFYICONDATAW data = Data();
        data.uFlags = NIF_ICON | NIF_TIP | NIF_SHOWTIP;
        data.hIcon = Icon();
        {
            std::lock_guard lock(mutex);
            CopyInto(data.szTip, tip);
            if (balloonWaiting) {
                balloonWaiting = false;
                data.uFlags |= NIF_INFO;
                data.dwInfoFlags = NIIF_INFO;
                CopyInto(data.szInfoTitle, balloonTitle);
                CopyInto(data.szInfo, balloonText);
            }
        }
        Shell_NotifyIconW(NIM_MODIFY, &data);
    }

    void Remove() {
        if (shown) {
            NOTIFYICONDATAW data = Data();
            Shell_NotifyIconW(NIM_DELETE, &data);
            shown = false;
        }
    }

    // Reads recording once under the lock, so the item's label matches the state at the moment the
    // menu opens.
    void ShowMenu() {
        HMENU menu = CreatePopupMenu();
        bool nowRecording = false;
        {
            std::lock_guard lock(mutex);
            nowRecording = recording;
        }
        AppendMenuW(menu, MF_STRING, kOpenWindowId, L"Open window");
        AppendMenuW(menu, MF_STRING, kRecordOrStopId, nowRecording ? L"STOP" : L"RECORD");
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING, kExitId, L"Exit");
        SetMenuDefaultItem(menu, kOpenWindowId, FALSE);
        POINT at{};
        GetCursorPos(&at);
        // Without this the menu would not close when the member clicks elsewhere.
        SetForegroundWindow(window);
        // Blocks in the menu's own loop until the menu closes; without TPM_RETURNCMD, a choice
        // arrives as WM_COMMAND to the window.
        TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr);
        // A message posted after the menu closes makes the next right click open the menu
        // properly.
        PostMessageW(window, WM_NULL, 0, 0);
        DestroyMenu(menu);
    }

    // WindowOwner gives back the Impl handed to CreateHiddenWindow; while it gives null, messages
    // go to the default procedure.
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = static_cast<Impl*>(win32::WindowOwner(window, message, lParam));
        if (self == nullptr) {
            return DefWindowProcW(window, message, wParam, lParam);
        }
        if (message == kCallbackMessage) {
            // With NOTIFYICON_VERSION_4 the event is the low word; without it, the whole value.
            switch (LOWORD(lParam)) {
            case WM_LBUTTONDBLCLK:
            case NIN_SELECT:
            case NIN_KEYSELECT:
                self->command(Command::OpenWindow);
                return 0;
            case WM_RBUTTONUP:
            case WM_CONTEXTMENU:
                self->ShowMenu();
                return 0;
            default:
                return 0;
            }
        }
        switch (message) {
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
            case kOpenWindowId:
                self->command(Command::OpenWindow);
                return 0;
            case kRecordOrStopId:
                self->command(Command::RecordOrStop);
                return 0;
            case kExitId:
                self->command(Command::Exit);
                return 0;
            default:
                break;
            }
            break;
        case kUpdateMessage:
            self->Update();
            return 0;
        default:
            // taskbarCreated is not a constant, so it is checked here rather than as a case.
            if (message == self->taskbarCreated && self->taskbarCreated != 0) {
                // Explorer started again: the icon it had is gone.
                self->shown = false;
                self->Add();
                return 0;
            }
            break;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    // ready is set after the first Add, and also when the window failed, before the early return.
    void Run(std::promise<void>& ready) {
        threadId = GetCurrentThreadId();
        taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
        window = win32::CreateHiddenWindow(kClass, L"ZVR MCM2 Recorder", &Procedure, this);
        if (window != nullptr) {
            Add();
        }
        ready.set_value();
        if (window == nullptr) {
            return;
        }
        // Returns at the WM_QUIT the destructor posts; the icon is then taken off before its
        // window is destroyed.
        win32::RunMessageLoop();
        Remove();
        DestroyWindow(window);
    }
};

// command is stored before the thread starts, because Procedure may call it as soon as messages
// arrive.
TrayIcon::TrayIcon(std::function<void(Command)> command) : impl_(std::make_unique<Impl>()) {
    impl_->command = std::move(command);
    impl_->thread = win32::StartWindowThread([this](std::promise<void>& ready) { impl_->Run(ready); });
}

TrayIcon::~TrayIcon() {
    if (impl_->window != nullptr) {
        // The program may end while the menu is open (log-off, SIGTERM): the menu's own loop would keep the
        // icon's thread from ever seeing the quit below.
        SendMessageW(impl_->window, WM_CANCELMODE, 0, 0);
    }
    // Posted to the thread, because the loop ends on WM_QUIT; join then waits for Remove and
    // DestroyWindow.
    PostThreadMessageW(impl_->threadId, WM_QUIT, 0, 0);
    impl_->thread.join();
}

bool TrayIcon::Shown() const {
    return impl_->shown;
}

// Stores the UTF-8 tip as wide text under the lock; the posted message lets the icon's thread
// apply it, and without a window the state is only stored.
void TrayIcon::SetState(const std::string& tip, bool recording, bool reportsWait) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->tip = win32::WideFromUtf8(tip);
        impl_->recording = recording;
        impl_->reportsWait = reportsWait;
    }
    if (impl_->window != nullptr) {
        PostMessageW(impl_->window, kUpdateMessage, 0, 0);
    }
}

// Returns false without queuing anything while the icon is not shown. A second balloon before the
// update replaces title and text, so only the last is shown.
bool TrayIcon::Balloon(const std::string& title, const std::string& text) {
    if (!impl_->shown) {
        return false;
    }
    {
        std::lock_guard lock(impl_->mutex);
        impl_->balloonWaiting = true;
        impl_->balloonTitle = win32::WideFromUtf8(title);
        impl_->balloonText = win32::WideFromUtf8(text);
    }
    PostMessageW(impl_->window, kUpdateMessage, 0, 0);
    return true;
}

// The same class name the hidden window is made with.
const wchar_t* TrayIcon::WindowClass() {
    return kClass;
}

} // namespace zvr::platform
