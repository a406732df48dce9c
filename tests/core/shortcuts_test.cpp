/*
 * Tests that createShortcut writes desktop entries whose Exec and TryExec values read back to the
 * exact target and arguments. It also checks that an existing file or a missing folder makes
 * createShortcut fail, that deleteAndNotify and shellDeleteItem move paths into the trash under
 * the temporary data home, and that isFolderEmpty counts any entry at all. The helpers in the
 * anonymous namespace parse entries on their own: entryValue finds a key's raw value, parseExec
 * undoes the string escapes and then the Exec quoting, and unescapeStringValue undoes only the
 * escapes. Each test makes its own TempHome, so the desktop, data home and trash all live in a
 * throwaway folder.
 */
#include "core/shortcuts.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {
// Reads an Exec line back the way a desktop does: string unescape, then
// the quoting rules. Tiny, but independent of the writer above.
QStringList parseExec(QString value)
{
    // First pass undoes the string escapes: "\s" becomes a space, "\n" a newline, and any other
    // escaped character stands for itself, so a doubled backslash gives one. A backslash as the
    // very last character is kept as it is.
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size()) {
            const QChar n = value[++i];
            unescaped += n == u's' ? QChar(u' ') : n == u'n' ? QChar(u'\n') : n;
        } else {
            unescaped += value[i];
        }
    }
    QStringList args;
    QString current;
    bool quoted = false, any = false;
    // Second pass splits on spaces outside double quotes; inside quotes a backslash takes the next
    // character literally. The flag any records that a quote was opened, so a bare "" still yields
    // one empty argument instead of nothing.
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        if (quoted) {
            if (c == u'\\' && i + 1 < unescaped.size())
                current += unescaped[++i];
            else if (c == u'"')
                quoted = false;
            else
                current += c;
        } else if (c == u'"') {
            quoted = any = true;
        } else if (c == u' ') {
            if (any || !current.isEmpty())
                args << current.replace("%%", "%");
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    // The last argument has no space after it, so it is flushed here under the same rule as inside
    // the loop.
    if (any || !current.isEmpty())
        args << current.replace("%%", "%");
    return args;
}

QString entryValue(const QByteArray& entry, const QByteArray& key)
{
    // Matches "key=" at the start of a line, so looking up "Exec" does not match a "TryExec="
    // line. The first matching line wins, and a missing key gives an empty string.
    for (const QByteArray& line : entry.split('\n'))
        if (line.startsWith(key + '='))
            return QString::fromUtf8(line.mid(key.size() + 1));
    return {};
}

QString execLine(const QByteArray& entry)
{
    return entryValue(entry, "Exec");
}

// A string value read back: only the string escapes, no Exec quoting.
QString unescapeStringValue(const QString& value)
{
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size()) {
            const QChar n = value[++i];
            text += n == u's' ? QChar(u' ') : n == u'n' ? QChar(u'\n') : n;
        } else {
            text += value[i];
        }
    }
    return text;
}
} // namespace

TEST(Shortcuts, ExecKeepsHostilePathsAsOneArgument)
{
    TempHome home;
    // The second path holds spaces, double quotes, a dollar sign, backticks, a backslash and a
    // percent sign, and the third holds non-ASCII text; each must come back as a single argument.
    const QString targets[] = {
        "/home/p/.local/share/Velkar/kt/kestrane",
        "/home/p q/My \"Games\"/$HOME/`id`/back\\slash/100%/kestrane",
        QString::fromUtf8("/home/玩家/游戏/kestrane"),
    };
    for (const QString& target : targets) {
        // Hashing the target gives each case its own file name, so no case finds an entry already
        // written by an earlier one.
        const QString name = "entry" + QString::number(qHash(target)) + ".desktop";
        ASSERT_TRUE(createShortcut(home.desktop(), target, "1", name, false));
        const QByteArray entry = readAll(home.desktop() + "/" + name);
        // Parsing must give exactly two arguments, the target and "1"; on failure the raw entry is
        // printed.
        EXPECT_EQ(parseExec(execLine(entry)), (QStringList{target, "1"})) << entry.constData();
        // Gone with the program: the desktop tests this path before starting it.
        EXPECT_EQ(unescapeStringValue(entryValue(entry, "TryExec")), target) << entry.constData();
        EXPECT_TRUE(QFileInfo(home.desktop() + "/" + name).isExecutable());
    }
}

