#pragma once
// The shaders in engine/render/shaders are one source set for desktop GL and for OpenGL ES /
// WebGL 2: each is written in the common part of GLSL 3.30 core and GLSL ES 3.00, without a
// version line, and compiled after the prologue of the context it is compiled for.

namespace engine {

/// Whether the current GL context is OpenGL ES (WebGL 2 in a browser); needs a current context.
bool GlContextIsEs();

/// The lines put before every shader source on the current context: the version line, and on ES
/// the default precisions (high: positions and lighting need more than medium's 10 bits).
const char* ShaderPrologue();

}  // namespace engine
