// The engine as the launcher sets it up: the pages' drawing follows the
// machine (OpenGL where a GPU serves it, with WebGL working in the page; Qt
// Quick's software renderer where OpenGL itself renders in software, which
// says that WebGL is then off).
#include "loopback_server.h"
#include "web_test_main.h"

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

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kestrane"));
    EngineSetupTest test(chooseSceneBackend());
    return QTest::qExec(&test, argc, argv);
}

#include "engine_setup_test.moc"
