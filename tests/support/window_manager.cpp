/*
 * Starts openbox and waits for it in two steps: until xprop shows its _NET_SUPPORTING_WM_CHECK
 * property on the root, then until a probe window gets frame extents. The free functions read a
 * window's frame extents with xprop and its name with xdotool, and cut its title bar out of an
 * xScreen picture. wholeTitleAsDrawn takes a title's text columns from a wide reference box, and
 * showsWholeTitle looks for exactly those pixels in another title bar.
 */
#include "window_manager.h"

#include "x_screen.h"
#include "xdotool.h"

#include <QMessageBox>
#include <QTest>
#include <QWidget>

namespace {

// kStartMs bounds each wait for openbox to start, announce itself and frame; kToolMs bounds one
// xprop run and the wait after the kill at shutdown.
constexpr int kStartMs = 15000;
constexpr int kToolMs = 5000;

// Empty when xprop runs past kToolMs, in which case it is killed; the exit code is not checked, so
// a failed run gives whatever it printed.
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
                // xprop prints "window id" only once the property is set on the root.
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
    // Each try shows the probe and waits up to a second for extents; on failure it hides the
    // probe, so that the next try maps it anew as a fresh map request.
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
    // Killed rather than asked to quit, and then waited for within kToolMs.
    m_process.kill();
    m_process.waitForFinished(kToolMs);
}

QString frameExtents(const QWidget& window)
{
    const QString output = xprop({QStringLiteral("-id"), QString::number(window.winId()),
                                  QStringLiteral("_NET_FRAME_EXTENTS")});
    const qsizetype equals = output.indexOf(u'=');
    // xprop prints the property as "NAME(CARDINAL) = 1, 1, 22, 4"; without an '=' (the property
    // not set) the result is empty.
    return equals < 0 ? QString() : output.mid(equals + 1).trimmed();
}

QString xWindowName(const QWidget& window)
{
    QString name;
    if (!xdotool({QStringLiteral("getwindowname"), QString::number(window.winId())}, &name))
        return {};
    return name.trimmed();
}

QImage frameTitleBar(const QWidget& window)
{
    // Expects four numbers in the order left, right, top, bottom: extents "1, 1, 22, 4" around a
    // 300x150 client at (100, 200) give the strip at (99, 178), 302 wide and 22 high.
    const QStringList extents = frameExtents(window).split(QStringLiteral(", "));
    if (extents.size() != 4)
        return {};
    const int left = extents[0].toInt();
    const int right = extents[1].toInt();
    const int top = extents[2].toInt();
    const QRect client = window.geometry();
    return xScreen().copy(client.x() - left, client.y() - top, client.width() + left + right, top);
}

namespace {

// The columns of `bar` that differ from its plain background, between the
// frame's icon on the left and its buttons on the right: the title's text.
QImage titleText(const QImage& bar)
{
    // A quarter of the width is taken as plain background; only the middle half is scanned, so a
    // 400-wide bar uses column 100 as reference and scans columns 100 to 299.
    const int plain = bar.width() / 4; // between the icon and a centred title
    const auto differs = [&](int x) {
        for (int y = 0; y < bar.height(); ++y)
            if (bar.pixel(x, y) != bar.pixel(plain, y))
                return true;
        return false;
    };
    int first = -1;
    int last = -1;
    for (int x = plain; x < bar.width() * 3 / 4; ++x) {
        if (differs(x)) {
            // first keeps the leftmost differing column and last the rightmost, so the gaps
            // between words stay inside the copy.
            first = first < 0 ? x : first;
            last = x;
        }
    }
    return first < 0 ? QImage() : bar.copy(first, 0, last - first + 1, bar.height());
}

} // namespace

QImage wholeTitleAsDrawn(const QString& title)
{
    // 120 dashes make the box wide, so that its frame draws the whole title without cutting it.
    QMessageBox reference(QMessageBox::NoIcon, title, QString(120, u'-'), QMessageBox::Ok);
    reference.show();
    reference.activateWindow();
    QImage text;
    // Without an active reference the text stays empty: the title reads as cut.
    (void)QTest::qWaitFor(
        [&] {
            if (!reference.isActiveWindow())
                return false;
            text = titleText(frameTitleBar(reference));
            // 40 columns or fewer count as not drawn yet, and the wait goes on.
            return text.width() > 40;
        },
        kStartMs);
    return text;
}

bool showsWholeTitle(const QImage& titleBar, const QImage& text)
{
    if (text.isNull() || titleBar.height() != text.height())
        return false;
    // Tries every column offset at which the text fits, comparing pixel for pixel; a bar of
    // another height than the text never matches.
    for (int at = 0; at + text.width() <= titleBar.width(); ++at) {
        if (titleBar.copy(at, 0, text.width(), text.height()) == text)
            return true;
    }
    return false;
}
