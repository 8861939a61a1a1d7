#include "service/WebImagesThread.h"

#include "platform/Paths.h"
#include "service/Config.h"
#include "service/CurlGlobal.h"
#include "service/PathQString.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QSocketNotifier>
#include <QUuid>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <curl/curl.h>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr long kNetworkWaitSeconds = 60;
// A picture body larger than this is not a picture; it ends the fetch instead of filling the disk.
constexpr curl_off_t kMaxPictureBytes = 16 << 20;
// Larger pictures are refused before decoding: the decoder's working memory grows with the picture, not with
// the part of it that is shown.
constexpr qint64 kMaxPicturePixels = 4096 * 4096;

// A loader needs little stack; small stacks stay in the C library's cache of stacks, so starting and ending
// hundreds of loaders does not map and unmap memory for each of them.
constexpr size_t kLoaderStackBytes = 512 * 1024;

// A picture on its way to its picture box; a null picture only gives the picture box's guard back.
struct Delivery {
    QPointer<QLabel> image;
    QImage picture;
};

// The threads of the loaders and what they hand to the user-interface thread. A thread that has ended is
// joined by the next Start or by StopAll, so no loader thread is left running or unjoined when the
// application goes. Pictures and the guards of their picture boxes cross between the threads under this mutex
// only, and a guard is created and released on the user-interface thread only; the worker just moves it.
struct Loaders {
    std::mutex mutex;
    std::condition_variable ended;
    std::size_t started = 0;
    std::vector<pthread_t> finished;
    std::vector<Delivery> deliveries;
    std::atomic<bool> stopping{false};
    // Rings the user-interface thread when deliveries wait.
    int doorbell = -1;
};

// Never destroyed: a loader may still be ending while static objects are torn down after an abrupt exit.
Loaders& loaders() {
    static Loaders* instance = new Loaders;
    return *instance;
}

void joinFinished(Loaders& all) {
    for (pthread_t thread : all.finished)
        pthread_join(thread, nullptr);
    all.started -= all.finished.size();
    all.finished.clear();
}

// On the user-interface thread: every waiting picture goes into its picture box, if that box still exists.
void deliverPictures() {
    Loaders& all = loaders();
    eventfd_t rings = 0;
    eventfd_read(all.doorbell, &rings);
    std::vector<Delivery> arrived;
    {
        std::lock_guard lock(all.mutex);
        arrived.swap(all.deliveries);
    }
    for (Delivery& delivery : arrived)
        if (delivery.image && !delivery.picture.isNull())
            delivery.image->setPixmap(QPixmap::fromImage(std::move(delivery.picture)));
}

// Once per application object: loaders are stopped before it goes, and deliveries reach its thread.
void attachToApplication(QCoreApplication* application) {
    static QCoreApplication* attachedTo = nullptr;
    if (attachedTo == application) return;
    attachedTo = application;
    qAddPostRoutine(&TWebImagesThread::StopAll);
    Loaders& all = loaders();
    if (all.doorbell < 0) all.doorbell = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (all.doorbell < 0) return; // no doorbell to be had: pictures do not appear
    auto* listener = new QSocketNotifier(all.doorbell, QSocketNotifier::Read, application);
    QObject::connect(listener, &QSocketNotifier::activated, listener, [] { deliverPictures(); });
}

struct FileSink {
    int fd;
    curl_off_t written = 0;
};

size_t writeToFile(char* data, size_t size, size_t count, void* userData) {
    auto* sink = static_cast<FileSink*>(userData);
    const size_t bytes = size * count;
    if (sink->written + static_cast<curl_off_t>(bytes) > kMaxPictureBytes)
        return 0; // curl stops: write error
    for (size_t done = 0; done < bytes;) {
        const ssize_t n = ::write(sink->fd, data + done, bytes - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        done += static_cast<size_t>(n);
    }
    sink->written += static_cast<curl_off_t>(bytes);
    return bytes;
}

int abortWhenStopping(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return loaders().stopping.load() ? 1 : 0;
}

// GETs `url` into the file; false when the transfer failed, leaving whatever arrived (possibly nothing).
bool fetchInto(int fd, const std::string& url) {
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    const std::string userAgent = config::userAgent();
    FileSink sink{fd};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1); // never HTTP/2, also over https
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 15L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, ""); // every coding this libcurl can undo
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");      // cookies set during the redirects are sent back
    curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent.c_str());
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kNetworkWaitSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kNetworkWaitSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortWhenStopping);
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return result == CURLE_OK;
}

