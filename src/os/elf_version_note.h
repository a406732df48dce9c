#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Where the version text of an ELF file's version note (name "Velkar",
// type 1) lies in the file's bytes.
struct ElfNoteLocation
{
    qsizetype descOffset = 0;
    qsizetype descSize = 0;
};

inline constexpr char kVersionNoteName[] = "Velkar";
inline constexpr unsigned kVersionNoteType = 1;

// Finds the version note in the bytes of an ELF file (32 or 64 bit, little or
// big endian), through its note sections or, without sections, its note
// segments. Empty when the bytes are no ELF file or carry no such note.
// The work is bounded for any input: note areas above 64 KiB are skipped,
// and at most 64 areas of at most 256 notes each are read.
std::optional<ElfNoteLocation> findElfVersionNote(QByteArrayView file);

// The version text of the file's note, up to the first zero byte.
std::optional<QString> readElfVersionNote(const QString& path);
// The same for a file's bytes already in memory.
std::optional<QString> elfVersionNoteOf(QByteArrayView bytes);

inline constexpr char kNoVersionText[] = "None VerSion Supprot";

// The version text of another executable: empty for a missing file,
// kNoVersionText for a file without the note.
QString getFileVersionText(const QString& path);
