#include "core/digests.h"
#include "os/elf_version_note.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <chrono>
#include <elf.h>
#include <future>
#include <thread>

namespace {
template <typename T> void Put(QByteArray& bytes, qsizetype at, T value)
{
    qToLittleEndian(value, bytes.data() + at);
}

// An executable whose section table holds 65,535 entries: all but two are
// note sections over one shared megabyte of 87,000 empty notes, and the last
// is a small section with the version note "9.9.9.9".
QByteArray craftedNoteFlood()
{
    constexpr qsizetype kEmptyNotes = 87000;
    constexpr quint16 kSections = 65535;
    const qsizetype floodAt = sizeof(Elf64_Ehdr);
    const qsizetype floodSize = kEmptyNotes * 12;
    const qsizetype noteAt = floodAt + floodSize;
    const QByteArray note = QByteArray("\x07\0\0\0\x08\0\0\0\x01\0\0\0", 12) +
                            QByteArray("Velkar\0\0", 8) + QByteArray("9.9.9.9\0", 8);
    const qsizetype tableAt = noteAt + note.size();
    QByteArray file(tableAt + qsizetype(kSections) * sizeof(Elf64_Shdr), '\0');
    std::memcpy(file.data(), ELFMAG, SELFMAG);
    file[EI_CLASS] = ELFCLASS64;
    file[EI_DATA] = ELFDATA2LSB;
    file[EI_VERSION] = EV_CURRENT;
    Put<quint16>(file, offsetof(Elf64_Ehdr, e_type), ET_EXEC);
    Put<quint16>(file, offsetof(Elf64_Ehdr, e_machine), EM_X86_64);
    Put<quint32>(file, offsetof(Elf64_Ehdr, e_version), EV_CURRENT);
    Put<quint64>(file, offsetof(Elf64_Ehdr, e_shoff), quint64(tableAt));
    Put<quint16>(file, offsetof(Elf64_Ehdr, e_ehsize), sizeof(Elf64_Ehdr));
    Put<quint16>(file, offsetof(Elf64_Ehdr, e_shentsize), sizeof(Elf64_Shdr));
    Put<quint16>(file, offsetof(Elf64_Ehdr, e_shnum), kSections);
    file.replace(noteAt, note.size(), note);
    for (qsizetype i = 1; i < kSections; ++i) {
        const qsizetype sh = tableAt + i * sizeof(Elf64_Shdr);
        const bool last = i == kSections - 1;
        Put<quint32>(file, sh + offsetof(Elf64_Shdr, sh_type), SHT_NOTE);
        Put<quint64>(file, sh + offsetof(Elf64_Shdr, sh_offset), quint64(last ? noteAt : floodAt));
        Put<quint64>(file, sh + offsetof(Elf64_Shdr, sh_size),
                     quint64(last ? note.size() : floodSize));
        Put<quint64>(file, sh + offsetof(Elf64_Shdr, sh_addralign), 4);
    }
    return file;
}
} // namespace

TEST(Digests, Md5OfWholeFile)
{
    TempHome home;
    const QString empty = home.path() + "/empty", abc = home.path() + "/abc";
    ASSERT_TRUE(writeAll(empty, {}));
    ASSERT_TRUE(writeAll(abc, "abc"));
    EXPECT_EQ(getFileMd5(empty), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(getFileMd5(abc), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(getFileMd5(home.path() + "/missing"), "");
    EXPECT_EQ(getFileMd5(home.path()), ""); // a folder is not a file
}

TEST(Digests, VersionTextOfFiles)
{
    TempHome home;
    const QString text = home.path() + "/notes.txt";
    ASSERT_TRUE(writeAll(text, "just text\n"));
    EXPECT_EQ(getFileVersionText(home.path() + "/missing"), "");
    EXPECT_EQ(getFileVersionText(text), kNoVersionText);
    EXPECT_EQ(getFileVersionText(KESTRANE_EXECUTABLE), "1.0.1.1");
    // An ELF file without our note (the shell) reads as unsupported.
    EXPECT_EQ(getFileVersionText("/bin/sh"), kNoVersionText);
    // A file cut short inside its headers must not be read past its end.
    QByteArray head = readAll(KESTRANE_EXECUTABLE).left(80);
    ASSERT_TRUE(writeAll(home.path() + "/cut", head));
    EXPECT_EQ(getFileVersionText(home.path() + "/cut"), kNoVersionText);
}

// The version of another executable is read on the window thread at start;
// a crafted file must not hold it up. The bound below is a thousand times
// what the read takes; unbounded, it takes the better part of a minute.
TEST(Digests, ACraftedNoteFloodIsReadAtOnce)
{
    TempHome home;
    const QString path = home.path() + "/kestrane";
    ASSERT_TRUE(writeAll(path, craftedNoteFlood()));
    auto result = std::make_shared<std::promise<QString>>();
    std::future<QString> version = result->get_future();
    std::thread([result, path] { result->set_value(getFileVersionText(path)); }).detach();
    ASSERT_EQ(version.wait_for(std::chrono::seconds(20)), std::future_status::ready)
        << "reading the version of a crafted file does not end";
    EXPECT_EQ(version.get(), "9.9.9.9");
}

TEST(Base64, EncodesAndDecodesStandardAlphabet)
{
    const std::pair<QByteArray, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {QByteArray("\xff\xfe\x00", 3), "//4A"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(base64Encode(bytes).text.toStdString(), text);
        EXPECT_EQ(base64Decode(QString::fromLatin1(text)).bytes, bytes) << text;
    }
}

TEST(Base64, DecoderSkipsForeignCharactersAndReadsTheWholeText)
{
    EXPECT_EQ(base64Decode("Zm9v\r\nYmFy").bytes, "foobar");
    EXPECT_EQ(base64Decode("Zm 9v!Y*mFy==").bytes, "foobar");
    EXPECT_EQ(base64Decode("Z").bytes, ""); // a lone value gives nothing
    // Longer than 63 characters: every character counts.
    const QByteArray long90(90, 'x');
    EXPECT_EQ(base64Decode(base64Encode(long90).text).bytes, long90);
}

TEST(Base64, LimitsReportTruncation)
{
    const Base64Text encoded = base64Encode(QByteArray(800, 'a')); // 1068 characters needed
    EXPECT_EQ(encoded.status, Base64Truncated);
    EXPECT_EQ(encoded.text.size(), 1000);
    EXPECT_EQ(base64Encode(QByteArray(750, 'a')).status, Base64Complete); // exactly 1000
    const Base64Bytes decoded = base64Decode(QString(1400, 'Q'));
    EXPECT_EQ(decoded.status, Base64Truncated);
    EXPECT_LT(decoded.bytes.size(), 1000);
}

TEST(Credentials, StoredFormCarriesTheZeroByte)
{
    EXPECT_EQ(encodeCredential("abc"), "YWJjAA==");
    EXPECT_EQ(encodeCredential(""), "AA==");
    EXPECT_EQ(decodeCredential("AA=="), "");
    EXPECT_EQ(decodeCredential(""), "");
    EXPECT_EQ(decodeCredential("YWJjAA=="), "abc");
    // Texts longer than 47 bytes come back whole.
    const QString account = QString(50, 'a') + QString::fromUtf8("玩家");
    EXPECT_EQ(decodeCredential(encodeCredential(account)), account);
    // Bytes after the zero byte are ignored.
    EXPECT_EQ(decodeCredential(base64Encode(QByteArray("ab\0cd", 5)).text), "ab");
}
