// Makes a copy of a launcher executable that reports another version: the
// version note's descriptor in the copy gets the new text, padded with zero
// bytes; every other byte stays as it was. Used to offer a real "newer"
// build from the demo platform and in the update tests.
//
//   kestrane-stamp-version build/src/kestrane /tmp/kestrane-1.0.1.2 1.0.1.2

#include "os/elf_version_note.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <cstdio>

namespace {
int fail(const QString& message)
{
    std::fprintf(stderr, "kestrane-stamp-version: %s\n", qPrintable(message));
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: kestrane-stamp-version <executable> <copy> <version>\n");
        return 2;
    }
    const QString input = QFile::decodeName(argv[1]);
    const QString output = QFile::decodeName(argv[2]);
    const QByteArray version = QByteArray(argv[3]);

    QFile source(input);
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(input, source.errorString()));
    QByteArray bytes = source.readAll();
    const auto note = findElfVersionNote(bytes);
    if (!note)
        return fail(QStringLiteral("%1 carries no version note").arg(input));
    // One zero byte at least must stay, so readers find the end of the text.
    if (version.isEmpty() || version.size() >= note->descSize || version.contains('\0'))
        return fail(
            QStringLiteral("the version text must have 1 to %1 bytes").arg(note->descSize - 1));

    QByteArray descriptor = version;
    descriptor.append(note->descSize - version.size(), '\0');
    bytes.replace(note->descOffset, note->descSize, descriptor);

    QSaveFile copy(output);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() || !copy.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(output, copy.errorString()));
    QFile::setPermissions(output, source.permissions());
    std::printf("%s now reports version %s\n", qPrintable(output), version.constData());
    return 0;
}
