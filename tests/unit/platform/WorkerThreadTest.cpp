/*
 * Checks that a WorkerThread gives its body the stack asked for, and that the body has ended after
 * join, after a successful tryJoin and after destruction. In the tests with a promise the body
 * waits until the test releases it, so "still running" does not depend on timing.
 */
#include "platform/WorkerThread.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Writes to every page of `bytes` of stack, so that a stack smaller than that faults.
void useStack(std::size_t bytes) {
    // The space comes from this function's own frame, and volatile keeps the compiler from
    // dropping writes that nobody reads.
    volatile char* frame = static_cast<volatile char*>(__builtin_alloca(bytes));
    for (std::size_t at = 0; at < bytes; at += 1024)
        frame[at] = 1;
}

class WorkerThreadStack : public testing::TestWithParam<std::size_t> {};

TEST_P(WorkerThreadStack, BodyHasTheStackItAskedFor) {
    const std::size_t stackBytes = GetParam();
    std::atomic<bool> done{false};
    platform::WorkerThread thread(stackBytes, [&] {
        // For 128 KiB this touches 96 KiB; the rest is left for the call frames and the thread's
        // own needs.
        useStack(stackBytes * 3 / 4);
        done = true;
    });
    thread.join();
    EXPECT_TRUE(done);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WorkerThreadStack, testing::Values(128u << 10, 256u << 10, 4u << 20));

TEST(WorkerThread, RunsTheBodyOnAThreadOfItsOwnAndJoinWaitsForIt) {
    std::promise<void> release;
    std::thread::id ranOn;
    bool done = false;
    // share() gives a copyable future, so the lambda that holds it can be copied too.
    platform::WorkerThread thread(256 << 10, [&, go = release.get_future().share()] {
        go.wait();
        ranOn = std::this_thread::get_id();
        done = true;
    });
    release.set_value();
    thread.join();
    EXPECT_TRUE(done);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    thread.join(); // a second join is harmless
}

TEST(WorkerThread, TryJoinJoinsOnlyAnEndedThread) {
    std::promise<void> release;
    bool done = false;
    platform::WorkerThread thread(256 << 10, [&, go = release.get_future().share()] {
        go.wait();
        done = true;
    });
    // The body cannot have ended before the release, so false is certain here.
    EXPECT_FALSE(thread.tryJoin());
    release.set_value();
    while (!thread.tryJoin())
        std::this_thread::yield();
    EXPECT_TRUE(done);
    // Asking again after the join still gives true.
    EXPECT_TRUE(thread.tryJoin());
}

TEST(WorkerThread, DestroyingItWaitsForTheBody) {
    std::promise<void> release;
    bool done = false;
    {
        platform::WorkerThread thread(256 << 10, [&, go = release.get_future().share()] {
            go.wait();
            done = true;
        });
        // Must come before the scope ends: the destructor waits for the body, which would
        // otherwise wait for this forever.
        release.set_value();
    }
    EXPECT_TRUE(done);
}

} // namespace
