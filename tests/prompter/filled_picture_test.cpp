/*
 * Checks how a picture is laid over a stage so that it fills it, mirrored, flipped or veiled as
 * asked. place works out which part of the picture goes where and whether it can be drawn pixel
 * for pixel. The output of paint is compared with Qt's own results for the whole image where
 * nothing is scaled, and at sample points where it is. One test paints repeatedly with the same
 * FilledPicture, so that nothing from an earlier call may show up again.
 */
#include "prompter/filled_picture.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace mirovane;

namespace {

// Every pixel different, so that any misplaced one shows.
QImage numbered(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Red and green hold the low parts of x and y, blue the rest, so colours stay distinct up to
    // 4096 × 4096. For example, (43, 5) gives 43, 5, 0 and (299, 5) gives 43, 5, 16.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256));
    return image;
}

QImage painted(FilledPicture& picture, const QImage& image, QSize stage, bool mirror, bool flip)
{
    QImage out(stage, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::black);
    QPainter painter(&out);
    picture.paint(painter, image, QRectF(QPointF(0, 0), stage), mirror, flip);
    painter.end();
    // Comparing two QImages also compares their formats, so the result is brought to the RGB32 of
    // the test pictures.
    return out.convertToFormat(QImage::Format_RGB32);
}

struct PlaceCase {
    const char* what;
    QSizeF picture;
    QRectF bounds;
    double ratio;
    bool unscaled;
    // In device pixels where unscaled is true, otherwise in logical units.
    QRectF target;
    QRectF source;
};

} // namespace

TEST(FilledPictureTest, PlacesThePictureToFillTheRectangle)
{
    // A small excess is cut rather than scaled: 1282 × 722 on 1280 × 720 loses one pixel at each
    // side, while 1284 × 724 is scaled by 1280 / 1284 to a height of about 721.7 and starts at
    // about -0.87. For 1920 × 1080 on 1000 × 1000 the larger factor, 1000 / 1080, decides, so the
    // width becomes 1777.8 and both sides hang over.
    const PlaceCase cases[] = {
        { "exact size", { 1280, 720 }, { 0, 0, 1280, 720 }, 1, true, { 0, 0, 1280, 720 }, { 0, 0, 1280, 720 } },
        { "two pixels over, cut evenly", { 1282, 722 }, { 0, 0, 1280, 720 }, 1, true, { 0, 0, 1280, 720 },
            { 1, 1, 1280, 720 } },
        { "taller than the stage: cut top and bottom", { 1280, 720 }, { 0, 0, 1280, 600 }, 1, true, { 0, 0, 1280, 600 },
            { 0, 60, 1280, 600 } },
        { "placed at an offset", { 200, 100 }, { 10, 20, 200, 100 }, 1, true, { 10, 20, 200, 100 },
            { 0, 0, 200, 100 } },
        { "device pixels of a doubled screen", { 1280, 720 }, { 0, 0, 640, 360 }, 2, true, { 0, 0, 1280, 720 },
            { 0, 0, 1280, 720 } },
        { "far larger: scaled down, cut at the sides", { 1920, 1080 }, { 0, 0, 1000, 1000 }, 1, false,
            { 500 - 1777.7777777777778 / 2, 0, 1777.7777777777778, 1000 }, { 0, 0, 1920, 1080 } },
        { "smaller: scaled up", { 640, 360 }, { 0, 0, 1280, 720 }, 1, false, { 0, 0, 1280, 720 }, { 0, 0, 640, 360 } },
        { "four pixels over: scaled", { 1284, 724 }, { 0, 0, 1280, 720 }, 1, false,
            { 0, 360 - 724 * (1280.0 / 1284) / 2, 1280, 724 * (1280.0 / 1284) }, { 0, 0, 1284, 724 } },
        { "doubled screen, half the pixels: scaled, in logical units", { 640, 360 }, { 0, 0, 640, 360 }, 2, false,
            { 0, 0, 640, 360 }, { 0, 0, 640, 360 } },
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        const FilledPicture::Placement placement = FilledPicture::place(c.picture, c.bounds, c.ratio);
        EXPECT_EQ(placement.unscaled, c.unscaled);
        EXPECT_NEAR(placement.target.left(), c.target.left(), 1e-6);
        EXPECT_NEAR(placement.target.top(), c.target.top(), 1e-6);
        EXPECT_NEAR(placement.target.width(), c.target.width(), 1e-6);
        EXPECT_NEAR(placement.target.height(), c.target.height(), 1e-6);
        EXPECT_EQ(placement.source, c.source);
    }
    // Without a picture or without an area there is nothing to place, and the empty target says
    // so.
    EXPECT_TRUE(FilledPicture::place({}, { 0, 0, 10, 10 }, 1).target.isEmpty());
    EXPECT_TRUE(FilledPicture::place({ 10, 10 }, {}, 1).target.isEmpty());
}

// The turned copy is made four pixels at a time with a plain tail: widths around that step.
TEST(FilledPictureTest, ShowsAPictureOfTheStageSizeTurnedAsAskedPixelForPixel)
{
    // 1 and 3 are all tail, 4 and 8 have none, 5, 7 and 9 have both; 300 also passes 256, where
    // red starts to repeat and blue tells the pixels apart.
    for (const int width : { 1, 3, 4, 5, 7, 8, 9, 300 }) {
        for (const bool mirror : { false, true }) {
            for (const bool flip : { false, true }) {
                SCOPED_TRACE(::testing::Message() << width << " wide, mirror " << mirror << ", flip " << flip);
                FilledPicture picture;
                const QImage image = numbered(width, 6);
                EXPECT_EQ(painted(picture, image, image.size(), mirror, flip), image.mirrored(mirror, flip));
            }
        }
    }
}