QByteArray readWholeFile(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || status.st_size > kMaxPictureBytes) return {};
    QByteArray bytes(static_cast<qsizetype>(status.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done), done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {};
        done += n;
    }
    return bytes;
}

// Reads the bytes as JPEG whatever they are, and keeps what the picture box shows of it. A body that does not
// begin with a JPEG start marker (a PNG, an error page) is refused here, before the decoder would report it;
// whether the rest is a picture is the decoder's to say, as bytes after the end marker (padding from cameras
// and servers) are no fault.
QImage readJpeg(const QByteArray& bytes, QSize box, bool stretch) {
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
    if (!box.isEmpty() && stretch)
        reader.setScaledSize(box);
    else if (!box.isEmpty() && larger)
        reader.setClipRect(QRect(QPoint(0, 0), size.boundedTo(box)));
    QImage picture = reader.read();
    if (picture.isNull()) return {};
    // The pixel form of the screen, so the user-interface thread only wraps it.
    return std::move(picture).convertToFormat(QImage::Format_RGB32);
}

} // namespace

TWebImagesThread::TWebImagesThread(QLabel* image, std::string url)
    : FImage(image), FUrl(std::move(url)), FBoxSize(image->size()), FStretch(image->hasScaledContents()) {}

void TWebImagesThread::Start(QLabel* image, std::string url) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!image || !application || QCoreApplication::closingDown()) return;
    ensureCurlReady();
    attachToApplication(application);
    auto* loader = new TWebImagesThread(image, std::move(url));
    Loaders& all = loaders();
    std::lock_guard lock(all.mutex);
    joinFinished(all);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kLoaderStackBytes);
    pthread_t thread;
    if (pthread_create(&thread, &attributes, &TWebImagesThread::Execute, loader) == 0)
        ++all.started;
    else
        delete loader; // no thread to be had: this picture does not appear
    pthread_attr_destroy(&attributes);
}

void TWebImagesThread::StopAll() {
    Loaders& all = loaders();
    all.stopping.store(true);
    std::vector<Delivery> dropped;
    {
        std::unique_lock lock(all.mutex);
        all.ended.wait(lock, [&] { return all.finished.size() == all.started; });
        joinFinished(all);
        dropped.swap(all.deliveries);
    }
    all.stopping.store(false);
}

int TWebImagesThread::Running() {
    Loaders& all = loaders();
    std::lock_guard lock(all.mutex);
    return static_cast<int>(all.started - all.finished.size());
}

void* TWebImagesThread::Execute(void* self) {
    auto* loader = static_cast<TWebImagesThread*>(self);
    QImage picture;
    try {
        picture = loader->DownloadImage();
    } catch (...) {
        // A loader reports nothing.
    }
    Loaders& all = loaders();
    bool ring = false;
    {
        std::lock_guard lock(all.mutex);
        ring = all.deliveries.empty();
        all.deliveries.push_back({std::move(loader->FImage), std::move(picture)});
    }
    if (ring) eventfd_write(all.doorbell, 1);
    delete loader;
    // Reported last and under the lock, which Start holds until this thread is counted: StopAll, and with it
    // the end of the application, waits for this.
    std::lock_guard lock(all.mutex);
    all.finished.push_back(pthread_self());
    all.ended.notify_all();
    return nullptr;
}

QImage TWebImagesThread::DownloadImage() {
    const QString fileName = GetTempDirectory() + QUuid::createUuid().toString(QUuid::WithBraces).toUpper() +
                             QStringLiteral(".jpg");
    const int fd =
        ::open(QFile::encodeName(fileName).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return {};
    // The decoder would show a picture cut short by a broken transfer, grey where its end is missing.
    const bool fetched = fetchInto(fd, FUrl);
    QImage picture =
        !fetched || loaders().stopping.load() ? QImage() : readJpeg(readWholeFile(fd), FBoxSize, FStretch);
    ::close(fd);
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
    if (directory.isEmpty()) directory = QStringLiteral("/tmp");
    if (!directory.endsWith(QLatin1Char('/'))) directory += QLatin1Char('/');
    return directory;
}

bool DeleteFileSilently(const QString& fileName) {
    return ::unlink(QFile::encodeName(fileName).constData()) == 0;
}
