#include "service/WebImagesThread.h"

#include "platform/Paths.h"
#include "platform/WorkerThread.h"
#include "request/HttpGet.h"
#include "service/Config.h"
#include "service/PathQString.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QUuid>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace {

// A picture body larger than this is not a picture; it ends the fetch instead of filling the disk.
constexpr std::size_t kMaxPictureBytes = 16 << 20;
// Larger pictures are refused before decoding: the decoder's working memory grows with the picture, not with
// the part of it that is shown.
constexpr qint64 kMaxPicturePixels = 4096 * 4096;
// Several times what a loader's deepest call (an https transfer, the JPEG decoder) takes. With the system's
// default of 8 MiB the C library keeps only five stacks for reuse, so a page of tiles had every loader map,
// guard and unmap a stack of its own.
constexpr std::size_t kLoaderStackBytes = 256 << 10;

// A picture on its way to its picture box; a null picture only gives the picture box's guard back.
struct Delivery {
    QPointer<QLabel> image;
    QImage picture;
};

// The threads of the loaders, by a number Start gives each, and what they hand to the user-interface thread.
// Making a thread costs the maker about 50 us (its stack's mappings and the clone), a quarter of the
// user-interface thread's time on a page of 500 tiles; so Start only queues the loader, and a launcher thread
// gives each its own thread as soon as fewer than kMostFetchingAtOnce are fetching. A loader is counted as
// running from Start on, with no thread until the launcher has made it. A thread whose loader has ended is
// joined by the launcher once it is through its own clean-up, or by StopAll, so no loader thread is left
// running or unjoined when the application goes. Pictures and the guards of their picture boxes cross between
// the threads under this mutex only, and a guard is created and released on the user-interface thread only;
// the other threads just move it.
struct Loaders {
    std::mutex mutex;
    std::condition_variable ended;
    std::uint64_t lastNumber = 0;
    std::unordered_map<std::uint64_t, std::unique_ptr<platform::WorkerThread>> running;
    std::vector<std::unique_ptr<platform::WorkerThread>> finished;
    std::vector<Delivery> deliveries;
    std::atomic<bool> stopping{false};
    // Loaders waiting for their threads, and the launcher that makes them; it ends when StopAll asks.
    std::vector<std::pair<std::uint64_t, TWebImagesThread*>> queued;
    std::condition_variable launch;
    std::unique_ptr<platform::WorkerThread> launcher;
    bool launcherEnds = false;
    // Loaders the launcher has taken from the queue that have not yet ended.
    int fetching = 0;
};

// Never destroyed: a loader may still be ending while static objects are torn down after an abrupt exit.
Loaders& loaders() {
    static Loaders* instance = new Loaders;
    return *instance;
}

// Called with the mutex held; never waits, so the loaders that end meanwhile wait for no thread that is still
// tearing itself down.
void joinEnded(Loaders& all) {
    std::erase_if(all.finished,
                  [](const std::unique_ptr<platform::WorkerThread>& thread) { return thread->tryJoin(); });
}

// On the user-interface thread: every waiting picture goes into its picture box, if that box still exists.
void deliverPictures() {
    Loaders& all = loaders();
    std::vector<Delivery> arrived;
    {
        std::lock_guard lock(all.mutex);
        arrived.swap(all.deliveries);
    }
    for (Delivery& delivery : arrived)
        if (delivery.image && !delivery.picture.isNull())
            delivery.image->setPixmap(QPixmap::fromImage(std::move(delivery.picture)));
}

// Once per application object: loaders are stopped before it goes.
void attachToApplication(QCoreApplication* application) {
    static QCoreApplication* attachedTo = nullptr;
    if (attachedTo == application) return;
    attachedTo = application;
    qAddPostRoutine(&TWebImagesThread::StopAll);
}

