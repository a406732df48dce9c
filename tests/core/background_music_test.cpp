// Its own program: a clip played through a sound server leaves the sound
// library's process-wide caches changed, which the leak checker would blame
// on the mixer tests' connections in the same process.
#include "core/background_music.h"
#include "core/default_files_archive.h"
#include "private_sound_server.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMediaPlayer>
#include <QTimer>

namespace {
// Runs the event loop until the future finishes, at most ten seconds.
bool finishes(const QFuture<void>& future)
{
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
    return future.isFinished();
}

QList<QMediaPlayer*> players()
{
    return QCoreApplication::instance()->findChildren<QMediaPlayer*>();
}

QString extractedClip(const TempHome& home)
{
    const QString clip = home.path() + "/velkarmusic.wav";
    MemoryZipArchive(defaultFilesArchiveBytes()).extract("velkarmusic.wav", clip);
    return clip;
}
} // namespace

// Without a sound server no media pipeline is set up at all (one waiting for
// the absent server could hang the next); with one, every start of the clip
// shares one player.
TEST(Sound, TheClipPlaysOnOnePlayerAndOnlyWhenASoundServerAnswers)
{
    TempHome home;
    const QString clip = extractedClip(home);
    ASSERT_TRUE(QFileInfo::exists(clip));

    qputenv("PULSE_SERVER", "unix:/nonexistent/kestrane/native");
    ASSERT_TRUE(finishes(playBackgroundMusic(clip)));
    ASSERT_TRUE(finishes(playBackgroundMusic(clip)));
    EXPECT_TRUE(players().isEmpty());
    qunsetenv("PULSE_SERVER");

    PrivateSoundServer server;
    ASSERT_TRUE(server.ready());
    ASSERT_TRUE(finishes(playBackgroundMusic(clip)));
    ASSERT_TRUE(finishes(playBackgroundMusic(clip)));
    const QList<QMediaPlayer*> started = players();
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started.front()->source(), QUrl::fromLocalFile(clip));
    delete started.front();
}
