// The settings store over arbitrary file bytes: read, write one value, read
// back. The settings file is the player's to edit, and any program may have
// written it. Fields: file bytes, section, key, value, another section and key.
#include "fuzz_input.h"

#include "core/settings_store.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

namespace {
constexpr qsizetype kMaxValueChars = 259;
const QString kFallback = QStringLiteral("\x01missing");

// Names and values that a profile file can hold on one line and give back:
// no line breaks or other control characters, and for names none of the
// characters that mark sections, comments and the key's end.
bool storable(const QString& text, bool isName)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Surrogate ||
            (c.unicode() >= 0x80 && c.unicode() < 0xa0))
            return false;
    if (!isName)
        return true;
    const QString name = text.trimmed();
    return !name.isEmpty() && !name.contains(u'[') && !name.contains(u']') &&
           !name.contains(u'=') && !name.startsWith(u';') && !name.startsWith(u'#');
}

bool sameName(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Refused writes warn; thousands of those per second say nothing new.
    QLoggingCategory::setFilterRules(QStringLiteral("kestrane.settings.warning=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("systemset.ini"));

    FuzzInput input(data, size);
    const QByteArray fileBytes = input.takeBytes();
    const QString section = input.takeText();
    const QString key = input.takeText();
    const QString value = input.takeText();
    const QString otherSection = input.takeText();
    const QString otherKey = input.takeText();

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(fileBytes) != fileBytes.size())
        return 0;
    file.close();

    const QString before = readProfileString(path, otherSection, otherKey, kFallback);
    FUZZ_CHECK(before.size() <= kMaxValueChars, before);

    const bool written = writeProfileString(path, section, key, value).ok();
    const auto breaksLine = [](const QString& text) {
        const QString trimmed = text.trimmed();
        return trimmed.contains(u'\r') || trimmed.contains(u'\n') || trimmed.contains(QChar(0));
    };
    // It would not stay one entry: refused.
    if (breaksLine(section) || breaksLine(key) || breaksLine(value))
        FUZZ_CHECK(!written, QStringLiteral("[%1] %2 = %3").arg(section, key, value));
    if (!written) {
        // Whatever the reason, a refused write leaves the file as it was.
        QFile after(path);
        FUZZ_CHECK(after.open(QIODevice::ReadOnly) && after.readAll() == fileBytes,
                   QStringLiteral("[%1] %2 = %3 refused").arg(section, key, value));
    }
    if (written && storable(section, true) && storable(key, true) && storable(value, false)) {
        const QString back = readProfileString(path, section, key, kFallback);
        FUZZ_CHECK(back == value.trimmed().left(kMaxValueChars),
                   QStringLiteral("[%1] %2 = %3 came back as %4").arg(section, key, value, back));
        // Names are only ever the program's own; one with a control
        // character (a zero among them, which ends the name) is no probe.
        if (storable(otherSection, true) && storable(otherKey, true) &&
            (!sameName(section, otherSection) || !sameName(key, otherKey))) {
            const QString after = readProfileString(path, otherSection, otherKey, kFallback);
            FUZZ_CHECK(after == before, QStringLiteral("[%1] %2 was %3 and became %4")
                                            .arg(otherSection, otherKey, before, after));
        }
    }
    QFile::remove(path);
    return 0;
}
