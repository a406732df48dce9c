#include "core/save_file.h"

#include "os/safe_file_replace.h"

#include <QSaveFile>

#include <cstring>

bool commitWhole(QSaveFile& file)
{
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    // Its temporary is locked while it exists, so that the start-up sweep of
    // leftovers never removes the one another launcher is writing.
    int code = 0;
    if (writeFileSafely(path, bytes, &code))
        return true;
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(code));
    return false;
}
