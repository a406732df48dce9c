/*
 * Finds a version note in an ELF file by reading its header, then its note sections and, when they
 * give nothing, its note segments, all through ElfReader, which checks bounds and applies the
 * file's byte order. scanNotes walks one area's notes, and findElfVersionNote caps how many areas
 * are read. The outer functions slice out the found description, cut it at the first zero byte and
 * decode it as UTF-8.
 */
#include "os/elf_version_note.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <elf.h>

namespace {

// Reads fixed-size integers of the file's own byte order, refusing to read
// past the end: every offset below comes from the file and cannot be trusted.
class ElfReader
{
public:
    ElfReader(QByteArrayView data, bool bigEndian) : m_data(data), m_bigEndian(bigEndian) {}

    bool has(quint64 offset, quint64 size) const
    {
        // Compares against the remaining length instead of adding offset and size, so a huge
        // offset cannot wrap around and pass.
        return offset <= quint64(m_data.size()) && size <= quint64(m_data.size()) - offset;
    }

    // Callers check has() first; with little-endian bytes 01 02 at offset 0 and size 2, the result
    // is 0x0201.
    quint64 read(quint64 offset, int size) const
    {
        quint64 value = 0;
        for (int i = 0; i < size; ++i) {
            const auto byte = quint8(m_data[qsizetype(offset) + (m_bigEndian ? i : size - 1 - i)]);
            value = (value << 8) | byte;
        }
        return value;
    }

    QByteArrayView data() const { return m_data; }

private:
    QByteArrayView m_data;
    bool m_bigEndian;
};

// Rounds up to the 4-byte padding of note names and descriptions: 7 becomes 8, 8 stays 8.
quint64 alignUp4(quint64 n)
{
    return (n + 3) & ~quint64(3);
}

// The version note lives in a small section of its own, next to a few other
// notes. These bounds keep the work small for any file: a crafted one with
// thousands of huge note sections otherwise costs billions of steps.
constexpr quint64 kMaxNoteAreaBytes = 64 * 1024;
constexpr int kMaxNoteAreas = 64;
constexpr int kMaxNotesPerArea = 256;

std::optional<ElfNoteLocation> scanNotes(const ElfReader& elf, quint64 offset, quint64 size)
{
    if (!elf.has(offset, size))
        return std::nullopt;
    const quint64 end = offset + size;
    quint64 at = offset;
    // Each note begins with three 4-byte words (name size, description size, type), so fewer than
    // 12 bytes left end the area.
    for (int notes = 0; at + 12 <= end && notes < kMaxNotesPerArea; ++notes) {
        const quint64 nameSize = elf.read(at, 4);
        const quint64 descSize = elf.read(at + 4, 4);
        const quint64 type = elf.read(at + 8, 4);
        const quint64 nameAt = at + 12;
        const quint64 descAt = nameAt + alignUp4(nameSize);
        const quint64 next = descAt + alignUp4(descSize);
        // A note reaching past the area ends the scan of the whole area, not just of that note.
        if (next > end || next <= at)
            return std::nullopt;
        const QByteArrayView name = elf.data().sliced(qsizetype(nameAt), qsizetype(nameSize));
        // sizeof counts the terminating zero, so the name size must be 7 and the name bytes must
        // include that zero.
        if (type == kVersionNoteType && nameSize == sizeof(kVersionNoteName) &&
            std::memcmp(name.data(), kVersionNoteName, sizeof(kVersionNoteName)) == 0)
            return ElfNoteLocation{qsizetype(descAt), qsizetype(descSize)};
        at = next;
    }
    return std::nullopt;
}

} // namespace

