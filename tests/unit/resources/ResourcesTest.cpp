#include "ArtCatalogue.h"
#include "resources/ArtPicture.h"
#include "resources/ArtScales.h"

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

QString resourcePath(const art::ArtPiece& picture, double scale) {
    return QStringLiteral(":/art/") + art::scaledName(picture.fileName, scale);
}

// The scale the artwork should be loaded at on this run's screen (the tests run at 100 %, 150 % and 200 %).
double screenScale() {
    return qGuiApp->devicePixelRatio();
}

class ResourcePicture : public testing::TestWithParam<art::ArtPiece> {};

TEST_P(ResourcePicture, EveryScaleHasItsSizeAndFormat) {
    const art::ArtPiece& picture = GetParam();
    for (const double scale : art::Scales) {
        const QPixmap pixmap(resourcePath(picture, scale));
        ASSERT_FALSE(pixmap.isNull()) << scale;
        EXPECT_EQ(pixmap.size(), art::scaledSize(picture.size, scale)) << scale;

        QImageReader reader(resourcePath(picture, scale));
        const bool jpeg = picture.isJpeg();
        EXPECT_EQ(reader.format(), jpeg ? QByteArray("jpeg") : QByteArray("png")) << scale;
        EXPECT_EQ(reader.read().hasAlphaChannel(), !picture.backdrop) << scale;
    }
}

// The windows get the picture drawn for the screen's scale, marked with it, so they place it by its own
// size and it fills the screen's pixels one to one.
TEST_P(ResourcePicture, LoadsAtTheScaleOfTheScreen) {
    const art::ArtPiece& picture = GetParam();
    for (const QPixmap& loaded :
         {art::picture(picture.fileName), QPixmap::fromImage(art::image(picture.fileName))}) {
        EXPECT_EQ(loaded.devicePixelRatio(), screenScale());
        EXPECT_EQ(loaded.size(), art::scaledSize(picture.size, screenScale()));
        EXPECT_LE(qAbs(loaded.deviceIndependentSize().width() - picture.size.width()), 0.5);
        EXPECT_LE(qAbs(loaded.deviceIndependentSize().height() - picture.size.height()), 0.5);
    }
}

// Test names may hold only letters, digits and underscores, so "cursor-busy-0.png" would become
// "cursor_busy_0_png". Two file names that differ only in other characters would clash.
INSTANTIATE_TEST_SUITE_P(Art, ResourcePicture, testing::ValuesIn(Pictures), [](const auto& info) {
    std::string name = info.param.fileName.toStdString();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

TEST(ResourceFolder, HoldsExactlyTheListedPictures) {
    std::set<QString> expected;
    for (const art::ArtPiece& picture : Pictures)
        for (const double scale : art::Scales)
            expected.insert(art::scaledName(picture.fileName, scale));
    for (const int side : art::IconSides)
        expected.insert(QStringLiteral("icon-%1.png").arg(side));
    const QStringList entries = QDir(QStringLiteral(":/art")).entryList(QDir::Files);
    EXPECT_EQ(std::set<QString>(entries.begin(), entries.end()), expected);
}

// A button places its icon by the first size the icon lists: the picture's size at 100 %, whatever the scale.
TEST_P(ResourcePicture, IconListsItsSizeAtOneHundredPercentFirst) {
    const art::ArtPiece& picture = GetParam();
    const QIcon icon = art::icon(picture.fileName);
    ASSERT_FALSE(icon.availableSizes().isEmpty());
    EXPECT_EQ(icon.availableSizes().first(), picture.size);
    const QPixmap drawn = icon.pixmap(picture.size, screenScale());
    EXPECT_EQ(drawn.size(), art::scaledSize(picture.size, screenScale()));
}

// The tray's 16-pixel icon and the windows' icons come from the side drawn for the screen's pixels, not from
// a smaller one enlarged.
TEST(ApplicationIcon, EverySizeComesFromTheSideDrawnForIt) {
    const QIcon icon = art::applicationIcon();
    for (const int side : {16, 32, 64}) {
        const QPixmap pixmap = icon.pixmap(QSize(side, side), screenScale());
        const int pixels = qRound(side * screenScale());
        ASSERT_EQ(pixmap.size(), QSize(pixels, pixels)) << side;
        const QImage drawn(QStringLiteral(":/art/icon-%1.png").arg(pixels));
        if (drawn.isNull()) continue; // no side drawn for exactly these pixels
        EXPECT_EQ(pixmap.toImage().convertToFormat(QImage::Format_ARGB32),
                  drawn.convertToFormat(QImage::Format_ARGB32))
            << side;
    }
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
