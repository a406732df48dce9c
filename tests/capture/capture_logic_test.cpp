// The screenshot tool's rules without a window: what the player's presses,
// moves, releases and double clicks make of the selection and the info box,
// which part of the screen a confirmed rectangle yields, the proposed file
// name, and that the file is a bitmap whatever its name says, written whole
// or not at all.
#include "capture/capture_selection.h"
#include "capture/screen_grab.h"
#include "capture/screenshot_file.h"

#include "private_tmpfs.h"
#include "temp_home.h"

#include <QDir>
#include <QFile>
#include <QImageReader>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>
#include <vector>

inline std::ostream& operator<<(std::ostream& out, const QPoint& p)
{
    return out << "(" << p.x() << ", " << p.y() << ")";
}
inline std::ostream& operator<<(std::ostream& out, const QRect& r)
{
    return out << r.topLeft() << "-" << r.bottomRight();
}

namespace {

using State = CaptureSelection::State;

// A screen of 1280 x 1024 with a 24-pixel panel at the bottom.
const QRect kWorkArea(0, 0, 1280, 1000);

struct Step
{
    enum Kind
    {
        Press,
        Release,
        Move
    } kind;
    QPoint at;
};

struct SelectionCase
{
    const char* what;
    std::vector<Step> steps;
    State state;
    QPoint start;
    QPoint end;
    bool infoBox;
    QString infoSize;
    std::optional<QPoint> label;
    QString labelText;
};

CaptureSelection play(const std::vector<Step>& steps)
{
    CaptureSelection selection;
    for (const Step& step : steps) {
        switch (step.kind) {
        case Step::Press:
            selection.press(step.at);
            break;
        case Step::Release:
            selection.release();
            break;
        case Step::Move:
            selection.move(step.at, kWorkArea);
            break;
        }
    }
    return selection;
}

// A rectangle drawn from (100, 100) to (300, 200) and let go.
const std::vector<Step> kDrawn{{Step::Move, {100, 100}},
                               {Step::Press, {100, 100}},
                               {Step::Move, {200, 150}},
                               {Step::Move, {300, 200}},
                               {Step::Release, {}}};

std::vector<Step> drawnThen(std::vector<Step> more)
{
    std::vector<Step> steps = kDrawn;
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

} // namespace

TEST(CaptureSelectionTest, PlayersEventsGiveTheSelectionAndWhatIsDrawn)
{
    const std::optional<QPoint> none;
    const std::vector<SelectionCase> cases{
        {"before any press the end corner follows the cursor, nothing framed",
         {{Step::Move, {40, 30}}},
         State::Idle,
         {0, 0},
         {40, 30},
         true,
         "0 x 0",
         none,
         "40 x 30"},
        {"drawing down-right: the info box tells the size, the label is empty",
         {{Step::Press, {100, 100}}, {Step::Move, {300, 200}}},
         State::Drawing,
         {100, 100},
         {300, 200},
         true,
         "200 x 100",
         none,
         ""},
        {"let go and moved on: no info box, the size label above the start corner",
         drawnThen({{Step::Move, {150, 150}}}),
         State::Fixed,
         {100, 100},
         {300, 200},
         false,
         "0 x 0",
         QPoint(100, 84),
         "200 x 100"},
        {"drawn up and left: the same frame, no label",
         {{Step::Press, {300, 200}},
          {Step::Move, {100, 100}},
          {Step::Release, {}},
          {Step::Move, {50, 50}}},
         State::Fixed,
         {300, 200},
         {100, 100},
         false,
         "0 x 0",
         none,
         "200 x 100"},
        {"a press on the frame begins a new selection there",
         drawnThen({{Step::Press, {100, 150}}}),
         State::Drawing,
         {100, 150},
         {100, 150},
         true,
         "0 x 0",
         none,
         ""},
        {"a press just outside begins a new selection too",
         drawnThen({{Step::Press, {301, 150}}}),
         State::Drawing,
         {301, 150},
         {301, 150},
         true,
         "0 x 0",
         none,
         ""},
        {"a drag from inside moves the rectangle",
         drawnThen({{Step::Press, {150, 150}}, {Step::Move, {170, 160}}}),
         State::Moving,
         {120, 110},
         {320, 210},
         false,
         "200 x 100",
         QPoint(120, 94),
         "200 x 100"},
        {"the move stops where the cursor leaves the rectangle",
         drawnThen({{Step::Press, {150, 150}},
                    {Step::Move, {290, 150}},
                    {Step::Move, {460, 150}},
                    {Step::Move, {470, 150}},
                    {Step::Release, {}}}),
         State::Fixed,
         {240, 100},
         {440, 200},
         false,
         "0 x 0",
         QPoint(240, 84),
         "200 x 100"},
        {"moves without the button leave a finished rectangle where it is",
         drawnThen({{Step::Move, {150, 150}}, {Step::Move, {250, 180}}}),
         State::Fixed,
         {100, 100},
         {300, 200},
         false,
         "0 x 0",
         QPoint(100, 84),
         "200 x 100"},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CaptureSelection selection = play(c.steps);
        EXPECT_EQ(selection.state(), c.state);
        EXPECT_EQ(selection.startCorner(), c.start);
        EXPECT_EQ(selection.endCorner(), c.end);
        EXPECT_EQ(selection.showsInfoBox(), c.infoBox);
        EXPECT_EQ(selection.showsFrame(), c.state != State::Idle);
        EXPECT_EQ(selection.infoSizeText(), c.infoSize);
        EXPECT_EQ(selection.labelPosition(), c.label);
        EXPECT_EQ(selection.labelText(), c.labelText);
    }
}

TEST(CaptureSelectionTest, InfoBoxFollowsTheCursorAndFlipsAtTheWorkAreaEdges)
{
    const struct
    {
        QPoint cursor;
        QPoint boxTopLeft;
    } cases[] = {
        {{500, 500}, {505, 525}},         // 5 right, 25 below
        {{1164, 500}, {1169, 525}},       // its right edge just at the work area's
        {{1165, 500}, {1165 - 147, 525}}, // one pixel more: 147 left of the cursor
        {{500, 855}, {505, 880}},         // its bottom just at the work area's
        {{500, 856}, {505, 856 - 155}},   // 155 above the cursor
        {{1270, 990}, {1270 - 147, 990 - 155}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cursor " << c.cursor);
        CaptureSelection selection;
        selection.move(c.cursor, kWorkArea);
        EXPECT_EQ(selection.infoBox(), QRect(c.boxTopLeft, QSize(111, 120)));
        EXPECT_EQ(selection.cursor(), c.cursor);
    }
}

// On a screen at 200 % the points are device pixels; the info box and the
// label keep their size to the eye.
TEST(CaptureSelectionTest, AtTwiceTheScaleTheInfoBoxAndLabelGrowWithIt)
{
    const QRect workArea(0, 0, 2560, 2000);
    CaptureSelection selection(2.0);
    selection.move({500, 500}, workArea);
    EXPECT_EQ(selection.infoBox(), QRect(510, 550, 222, 240));
    selection.move({2400, 1900}, workArea); // flipped left and up, twice as far
    EXPECT_EQ(selection.infoBox(), QRect(2410 - 304, 1950 - 360, 222, 240));
    selection.move({100, 100}, workArea);
    selection.press({100, 100});
    selection.move({300, 200}, workArea);
    selection.release();
    EXPECT_EQ(selection.labelPosition(), QPoint(100, 100 - 32));
    EXPECT_EQ(selection.labelText(), QStringLiteral("200 x 100"));
}

// The selection belongs to one monitor: neither a drag past its edge nor a
// moved rectangle leaves it.
TEST(CaptureSelectionTest, StaysWithinItsScreen)
{
    const QRect screen(0, 0, 1000, 800);
    CaptureSelection selection;
    selection.setBounds(screen);
    selection.press({900, 700});
    selection.move({1500, 1200}, kWorkArea);
    selection.release();
    EXPECT_EQ(selection.endCorner(), QPoint(999, 799));

    // A rectangle moved up-left in the player's small steps stops at the
    // screen's corner; the cursor slides on it from there.
    CaptureSelection moved;
    moved.setBounds(screen);
    moved.move({100, 100}, kWorkArea);
    moved.press({100, 100});
    moved.move({199, 199}, kWorkArea);
    moved.release();
    ASSERT_EQ(moved.normalized(), QRect(QPoint(100, 100), QPoint(199, 199)));
    moved.press({150, 150});
    const struct
    {
        QPoint cursor;
        QRect rectangle;
    } steps[] = {
        {{120, 120}, QRect(QPoint(70, 70), QPoint(169, 169))},
        {{80, 80}, QRect(QPoint(30, 30), QPoint(129, 129))},
        {{40, 40}, QRect(QPoint(0, 0), QPoint(99, 99))}, // 10 more would leave the screen
        {{5, 5}, QRect(QPoint(0, 0), QPoint(99, 99))},
        {{40, 40}, QRect(QPoint(0, 0), QPoint(99, 99))},
        {{60, 60}, QRect(QPoint(10, 10), QPoint(109, 109))}, // back right past its grip: follows
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "cursor " << step.cursor);
        moved.move(step.cursor, kWorkArea);
        EXPECT_EQ(moved.normalized(), step.rectangle);
    }
    selection.release();
}

TEST(CaptureSelectionTest, DoubleClickConfirmsOnlyStrictlyInside)
{
    const CaptureSelection upLeft =
        play({{Step::Press, {300, 200}}, {Step::Move, {100, 100}}, {Step::Release, {}}});
    const QRect expected(QPoint(100, 100), QPoint(300, 200));
    EXPECT_EQ(upLeft.doubleClick({101, 101}), expected);
    EXPECT_EQ(upLeft.doubleClick({299, 199}), expected);
    EXPECT_EQ(upLeft.doubleClick({100, 150}), std::nullopt); // on the frame
    EXPECT_EQ(upLeft.doubleClick({200, 200}), std::nullopt);
    EXPECT_EQ(upLeft.doubleClick({400, 150}), std::nullopt);

    // The four-way arrow shows over a finished rectangle, not beside it.
    CaptureSelection selection = play(kDrawn);
    EXPECT_TRUE(selection.move({150, 150}, kWorkArea));
    EXPECT_FALSE(selection.move({300, 150}, kWorkArea));
    // While drawing there is nothing to move.
    CaptureSelection drawing = play({{Step::Press, {10, 10}}, {Step::Move, {50, 50}}});
    EXPECT_FALSE(drawing.move({30, 30}, kWorkArea));
}

TEST(ScreenGrabTest, GrabAreaLeavesOutTheFrameAndStopsAtTheScreenEdges)
{
    const QSize screen(1280, 1024);
    const struct
    {
        QRect selection;
        QRect area;
    } cases[] = {
        {QRect(QPoint(10, 10), QPoint(110, 60)), QRect(11, 11, 99, 49)},
        {QRect(QPoint(0, 0), QPoint(2, 2)), QRect(1, 1, 1, 1)},
        {QRect(QPoint(1200, 1000), QPoint(1400, 1100)),
         QRect(1201, 1001, 79, 23)},                                    // past right and bottom
        {QRect(QPoint(-50, -20), QPoint(30, 40)), QRect(0, 0, 30, 40)}, // moved past left and top
        {QRect(QPoint(5, 5), QPoint(6, 90)), QRect()},                  // nothing inside the frame
        {QRect(QPoint(1300, 10), QPoint(1400, 90)), QRect()},           // off the screen
        {QRect(QPoint(-90, 10), QPoint(-10, 90)), QRect()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "selection " << c.selection);
        EXPECT_EQ(grabArea(c.selection, screen), c.area);
    }
}

TEST(ScreenshotFileTest, ProposedNameIsTheUnpaddedLocalDateAndTime)
{
    const QDate day(2014, 10, 27);
    EXPECT_EQ(screenshotFileName(QDateTime(day, QTime(9, 5, 3))),
              QStringLiteral("20141027953.bmp"));
    // Nothing is padded, so two times of a day can give one name.
    EXPECT_EQ(screenshotFileName(QDateTime(day, QTime(1, 11, 5))),
              QStringLiteral("201410271115.bmp"));
    EXPECT_EQ(screenshotFileName(QDateTime(day, QTime(11, 1, 5))),
              QStringLiteral("201410271115.bmp"));
    EXPECT_EQ(screenshotFileName(QDateTime(QDate(2026, 1, 2), QTime(0, 0, 0))),
              QStringLiteral("202612000.bmp"));
}

TEST(ScreenshotFileTest, FileIsABitmapOfThePictureWhateverItsName)
{
    QImage picture(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 30, y * 50, 200 - x * y));
    const QString dir = QDir::homePath();
    for (const QString& name :
         {QStringLiteral("shot.png"), QStringLiteral("shot.bmp"), QStringLiteral("shot")}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir + u'/' + name;
        QString error;
        ASSERT_TRUE(saveBitmapFile(picture, path, &error)) << error.toStdString();
        EXPECT_TRUE(readAll(path).startsWith("BM"));
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), "bmp");
        EXPECT_EQ(reader.read().convertToFormat(QImage::Format_RGB32), picture);
    }

    // A place that cannot be written is told of and leaves nothing behind.
    const QString blocked = dir + QStringLiteral("/no-such-folder/shot.bmp");
    QString error;
    EXPECT_FALSE(saveBitmapFile(picture, blocked, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(blocked));
}

// A full disk fails the save and leaves the file it was to replace byte for
// byte: a small picture fails only when its buffered bytes are flushed, a
// large one while it is written.
TEST(ScreenshotFileTest, AFullDiskLeavesTheReplacedFileAsItWas)
{
    const QString folder = QDir::homePath() + QStringLiteral("/shots");
    const PrivateTmpfs disk(folder, 1024 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString path = folder + QStringLiteral("/old.bmp");
    const QByteArray old = QByteArray("an earlier screenshot ").repeated(40);
    ASSERT_TRUE(writeAll(path, old));
    ASSERT_TRUE(disk.fill());
    for (const QSize size : {QSize(20, 10), QSize(400, 300)}) {
        SCOPED_TRACE(size.width());
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(qRgb(10, 20, 30));
        QString error;
        EXPECT_FALSE(saveBitmapFile(picture, path, &error));
        // The system's own reason comes back (the box words it for the player).
        EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(ENOSPC)));
        EXPECT_EQ(readAll(path), old);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("filler"), QStringLiteral("old.bmp")}));
    }
}
