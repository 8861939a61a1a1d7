#pragma once

// The client against the fake service, which answers every request of the browsing path: two rooms (the
// second lapsed), twelve courses, a course of a header row and two lessons, a search hit, the play address
// and the profile.

#include "FakeService.h"
#include "GuiTestKit.h"
#include "Packets.h"
#include "account/cLoginUnit.h"
#include "app/WindowRequestFeedback.h"
#include "app/cMainUnit.h"
#include "platform/TrayHost.h"
#include "service/cIntfUnit.h"
#include "widgets/MessageBox.h"

#include <QTest>
#include <memory>

namespace guitest {

using Rows = std::vector<std::vector<std::string>>;

namespace detail {

inline void routeBrowsing(testsupport::FakeService& service) {
    using testsupport::makePacket;
    using testsupport::ScriptedAnswer;
    service.route("/v1/login",
                  ScriptedAnswer::ok(makePacket({"status", "name", "k"}, {{"0", "张三", "KEY1"}})));
    service.route("/v1/room",
                  ScriptedAnswer::ok(makePacket({"rid", "rname", "face", "summary", "enddate", "status"},
                                                {{"R1", "数学", "", "代数与几何", "2030-01-01", "1"},
                                                 {"R2", "英语", "", "口语", "2020-01-01", "0"}})));
    Rows courses;
    for (int i = 1; i <= 12; ++i)
        courses.push_back({std::to_string(100 + i), "课程" + std::to_string(i), std::to_string(i), ""});
    service.route("/v1/catalog", ScriptedAnswer::ok(makePacket({"id", "name", "num", "image"}, courses)));
    service.route("/v1/course", ScriptedAnswer::ok(makePacket(
                                    {"id", "purl", "name"},
                                    {{"0", "", "第一章"}, {"7", "P7", "函数"}, {"8", "P8", "极限"}})));
    service.route("/v1/search",
                  ScriptedAnswer::ok(makePacket({"id", "purl", "name"}, {{"9", "P9", "导数"}})));
    service.route("/v1/detail", ScriptedAnswer::ok(makePacket({"purl"}, {{"http://media.test/7.mp4"}})));
    service.route("/v1/basic",
                  ScriptedAnswer::ok(makePacket({"image", "name", "sex", "birthday", "email", "address"},
                                                {{"", "张三", "0", "", "z@example.cn", "北京"}})));
}

} // namespace detail

// The service, the session and the main window of one test: made by start() in the test's init, and
// released by stop() in its cleanup.
struct ClientUnderTest {
    std::unique_ptr<testsupport::FakeService> service;
    WindowRequestFeedback requestFeedback;
    std::unique_ptr<TcIntf> intf;
    std::unique_ptr<TcMainForm> mainForm;

    void start() {
        service = std::make_unique<testsupport::FakeService>();
        detail::routeBrowsing(*service);
        qputenv("QVL_API_BASE", QByteArray::fromStdString(service->baseUrl()));
        qputenv("QVL_WEBSITE", "http://site.test");
        intf = std::make_unique<TcIntf>(requestFeedback);
        // No tray host: the machine's own session must not count.
        platform::setTrayHostProbe([] { return platform::TrayHost::None; });
        widgets::takeRecordedMessageBoxes();
    }

    void stop() {
        mainForm.reset();
        intf.reset();
        service.reset();
    }
};

} // namespace guitest
