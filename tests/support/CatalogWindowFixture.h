#pragma once

// What the catalog window's tests share: a fake service with a gate that holds its answers back, a session
// against it, the dock the window opens in and the fake host it is docked for.

#include "FakeCatalogHost.h"
#include "FakeService.h"
#include "Gate.h"
#include "app/WindowRequestFeedback.h"
#include "catalog/cCatalogUnit.h"
#include "service/WebImagesThread.h"
#include "service/cIntfUnit.h"
#include "widgets/MessageBox.h"

#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>
#include <chrono>
#include <memory>

namespace guitest {

class CatalogWindowFixture {
protected:
    std::unique_ptr<testsupport::FakeService> service;
    // Holds the answers a test routes through it until the test opens it.
    std::unique_ptr<testsupport::Gate> gate;
    std::unique_ptr<QWidget> dock;
    WindowRequestFeedback requestFeedback;
    std::unique_ptr<TcIntf> intf;
    std::unique_ptr<FakeCatalogHost> host;
    TcCatalogForm* form = nullptr;

    // Once for all cases: message boxes are recorded, and the session outlives every case.
    void makeSession() {
        widgets::recordMessageBoxes();
        HttpChannel::Options options = TcIntf::defaultChannelOptions();
        options.networkWait = std::chrono::seconds(5);
        intf = std::make_unique<TcIntf>(requestFeedback, options);
    }

    // Before each case: a fresh service, signed in, and an empty dock of `dockSize`.
    void makeServiceAndDock(QSize dockSize) {
        service = std::make_unique<testsupport::FakeService>();
        gate = std::make_unique<testsupport::Gate>();
        qputenv("QVL_API_BASE", QByteArray::fromStdString(service->baseUrl()));
        dock = std::make_unique<QWidget>();
        dock->resize(dockSize);
        new QVBoxLayout(dock.get());
        dock->layout()->setContentsMargins(0, 0, 0, 0);
        intf->Key = "KEY1";
    }

    TcCatalogForm* openForm() {
        form = new TcCatalogForm(*host, *intf, dock.get());
        dock->layout()->addWidget(form);
        dock->show();
        return form;
    }

    // After each case: held answers go, the window with its dock, the picture loaders, then the service.
    void tearDown() {
        gate->open();
        dock.reset();
        TWebImagesThread::StopAll();
        service.reset();
    }
};

} // namespace guitest
