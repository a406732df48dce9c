/*
 * Picks how Qt Quick draws pages. An operator's environment setting wins outright. Otherwise a
 * short-lived OpenGL context reports its renderer, and a software rasteriser, or no usable
 * context, switches Qt Quick to its software renderer. The rules are pure functions;
 * chooseSceneBackend probes, applies and logs them.
 */
#include "web/scene_backend.h"

#include "web/web_logging.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>

namespace {

// The renderer text of a fresh OpenGL context, empty when there is none.
QByteArray openGlRenderer()
{
    QOpenGLContext context;
    if (!context.create())
        return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    // A failed context or surface yields empty text, which isSoftwareRenderer counts as software,
    // so a machine without usable OpenGL gets the software renderer.
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return {};
    const auto* text = context.functions()->glGetString(GL_RENDERER);
    QByteArray renderer = text ? QByteArray(reinterpret_cast<const char*>(text)) : QByteArray();
    context.doneCurrent();
    return renderer;
}

bool operatorChoseBackend()
{
    return !qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") ||
           !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND");
}

} // namespace

bool isSoftwareRenderer(const QByteArray& renderer)
{
    // Lower-cased so that, say, "SwiftShader Device" matches "swiftshader"; text that is blank
    // after trimming means no renderer was found.
    const QByteArray text = renderer.toLower();
    return text.trimmed().isEmpty() || text.contains("llvmpipe") || text.contains("softpipe") ||
           text.contains("swrast") || text.contains("swiftshader");
}

SceneBackend sceneBackendFor(const QByteArray& renderer, bool operatorChose)
{
    if (operatorChose || !isSoftwareRenderer(renderer))
        return SceneBackend::Default;
    return SceneBackend::Software;
}

SceneBackend chooseSceneBackend()
{
    // Either variable set, to any non-empty value, skips the OpenGL probe entirely.
    if (operatorChoseBackend()) {
        qCInfo(lcWeb) << "pages drawn as QT_QUICK_BACKEND or QSG_RHI_BACKEND says";
        return SceneBackend::Default;
    }
    const QByteArray renderer = openGlRenderer();
    const SceneBackend backend = sceneBackendFor(renderer, false);
    if (backend == SceneBackend::Software) {
        // Must come before the first Qt Quick window is made, matching the calling order the
        // header asks for.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        qCInfo(lcWeb).nospace() << "OpenGL renders in software (" << renderer.constData()
                                << "): pages drawn without OpenGL, so WebGL is off";
    } else {
        qCDebug(lcWeb).nospace() << "pages drawn with OpenGL (" << renderer.constData() << ")";
    }
    return backend;
}
