#include "game_test_support.h"

#include <QLoggingCategory>

namespace {
std::mutex g_mutex;
QList<std::pair<QString, QString>> g_lines; // category, message
bool g_capturing = false;
} // namespace

LogCapture::LogCapture()
{
    QLoggingCategory::setFilterRules(
        QStringLiteral("kestrane.game.debug=true\nkestrane.game.trace.debug=true"));
    std::lock_guard lock(g_mutex);
    g_lines.clear();
    g_capturing = true;
    m_previous = qInstallMessageHandler(&LogCapture::Handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    std::lock_guard lock(g_mutex);
    g_capturing = false;
}

void LogCapture::Handler(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    std::lock_guard lock(g_mutex);
    if (g_capturing && context.category)
        g_lines.append({QString::fromLatin1(context.category), message});
}

QStringList LogCapture::lines(const char* category) const
{
    std::lock_guard lock(g_mutex);
    QStringList lines;
    for (const auto& [lineCategory, message] : g_lines)
        if (lineCategory == QLatin1StringView(category))
            lines.append(message);
    return lines;
}

bool LogCapture::waitForLine(const QString& line, const char* category, int timeoutMs) const
{
    return waitFor([&] { return lines(category).contains(line); }, timeoutMs);
}

void LogCapture::clear()
{
    std::lock_guard lock(g_mutex);
    g_lines.clear();
}
