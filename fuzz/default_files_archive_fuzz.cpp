// The default-files archive reader over arbitrary bytes: list the members and
// extract each one, as install upkeep does with the archive it carries.
#include "fuzz_input.h"

#include "core/default_files_archive.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QTemporaryDir folder;
    const MemoryZipArchive archive(
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!archive.isOpen())
        return 0;
    const QStringList names = archive.memberNames();
    int extracted = 0;
    for (const QString& name : names) {
        // A few members are enough to reach every step; thousands are slow, not new.
        if (++extracted > 8)
            break;
        const QString path = folder.filePath(QStringLiteral("member"));
        if (archive.extract(name, path)) {
            // A member name never leads out of the folder it is extracted to.
            FUZZ_CHECK(!name.contains(u'/') && !name.contains(u'\\') && name != u".." &&
                           name != u".",
                       name);
            FUZZ_CHECK(QFileInfo(path).isFile(), name);
        } else {
            FUZZ_CHECK(!QFileInfo::exists(path), name);
        }
        QFile::remove(path);
    }
    // Nothing else appeared in the folder.
    FUZZ_CHECK(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
               names.join(u','));
    return 0;
}
