#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// Finds out why a lesson did not open, so that the learner reads the cause and not the media framework's
// wording: the address does not answer, answers that it has no such lesson, refuses, or serves something that
// cannot be played.
class TroubleCheck : public QObject {
    Q_OBJECT
public:
    enum class Cause { Unreachable, Missing, Refused, Undecodable };

    explicit TroubleCheck(QObject* parent = nullptr);

    // Asks the address for its first byte; a check still under way is dropped. Answers through `found`.
    void check(const QUrl& address);
    // Drops a check under way, so that it answers nothing.
    void cancel();

signals:
    void found(TroubleCheck::Cause cause, int httpStatus);

private:
    QNetworkAccessManager* network_ = nullptr;
    QPointer<QNetworkReply> reply_;
};
