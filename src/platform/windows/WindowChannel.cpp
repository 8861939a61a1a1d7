#include "platform/WindowChannel.h"

#include "platform/windows/WideText.h"

#include <windows.h>

#include <algorithm>
#include <memory>

// The channel is the system's own: a top-level window found by its title, and WM_COPYDATA sent to it.
namespace platform {
using windows::widen;

namespace {

constexpr UINT handlingWaitMs = 30000;
constexpr DWORD claimWaitMs = 5000;
constexpr wchar_t windowClassName[] = L"QvlCopyDataReceiver";

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};

HWND windowOf(const std::string& title) {
    return FindWindowW(nullptr, widen(title).c_str());
}

// Held while a receiver looks for a window of its title and makes its own, so that two programs starting at
// the same moment do not both find the title free.
class TitleClaim {
public:
    explicit TitleClaim(const std::string& title) {
        const std::wstring scope = L"Local\\";
        std::wstring name = L"qvl-window-" + widen(title);
        // Kernel object names take no backslash after their scope.
        std::replace(name.begin(), name.end(), L'\\', L'/');
        mutex_.reset(CreateMutexW(nullptr, FALSE, (scope + name).c_str()));
        const DWORD waited = mutex_ ? WaitForSingleObject(mutex_.get(), claimWaitMs) : WAIT_FAILED;
        // A holder that ended without letting go leaves the claim abandoned, which is as good as free.
        held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    }
    ~TitleClaim() {
        if (held_) ReleaseMutex(mutex_.get());
    }
    TitleClaim(const TitleClaim&) = delete;
    TitleClaim& operator=(const TitleClaim&) = delete;

    bool held() const { return held_; }

private:
    std::unique_ptr<void, HandleCloser> mutex_;
    bool held_ = false;
};

// The window's user data is the receiver's handler, set from the creation parameter.
LRESULT CALLBACK receiverProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    } else if (message == WM_COPYDATA) {
        const auto* handle =
            reinterpret_cast<const CopyDataReceiver::Handler*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        const auto* copyData = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (!handle || !copyData) return FALSE;
        CopyDataRecord record;
        record.dwData = copyData->dwData;
        if (copyData->cbData > 0)
            record.data.assign(static_cast<const char*>(copyData->lpData), copyData->cbData);
        (*handle)(record);
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool registerReceiverClass() {
    static const ATOM atom = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = receiverProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = windowClassName;
        return RegisterClassExW(&windowClass);
    }();
    return atom != 0;
}

} // namespace

std::filesystem::path windowChannelName(const std::string& title) {
    return widen(title);
}

bool windowExists(const std::string& title) {
    return windowOf(title) != nullptr;
}

SendResult sendCopyData(const std::string& title, const CopyDataRecord& record) {
    const HWND window = windowOf(title);
    if (!window) return SendResult::NoWindow;
    COPYDATASTRUCT copyData{};
    copyData.dwData = static_cast<ULONG_PTR>(record.dwData);
    copyData.cbData = static_cast<DWORD>(record.data.size());
    copyData.lpData = const_cast<char*>(record.data.data());
    DWORD_PTR answer = 0;
    // A receiver that has stopped taking messages, or takes longer than the wait, releases the caller.
    if (!SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copyData),
                             SMTO_NORMAL | SMTO_ABORTIFHUNG, handlingWaitMs, &answer) &&
        GetLastError() == ERROR_INVALID_WINDOW_HANDLE)
        return SendResult::NoWindow;
    return SendResult::Delivered;
}

class CopyDataReceiver::Backend {
public:
    explicit Backend(Handler onReceived) : handle(std::move(onReceived)) {}
    ~Backend() {
        if (window) DestroyWindow(window);
    }
    Handler handle;
    HWND window = nullptr;
};

// Hidden, but top-level: the system's title search does not see message-only windows. The player's visible
// window carries the same title and the search takes the first in stacking order, so this one is kept in the
// topmost band, where no ordinary window comes before it.
CopyDataReceiver::CopyDataReceiver(const std::string& title, Handler onReceived)
    : backend_(std::make_unique<Backend>(std::move(onReceived))) {
    const TitleClaim claim(title);
    if (!claim.held() || windowExists(title) || !registerReceiverClass()) return;
    backend_->window =
        CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, windowClassName, widen(title).c_str(),
                        WS_OVERLAPPED, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                        nullptr, GetModuleHandleW(nullptr), &backend_->handle);
}

CopyDataReceiver::~CopyDataReceiver() = default;

bool CopyDataReceiver::isListening() const {
    return backend_->window != nullptr;
}

} // namespace platform
