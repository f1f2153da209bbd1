#pragma once
// The OpenGL API the renderer draws with: OpenGL 3.3 core through libepoxy on the desktop, OpenGL
// ES 3.0 (WebGL 2) in the browser, where emscripten provides the entry points.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>

// Desktop-only names on paths an ES context never takes: it has no multisample textures, so the
// device draws single-sampled there (the canvas itself may be antialiased by the browser).
#define GL_TEXTURE_2D_MULTISAMPLE 0x9100
#define GL_MAX_COLOR_TEXTURE_SAMPLES 0x910E
inline void glTexImage2DMultisample(GLenum, GLsizei, GLenum, GLsizei, GLsizei, GLboolean) {}
inline void glClearDepth(double depth) {
    glClearDepthf(static_cast<GLfloat>(depth));
}
#else
#include <epoxy/gl.h>
#endif
