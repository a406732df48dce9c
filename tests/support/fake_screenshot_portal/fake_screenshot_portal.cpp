// A stand-in for the desktop's screenshot portal on a test's private session
// bus. It owns org.freedesktop.portal.Desktop, answers Screenshot as a real
// portal does (the request's object path, then its Response signal there),
// and saves the picture it was given where KDE's portal saves its own: in the
// Pictures folder, failing when that folder is missing.
//
//   fake-screenshot-portal --picture <file> [--response <code>] [--no-uri]
//                          [--unreadable] [--quit-before-answer]
//   fake-screenshot-portal --without-screenshot
//
// The second owns the portal's name without offering a screenshot, as a
// desktop portal without a screenshot backend does (and keeps the bus from
// starting the real one).
//
// It prints "ready" once it owns the name, and for every request a line
// "request interactive=<true|false> token=<handle_token>" and, when it
// wrote one, "wrote <path>".
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

struct Behaviour
{
    QImage picture;
    uint response = 0;
    bool noUri = false;
    bool unreadable = false;
    bool quitBeforeAnswer = false;
};

} // namespace

class FakeScreenshotPortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
    Q_PROPERTY(uint version READ version)

public:
    explicit FakeScreenshotPortal(Behaviour behaviour) : m_behaviour(std::move(behaviour)) {}
    uint version() const { return 2; }

public slots:
    QDBusObjectPath Screenshot(const QString& parentWindow, const QVariantMap& options)
    {
        Q_UNUSED(parentWindow);
        const QString token = options.value(QStringLiteral("handle_token")).toString();
        const bool interactive = options.value(QStringLiteral("interactive")).toBool();
        say(QStringLiteral("request interactive=%1 token=%2")
                .arg(interactive ? QStringLiteral("true") : QStringLiteral("false"), token));
        QString sender = message().service();
        sender.remove(0, 1).replace(u'.', u'_');
        const QString path =
            QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
        if (m_behaviour.quitBeforeAnswer) {
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            return QDBusObjectPath(path);
        }
        QVariantMap results;
        uint response = m_behaviour.response;
        if (response == 0) {
            const QString saved = save();
            if (saved.isEmpty())
                response = 2;
            else if (!m_behaviour.noUri)
                results.insert(QStringLiteral("uri"), QUrl::fromLocalFile(saved).toString());
        }
        QDBusMessage answer = QDBusMessage::createSignal(
            path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        answer << response << results;
        // After the method's reply, as a portal does once the picture is taken.
        QTimer::singleShot(0, this, [answer] { QDBusConnection::sessionBus().send(answer); });
        return QDBusObjectPath(path);
    }

private:
    QString save()
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (!QDir(folder).exists())
            return {};
        const QString path = QStringLiteral("%1/Screenshot_%2.png").arg(folder).arg(++m_taken);
        if (m_behaviour.unreadable) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write("not a picture") < 0)
                return {};
        } else if (!m_behaviour.picture.save(path, "PNG")) {
            return {};
        }
        say(QStringLiteral("wrote %1").arg(path));
        return path;
    }

    Behaviour m_behaviour;
    int m_taken = 0;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption picture(QStringLiteral("picture"), QStringLiteral("picture to serve"),
                                     QStringLiteral("file"));
    const QCommandLineOption response(QStringLiteral("response"), QStringLiteral("Response code"),
                                      QStringLiteral("code"), QStringLiteral("0"));
    const QCommandLineOption noUri(QStringLiteral("no-uri"), QStringLiteral("answer without uri"));
    const QCommandLineOption unreadable(QStringLiteral("unreadable"),
                                        QStringLiteral("save a file that is no picture"));
    const QCommandLineOption quitBeforeAnswer(QStringLiteral("quit-before-answer"),
                                              QStringLiteral("leave the bus instead of answering"));
    const QCommandLineOption withoutScreenshot(QStringLiteral("without-screenshot"),
                                               QStringLiteral("offer no screenshot"));
    parser.addOptions({picture, response, noUri, unreadable, quitBeforeAnswer, withoutScreenshot});
    parser.process(app);

    Behaviour behaviour;
    behaviour.picture = QImage(parser.value(picture));
    behaviour.response = parser.value(response).toUInt();
    behaviour.noUri = parser.isSet(noUri);
    behaviour.unreadable = parser.isSet(unreadable);
    behaviour.quitBeforeAnswer = parser.isSet(quitBeforeAnswer);
    const bool offered = !parser.isSet(withoutScreenshot);
    if (offered && behaviour.picture.isNull() && behaviour.response == 0 && !behaviour.unreadable) {
        std::fprintf(stderr, "fake-screenshot-portal: no picture to serve\n");
        return 2;
    }

    QDBusConnection bus = QDBusConnection::sessionBus();
    FakeScreenshotPortal portal(std::move(behaviour));
    const auto exports = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties;
    if ((offered && !bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                        exports)) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "fake-screenshot-portal: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    say(QStringLiteral("ready"));
    return app.exec();
}

#include "fake_screenshot_portal.moc"
