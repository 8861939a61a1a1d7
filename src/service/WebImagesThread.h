#pragma once

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>

class QLabel;

// Fetches one picture named by web address into a picture box, on a worker thread of its own, and frees
// itself when done. The picture box is filled on the user-interface thread, and only while it still exists; a
// picture that cannot be had simply does not appear.
class TWebImagesThread {
public:
    // Starts a loader for `image` (which the loader does not own) and the address `url` as the service's
    // answer gave it (GBK bytes). Returns at once; the caller keeps no reference. Call on the user-interface
    // thread.
    static void Start(QLabel* image, std::string url);

    // Aborts every running loader, waits until all have ended and drops the pictures not yet shown; loaders
    // started afterwards run normally.
    // Runs by itself when the application object is destroyed, so no loader outlives it.
    static void StopAll();

    // How many loaders have not ended yet.
    static int Running();

    // How many loaders fetch at once; the others wait, in the order they were started, for one to end. Each
    // loader still has a thread of its own. Hundreds of loaders fetching and decoding at once took the cores
    // from the user-interface thread for 30 to 50 ms at a time on two cores, and ended no sooner.
    static constexpr int kMostFetchingAtOnce = 16;

private:
    TWebImagesThread(QLabel* image, std::string url);
    // The body of the thread that Start counted as `number`: fetches the picture, hands it to the
    // user-interface thread, then frees the loader.
    static void Execute(TWebImagesThread* self, std::uint64_t number);
    // The body of the launcher: gives every queued loader its thread, until StopAll ends it.
    static void Launch();
    // Hands the picture (null when there is none) to the user-interface thread, frees the loader and reports
    // the loader counted as `number` ended.
    static void Finish(std::unique_ptr<TWebImagesThread> loader, QImage picture, std::uint64_t number);
    // Fetches the picture and reads it as the box shows it; null when it cannot be had.
    QImage DownloadImage();

    QPointer<QLabel> FImage;
    std::string FUrl;
    // What the picture box shows of a picture, taken when the loader starts: an unstretched box shows the
    // picture's top-left corner at its own size, a stretched one the whole picture scaled to the box.
    QSize FBoxSize;
    bool FStretch = false;
    // The scale of the screen the box is on: the picture is handed over at the screen's pixels.
    double FRatio = 1.0;
    // The pixels of a picture of the box's size at that scale, made on the user-interface thread (see the
    // constructor).
    QImage FPixels;
};

// The system's temporary folder, trimmed, with a trailing "/".
QString GetTempDirectory();

// Removes one file for good, without asking anything; true when it was removed.
bool DeleteFileSilently(const QString& fileName);
