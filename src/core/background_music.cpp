#include "core/background_music.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

void playBackgroundMusic(const QString& path)
{
    if (!QFileInfo::exists(path) || !QCoreApplication::instance())
        return;
    // The player lives until the clip ends or fails, owned by the application meanwhile.
    auto* player = new QMediaPlayer(QCoreApplication::instance());
    auto* output = new QAudioOutput(player);
    player->setAudioOutput(output);
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player,
                     [player](QMediaPlayer::MediaStatus status) {
                         if (status == QMediaPlayer::EndOfMedia ||
                             status == QMediaPlayer::InvalidMedia)
                             player->deleteLater();
                     });
    QObject::connect(player, &QMediaPlayer::errorOccurred, player, &QObject::deleteLater);
    player->setSource(QUrl::fromLocalFile(path));
    player->play();
}
