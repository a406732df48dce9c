// The engine as the launcher sets it up: the pages' drawing follows the
// machine (OpenGL where a GPU serves it, with WebGL working in the page; Qt
// Quick's software renderer where OpenGL itself renders in software, which
// says that WebGL is then off), and every page shares one renderer process.
#include "loopback_server.h"
#include "web_test_main.h"

#include "web/engine_switches.h"
#include "web/scene_backend.h"
#include "web/web_profile.h"

#include <QSignalSpy>
#include <QWebEngineView>

class EngineSetupTest : public QObject
{
    Q_OBJECT

public:
    explicit EngineSetupTest(SceneBackend chosen) : m_chosen(chosen) {}

private slots:
    void webglWorksWhereverOpenGlDrawsThePages();
    void pagesShareOneRendererProcess();

private:
    SceneBackend m_chosen;
    LoopbackServer m_server;
};

void EngineSetupTest::webglWorksWhereverOpenGlDrawsThePages()
{
    QVERIFY(m_server.isRunning());
    // The page answers whether a WebGL canvas could be had, and draws with it.
    m_server.page(
        QStringLiteral("/webgl"),
        QStringLiteral("<!doctype html><html><body><canvas id=c width=64 height=64>"
                       "</canvas><script>"
                       "const gl = document.getElementById('c').getContext('webgl');"
                       "let drawn = false;"
                       "if (gl) { gl.clearColor(0, 1, 0, 1); gl.clear(gl.COLOR_BUFFER_BIT);"
                       "  const px = new Uint8Array(4);"
                       "  gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);"
                       "  drawn = px[1] === 255 && px[0] === 0; }"
                       "window.webglState = gl ? (drawn ? 'drawn' : 'blank') : 'none';"
                       "</script></body></html>"));
    QWebEngineView view;
    view.setPage(new QWebEnginePage(sharedWebProfile(), &view));
    view.resize(200, 200);
    view.show();
    QSignalSpy loaded(view.page(), &QWebEnginePage::loadFinished);
    view.load(QUrl(m_server.url(QStringLiteral("/webgl"))));
    QVERIFY(loaded.wait(kPageTimeoutMs));
    QVERIFY(loaded.first().first().toBool());
    const QString state = evaluate(view.page(), QStringLiteral("window.webglState")).toString();
    if (m_chosen == SceneBackend::Default)
        QCOMPARE(state, QStringLiteral("drawn"));
    else
        QCOMPARE(state, QStringLiteral("none"));
}

void EngineSetupTest::pagesShareOneRendererProcess()
{
    QVERIFY(m_server.isRunning());
    m_server.page(QStringLiteral("/game"), QStringLiteral("<!doctype html><p>game</p>"));
    m_server.page(QStringLiteral("/list"), QStringLiteral("<!doctype html><p>list</p>"));
    // Two views as the game window and a page window over it hold them.
    QWebEngineView game;
    QWebEngineView list;
    const std::pair<QWebEngineView*, QString> pages[] = {{&game, QStringLiteral("/game")},
                                                         {&list, QStringLiteral("/list")}};
    QList<qint64> pids;
    for (const auto& [view, path] : pages) {
        view->setPage(new QWebEnginePage(sharedWebProfile(), view));
        view->resize(200, 200);
        view->show();
        QSignalSpy loaded(view->page(), &QWebEnginePage::loadFinished);
        view->load(QUrl(m_server.url(path)));
        QVERIFY(loaded.wait(kPageTimeoutMs));
        QVERIFY(loaded.first().first().toBool());
        pids << view->page()->renderProcessPid();
    }
    QVERIFY(pids[0] > 0);
    QCOMPARE(pids[1], pids[0]);
}

int main(int argc, char** argv)
{
    applyLauncherEngineSwitches();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kestrane"));
    EngineSetupTest test(chooseSceneBackend());
    return QTest::qExec(&test, argc, argv);
}

#include "engine_setup_test.moc"