std::optional<ElfNoteLocation> findElfVersionNote(QByteArrayView file)
{
    if (file.size() < EI_NIDENT || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0)
        return std::nullopt;
    const bool is64 = file[EI_CLASS] == ELFCLASS64;
    if (!is64 && file[EI_CLASS] != ELFCLASS32)
        return std::nullopt;
    // Any data encoding other than big-endian is read as little-endian.
    const ElfReader elf(file, file[EI_DATA] == ELFDATA2MSB);
    const int word = is64 ? 8 : 4;
    if (!elf.has(0, is64 ? sizeof(Elf64_Ehdr) : sizeof(Elf32_Ehdr)))
        return std::nullopt;

    // Header fields at their offsets for the two classes.
    const quint64 phoff = elf.read(is64 ? 32 : 28, word);
    const quint64 shoff = elf.read(is64 ? 40 : 32, word);
    const quint64 phentsize = elf.read(is64 ? 54 : 42, 2);
    const quint64 phnum = elf.read(is64 ? 56 : 44, 2);
    const quint64 shentsize = elf.read(is64 ? 58 : 46, 2);
    const quint64 shnum = elf.read(is64 ? 60 : 48, 2);

    // Note areas scanned, sections and segments together; larger ones are
    // skipped without a look, as the version note is never in one of them.
    int areas = 0;
    // Only areas actually scanned count towards the limit; oversized ones are skipped without
    // using it up.
    const auto scan = [&](quint64 offset, quint64 size) -> std::optional<ElfNoteLocation> {
        if (size > kMaxNoteAreaBytes || areas >= kMaxNoteAreas)
            return std::nullopt;
        ++areas;
        return scanNotes(elf, offset, size);
    };
    // A zero offset means no section table; segments are tried only when no section held the note.
    for (quint64 i = 0; shoff != 0 && i < shnum && areas < kMaxNoteAreas; ++i) {
        const quint64 sh = shoff + i * shentsize;
        if (!elf.has(sh, is64 ? sizeof(Elf64_Shdr) : sizeof(Elf32_Shdr)))
            break;
        if (elf.read(sh + 4, 4) != SHT_NOTE)
            continue;
        // Section offset and size sit at 24 and 32 in a 64-bit header, at 16 and 20 in a 32-bit
        // one.
        const quint64 offset = elf.read(sh + (is64 ? 24 : 16), word);
        const quint64 size = elf.read(sh + (is64 ? 32 : 20), word);
        if (auto found = scan(offset, size))
            return found;
    }
    for (quint64 i = 0; phoff != 0 && i < phnum && areas < kMaxNoteAreas; ++i) {
        const quint64 ph = phoff + i * phentsize;
        if (!elf.has(ph, is64 ? sizeof(Elf64_Phdr) : sizeof(Elf32_Phdr)))
            break;
        if (elf.read(ph, 4) != PT_NOTE)
            continue;
        // Segment offset and file size sit at 8 and 32 in a 64-bit header, at 4 and 16 in a 32-bit
        // one.
        const quint64 offset = elf.read(ph + (is64 ? 8 : 4), word);
        const quint64 size = elf.read(ph + (is64 ? 32 : 16), word);
        if (auto found = scan(offset, size))
            return found;
    }
    return std::nullopt;
}

std::optional<QString> elfVersionNoteOf(QByteArrayView bytes)
{
    const auto note = findElfVersionNote(bytes);
    if (!note)
        return std::nullopt;
    QByteArrayView desc = bytes.sliced(note->descOffset, note->descSize);
    // Description bytes "2.1" followed by a zero give the text "2.1".
    if (const auto nul = desc.indexOf('\0'); nul >= 0)
        desc = desc.first(nul);
    return QString::fromUtf8(desc);
}

std::optional<QString> readElfVersionNote(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    // An empty file is not mapped, so it yields no note; the mapping belongs to file, which stays
    // open until the text is built.
    const uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
    if (!mapped)
        return std::nullopt;
    return elfVersionNoteOf(QByteArrayView(reinterpret_cast<const char*>(mapped), size));
}

QString getFileVersionText(const QString& path)
{
    // A missing file gives empty text, while an existing file without a readable note gives
    // kNoVersionText.
    if (!QFileInfo::exists(path))
        return {};
    return readElfVersionNote(path).value_or(QString::fromLatin1(kNoVersionText));
}
