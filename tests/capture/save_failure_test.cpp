// A screenshot that cannot be saved, under a window manager as a player's
// desktop has one, with Qt's Chinese catalogues as the launcher loads them:
// the player types a place in the save dialog, is told in Chinese why it
// failed, in a box whose frame shows the product's name whole, and gets the
// save dialog again.
#include "capture_test_support.h"

#include "capture/capture_output.h"
#include "capture/save_failure.h"
#include "core/string_table.h"
#include "ui/qt_translations.h"

#include "temp_home.h"
#include "window_manager.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

constexpr int kWaitMs = 20000;

// When a modal window of `Type` comes up and has the keyboard, `answer` acts
// on it as the player would; once.
template <typename Type> void whenShown(const std::function<void(Type*)>& answer)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        auto* window = qobject_cast<Type*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible() || !window->isActiveWindow())
            return;
        poll->stop();
        poll->deleteLater();
        answer(window);
    });
    poll->start(50);
}

class SaveFailureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_windowManager.isReady()) << m_windowManager.whyNot().toStdString();
        ASSERT_EQ(installQtTranslations(*qApp), 2);
        m_picture = QImage(30, 20, QImage::Format_RGB32);
        m_picture.fill(qRgb(20, 90, 160));
    }

    TempHome m_home;
    WindowManager m_windowManager;
    QImage m_picture;
};

} // namespace

TEST_F(SaveFailureTest, ThePlayerIsToldWhyInChineseUnderTheWholeTitleAndAskedAgain)
{
    const QImage title = wholeTitleAsDrawn(loadString(IDS_LAUNCHER_NAME));
    ASSERT_FALSE(title.isNull());
    const QString aFile = QDir::homePath() + QStringLiteral("/notes");
    ASSERT_TRUE(writeAll(aFile, "not a folder"));
    struct Case
    {
        QString path;
        QString reason;
    };
    // A short place keeps the box narrow: its title decides its width.
    const Case cases[] = {
        {QStringLiteral("/k/1.bmp"), QStringLiteral("文件夹不存在")},
        {aFile + QStringLiteral("/1.bmp"), QStringLiteral("文件夹不存在")},
    };
    for (const Case& place : cases) {
        SCOPED_TRACE(place.path.toStdString());
        QString told;
        bool titleWhole = false;
        bool askedAgain = false;
        whenShown<QFileDialog>([&](QFileDialog*) {
            whenShown<QMessageBox>([&](QMessageBox* box) {
                told = box->text();
                titleWhole = QTest::qWaitFor(
                    [&] { return showsWholeTitle(frameTitleBar(*box), title); }, 5000);
                whenShown<QFileDialog>([&](QFileDialog*) {
                    askedAgain = true;
                    keys(QStringLiteral("Escape"));
                });
                keys(QStringLiteral("Return"));
            });
            keys(QStringLiteral("ctrl+a"));
            xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                     place.path});
            keys(QStringLiteral("Return"));
        });
        EXPECT_EQ(saveScreenshotAs(m_picture), QString());
        EXPECT_EQ(
            told.toStdString(),
            QStringLiteral("截图未能保存到：\n%1\n%2").arg(place.path, place.reason).toStdString());
        EXPECT_TRUE(titleWhole);
        EXPECT_TRUE(askedAgain);
        EXPECT_FALSE(QFile::exists(place.path));
    }
}

// The system's reasons for the common failures, however Qt words them (the
// catalogues above are loaded), in the player's words; others as they are.
TEST_F(SaveFailureTest, CommonSystemReasonsAreToldInChinese)
{
    const std::pair<int, const char*> reasons[] = {
        {ENOSPC, "磁盘空间不足"},         {EDQUOT, "磁盘空间不足"},
        {EACCES, "没有写入该位置的权限"}, {EPERM, "没有写入该位置的权限"},
        {EROFS, "该位置只读，不能写入"},  {ENOENT, "文件夹不存在"},
        {ENOTDIR, "文件夹不存在"},
    };
    for (const auto& [code, words] : reasons)
        EXPECT_EQ(saveFailureReason(qt_error_string(code)), QString::fromUtf8(words)) << code;
    for (const QString& other : {qt_error_string(EIO), qt_error_string(EISDIR),
                                 QStringLiteral("Existing file /a is not writable")})
        EXPECT_EQ(saveFailureReason(other), other);
}
