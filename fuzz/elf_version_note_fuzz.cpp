// The ELF version-note reader over arbitrary bytes: it reads other programs'
// executables (the downloaded update among them), so no offset in the file
// may lead outside it.
#include "fuzz_input.h"

#include "os/elf_version_note.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView file(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto note = findElfVersionNote(file);
    if (note) {
        FUZZ_CHECK(note->descOffset >= 0 && note->descSize >= 0, QString());
        FUZZ_CHECK(note->descSize <= file.size() - note->descOffset,
                   QStringLiteral("note at %1, %2 bytes, file %3 bytes")
                       .arg(note->descOffset)
                       .arg(note->descSize)
                       .arg(file.size()));
        // The caller reads the text through exactly this slice.
        (void)file.sliced(note->descOffset, note->descSize).indexOf('\0');
    }
    return 0;
}
