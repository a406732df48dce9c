/*
 * Lays out the user data folder. seedDefaultFiles unpacks the bundled archive into res, guarded by
 * a marker value in the settings file. prepareInstallFiles creates the folders and seeds them. For
 * the per-user kind it also places the icon and the entries, and refreshes the installed copy of
 * the running program. prepareInstall does this on the calling thread and then starts the music.
 * prepareInstallInBackground does it on a worker thread, followed by the sound setting.
 * userDataFolder builds the same path as getUserDataDir, without the trailing slash.
 */
#include "core/install.h"

#include "core/background_music.h"
#include "core/default_files_archive.h"
#include "core/digests.h"
#include "core/settings_store.h"
#include "core/shortcuts.h"
#include "core/sound.h"
#include "core/string_table.h"
#include "core/version_compare.h"
#include "os/elf_version_note.h"
#include "os/safe_file_replace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QtConcurrent>

#include <algorithm>

namespace {
constexpr int kSeededMarker = 1001;

} // namespace

// Skips surrounding whitespace and one sign, then reads ASCII digits only, since isDigit alone
// would also accept other scripts' digits. Once the value passes 100000000 it stops, so long runs
// are capped instead of overflowing. Example: "9999999999" reads nine digits and gives 999999999.
// "-" alone gives 0.
long leadingInteger(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negative = t[i++] == u'-';
    long value = 0;
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i) {
        if (value > 100000000L)
            break;
        value = value * 10 + (t[i].unicode() - u'0');
    }
    return negative ? -value : value;
}

void seedDefaultFiles(const QString& folder)
{
    const QString res = folder + QStringLiteral("/res");
    // A missing entry yields the fallback "-1", which is not the marker, so a fresh profile is
    // seeded. Any other value, a malformed one included, seeds again.
    if (leadingInteger(readSetting(QStringLiteral("Setting"), QStringLiteral("start"),
                                   QStringLiteral("-1"))) != kSeededMarker) {
        QDir().mkpath(res);
        const MemoryZipArchive archive(defaultFilesArchiveBytes());
        for (const QString& member : archive.memberNames()) {
            const QString target = res + u'/' + member;
            // A systemset.ini already present is kept, so the player's settings survive a reseed.
            // The name match is exact and case-sensitive.
            if (member == u"systemset.ini" && QFileInfo::exists(target))
                continue;
            archive.extract(member, target);
        }
        QFile::remove(res + QStringLiteral("/data.zip"));
        // Written after extraction, so a run cut off before this point seeds again at the next
        // start.
        writeSetting(QStringLiteral("Setting"), QStringLiteral("start"),
                     QString::number(kSeededMarker));
    }
}

namespace {
QString userDataFolder()
{
    return getAppDataDir() + QStringLiteral("/Velkar/") + loadString(IDS_GAME_CODE);
}
} // namespace

QString backgroundMusicPath()
{
    return userDataFolder() + QStringLiteral("/res/velkarmusic.wav");
}

// The files come first: playBackgroundMusic returns at once without playing when the clip file
// does not exist yet.
void prepareInstall(InstallKind kind)
{
    prepareInstallFiles(kind);
    playBackgroundMusic(backgroundMusicPath());
}

QFuture<void> prepareInstallInBackground()
{
    // Both steps run in order on one worker thread, and the sound setting is applied after the
    // files are in place.
    return QtConcurrent::run([] {
        prepareInstallFiles(builtInstallKind());
        applySoundSetting();
    });
}

void prepareInstallFiles(InstallKind kind)
{
    const QString appData = getAppDataDir();
    QDir().mkpath(appData + QStringLiteral("/Velkar"));
    const QString userData = userDataFolder();
    QDir().mkpath(userData);
    seedDefaultFiles(userData);
    // The package manager owns a system install's program, its entries and
    // icon; copies of them here would outlive the package.
    if (!keepsItsOwnCopy(kind))
        return;

    const QString running = QCoreApplication::applicationFilePath();
    // The installed copy keeps the running executable's file name, inside the user data folder.
    const QString installed = userData + u'/' + QFileInfo(running).fileName();

    const QString gameName = loadString(IDS_GAME_NAME);
    const QString shortcut = gameName + QLatin1String(kShortcutSuffix);
    // Entries name the icon; it is in place before them. A player without a
    // desktop folder gets no desktop entry (the folder is not made for it).
    installProgramIcon();
    // Entries point at the installed copy, which upkeepInstalledCopy below puts in place when it
    // is missing or older.
    createShortcut(desktopFolder(), installed, QStringLiteral("1"), shortcut, false);
    // The menu folder is the programs folder, then the platform name, then the game name; mkpath
    // makes both levels.
    const QString menu = programsFolder() + u'/' + loadString(IDS_PLATFORM_NAME) + u'/' + gameName;
    QDir().mkpath(menu);
    createShortcut(menu, installed, QStringLiteral("1"), shortcut, false);
    createShortcut(menu, installed, QStringLiteral("-u"),
                   loadString(IDS_UNINSTALL_NAME) + QLatin1String(kShortcutSuffix), true);

    upkeepInstalledCopy(running, installed);
}

bool upkeepInstalledCopy(const QString& running, const QString& installed)
{
    // When the running program is the installed copy itself, nothing is copied over it.
    if (QFileInfo(running).canonicalFilePath() == QFileInfo(installed).canonicalFilePath())
        return false;
    // A copy is made only when the installed copy's version text compares lower than the running
    // one's; an equal or newer one is kept.
    if (compareVersionTexts(getFileVersionText(installed), getFileVersionText(running)) >= 0)
        return false;
    return copyFileSafely(running, installed).ok();
}