TEST(Shortcuts, AnExistingFileIsNeverReplaced)
{
    TempHome home;
    const QString path = home.desktop() + "/Kestrane.desktop";
    ASSERT_TRUE(writeAll(path, "mine"));
    // A false return alone would not show that nothing was written, so the file's contents are
    // read back as "mine".
    EXPECT_FALSE(createShortcut(home.desktop(), "/x/kestrane", "1", "Kestrane.desktop", false));
    EXPECT_EQ(readAll(path), "mine");
    // A target folder that does not exist also makes createShortcut fail.
    EXPECT_FALSE(
        createShortcut(home.path() + "/no-such-folder", "/x/kestrane", "1", "K.desktop", false));
}

TEST(Shortcuts, UninstallEntryNamesTheIconBesideTheTarget)
{
    TempHome home;
    // The last argument asks for an uninstall entry. Its icon is found from the target's folder:
    // "/opt/kt/kestrane" gives "/opt/kt/res/uninstall.ico", and the Name is the file name without
    // ".desktop", here "u".
    ASSERT_TRUE(createShortcut(home.desktop(), "/opt/kt/kestrane", "-u", "u.desktop", true));
    const QByteArray entry = readAll(home.desktop() + "/u.desktop");
    // Each check includes the newlines on both sides, so it matches the whole line and not the
    // start of a longer value.
    EXPECT_TRUE(entry.contains("\nIcon=/opt/kt/res/uninstall.ico\n"));
    EXPECT_TRUE(entry.contains("\nName=u\n"));
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
}

TEST(Shortcuts, DeletingMovesFilesAndFoldersToTheTrash)
{
    TempHome home;
    const QString folder = home.path() + "/res";
    // writeAll succeeding here means it created the res and deep folders on the way.
    ASSERT_TRUE(writeAll(folder + "/deep/systemset.ini", "x"));
    EXPECT_TRUE(deleteAndNotify(folder));
    EXPECT_FALSE(QFileInfo::exists(folder));
    // The trashed copy keeps its inner layout below Trash/files in the data home.
    const QString trashed = home.dataHome() + "/Trash/files/res/deep/systemset.ini";
    EXPECT_EQ(readAll(trashed), "x");
    // Deleting the same path a second time fails once nothing is there.
    EXPECT_FALSE(shellDeleteItem(folder)); // already gone
    // A path far beyond any fixed buffer still works.
    const QString longPath = home.path() + "/" + QString(200, 'a') + "/" + QString(200, 'b');
    ASSERT_TRUE(writeAll(longPath + "/f", "y"));
    EXPECT_TRUE(shellDeleteItem(longPath));
    EXPECT_FALSE(QFileInfo::exists(longPath));
}

TEST(Shortcuts, FolderEmptiness)
{
    TempHome home;
    const QString folder = home.path() + "/menu";
    // The folder does not exist yet at this point.
    EXPECT_TRUE(isFolderEmpty(folder)); // missing counts as empty
    QDir().mkpath(folder);
    EXPECT_TRUE(isFolderEmpty(folder));
    QDir().mkpath(folder + "/Other Game");
    EXPECT_FALSE(isFolderEmpty(folder)); // an empty subfolder is an entry
    QDir(folder + "/Other Game").removeRecursively();
    // A dot file counts as an entry too, so hidden names are not skipped.
    ASSERT_TRUE(writeAll(folder + "/.hidden", ""));
    EXPECT_FALSE(isFolderEmpty(folder));
}
