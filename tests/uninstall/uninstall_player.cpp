#include "uninstall_player.h"

#include "xdotool.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

// Where the middle of element `id` is when `url` is shown at `size`: the
// uninstall window shows its page over its whole client area, so this is
// where the player clicks in the window.
std::optional<QPoint> elementCentre(const QString& url, const QString& id, const QSize& size)
{
    QWebEngineView view;
    view.resize(size);
    view.show();
    QSignalSpy loaded(view.page(), &QWebEnginePage::loadFinished);
    view.load(QUrl(url));
    if (!loaded.wait(kPageTimeoutMs) || !loaded.first().first().toBool())
        return std::nullopt;
    std::optional<QVariant> centre;
    view.page()->runJavaScript(
        QStringLiteral(
            "(function () { var r = document.getElementById('%1').getBoundingClientRect();"
            "return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]; })()")
            .arg(id),
        [&](const QVariant& value) { centre = value; });
    if (!QTest::qWaitFor([&] { return centre.has_value(); }, kPageTimeoutMs))
        return std::nullopt;
    const QVariantList xy = centre->toList();
    if (xy.size() != 2)
        return std::nullopt;
    return QPoint(xy[0].toInt(), xy[1].toInt());
}

// Reads the program's error output until `text` shows up, the program ends
// or the time is up.
bool waitForErrorOutput(QProcess& process, const QByteArray& text, QByteArray* seen, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        *seen += process.readAllStandardError();
        if (seen->contains(text))
            return true;
        if (deadline.hasExpired() || process.state() == QProcess::NotRunning)
            return false;
        process.waitForReadyRead(100);
    }
}

QString findVisibleWindow(const QString& title)
{
    QString found;
    const bool seen = QTest::qWaitFor(
        [&] {
            QString ids;
            xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--name"), title},
                    &ids);
            found = ids.split(u'\n', Qt::SkipEmptyParts).value(0);
            return !found.isEmpty();
        },
        30000);
    return seen ? found : QString();
}
