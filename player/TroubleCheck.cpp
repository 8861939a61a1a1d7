#include "TroubleCheck.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// Enough for any head; the body is not wanted at all.
constexpr qint64 readBufferBytes = 64 * 1024;

} // namespace

TroubleCheck::TroubleCheck(QObject* parent, std::chrono::milliseconds limit) : QObject(parent) {
    deadline_.setSingleShot(true);
    deadline_.setInterval(limit);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        cancel();
        emit found(Cause::Unreachable, 0);
    });
}

void TroubleCheck::cancel() {
    deadline_.stop();
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
}

void TroubleCheck::check(const QUrl& address) {
    cancel();
    if (address.isLocalFile()) {
        const QFileInfo file(address.toLocalFile());
        const Cause cause = file.isFile() && file.isReadable() ? Cause::Undecodable : Cause::Missing;
        // Answered from the event loop, as a network check would be, so callers see one order of events.
        QTimer::singleShot(0, this, [this, cause] { emit found(cause, 0); });
        return;
    }
    QNetworkRequest request(address);
    request.setRawHeader("Range", "bytes=0-0");
    // Made on the first check, not with the window: most lessons open without one.
    if (!network_) network_ = new QNetworkAccessManager(this);
    reply_ = network_->get(request);
    reply_->setReadBufferSize(readBufferBytes);
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this, reply = reply_.data()] { decide(reply); });
    connect(reply_, &QNetworkReply::finished, this, [this, reply = reply_.data()] { decide(reply); });
    deadline_.start();
}

void TroubleCheck::decide(QNetworkReply* reply) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A redirection is followed; its own head decides nothing.
    if (!reply->isFinished() && (status == 0 || (status >= 300 && status < 400))) return;
    cancel();
    if (status == 0)
        emit found(Cause::Unreachable, 0);
    else if (status == 404 || status == 410)
        emit found(Cause::Missing, status);
    else if (status >= 400)
        emit found(Cause::Refused, status);
    else
        emit found(Cause::Undecodable, status);
}
