#include "core/profile_text.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

// Values stay UTF-8 bytes; only the narrow-character form of the parser is used.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION // Debian's header keeps the template bodies behind this
#include <SimpleIni.h>

#include <string>

namespace {

// CSimpleIniA matches section and key names without regard to ASCII case
// and keeps comments; values are UTF-8 (the Linux form of the ANSI code page).
bool parse(const QByteArray& utf8, CSimpleIniA& ini)
{
    ini.SetUnicode(true);
    ini.SetMultiKey(false);
    ini.SetMultiLine(false);
    ini.SetSpaces(false); // "key=value", as the default file has it
    return ini.LoadData(utf8.constData(), size_t(utf8.size())) >= 0;
}

// The lines as the parser splits them: at CR LF, a lone LF or a lone CR.
QList<QByteArray> parserLines(const QByteArray& utf8)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '\r' && utf8[i] != '\n')
            continue;
        lines.append(utf8.sliced(start, i - start));
        if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    lines.append(utf8.sliced(start));
    return lines;
}

// The comment lines after the last entry; the parser keeps comments only in
// front of a section or key, and would drop these.
QByteArray trailingComments(const QByteArray& utf8)
{
    const QList<QByteArray> lines = parserLines(utf8);
    qsizetype first = lines.size();
    while (first > 0) {
        const QByteArray line = lines[first - 1].trimmed();
        if (!line.isEmpty() && !line.startsWith(';') && !line.startsWith('#'))
            break;
        --first;
    }
    QByteArray tail;
    for (qsizetype i = first; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (!line.isEmpty())
            tail += line + '\n';
    }
    return tail;
}

// The parser's own rule for names: equal but for ASCII case.
bool sameName(const char* a, const char* b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (; *a && *b; ++a, ++b)
        if (lower(*a) != lower(*b))
            return false;
    return *a == *b;
}

// Whether every value `from` holds reads the same in `to`, but the one at
// `section`/`key`.
bool keepsOtherValues(const CSimpleIniA& from, const CSimpleIniA& to, const char* section,
                      const char* key)
{
    CSimpleIniA::TNamesDepend sections;
    from.GetAllSections(sections);
    for (const auto& s : sections) {
        CSimpleIniA::TNamesDepend keys;
        from.GetAllKeys(s.pItem, keys);
        for (const auto& k : keys) {
            if (sameName(s.pItem, section) && sameName(k.pItem, key))
                continue;
            const char* before = from.GetValue(s.pItem, k.pItem, nullptr);
            const char* after = to.GetValue(s.pItem, k.pItem, nullptr);
            if (!before || !after || std::string(before) != after)
                return false;
        }
    }
    return true;
}

} // namespace

ProfileText decodeProfile(const QByteArray& bytes)
{
    ProfileText loaded;
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    qsizetype skip = 0;
    if (bytes.startsWith("\xFF\xFE")) {
        loaded.encoding = ProfileEncoding::Utf16Le;
        encoding = QStringConverter::Utf16LE;
        skip = 2;
    } else if (bytes.startsWith("\xFE\xFF")) {
        loaded.encoding = ProfileEncoding::Utf16Be;
        encoding = QStringConverter::Utf16BE;
        skip = 2;
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        loaded.encoding = ProfileEncoding::Utf8Bom;
        skip = 3;
    }
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(bytes).sliced(skip));
    if (decoder.hasError())
        loaded.flaw = ProfileText::Flaw::NotText;
    if (text.contains(QChar(0))) {
        loaded.flaw = ProfileText::Flaw::ZeroByte;
        text.remove(QChar(0)); // the keys behind it are still worth reading
    }
    loaded.utf8 = text.toUtf8();
    return loaded;
}

QByteArray encodeProfile(const QByteArray& utf8, ProfileEncoding encoding)
{
    switch (encoding) {
    case ProfileEncoding::Utf8:
        return utf8;
    case ProfileEncoding::Utf8Bom:
        return "\xEF\xBB\xBF" + utf8;
    case ProfileEncoding::Utf16Le:
    case ProfileEncoding::Utf16Be: {
        QStringEncoder encoder(encoding == ProfileEncoding::Utf16Le ? QStringConverter::Utf16LE
                                                                    : QStringConverter::Utf16BE,
                               QStringConverter::Flag::WriteBom);
        return encoder.encode(QString::fromUtf8(utf8));
    }
    }
    return utf8;
}

std::optional<QString> profileValue(const QByteArray& utf8, const QString& section,
                                    const QString& key)
{
    CSimpleIniA ini;
    if (!parse(utf8, ini))
        return std::nullopt;
    const char* value =
        ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr);
    if (!value)
        return std::nullopt;
    return QString::fromUtf8(value);
}

Result<QByteArray> profileWithValue(const QByteArray& utf8, const QString& section,
                                    const QString& key, const QString& value)
{
    const auto fail = [](const char* reason) { return Failure{QString::fromLatin1(reason)}; };
    const QByteArray sectionName = section.toUtf8();
    const QByteArray keyName = key.toUtf8();
    const QByteArray valueText = value.toUtf8();
    CSimpleIniA before;
    CSimpleIniA ini;
    if (!parse(utf8, before) || !parse(utf8, ini))
        return fail("the parser gave up on it");
    if (ini.SetValue(sectionName.constData(), keyName.constData(), valueText.constData()) < 0)
        return fail("the parser refused the value");
    std::string saved;
    if (ini.Save(saved) < 0)
        return fail("the parser could not write it");
    QByteArray text = QByteArray::fromStdString(saved);
    const QByteArray trailing = trailingComments(utf8);
    if (!trailing.isEmpty() && !trailingComments(text).endsWith(trailing))
        text += trailing;
    // Profile files on the platform the launcher comes from use CR LF line ends.
    text.replace("\r\n", "\n");
    text.replace('\r', "\n"); // a lone CR ends a line for the parser too
    text.replace("\n", "\r\n");

    // What was written must read back: the value as given, everything else as it was.
    CSimpleIniA after;
    if (!parse(text, after))
        return fail("the new text would not parse");
    const char* back = after.GetValue(sectionName.constData(), keyName.constData(), nullptr);
    if (!back || valueText != back)
        return fail("the value would not read back as written");
    if (!keepsOtherValues(before, after, sectionName.constData(), keyName.constData()) ||
        !keepsOtherValues(after, before, sectionName.constData(), keyName.constData()))
        return fail("other values would read differently");
    return text;
}
