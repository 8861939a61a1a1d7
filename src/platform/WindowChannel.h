#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <memory>

// A small message channel between programs of the same user, addressed by a main window's title: one side
// registers the title and receives copy-data records, the other finds the title and sends a record, waiting
// until the receiver has handled it.
namespace platform {

struct CopyDataRecord {
    quint64 dwData = 0;
    // The bytes as sent, a text's terminating zero included; cbData is data.size().
    QByteArray data;
};

// True when a receiver is registered under `title`.
bool windowExists(const QString& title);

enum class SendResult { Delivered, NoWindow };

// Sends `record` to the receiver registered under `title` and returns once it has handled the record. A
// receiver that stays silent for half a minute counts as having had it, so a hung peer cannot block the
// caller forever.
SendResult sendCopyData(const QString& title, const CopyDataRecord& record);

// Where the channel of `title` lives on this system.
QString windowChannelName(const QString& title);

class CopyDataReceiver : public QObject {
    Q_OBJECT
public:
    // Registers `title` unless a live receiver already holds it; isListening() tells which.
    explicit CopyDataReceiver(const QString& title, QObject* parent = nullptr);
    ~CopyDataReceiver() override;

    bool isListening() const;

signals:
    // Emitted for each well-formed record; the sender is released once the connected slots have returned.
    void received(const platform::CopyDataRecord& record);

private:
    class Backend;
    std::unique_ptr<Backend> backend_;
};

} // namespace platform
