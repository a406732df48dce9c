/*
 * Runs the two release tools, the version stamper and the update signer, as child processes. Their
 * output files are checked with the same readers the updater uses: getFileVersionText and
 * findElfVersionNote for stamped copies, and checkUpdateSignature for signatures. runTool merges
 * the tool's output channels, so a failing assertion can print everything the tool said. Each
 * refusal case checks both a nonzero exit code and that no output file was written.
 */
#include "test_keys.h"
#include "update/update_signature.h"

#include "core/digests.h"
#include "os/elf_version_note.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

namespace {
// exitCode stays -1 when the tool timed out or did not exit normally, so callers only need to
// compare it with 0.
struct ToolRun
{
    int exitCode = -1;
    QString output;
};

ToolRun runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // After 30 seconds the tool is killed and reaped, and the default ToolRun is returned: exit
    // code -1 and no output.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAll())};
}
} // namespace

TEST(StampVersion, CopyReportsTheNewVersionAndDiffersOnlyInItsNote)
{
    TempHome home;
    const QString copy = home.path() + "/kestrane-1.0.1.2";
    const ToolRun run = runTool(STAMP_VERSION_TOOL, {KESTRANE_EXECUTABLE, copy, "1.0.1.2"});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();

    EXPECT_EQ(getFileVersionText(KESTRANE_EXECUTABLE), "1.0.1.1");
    EXPECT_EQ(getFileVersionText(copy), "1.0.1.2");
    EXPECT_TRUE(QFile::permissions(copy) & QFile::ExeOwner);

    const QByteArray original = readAll(KESTRANE_EXECUTABLE);
    const QByteArray stamped = readAll(copy);
    // Stamping must not change the file's size; only the note's description bytes may differ.
    ASSERT_EQ(stamped.size(), original.size());
    const auto note = findElfVersionNote(original);
    ASSERT_TRUE(note);
    EXPECT_EQ(stamped.left(note->descOffset), original.left(note->descOffset));
    EXPECT_EQ(stamped.mid(note->descOffset + note->descSize),
              original.mid(note->descOffset + note->descSize));
    EXPECT_EQ(stamped.mid(note->descOffset, note->descSize),
              "1.0.1.2" + QByteArray(note->descSize - 7, '\0'));

    // The stamped copy is a working launcher that reads its own new version.
    const ToolRun again = runTool(STAMP_VERSION_TOOL, {copy, home.path() + "/third", "2.0"});
    // Stamping the copy again succeeds only if its version note can still be found.
    ASSERT_EQ(again.exitCode, 0) << again.output.toStdString();
    EXPECT_EQ(getFileVersionText(home.path() + "/third"), "2.0");
}

TEST(StampVersion, RefusesWhatDoesNotFitAndWritesNothing)
{
    TempHome home;
    const QString textFile = home.path() + "/notes.txt";
    ASSERT_TRUE(writeAll(textFile, "not an executable"));
    const QString out = home.path() + "/out";
    // Every case writes to the same out path, and that path stays absent after each refusal, so a
    // file there would come from the failing run.
    const std::pair<QStringList, const char*> cases[] = {
        {{KESTRANE_EXECUTABLE, out, QString(32, '9')}, "version as long as the note"},
        {{KESTRANE_EXECUTABLE, out, ""}, "empty version"},
        {{textFile, out, "1.0.1.2"}, "file without a version note"},
        {{home.path() + "/missing", out, "1.0.1.2"}, "missing input"},
        {{KESTRANE_EXECUTABLE, out}, "too few arguments"},
    };
    for (const auto& [arguments, what] : cases) {
        const ToolRun run = runTool(STAMP_VERSION_TOOL, arguments);
        EXPECT_NE(run.exitCode, 0) << what;
        EXPECT_FALSE(QFile::exists(out)) << what;
    }
    // 31 characters pass where 32 were refused, which pins down the boundary of the note's room.
    const ToolRun longest =
        runTool(STAMP_VERSION_TOOL, {KESTRANE_EXECUTABLE, out, QString(31, '9')});
    EXPECT_EQ(longest.exitCode, 0) << longest.output.toStdString();
    EXPECT_EQ(getFileVersionText(out), QString(31, '9'));
}

