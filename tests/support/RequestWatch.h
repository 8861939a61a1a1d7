#pragma once

// Lets a window test act at the moment a request has reached the fake service, from inside the event loop
// that the waiting client keeps running: together with an answer held on a Gate, the test's next click is
// sure to come while that request is still out, however slow the machine.

#include "FakeService.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <string>

namespace guitest {

// Runs `action` once the fake service has seen `count` requests to `path`. The watch goes with `context`, so
// a test that ends early leaves nothing behind that still reads the service.
inline void whenRequested(const testsupport::FakeService& service, const std::string& path, std::size_t count,
                          QObject* context, std::function<void()> action) {
    auto* watcher = new QTimer(context);
    watcher->setInterval(5);
    QObject::connect(watcher, &QTimer::timeout, [watcher, &service, path, count, action] {
        if (service.requestsTo(path).size() < count) return;
        watcher->stop();
        watcher->deleteLater();
        action();
    });
    watcher->start();
}

} // namespace guitest