// Reads the bytes as JPEG whatever they are, and keeps what the picture box shows of it, into `pixels` when
// they have the size and form of the result. A body that does not begin with a JPEG start marker (a PNG, an
// error page) is refused here, before the decoder would report it; whether the rest is a picture is the
// decoder's to say, as bytes after the end marker (padding from cameras and servers) are no fault.
//
// On a scaled screen the picture is handed over at the screen's pixels, drawn smoothly: the box would
// otherwise enlarge it pixel by pixel. A stretched box has it decoded at that size straight away.
QImage readJpeg(const QByteArray& bytes, QSize box, bool stretch, double ratio, QImage pixels) {
    if (!bytes.startsWith("\xFF\xD8\xFF")) return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxPicturePixels) return {};
    // Only what the box shows is decoded: a larger picture is cut to the box, or scaled into a stretched one.
    const bool larger = size.width() > box.width() || size.height() > box.height();
    const bool stretched = !box.isEmpty() && stretch;
    if (stretched)
        reader.setScaledSize(pixels.size());
    else if (!box.isEmpty() && larger)
        reader.setClipRect(QRect(QPoint(0, 0), size.boundedTo(box)));
    QImage decoded;
    if (!reader.read(stretched || ratio == 1.0 ? &pixels : &decoded)) return {};
    if (!stretched && ratio != 1.0) {
        const QSize scaled = (QSizeF(decoded.size()) * ratio).toSize();
        if (pixels.size() != scaled) pixels = QImage(scaled, QImage::Format_RGB32);
        QPainter painter(&pixels);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(pixels.rect(), decoded);
    }
    pixels.setDevicePixelRatio(ratio);
    // The pixel form of the screen, so the user-interface thread only wraps it.
    return std::move(pixels).convertToFormat(QImage::Format_RGB32);
}

// The whole file from its start; empty when it is larger than a picture may be or cannot be read.
QByteArray readWholeFile(QFile& file) {
    if (!file.flush() || file.size() > qint64(kMaxPictureBytes) || !file.seek(0)) return {};
    return file.readAll();
}

} // namespace

// The pixels are allocated here, on the user-interface thread, which also frees them when the picture box
// goes. Blocks that a worker allocates come from that thread's own malloc arena, and freeing a run of them on
// another thread shrinks the arena at every block, each time with a TLB flush on every core: the
// user-interface thread spent 0.2 to 0.4 s in that when a page of 500 course tiles was cleared.
TWebImagesThread::TWebImagesThread(QLabel* image, std::string url)
    : FImage(image), FUrl(std::move(url)), FBoxSize(image->size()), FStretch(image->hasScaledContents()),
      FRatio(image->devicePixelRatioF()),
      FPixels((QSizeF(FBoxSize) * FRatio).toSize(), QImage::Format_RGB32) {}

void TWebImagesThread::Start(QLabel* image, std::string url) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!image || !application || QCoreApplication::closingDown()) return;
    attachToApplication(application);
    std::unique_ptr<TWebImagesThread> loader(new TWebImagesThread(image, std::move(url)));
    Loaders& all = loaders();
    std::lock_guard lock(all.mutex);
    if (!all.launcher) {
        try {
            all.launcherEnds = false;
            all.launcher = std::make_unique<platform::WorkerThread>(kLoaderStackBytes, [] { Launch(); });
        } catch (const std::system_error&) {
            return; // no thread to be had: this picture does not appear
        }
    }
    const std::uint64_t number = ++all.lastNumber;
    all.running.emplace(number, nullptr);
    // The launcher waits only when nothing is queued; otherwise it comes back for this one by itself.
    if (all.queued.empty()) all.launch.notify_one();
    all.queued.emplace_back(number, loader.release());
}

void TWebImagesThread::Launch() {
    Loaders& all = loaders();
    std::unique_lock lock(all.mutex);
    for (;;) {
        all.launch.wait(lock, [&] { return !all.queued.empty() || all.launcherEnds; });
        joinEnded(all);
        std::vector<std::pair<std::uint64_t, TWebImagesThread*>> batch;
        batch.swap(all.queued);
        if (batch.empty()) return;
        lock.unlock();
        for (const auto& [number, loader] : batch) {
            {
                std::unique_lock room(all.mutex);
                all.ended.wait(room, [&] {
                    return all.fetching < TWebImagesThread::kMostFetchingAtOnce || all.stopping.load();
                });
                // A long queue would otherwise keep every ended thread of it until its last loader starts.
                joinEnded(all);
                ++all.fetching;
            }
            std::unique_ptr<platform::WorkerThread> thread;
            // When StopAll waits, the queued loaders end without fetching anything.
            if (!all.stopping.load()) {
                try {
                    thread = std::make_unique<platform::WorkerThread>(
                        kLoaderStackBytes, [self = loader, number] { Execute(self, number); });
                } catch (const std::system_error&) {
                    // No thread to be had: this picture does not appear.
                }
            }
            if (!thread) {
                Finish(std::unique_ptr<TWebImagesThread>(loader), {}, number);
                continue;
            }
            std::lock_guard counted(all.mutex);
            // A loader that has already ended left its entry empty, and its thread is joined as any ended
            // one.
            const auto entry = all.running.find(number);
            if (entry != all.running.end())
                entry->second = std::move(thread);
            else
                all.finished.push_back(std::move(thread));
        }
        lock.lock();
    }
}

