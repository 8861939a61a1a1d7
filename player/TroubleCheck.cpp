#include "TroubleCheck.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

constexpr int checkTimeoutMs = 10000;

} // namespace

TroubleCheck::TroubleCheck(QObject* parent) : QObject(parent) {}

void TroubleCheck::cancel() {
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
    request.setTransferTimeout(checkTimeoutMs);
    // Made on the first check, not with the window: most lessons open without one.
    if (!network_) network_ = new QNetworkAccessManager(this);
    reply_ = network_->get(request);
    connect(reply_, &QNetworkReply::finished, this, [this, reply = reply_.data()] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status == 0)
            emit found(Cause::Unreachable, 0);
        else if (status == 404 || status == 410)
            emit found(Cause::Missing, status);
        else if (status >= 400)
            emit found(Cause::Refused, status);
        else
            emit found(Cause::Undecodable, status);
    });
}
