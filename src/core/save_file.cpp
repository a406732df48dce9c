#include "core/save_file.h"

#include <QSaveFile>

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
    QSaveFile out(path);
    const auto failed = [&] {
        if (error)
            *error = out.errorString();
        out.cancelWriting();
        return false;
    };
    if (!out.open(QIODevice::WriteOnly))
        return failed();
    // Flushed here too, so that a full disk is reported as such, not as the cancel.
    if (out.write(bytes) != bytes.size() || !out.flush() || out.error() != QFileDevice::NoError)
        return failed();
    if (!commitWhole(out)) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}
