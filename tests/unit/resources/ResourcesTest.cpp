/*
 * Checks the pictures built into the program's Qt resources against the catalogue of the
 * generator. Each listed picture must load with its size, format and transparency, and the folder
 * must hold no others. The file brings its own main, because QPixmap needs a QGuiApplication.
 */
#include "ArtCatalogue.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <vector>

namespace {

// Every picture the windows place by exact size, as the generator's catalogue lists it; the window backdrops
// opaque, the rest PNG with alpha.
const std::vector<art::ArtPiece> Pictures = art::artCatalogue();

QString resourcePath(const art::ArtPiece& picture) {
    return QStringLiteral(":/art/") + picture.fileName;
}

class ResourcePicture : public testing::TestWithParam<art::ArtPiece> {};

TEST_P(ResourcePicture, LoadsWithItsSizeAndFormat) {
    const art::ArtPiece& picture = GetParam();
    const QPixmap pixmap(resourcePath(picture));
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(pixmap.size(), picture.size);

    QImageReader reader(resourcePath(picture));
    const bool jpeg = picture.isJpeg();
    EXPECT_EQ(reader.format(), jpeg ? QByteArray("jpeg") : QByteArray("png"));
    EXPECT_EQ(reader.read().hasAlphaChannel(), !picture.backdrop);
}

// Test names may hold only letters, digits and underscores, so "cursor-busy-0.png" would become
// "cursor_busy_0_png". Two file names that differ only in other characters would clash.
INSTANTIATE_TEST_SUITE_P(Art, ResourcePicture, testing::ValuesIn(Pictures), [](const auto& info) {
    std::string name = info.param.fileName.toStdString();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

// Comparing whole sets catches a picture missing from the resources as well as one left there
// after it went from the catalogue.
TEST(ResourceFolder, HoldsExactlyTheListedPictures) {
    std::set<QString> expected;
    for (const art::ArtPiece& picture : Pictures)
        expected.insert(picture.fileName);
    const QStringList entries = QDir(QStringLiteral(":/art")).entryList(QDir::Files);
    EXPECT_EQ(std::set<QString>(entries.begin(), entries.end()), expected);
}

TEST(BusyCursor, EveryFrameHasTheArrowTipOnTheHotSpot) {
    for (int frame = 0; frame < 6; ++frame) {
        const QImage image(QStringLiteral(":/art/cursor-busy-%1.png").arg(frame));
        // The top left pixel must be fully opaque, as the tip of the arrow lies there.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 255) << "frame " << frame;
    }
}

} // namespace

int main(int argc, char** argv) {
    // Built first, so it exists for every test and takes Qt's own options out of argv before
    // GoogleTest reads the rest.
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
