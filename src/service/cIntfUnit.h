#pragma once

#include "core/AnswerDataset.h"
#include "request/HttpChannel.h"
#include "service/RequestFeedback.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The window a request is made for and the place in it that its answer fills (the room tiles, the item
// list ...). A ticket is current while its window exists and no newer ticket was taken for the same place;
// an answer whose ticket is no longer current is dropped, as is anything still to be done with it.
class RequestTicket {
public:
    bool current() const { return window_ && (!latest_ || *latest_ == number_); }

private:
    friend class TcIntf;
    QPointer<const QObject> window_;
    std::shared_ptr<const unsigned> latest_;
    unsigned number_ = 0;
};

// The client's only door to the service: the session of the learner and the one request operation
// that every window uses. Lives from program start to program end.
class TcIntf : public QObject {
    Q_OBJECT
public:
    // `feedback` shows the busy window and the warning of each request; it outlives this object.
    explicit TcIntf(RequestFeedback& feedback, HttpChannel::Options channelOptions = defaultChannelOptions(),
                    QObject* parent = nullptr);

    static HttpChannel::Options defaultChannelOptions();

    // Sends one form POST to `url` (names[i] with values[i], in order) with the busy window showing `hint`
    // ("" shows the default text, "NO" shows none) and returns the answer, open or closed. A failure shows
    // the one connection warning; the busy window is hidden afterwards in every case.
    std::unique_ptr<AnswerDataset> HttpPost(const std::string& url, const std::vector<std::string>& names,
                                            const std::vector<std::string>& values, const QString& hint);

    // A ticket for `window`, replacing the tickets taken before for the same `place` of it; without a place
    // it only ends with the window.
    RequestTicket ticketFor(const QObject& window, const std::string& place = {});

    // HttpPost for a window: `use` reads the answer only while `ticket` is still current when the answer
    // arrives, and is passed the ticket for what it does later (a window being filled takes clicks too).
    void HttpPost(const RequestTicket& ticket, const std::string& url, const std::vector<std::string>& names,
                  const std::vector<std::string>& values, const QString& hint,
                  const std::function<void(AnswerDataset& answer, const RequestTicket& ticket)>& use);

    // Drops the request that is out and every one waiting its turn, and every request asked later: each
    // returns a closed answer at once, without the warning. For when the learner leaves the program.
    void EndRequests();

    // "%d.%d.%d.%d" of the program file at `path`.
    static std::string GetAppVersion(const std::string& path);

    // The session, as GBK text.
    std::string User;
    std::string Status;
    std::string DisplayName;
    std::string Password;
    std::string Key;

private:
    RequestFeedback& feedback_;
    HttpChannel clHttp_;
    // The number of the latest ticket of each place of each window, until the window goes.
    std::map<std::pair<const QObject*, std::string>, std::shared_ptr<unsigned>> places_;
};
