#pragma once

#include <QByteArray>

// How the engine's pages reach the screen. Qt Quick draws every page; with
// OpenGL on a machine whose OpenGL is a software rasteriser, that drawing
// takes the main thread whenever a page animates, and every window waits
// behind it. There Qt Quick's own software renderer is far cheaper.
enum class SceneBackend
{
    Default,  // Qt's choice stands: OpenGL on a GPU, or what the operator set
    Software, // Qt Quick's software renderer; the engine then has no GPU, so no WebGL
};

// True for an OpenGL renderer text of a software rasteriser (Mesa's
// llvmpipe, softpipe and swrast, SwiftShader), and for none at all.
bool isSoftwareRenderer(const QByteArray& renderer);

// The choice for a machine: an operator's QT_QUICK_BACKEND or QSG_RHI_BACKEND
// always stands; otherwise software only when OpenGL renders in software.
SceneBackend sceneBackendFor(const QByteArray& renderer, bool operatorChose);

// Asks OpenGL which renderer it has (a short-lived context), makes the choice
// and applies it. Call after the application object exists and before the
// first page is made. Reports the choice on the kestrane.web category.
SceneBackend chooseSceneBackend();
