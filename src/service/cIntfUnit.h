#pragma once

#include "core/AnswerDataset.h"
#include "request/HttpChannel.h"
#include "service/RequestFeedback.h"

#include <QObject>
#include <QString>
#include <memory>
#include <string>
#include <vector>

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
    HttpChannel clHttp;
};
