/*
 * Reads a ZIP archive from a byte array by giving minizip file callbacks that read and seek inside
 * a Buffer instead of a file on disk. The constructor points the callbacks' opaque value at the
 * object's own m_buffer, so the stream minizip hands back to each callback is that buffer; this is
 * why copying is deleted. memberNames walks the entries in archive order. extract finds one member
 * by exact name, streams it into a QSaveFile and commits it only after minizip's checks pass.
 * defaultFilesArchiveBytes supplies the bytes from a Qt resource.
 */
#include "core/default_files_archive.h"
#include "core/save_file.h"

#include <QFile>
#include <QSaveFile>

#include <minizip/unzip.h>

#include <algorithm>
#include <cstring>

namespace {
using Buffer = MemoryZipArchive::Buffer;

// minizip file functions over a byte buffer, so the archive never touches disk.
voidpf ZCALLBACK openBuffer(voidpf opaque, const void*, int)
{
    // Returns the opaque value, which is &m_buffer, so every later callback receives the buffer as
    // its stream.
    return opaque;
}

uLong ZCALLBACK readBuffer(voidpf, voidpf stream, void* out, uLong size)
{
    auto* buffer = static_cast<Buffer*>(stream);
    // Clamped at zero because a seek may leave the position at the end. Example: 10 bytes,
    // position 8, size 4 gives left 2, copies 2 and returns 2, and minizip sees a short read.
    const qint64 left = std::max<qint64>(0, buffer->bytes.size() - buffer->position);
    const qint64 n = std::min<qint64>(left, qint64(size));
    std::memcpy(out, buffer->bytes.constData() + buffer->position, size_t(n));
    buffer->position += n;
    return uLong(n);
}

// Only reading is needed; returning 0 reports that no byte was written.
uLong ZCALLBACK writeBuffer(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK tellBuffer(voidpf, voidpf stream)
{
    return ZPOS64_T(static_cast<Buffer*>(stream)->position);
}

// Works like fseek. The offset is added to the start, the current position or the end. A target
// outside 0..size fails with -1 and leaves the position as it was. Example: END with offset 0 on
// 100 bytes moves to 100.
long ZCALLBACK seekBuffer(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* buffer = static_cast<Buffer*>(stream);
    qint64 base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = buffer->position;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = buffer->bytes.size();
        break;
    case ZLIB_FILEFUNC_SEEK_SET:
        base = 0;
        break;
    default:
        return -1;
    }
    const qint64 target = base + qint64(offset);
    if (target < 0 || target > buffer->bytes.size())
        return -1;
    buffer->position = target;
    return 0;
}

// There is nothing to release, since the buffer belongs to the archive object, and no error state
// is kept, so both report 0.
int ZCALLBACK closeBuffer(voidpf, voidpf)
{
    return 0;
}
int ZCALLBACK errorBuffer(voidpf, voidpf)
{
    return 0;
}

// A member name must stay inside the folder it is extracted to.
bool isPlainMemberName(const QString& name)
{
    // Rejecting either slash and the dot names keeps res + '/' + member inside the target folder.
    // Members stored under a subfolder are refused rather than flattened.
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != u"." &&
           name != u"..";
}
} // namespace

// If the bytes are no ZIP, an empty array included, unzOpen2_64 returns null; then memberNames is
// empty, extract is false and isOpen reports it. The name "memory" reaches only openBuffer, which
// ignores it.
MemoryZipArchive::MemoryZipArchive(QByteArray bytes)
{
    m_buffer.bytes = std::move(bytes);
    zlib_filefunc64_def functions{};
    functions.zopen64_file = openBuffer;
    functions.zread_file = readBuffer;
    functions.zwrite_file = writeBuffer;
    functions.ztell64_file = tellBuffer;
    functions.zseek64_file = seekBuffer;
    functions.zclose_file = closeBuffer;
    functions.zerror_file = errorBuffer;
    functions.opaque = &m_buffer;
    m_zip = unzOpen2_64("memory", &functions);
}

MemoryZipArchive::~MemoryZipArchive()
{
    if (m_zip)
        unzClose(m_zip);
}

QStringList MemoryZipArchive::memberNames() const
{
    QStringList names;
    if (!m_zip)
        return names;
    // An entry whose info cannot be read is left out without notice. The last byte of the
    // zero-filled array is never handed to minizip, so the name always ends in a zero.
    for (int status = unzGoToFirstFile(m_zip); status == UNZ_OK; status = unzGoToNextFile(m_zip)) {
        char name[512] = {};
        if (unzGetCurrentFileInfo64(m_zip, nullptr, name, sizeof name - 1, nullptr, 0, nullptr,
                                    0) == UNZ_OK)
            names << QString::fromUtf8(name);
    }
    return names;
}

bool MemoryZipArchive::extract(const QString& member, const QString& path) const
{
    if (!m_zip || !isPlainMemberName(member))
        return false;
    // The third argument 1 makes the name match case-sensitive.
    if (unzLocateFile(m_zip, member.toUtf8().constData(), 1) != UNZ_OK)
        return false;
    if (unzOpenCurrentFile(m_zip) != UNZ_OK)
        return false;
    // QSaveFile writes to a temporary, and the file at path is untouched until the commit.
    QSaveFile out(path);
    bool ok = out.open(QIODevice::WriteOnly);
    char chunk[16384];
    while (ok) {
        // unzReadCurrentFile returns the count of bytes inflated, 0 at the end of the member, or a
        // negative error. Either of the last two ends the loop, and only a negative count marks
        // failure.
        const int n = unzReadCurrentFile(m_zip, chunk, sizeof chunk);
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        ok = out.write(chunk, n) == n;
    }
    // A CRC mismatch is reported on close; the file is then not committed.
    ok = unzCloseCurrentFile(m_zip) == UNZ_OK && ok;
    if (!ok) {
        // Discards the temporary, so a failed member leaves any earlier file at path unchanged.
        out.cancelWriting();
        return false;
    }
    return commitWhole(out);
}

QByteArray defaultFilesArchiveBytes()
{
    // An unreadable resource gives an empty array, which MemoryZipArchive then fails to open.
    QFile file(QStringLiteral(":/zip/269.zip"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
