#include "core/install.h"

#include "core/background_music.h"
#include "core/default_files_archive.h"
#include "core/digests.h"
#include "core/settings_store.h"
#include "core/shortcuts.h"
#include "core/string_table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kSeededMarker = 1001;

bool isNumber(const QString& part)
{
    if (part.isEmpty())
        return false;
    return std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
}
} // namespace

int compareVersionTexts(const QString& a, const QString& b)
{
    const QStringList left = a.split(u'.');
    const QStringList right = b.split(u'.');
    const qsizetype common = std::min(left.size(), right.size());
    for (qsizetype i = 0; i < common; ++i) {
        const QString& x = left[i];
        const QString& y = right[i];
        if (isNumber(x) && isNumber(y)) {
            // Compare digit strings without overflow: strip leading zeros, then length, then text.
            const auto strip = [](const QString& s) {
                qsizetype k = 0;
                while (k + 1 < s.size() && s[k] == u'0')
                    ++k;
                return s.mid(k);
            };
            const QString sx = strip(x), sy = strip(y);
            if (sx.size() != sy.size())
                return sx.size() < sy.size() ? -1 : 1;
            if (const int c = QString::compare(sx, sy); c != 0)
                return c;
        } else if (const int c = QString::compare(x, y); c != 0) {
            return c;
        }
    }
    if (left.size() == right.size())
        return 0;
    return left.size() < right.size() ? -1 : 1;
}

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
    if (leadingInteger(readSetting(QStringLiteral("Setting"), QStringLiteral("start"), QStringLiteral("-1")))
        != kSeededMarker) {
        QDir().mkpath(res);
        const MemoryZipArchive archive(defaultFilesArchiveBytes());
        for (const QString& member : archive.memberNames()) {
            const QString target = res + u'/' + member;
            if (member == u"systemset.ini" && QFileInfo::exists(target))
                continue;
            archive.extract(member, target);
        }
        QFile::remove(res + QStringLiteral("/data.zip"));
        writeSetting(QStringLiteral("Setting"), QStringLiteral("start"), QString::number(kSeededMarker));
    }
    playBackgroundMusic(res + QStringLiteral("/velkarmusic.wav"));
}

bool copyFileSafely(const QString& source, const QString& target, int* error)
{
    const auto fail = [&](int code) {
        if (error)
            *error = code;
        return false;
    };
    if (source.isEmpty() || target.isEmpty())
        return fail(ENOENT);
    const QByteArray from = QFile::encodeName(source);
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail(errno);
    QByteArray temp = QFile::encodeName(QFileInfo(target).absolutePath() + QStringLiteral("/.")
                                        + QFileInfo(target).fileName() + QStringLiteral(".XXXXXX"));
    const int out = ::mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        const int code = errno;
        ::close(in);
        return fail(code);
    }
    int code = 0;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(in, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            code = errno;
            break;
        }
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, chunk + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                code = w < 0 ? errno : ENOSPC;
                break;
            }
            done += w;
        }
        if (code)
            break;
    }
    struct stat info = {};
    const mode_t mode = ::fstat(in, &info) == 0 ? (info.st_mode & 07777) : 0755;
    if (!code && ::fchmod(out, mode | S_IXUSR | S_IRUSR | S_IWUSR) != 0)
        code = errno;
    if (!code && ::fsync(out) != 0)
        code = errno;
    ::close(in);
    if (::close(out) != 0 && !code)
        code = errno;
    if (!code && ::rename(temp.constData(), QFile::encodeName(target).constData()) != 0)
        code = errno;
    if (code) {
        ::unlink(temp.constData());
        return fail(code);
    }
    return true;
}

void prepareInstall()
{
    const QString appData = getAppDataDir();
    const QString gameCode = loadString(IDS_GAME_CODE);
    QDir().mkpath(appData + QStringLiteral("/Velkar"));
    QDir().mkpath(appData + QStringLiteral("/Velkar/") + gameCode);
    const QString userData = appData + QStringLiteral("/Velkar/") + gameCode;
    seedDefaultFiles(userData);

    const QString running = QCoreApplication::applicationFilePath();
    const QString installed = userData + u'/' + QFileInfo(running).fileName();

    const QString gameName = loadString(IDS_GAME_NAME);
    const QString shortcut = gameName + QLatin1String(kShortcutSuffix);
    // Entries name the icon; it is in place before them. A player without a
    // desktop folder gets no desktop entry (the folder is not made for it).
    installProgramIcon();
    createShortcut(desktopFolder(), installed, QStringLiteral("1"), shortcut, false);
    const QString menu = programsFolder() + u'/' + loadString(IDS_PLATFORM_NAME) + u'/' + gameName;
    QDir().mkpath(menu);
    createShortcut(menu, installed, QStringLiteral("1"), shortcut, false);
    createShortcut(menu, installed, QStringLiteral("-u"),
                   loadString(IDS_UNINSTALL_NAME) + QLatin1String(kShortcutSuffix), true);

    upkeepInstalledCopy(running, installed);
}

bool upkeepInstalledCopy(const QString& running, const QString& installed)
{
    if (QFileInfo(running).canonicalFilePath() == QFileInfo(installed).canonicalFilePath())
        return false;
    if (compareVersionTexts(getFileVersionText(installed), getFileVersionText(running)) >= 0)
        return false;
    return copyFileSafely(running, installed);
}
