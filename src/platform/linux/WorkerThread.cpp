/*
 * Runs a function on a POSIX thread whose stack size the caller chooses. The destructor joins, so
 * it blocks until the function has returned.
 */
#include "platform/WorkerThread.h"

#include <pthread.h>
#include <system_error>

namespace platform {

struct WorkerThread::Native {
    pthread_t thread{};
    // A pthread may be joined only once, so join and tryJoin both check and set this flag.
    bool joined = false;
};

namespace {

void* runBody(void* body) {
    const std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(body));
    (*owned)();
    return nullptr;
}

struct Attributes {
    pthread_attr_t attributes;
    Attributes() { pthread_attr_init(&attributes); }
    ~Attributes() { pthread_attr_destroy(&attributes); }
};

} // namespace

WorkerThread::WorkerThread(std::size_t stackBytes, std::function<void()> body) : native_(new Native) {
    Attributes attributes;
    if (const int error = pthread_attr_setstacksize(&attributes.attributes, stackBytes))
        throw std::system_error(error, std::generic_category(), "thread stack size");
    auto owned = std::make_unique<std::function<void()>>(std::move(body));
    // Until the thread exists the body belongs to this scope, so a failed start frees it while the
    // exception leaves.
    if (const int error = pthread_create(&native_->thread, &attributes.attributes, runBody, owned.get()))
        throw std::system_error(error, std::generic_category(), "thread");
    owned.release(); // the thread frees it
}

WorkerThread::~WorkerThread() {
    join();
}

void WorkerThread::join() {
    if (native_->joined) return;
    pthread_join(native_->thread, nullptr);
    native_->joined = true;
}

bool WorkerThread::tryJoin() {
    // pthread_tryjoin_np returns at once with an error while the thread still runs.
    if (!native_->joined && pthread_tryjoin_np(native_->thread, nullptr) == 0) native_->joined = true;
    return native_->joined;
}

} // namespace platform
