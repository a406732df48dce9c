#include "capture/screenshot_file.h"

#include "core/save_file.h"

#include <QSaveFile>

QString screenshotFileName(const QDateTime& localTime)
{
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    return QStringLiteral("%1%2%3%4%5%6.bmp")
        .arg(date.year())
        .arg(date.month())
        .arg(date.day())
        .arg(time.hour())
        .arg(time.minute())
        .arg(time.second());
}

bool saveBitmapFile(const QImage& picture, const QString& path, QString* error)
{
    QSaveFile file(path);
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (picture.isNull())
        return fail(QStringLiteral("no picture"));
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    const auto systemReason = [&](const QString& otherwise) {
        return file.error() != QFileDevice::NoError ? file.errorString() : otherwise;
    };
    if (!picture.save(&file, "BMP")) {
        const QString why = systemReason(QStringLiteral("the picture could not be written"));
        file.cancelWriting();
        return fail(why);
    }
    // The last bytes are still in the file's buffer: a full disk shows only
    // when they are flushed, and a bare commit() would then rename a short
    // file over the one the player chose to replace. Flushed here first to
    // keep the system's reason for the player (the file goes with `file`).
    if (!file.flush())
        return fail(file.errorString());
    if (!commitWhole(file))
        return fail(systemReason(QStringLiteral("the file could not be completed")));
    return true;
}