void TWebImagesThread::StopAll() {
    Loaders& all = loaders();
    all.stopping.store(true);
    std::vector<Delivery> dropped;
    std::vector<std::unique_ptr<platform::WorkerThread>> ended;
    std::unique_ptr<platform::WorkerThread> launcher;
    {
        std::lock_guard lock(all.mutex);
        all.launcherEnds = true;
        all.launch.notify_one();
        all.ended.notify_all();
        launcher.swap(all.launcher);
    }
    // Once the launcher has ended, every loader thread it made is counted.
    launcher.reset();
    {
        std::unique_lock lock(all.mutex);
        all.ended.wait(lock, [&] { return all.running.empty(); });
        ended.swap(all.finished);
        dropped.swap(all.deliveries);
    }
    ended.clear(); // joins each
    all.stopping.store(false);
}

int TWebImagesThread::Running() {
    Loaders& all = loaders();
    std::lock_guard lock(all.mutex);
    return static_cast<int>(all.running.size());
}

void TWebImagesThread::Execute(TWebImagesThread* self, std::uint64_t number) {
    std::unique_ptr<TWebImagesThread> loader(self);
    QImage picture;
    try {
        picture = loader->DownloadImage();
    } catch (...) {
        // A loader reports nothing.
    }
    Finish(std::move(loader), std::move(picture), number);
}

void TWebImagesThread::Finish(std::unique_ptr<TWebImagesThread> loader, QImage picture,
                              std::uint64_t number) {
    Delivery delivery{std::move(loader->FImage), std::move(picture)};
    loader.reset();
    Loaders& all = loaders();
    std::lock_guard lock(all.mutex);
    // The call is queued under the lock, and the delivery takes the lock before anything of the call is
    // released on the user-interface thread: the hand-over is ordered by this mutex alone. One call drains
    // every picture that waits, so only the first of them asks for it.
    if (all.deliveries.empty())
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { deliverPictures(); }, Qt::QueuedConnection);
    all.deliveries.push_back(std::move(delivery));
    // Reported last and under the lock: StopAll, and with it the end of the application, waits for this.
    auto own = all.running.extract(number);
    if (own && own.mapped()) all.finished.push_back(std::move(own.mapped()));
    // The launcher waits on this too, for room to give the next loader its thread.
    --all.fetching;
    all.ended.notify_all();
}

QImage TWebImagesThread::DownloadImage() {
    const QString fileName = GetTempDirectory() + QUuid::createUuid().toString(QUuid::WithBraces).toUpper() +
                             QStringLiteral(".jpg");
    QImage picture;
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadWrite | QIODevice::NewOnly,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return {};
        request::GetOptions options;
        options.userAgent = config::userAgent();
        options.maxBodyBytes = kMaxPictureBytes;
        // The decoder would show a picture cut short by a broken transfer, grey where its end is missing.
        const bool fetched = request::get(
            FUrl, options,
            [&file](const char* data, std::size_t size) {
                return file.write(data, qint64(size)) == qint64(size);
            },
            loaders().stopping);
        if (fetched && !loaders().stopping.load())
            picture = readJpeg(readWholeFile(file), FBoxSize, FStretch, FRatio, std::move(FPixels));
    }
    // Removed whatever became of the picture, so failed fetches do not pile up in the temporary folder.
    DeleteFileSilently(fileName);
    return picture;
}

QString GetTempDirectory() {
    const QString reported = fromPath(platform::temporaryDirectory());
    qsizetype begin = 0;
    qsizetype end = reported.size();
    while (begin < end && reported[begin].unicode() <= 32)
        ++begin;
    while (end > begin && reported[end - 1].unicode() <= 32)
        --end;
    QString directory = reported.mid(begin, end - begin);
    if (!directory.endsWith(QLatin1Char('/'))) directory += QLatin1Char('/');
    return directory;
}

bool DeleteFileSilently(const QString& fileName) {
    return QFile::remove(fileName);
}
