#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cctype>
#include <set>

namespace {

struct Picture {
    const char* name;
    int width;
    int height;
};

// Every picture the windows place by exact size; JPEG for the window backdrops, PNG with alpha for the rest.
const Picture Pictures[] = {
    {"main-background.jpg", 790, 598},
    {"login-background.jpg", 640, 480},
    {"userinfo-band.jpg", 431, 38},
    {"no-service.jpg", 448, 262},
    {"tray.png", 16, 16},
    {"app.png", 64, 64},
    {"status-ok.png", 16, 16},
    {"status-version.png", 16, 16},
    {"status-user.png", 16, 16},
    {"user-info.png", 32, 32},
    {"get-passwd.png", 32, 32},
    {"search.png", 16, 16},
    {"return.png", 16, 16},
    {"tree-house.png", 24, 24},
    {"tree-book.png", 24, 24},
    {"list-play.png", 20, 20},
    {"nv-icon.png", 30, 32},
    {"nv-notice.png", 16, 16},
    {"nv-download.png", 32, 32},
    {"button-ok.png", 16, 16},
    {"button-cancel.png", 16, 16},
    {"button-cancel-disabled.png", 16, 16},
    {"user-info-close.png", 24, 24},
    {"busy-0.png", 50, 50},
    {"busy-1.png", 50, 50},
    {"busy-2.png", 50, 50},
    {"busy-3.png", 50, 50},
    {"busy-4.png", 50, 50},
    {"busy-5.png", 50, 50},
    {"busy-6.png", 50, 50},
    {"busy-7.png", 50, 50},
    {"cursor-busy-0.png", 32, 32},
    {"cursor-busy-1.png", 32, 32},
    {"cursor-busy-2.png", 32, 32},
    {"cursor-busy-3.png", 32, 32},
    {"cursor-busy-4.png", 32, 32},
    {"cursor-busy-5.png", 32, 32},
};

QString resourcePath(const Picture& picture) {
    return QStringLiteral(":/art/") + QLatin1String(picture.name);
}

class ResourcePicture : public testing::TestWithParam<Picture> {};

TEST_P(ResourcePicture, LoadsWithItsSizeAndFormat) {
    const Picture picture = GetParam();
    const QPixmap pixmap(resourcePath(picture));
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(pixmap.size(), QSize(picture.width, picture.height));

    QImageReader reader(resourcePath(picture));
    const bool jpeg = QString::fromLatin1(picture.name).endsWith(QLatin1String(".jpg"));
    EXPECT_EQ(reader.format(), jpeg ? QByteArray("jpeg") : QByteArray("png"));
    EXPECT_EQ(reader.read().hasAlphaChannel(), !jpeg);
}

INSTANTIATE_TEST_SUITE_P(Art, ResourcePicture, testing::ValuesIn(Pictures), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

TEST(ResourceFolder, HoldsExactlyTheListedPictures) {
    std::set<QString> expected;
    for (const Picture& picture : Pictures)
        expected.insert(QLatin1String(picture.name));
    const QStringList entries = QDir(QStringLiteral(":/art")).entryList(QDir::Files);
    EXPECT_EQ(std::set<QString>(entries.begin(), entries.end()), expected);
}

TEST(BusyCursor, EveryFrameHasTheArrowTipOnTheHotSpot) {
    for (int frame = 0; frame < 6; ++frame) {
        const QImage image(QStringLiteral(":/art/cursor-busy-%1.png").arg(frame));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 255) << "frame " << frame;
    }
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
