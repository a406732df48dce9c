/*
 * Checks sceneBackendFor against a table of OpenGL renderer strings. Software-rasterizer names in
 * any letter case, and empty or blank strings, must give Software; hardware and virgl renderers
 * must give Default. When the operator chose, every renderer gives Default.
 */
#include "web/scene_backend.h"

#include <gtest/gtest.h>

TEST(SceneBackendChoice, SoftwareOnlyWhereOpenGlRendersInSoftwareAndNobodyChoseOtherwise)
{
    struct Case
    {
        const char* renderer;
        bool operatorChose;
        SceneBackend expected;
    };
    // The AMD string contains "LLVM" too, yet must stay Default, so only the software renderer
    // names count as software.
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", false, SceneBackend::Software},
        {"Mesa LLVMPIPE", false, SceneBackend::Software},
        {"softpipe", false, SceneBackend::Software},
        {"Software Rasterizer (swrast)", false, SceneBackend::Software},
        {"Google SwiftShader", false, SceneBackend::Software},
        {"", false, SceneBackend::Software}, // no OpenGL at all
        {"  ", false, SceneBackend::Software},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false, SceneBackend::Default},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false, SceneBackend::Default},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false, SceneBackend::Default},
        {"virgl", false, SceneBackend::Default},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true, SceneBackend::Default},
        {"", true, SceneBackend::Default},
    };
    // The renderer and the choice flag are streamed with a failure, so a failing row can be told
    // apart.
    for (const Case& c : cases)
        EXPECT_EQ(sceneBackendFor(c.renderer, c.operatorChose), c.expected)
            << c.renderer << (c.operatorChose ? " (operator chose)" : "");
}
