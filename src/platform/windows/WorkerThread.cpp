#include "platform/WorkerThread.h"

#include <windows.h>

#include <cerrno>
#include <process.h>
#include <system_error>

namespace platform {

struct WorkerThread::Native {
    HANDLE thread = nullptr;
};

namespace {

unsigned __stdcall runBody(void* body) {
    const std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(body));
    (*owned)();
    return 0;
}

} // namespace

WorkerThread::WorkerThread(std::size_t stackBytes, std::function<void()> body) : native_(new Native) {
    auto owned = std::make_unique<std::function<void()>>(std::move(body));
    // _beginthreadex rather than CreateThread, so the C runtime's per-thread state is set up and freed.
    // The size is the reservation, not the first commit: the stack grows into it as CreateThread's would.
    const std::uintptr_t handle = _beginthreadex(nullptr, static_cast<unsigned>(stackBytes), runBody,
                                                 owned.get(), STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (handle == 0) throw std::system_error(errno, std::generic_category(), "thread");
    native_->thread = reinterpret_cast<HANDLE>(handle);
    owned.release(); // the thread frees it
}

WorkerThread::~WorkerThread() {
    join();
}

void WorkerThread::join() {
    if (!native_->thread) return;
    WaitForSingleObject(native_->thread, INFINITE);
    CloseHandle(native_->thread);
    native_->thread = nullptr;
}

bool WorkerThread::tryJoin() {
    if (native_->thread && WaitForSingleObject(native_->thread, 0) == WAIT_OBJECT_0) join();
    return !native_->thread;
}

} // namespace platform
