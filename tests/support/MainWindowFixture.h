#pragma once

// What the main window's tests share: a fake service answering the browsing requests with no rows, a session
// against it, no settings file and no command-line arguments, and the main window, whose creation runs the
// sign-in.

#include "FakeService.h"
#include "GuiTestKit.h"
#include "Packets.h"
#include "account/cLoginUnit.h"
#include "app/SettingsFile.h"
#include "app/WindowRequestFeedback.h"
#include "app/cMainUnit.h"
#include "platform/Paths.h"
#include "service/PathQString.h"
#include "service/cIntfUnit.h"
#include "widgets/MessageBox.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <initializer_list>
#include <memory>

namespace guitest {

class MainWindowFixture {
protected:
    std::unique_ptr<testsupport::FakeService> service;
    WindowRequestFeedback requestFeedback;
    std::unique_ptr<TcIntf> intf;
    std::unique_ptr<TcMainForm> mainForm;

    // Before each case: the service answers each of `emptyPaths` with no rows.
    void makeClient(std::initializer_list<const char*> emptyPaths, ClientArguments& arguments) {
        service = std::make_unique<testsupport::FakeService>();
        const std::string noRows = testsupport::makePacket({"id", "name"}, {});
        for (const char* path : emptyPaths)
            service->route(path, testsupport::ScriptedAnswer::ok(noRows));
        qputenv("QVL_API_BASE", QByteArray::fromStdString(service->baseUrl()));
        intf = std::make_unique<TcIntf>(requestFeedback);
        arguments.set({});
        QFile::remove(settings::fileName());
        QDir().mkpath(fromPath(platform::settingsDirectory()));
        widgets::takeRecordedMessageBoxes();
    }

    // Creates the main window, which runs the sign-in; `atLogin` acts in the login window's modal loop.
    void startClient(std::function<void(TcLoginForm&)> atLogin) {
        whenModal<TcLoginForm>(std::move(atLogin));
        mainForm = std::make_unique<TcMainForm>(*intf);
    }

    // After each case: the window, the session, then the service.
    void stopClient() {
        mainForm.reset();
        intf.reset();
        service.reset();
    }
};

} // namespace guitest
