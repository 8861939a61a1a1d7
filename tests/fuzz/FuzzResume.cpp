// Any resume file on disk: reading never fails hard, every place read back is one a lesson can have, and what
// the store writes reads back the same.
#include "ResumeStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

const QString address = QStringLiteral("http://127.0.0.1/lesson.mp4");

bool sane(qint64 position) {
    return position >= 0 && position <= qint64{100} * 3600 * 1000;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/qvl-fuzz-resume.XXXXXX"));
    const QString path = folder.filePath(QStringLiteral("resume.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();

    ResumeStore store(path);
    const qint64 position = store.positionOf(address);
    if (!sane(position) || store.speed() < 0.5 || store.speed() > 2.0 || !(store.volume() >= 0.0f) ||
        store.volume() > 1.0f)
        __builtin_trap();
    store.remember(address, 61000);
    if (!store.save()) return 0;
    if (ResumeStore(path).positionOf(address) != 61000) __builtin_trap();
    return 0;
}
