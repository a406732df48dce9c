// kestrane-bench-bare-view: the least a Qt program needs to show a web page,
// the yardstick for the launcher's own windows.
//
//   kestrane-bench-bare-view URL [--size WxH] [--then URL] [--cookie NAME=VALUE]
//
// Shows URL in a plain QWebEngineView of the given size (default 640x480).
// --cookie sets a session cookie for URL's host first (a login made elsewhere).
// Prints "loaded URL" on its standard output whenever a page has loaded.
// With --then, pressing N navigates the shown view to the second address,
// which measures a page change in a view that is already up, and pressing W
// opens the second address in a new 430x414 window, the first page left
// showing behind: the least a new page window costs.

#include <QApplication>
#include <QKeySequence>
#include <QNetworkCookie>
#include <QShortcut>
#include <QStringList>
#include <QUrl>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <cstdio>

int main(int argc, char** argv)
{
    // As QtWebEngine asks of every program that uses it.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    QUrl first;
    QUrl then;
    QSize size(640, 480);
    QByteArray cookie;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--then") && i + 1 < arguments.size()) {
            then = QUrl(arguments[++i]);
        } else if (a == QLatin1String("--cookie") && i + 1 < arguments.size()) {
            cookie = arguments[++i].toUtf8();
        } else if (a == QLatin1String("--size") && i + 1 < arguments.size()) {
            const QStringList parts = arguments[++i].split(QLatin1Char('x'));
            if (parts.size() == 2)
                size = QSize(parts[0].toInt(), parts[1].toInt());
        } else {
            first = QUrl(a);
        }
    }
    if (!first.isValid() || size.isEmpty()) {
        std::fprintf(stderr, "usage: kestrane-bench-bare-view URL [--size WxH] [--then URL] "
                             "[--cookie NAME=VALUE]\n");
        return 1;
    }

    QWebEngineView view;
    view.resize(size);
    if (!cookie.isEmpty()) {
        const qsizetype equals = cookie.indexOf('=');
        QNetworkCookie session(cookie.left(equals), cookie.mid(equals + 1));
        session.setDomain(first.host());
        session.setPath(QStringLiteral("/"));
        view.page()->profile()->cookieStore()->setCookie(session, first.adjusted(QUrl::RemovePath));
    }
    if (then.isValid()) {
        // W: the second address in a new 430x414 window of its own, the
        // first page left as it is (it goes on animating behind).
        auto* window = new QShortcut(QKeySequence(Qt::Key_W), &view);
        window->setContext(Qt::ApplicationShortcut);
        QObject::connect(window, &QShortcut::activated, &view, [then] {
            auto* second = new QWebEngineView;
            second->setAttribute(Qt::WA_DeleteOnClose);
            second->resize(430, 414);
            second->load(then);
            second->show();
        });
        auto* next = new QShortcut(QKeySequence(Qt::Key_N), &view);
        next->setContext(Qt::ApplicationShortcut);
        QObject::connect(next, &QShortcut::activated, &view, [&view, then] { view.load(then); });
    }
    QObject::connect(&view, &QWebEngineView::loadFinished, &view, [&view](bool ok) {
        if (ok)
            std::printf("loaded %s\n", qPrintable(view.url().toString()));
        std::fflush(stdout);
    });
    view.load(first);
    view.show();
    return app.exec();
}
