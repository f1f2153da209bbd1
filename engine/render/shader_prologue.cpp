/*
 * Chooses the opening lines of a shader by testing whether the current context's GL_VERSION string
 * starts with "OpenGL ES".
 */
#include "engine/render/shader_prologue.h"

#include <cstring>

#include "engine/render/gl_api.h"

namespace engine {

bool GlContextIsEs() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // A null version string counts as desktop GL.
    return version && std::strncmp(version, "OpenGL ES", 9) == 0;
}

const char* ShaderPrologue() {
    return GlContextIsEs() ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                           : "#version 330 core\n";
}

}  // namespace engine
