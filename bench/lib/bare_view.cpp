// kestrane-bench-bare-view: the least a Qt program needs to show a web page,
// the yardstick for the launcher's own windows.
//
//   kestrane-bench-bare-view URL [--size WxH] [--then URL]
//
// Shows URL in a plain QWebEngineView of the given size (default 640x480).
// With --then, pressing N navigates the shown view to the second address,
// which measures a page change in a view that is already up.

#include <QApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QStringList>
#include <QUrl>
#include <QWebEngineView>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    QUrl first;
    QUrl then;
    QSize size(640, 480);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--then") && i + 1 < arguments.size()) {
            then = QUrl(arguments[++i]);
        } else if (a == QLatin1String("--size") && i + 1 < arguments.size()) {
            const QStringList parts = arguments[++i].split(QLatin1Char('x'));
            if (parts.size() == 2)
                size = QSize(parts[0].toInt(), parts[1].toInt());
        } else {
            first = QUrl(a);
        }
    }
    if (!first.isValid() || size.isEmpty()) {
        std::fprintf(stderr, "usage: kestrane-bench-bare-view URL [--size WxH] [--then URL]\n");
        return 1;
    }

    QWebEngineView view;
    view.resize(size);
    if (then.isValid()) {
        auto* next = new QShortcut(QKeySequence(Qt::Key_N), &view);
        next->setContext(Qt::ApplicationShortcut);
        QObject::connect(next, &QShortcut::activated, &view, [&view, then] { view.load(then); });
    }
    view.load(first);
    view.show();
    return app.exec();
}
