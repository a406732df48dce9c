#include "core/background_music.h"

#include "os/pulse_mixer.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>
#include <QtConcurrent>

namespace {

QString playerName()
{
    return QStringLiteral("backgroundMusic");
}

// The player lives until the clip ends or fails, owned by the application
// meanwhile. Only one: a media pipeline set up beside an earlier one that
// still waits for an absent sound server can hang inside the media library.
void startClip(const QString& path)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    auto* player = app->findChild<QMediaPlayer*>(playerName(), Qt::FindDirectChildrenOnly);
    if (!player) {
        player = new QMediaPlayer(app);
        player->setObjectName(playerName());
        player->setAudioOutput(new QAudioOutput(player));
        const auto release = [player] {
            // Out of the next call's sight before it goes.
            player->setObjectName(QString());
            player->deleteLater();
        };
        QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player,
                         [release](QMediaPlayer::MediaStatus status) {
                             if (status == QMediaPlayer::EndOfMedia ||
                                 status == QMediaPlayer::InvalidMedia)
                                 release();
                         });
        QObject::connect(player, &QMediaPlayer::errorOccurred, player, release);
    }
    const QUrl clip = QUrl::fromLocalFile(path);
    if (player->source() == clip)
        player->setPosition(0);
    else
        player->setSource(clip);
    player->play();
}

} // namespace

QFuture<void> playBackgroundMusic(const QString& path)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!QFileInfo::exists(path) || !app)
        return QtFuture::makeReadyFuture();
    // Asking the sound server takes a connection attempt, up to seconds when
    // it hangs; the window that plays the clip does not wait for it.
    return QtConcurrent::run(soundServerAnswers).then(app, [path](bool answers) {
        if (answers)
            startClip(path);
    });
}
