#include "service/cIntfUnit.h"

#include "core/FormEncoding.h"
#include "platform/ProgramVersion.h"
#include "service/Config.h"

TcIntf::TcIntf(RequestFeedback& feedback, HttpChannel::Options channelOptions, QObject* parent)
    : QObject(parent), feedback_(feedback), clHttp_(std::move(channelOptions)) {}

HttpChannel::Options TcIntf::defaultChannelOptions() {
    return HttpChannel::Options{config::userAgent()};
}

std::unique_ptr<AnswerDataset> TcIntf::HttpPost(const std::string& url, const std::vector<std::string>& names,
                                                const std::vector<std::string>& values, const QString& hint) {
    const QString shownHint = hint.isEmpty() ? QStringLiteral("正在打开，请稍后...") : hint;
    auto dataset = std::make_unique<AnswerDataset>();
    if (shownHint != QLatin1String("NO")) feedback_.ShowProcess(2, shownHint);

    HttpChannel::Result answer = clHttp_.post(url, form::encode(names, values));
    // A request dropped because the program is ending has nothing to tell the learner.
    bool failed = !answer.ok && !answer.ended;
    if (answer.ok && !answer.body.empty()) {
        try {
            dataset->Load(answer.body);
        } catch (const std::exception&) {
            failed = true;
        }
    }
    if (failed) feedback_.warning(QStringLiteral("无法连接到服务器,操作失败(请检查网络是否正常)."));
    feedback_.ShowProcess(1, QStringLiteral("正在缓冲，请稍后..."));
    return dataset;
}

RequestTicket TcIntf::ticketFor(const QObject& window, const std::string& place) {
    RequestTicket ticket;
    ticket.window_ = &window;
    if (place.empty()) return ticket;
    std::shared_ptr<unsigned>& latest = places_[{&window, place}];
    if (!latest) {
        latest = std::make_shared<unsigned>(0);
        connect(&window, &QObject::destroyed, this, [this, place](QObject* gone) {
            places_.erase({gone, place});
        });
    }
    ticket.latest_ = latest;
    ticket.number_ = ++*latest;
    return ticket;
}

void TcIntf::HttpPost(const RequestTicket& ticket, const std::string& url,
                      const std::vector<std::string>& names, const std::vector<std::string>& values,
                      const QString& hint,
                      const std::function<void(AnswerDataset& answer, const RequestTicket& ticket)>& use) {
    // The ticket is copied: the window holding the caller's copy may go while the answer is on its way.
    const RequestTicket held = ticket;
    const std::unique_ptr<AnswerDataset> answer = HttpPost(url, names, values, hint);
    if (held.current()) use(*answer, held);
}

void TcIntf::EndRequests() {
    clHttp_.end();
}

std::string TcIntf::GetAppVersion(const std::string& path) {
    return platform::programFileVersion(path);
}