TEST(SignUpdate, WritesASignatureTheUpdaterAccepts)
{
    TempHome home;
    const QString a = home.path() + "/a.bin";
    const QString b = home.path() + "/b with blank.bin";
    // A 70000-byte file and a name containing a blank cover a larger input and a path that must
    // reach the tool as one argument.
    ASSERT_TRUE(writeAll(a, QByteArray(70000, 'a')));
    ASSERT_TRUE(writeAll(b, "second file"));
    const ToolRun run = runTool(SIGN_UPDATE_TOOL, {"--key", testSecretKeyPath(), a, b});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    // The tool prints the public half of the key it signed with, here the test key's.
    EXPECT_TRUE(run.output.contains(QString::fromLatin1(testPublicKey().toHex())))
        << run.output.toStdString();

    EXPECT_EQ(readAll(a + ".sig").size(), kUpdateSignatureBytes);
    EXPECT_TRUE(checkUpdateSignature(a, readAll(a + ".sig"), testPublicKey()));
    EXPECT_TRUE(checkUpdateSignature(b, readAll(b + ".sig"), testPublicKey()));
    // b's signature fails on a, so the check depends on the file's content and not only on the
    // key.
    EXPECT_FALSE(checkUpdateSignature(a, readAll(b + ".sig"), testPublicKey()));
}

TEST(SignUpdate, RefusesABadKeyFile)
{
    TempHome home;
    const QString file = home.path() + "/a.bin";
    ASSERT_TRUE(writeAll(file, "payload"));
    QByteArray damaged = testSecretKey();
    damaged[40] = char(damaged[40] ^ 1); // the public half no longer belongs to the seed
    // Each text is written in turn to the same key file; the tool must exit nonzero and leave no
    // .sig beside the payload.
    const std::pair<QByteArray, const char*> keys[] = {
        {damaged.toHex(), "damaged key"},
        {testPublicKey().toHex(), "a public key"},
        {"not hex at all", "no hex"},
    };
    for (const auto& [text, what] : keys) {
        const QString keyFile = home.path() + "/key.hex";
        ASSERT_TRUE(writeAll(keyFile, text));
        EXPECT_NE(runTool(SIGN_UPDATE_TOOL, {"--key", keyFile, file}).exitCode, 0) << what;
        EXPECT_FALSE(QFile::exists(file + ".sig")) << what;
    }
    // A missing key file and a call without --key are refused the same way.
    EXPECT_NE(runTool(SIGN_UPDATE_TOOL, {"--key", home.path() + "/missing.hex", file}).exitCode, 0);
    EXPECT_NE(runTool(SIGN_UPDATE_TOOL, {file}).exitCode, 0);
    EXPECT_FALSE(QFile::exists(file + ".sig"));
}

TEST(SignUpdate, NewKeyIsPrivateUsableAndNeverOverwritten)
{
    TempHome home;
    const QString keyFile = home.path() + "/release.key.hex";
    const ToolRun made = runTool(SIGN_UPDATE_TOOL, {"--new-key", keyFile});
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    // The new key file must not be readable or writable by group or others.
    EXPECT_EQ(QFile::permissions(keyFile) &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    const QByteArray secretKey = QByteArray::fromHex(readAll(keyFile).trimmed());
    ASSERT_EQ(secretKey.size(), 64);
    // The second 32 bytes of the 64-byte secret key are its public key, as in libsodium's secret
    // key layout.
    const QByteArray publicKey = secretKey.mid(32);
    EXPECT_TRUE(made.output.contains(QString::fromLatin1(publicKey.toHex())))
        << made.output.toStdString();

    const QString file = home.path() + "/build.bin";
    ASSERT_TRUE(writeAll(file, "release build"));
    ASSERT_EQ(runTool(SIGN_UPDATE_TOOL, {"--key", keyFile, file}).exitCode, 0);
    EXPECT_TRUE(checkUpdateSignature(file, readAll(file + ".sig"), publicKey));
    // The file is signed with the new key, so the demo platform's test public key must reject it.
    EXPECT_FALSE(checkUpdateSignature(file, readAll(file + ".sig"), testPublicKey()));

    const QByteArray before = readAll(keyFile);
    // A second --new-key on an existing file fails and leaves the file's bytes unchanged.
    EXPECT_NE(runTool(SIGN_UPDATE_TOOL, {"--new-key", keyFile}).exitCode, 0);
    EXPECT_EQ(readAll(keyFile), before);
}