TEST(FilledPictureTest, ShowsEachNewPictureAndEachNewTurn)
{
    FilledPicture picture;
    const QSize stage(64, 36);
    QImage first = numbered(64, 36);
    EXPECT_EQ(painted(picture, first, stage, true, false), first.mirrored(true, false));
    // The same picture written over in place, as a camera buffer is refilled.
    first.setPixel(0, 0, qRgb(250, 1, 2));
    // With the mirror on, the changed pixel moves from (0, 0) to (63, 0); a copy kept from the
    // first paint would still show the old colour there.
    EXPECT_EQ(painted(picture, first, stage, true, false), first.mirrored(true, false));
    const QImage second = first.mirrored(false, true);
    EXPECT_EQ(painted(picture, second, stage, true, false), second.mirrored(true, false));
    EXPECT_EQ(painted(picture, second, stage, false, true), second.mirrored(false, true));
    EXPECT_EQ(painted(picture, second, stage, false, false), second);
}

// A scaled picture turns about the stage's centre as the unscaled one does: its four coloured
// quarters land in the mirrored and flipped corners.
TEST(FilledPictureTest, ScaledPictureFillsTheStageTurnedAboutItsCentre)
{
    QImage quarters(40, 30, QImage::Format_RGB32);
    const QRgb colours[2][2] = { { qRgb(255, 0, 0), qRgb(0, 255, 0) }, { qRgb(0, 0, 255), qRgb(255, 255, 0) } };
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            quarters.setPixel(x, y, colours[y / 15][x / 20]);
    for (const bool mirror : { false, true }) {
        for (const bool flip : { false, true }) {
            SCOPED_TRACE(::testing::Message() << "mirror " << mirror << ", flip " << flip);
            FilledPicture picture;
            // 40 × 30 covering 400 × 200: scaled ten times, cut by 50 at top and bottom.
            const QImage out = painted(picture, quarters, { 400, 200 }, mirror, flip);
            // The points lie far from the seams between the quarters, where smoothing could mix
            // colours. (20, 190) falls on picture row (190 + 50) / 10 = 24, in the lower half;
            // with flip on, the expected colour comes from the upper half instead.
            for (const auto& [x, y, row, column] :
                { std::tuple { 20, 10, 0, 0 }, { 380, 10, 0, 1 }, { 20, 190, 1, 0 }, { 380, 190, 1, 1 } }) {
                const QRgb expected = colours[flip ? 1 - row : row][mirror ? 1 - column : column];
                EXPECT_EQ(out.pixel(x, y), expected) << x << ", " << y;
            }
        }
    }
}

// The veil laid into the camera picture's copy must come out as the painter's own fill after
// the picture, to the bit, on both kinds of window surface.
TEST(FilledPictureTest, AVeilLaidIntoThePictureEqualsAFillOverIt)
{
    QImage camera(37, 5, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < camera.height(); ++y)
        for (int x = 0; x < camera.width(); ++x) {
            // The fixed seed gives the same noise on each run. The unsigned product wraps at 32
            // bits, and the upper 24 bits are used because the lowest bits of such a generator
            // repeat quickly.
            seed = seed * 1664525u + 1013904223u;
            camera.setPixel(x, y, 0xff000000u | (seed >> 8));
        }
    // Rounding depends on the alpha, so besides middle values the set holds 1 and 254, next to
    // fully clear and fully opaque.
    const QColor veils[] = { QColor(0, 0, 0, 128), QColor(10, 20, 30, 64), QColor(255, 255, 255, 230),
        QColor(200, 100, 50, 1), QColor(7, 9, 13, 254) };
    for (const QImage::Format surface : { QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32 }) {
        for (const QColor& veil : veils) {
            for (const bool mirror : { false, true }) {
                SCOPED_TRACE(::testing::Message()
                    << "surface " << surface << ", alpha " << veil.alpha() << ", mirror " << mirror);
                QImage expected(camera.size(), surface);
                expected.fill(Qt::green);
                QPainter reference(&expected);
                reference.drawImage(0, 0, camera.mirrored(mirror, false));
                reference.fillRect(QRectF(expected.rect()), veil);
                reference.end();

                QImage out(camera.size(), surface);
                // Green as in the reference, so a pixel that paint leaves out would differ from
                // the covered one there.
                out.fill(Qt::green);
                QPainter painter(&out);
                FilledPicture picture;
                picture.paint(painter, camera, QRectF(out.rect()), mirror, false, veil);
                painter.end();
                EXPECT_EQ(out, expected);
            }
        }
    }
}

TEST(FilledPictureTest, AVeilCoversTheStageWithoutAPicture)
{
    QImage out(8, 8, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    FilledPicture picture;
    // A null image has nothing to draw, but the opaque veil must still turn the white stage black.
    picture.paint(painter, QImage(), QRectF(out.rect()), true, false, QColor(0, 0, 0, 255));
    painter.end();
    EXPECT_EQ(out.pixel(4, 4), qRgb(0, 0, 0));
}
