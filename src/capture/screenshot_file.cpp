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
    if (!picture.save(&file, "BMP")) {
        file.cancelWriting();
        return fail(QStringLiteral("the picture could not be written"));
    }
    // The last bytes are still in the file's buffer: a full disk shows only
    // when they are flushed, and a bare commit() would then rename a short
    // file over the one the player chose to replace.
    if (!commitWhole(file))
        return fail(file.errorString());
    return true;
}
