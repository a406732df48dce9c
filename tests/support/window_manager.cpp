#include "window_manager.h"

#include "xdotool.h"

#include <QTest>
#include <QWidget>

namespace {

constexpr int kStartMs = 15000;
constexpr int kToolMs = 5000;

QString xprop(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xprop"), arguments);
    if (!tool.waitForFinished(kToolMs)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

} // namespace

WindowManager::WindowManager()
{
    m_process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_process.waitForStarted(kStartMs)) {
        m_whyNot = QStringLiteral("openbox did not start: ") + m_process.errorString();
        return;
    }
    if (!QTest::qWaitFor(
            [] {
                return xprop({QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains(QStringLiteral("window id"));
            },
            kStartMs)) {
        m_whyNot = QStringLiteral("openbox did not announce itself");
        return;
    }
    // openbox announces itself before it handles map requests, and a window
    // mapped in between stays unframed: a probe window is shown until
    // openbox has framed one.
    QWidget probe;
    probe.setGeometry(0, 0, 40, 30);
    m_ready = QTest::qWaitFor(
        [&] {
            if (!probe.isVisible())
                probe.show();
            if (QTest::qWaitFor([&] { return !frameExtents(probe).isEmpty(); }, 1000))
                return true;
            probe.hide();
            return false;
        },
        kStartMs);
    if (!m_ready)
        m_whyNot = QStringLiteral("openbox framed no window");
}

WindowManager::~WindowManager()
{
    m_process.kill();
    m_process.waitForFinished(kToolMs);
}

QString frameExtents(const QWidget& window)
{
    const QString output = xprop({QStringLiteral("-id"), QString::number(window.winId()),
                                  QStringLiteral("_NET_FRAME_EXTENTS")});
    const qsizetype equals = output.indexOf(u'=');
    return equals < 0 ? QString() : output.mid(equals + 1).trimmed();
}

QString xWindowName(const QWidget& window)
{
    QString name;
    if (!xdotool({QStringLiteral("getwindowname"), QString::number(window.winId())}, &name))
        return {};
    return name.trimmed();
}
