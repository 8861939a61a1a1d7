#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;

// Finds out why a lesson did not open, so that the learner reads the cause and not the media framework's
// wording: the address does not answer, answers that it has no such lesson, refuses, or serves something that
// cannot be played.
class TroubleCheck : public QObject {
    Q_OBJECT
public:
    enum class Cause { Unreachable, Missing, Refused, Undecodable };
    Q_ENUM(Cause)

    // An address that has not answered within `limit` counts as unreachable.
    explicit TroubleCheck(QObject* parent = nullptr,
                          std::chrono::milliseconds limit = std::chrono::seconds(10));

    // Asks the address for its first byte and decides from the status line and headers alone, so that an
    // answer that streams without end is never read; a check still under way is dropped. Answers through
    // `found`.
    void check(const QUrl& address);
    // Drops a check under way, so that it answers nothing.
    void cancel();

signals:
    void found(TroubleCheck::Cause cause, int httpStatus);

private:
    void decide(QNetworkReply* reply);

    QNetworkAccessManager* network_ = nullptr;
    QPointer<QNetworkReply> reply_;
    QTimer deadline_;
};
