#include "core/save_file.h"

#include "os/safe_file_replace.h"

#include <QSaveFile>

bool commitWhole(QSaveFile& file)
{
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

Result<void> writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    // Its temporary is locked while it exists, so that the start-up sweep of
    // leftovers never removes the one another launcher is writing.
    return writeFileSafely(path, bytes);
}
