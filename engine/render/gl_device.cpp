/*
 * Draws a finished RenderFrame with OpenGL and keeps GPU copies of the meshes and sprites it uses.
 * Submit clears an off-screen target, draws meshes and world quads when there is a camera, then
 * brings the picture to the window. At full size the interface goes into the off-screen target
 * before the resolve; a scaled scene is stretched over the window first and the interface drawn on
 * top. GPU copies are made on first use, remade when the source's version changes, and swept once
 * their owners are gone. The passes share GL state, so their order matters, and ReadPixels
 * rebuilds the last picture from what Submit left behind.
 */
#include "engine/render/gl_device.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/render/gl_api.h"
#include "engine/render/mesh.h"
#include "engine/render/shader_prologue.h"
#include "engine/render/shader_sources.h"
#include "engine/render/sprite.h"

namespace engine {

namespace {

/// A software renderer's scene, drawn at this share of the window's width and height.
constexpr float kSoftwareSceneScale = 0.5f;

/// Compiles `source` after the context's prologue and `defines` (#define lines choosing a variant).
unsigned Compile(GLenum type, const char* source, const char* defines = "") {
    const GLuint shader = glCreateShader(type);
    // GL joins the three strings in this order, so the defines are already in force when the
    // preprocessor reaches the conditionals in the source.
    const char* parts[] = {ShaderPrologue(), defines, source};
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log is cut to 2047 characters and its terminator. The shader is deleted before the
        // throw, as nobody else holds its name.
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("Shader compilation failed: ") + log);
    }
    return shader;
}

// Builds one program from a vertex and a fragment source; the defines reach only the fragment
// stage. No attribute locations are bound here, so the shader sources must declare the same
// numbers that the Attribute calls and the instance attributes use. Throws with GL's log when
// compiling or linking fails.
unsigned Link(const char* vertex, const char* fragment, const char* fragmentDefines = "") {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex),
                 fs = Compile(GL_FRAGMENT_SHADER, fragment, fragmentDefines);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it: GL frees it together with the program, so no
    // shader names need to be kept.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw std::runtime_error(std::string("Shader linking failed: ") + log);
    }
    return program;
}

// Describes one float attribute of the bound vertex array. The pointer argument is a byte offset
// into whatever buffer is bound to GL_ARRAY_BUFFER at this moment, so both the array and the
// buffer must be bound before the call.
void Attribute(GLuint index, GLint size, GLsizei stride, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
}

void SetVec3(GLint location, const Vec3& v) {
    glUniform3f(location, v.x, v.y, v.z);
}
// Sends red, green and blue only; the alpha is dropped. Like SetVec3, it writes to the program
// currently in use.
void SetColor(GLint location, const Color& c) {
    glUniform3f(location, c.r, c.g, c.b);
}

/// Puts `bytes` of `data` at the start of `buffer`, which it binds to GL_ARRAY_BUFFER; the storage
/// is made anew (twice as large as asked) only when too small. Vertices streamed every frame thus
/// keep their storage: glBufferData would have the driver allocate fresh storage each time.
void Stream(GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) {
        // Asking for 3000 bytes of an empty buffer makes 6000, asking for 1000 makes the minimum
        // of 4096. The buffer keeps its name when it grows, so vertex arrays that refer to it stay
        // valid.
        capacity = std::max<std::size_t>(bytes * 2, 4096);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    // Only the front of the buffer is overwritten; older bytes remain beyond it, so draws must
    // keep to the counts of the current frame.
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

/// Whether `renderer` (GL_RENDERER) rasterises on the CPU: Mesa's llvmpipe and softpipe, Google's
/// SwiftShader.
bool IsSoftwareRenderer(const std::string& renderer) {
    for (const char* name : {"llvmpipe", "softpipe", "SwiftShader"}) {
        if (renderer.find(name) != std::string::npos) return true;
    }
    return false;
}

// Dead GPU copies cost only GPU memory: a new mesh or sprite at a dead one's address is told
// apart by its owner and uploaded afresh. So the sweep that frees them need not run every frame;
// every 120 frames (2 s at 60 fps) bounds what lingers to two seconds' worth of dead copies,
// mostly the textures of labels whose text changed, and spares most frames the walk.
constexpr std::uint64_t kFramesBetweenCollections = 120;

}  // namespace

// Needs a current GL context. Settles the sample count and the scene's scale, then makes the
// programs, vertex arrays and streaming buffers; the off-screen targets wait for the first frame,
// when their size is known.
GlDevice::GlDevice(int msaaSamples) {
    // The colour target is a multisample texture (read by the resolve program), the depth a
    // multisample renderbuffer: both counts bound the samples.
    // ES 3.0 has no multisample textures (nor their sampler type for the resolve program).
    const bool es = GlContextIsEs();
    // Both limits stay 0 on ES, which makes the clamp below give 0 samples there.
    GLint maxSamples = 0, maxTextureSamples = 0;
    if (!es) {
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        glGetIntegerv(GL_MAX_COLOR_TEXTURE_SAMPLES, &maxTextureSamples);
    }
    const int mostSamples = static_cast<int>(std::min(maxSamples, maxTextureSamples));
    // With limits of 4 and 16, a request for 8 gives 4; a negative request gives 0.
    samples_ = std::clamp(msaaSamples, 0, mostSamples);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (IsSoftwareRenderer(renderer ? renderer : "")) {
        // Rasterising on the CPU, a software renderer shades every sample of a multisampled
        // target (4x multisampling was over half of a frame under llvmpipe) and pays for every
        // pixel: the scene is drawn without multisampling at half the window's width and height,
        // its edges smoothed at that size when smooth edges were asked for, and stretched over the
        // window; the interface is drawn over it at the window's own resolution.
        smoothEdges_ = samples_ > 0;
        samples_ = 0;
        scale_ = kSoftwareSceneScale;
    }

    namespace src = shader_sources;
    lit_.program = Link(src::kLitVert, src::kLitFrag);
    untexturedLit_.program = Link(src::kLitVert, src::kLitFrag, "#define UNTEXTURED\n");
    unlit_.program = Link(src::kUnlitVert, src::kUnlitFrag);
    untextured_.program = Link(src::kUnlitVert, src::kUntexturedFrag);
    ui_.program = Link(src::kUiVert, src::kUiFrag);
    uiPlain_.program = Link(src::kUiVert, src::kUnfilledFrag);
    copy_.program = Link(src::kPresentVert, src::kPresentFrag);
    upscale_.program = Link(src::kUpscaleVert, src::kUpscaleFrag);
    smooth_.program = Link(src::kPresentVert, src::kSmoothFrag);
    // On ES the resolve program is left at 0, which the loops below and the destructor allow for.
    // It is not needed there, since samples_ is 0.
    if (!es) resolve_.program = Link(src::kPresentVert, src::kResolveFrag);
    // A sampler uniform is stored in its program, so setting it once is enough. Unit 0 matches the
    // glActiveTexture(GL_TEXTURE0) calls made before drawing.
    for (GLuint p : {lit_.program, unlit_.program, ui_.program, uiPlain_.program}) {
        glUseProgram(p);
        glUniform1i(glGetUniformLocation(p, "uTexture"), 0);
    }
    for (GLuint p : {copy_.program, resolve_.program, upscale_.program, smooth_.program}) {
        if (!p) continue;
        glUseProgram(p);
        glUniform1i(glGetUniformLocation(p, "uFrame"), 0);
    }
    if (resolve_.program) resolve_.samples = glGetUniformLocation(resolve_.program, "uSamples");
    // The core profile refuses to draw without a bound vertex array, even when no attributes are
    // read. The full-screen passes bind this one and draw three vertices, leaving the vertex
    // shader to place them.
    glGenVertexArrays(1, &emptyVao_);
    // Locations belong to one linked program, so each variant is asked separately. A uniform that
    // a variant does not use gives -1, and GL ignores values sent to -1.
    for (LitProgram* p : {&lit_, &untexturedLit_}) {
        p->viewProjection = glGetUniformLocation(p->program, "uViewProjection");
        p->eye = glGetUniformLocation(p->program, "uEye");
        p->toLight = glGetUniformLocation(p->program, "uToLight");
        p->lightColor = glGetUniformLocation(p->program, "uLightColor");
        p->skyColor = glGetUniformLocation(p->program, "uSkyColor");
        p->groundColor = glGetUniformLocation(p->program, "uGroundColor");
        p->rimColor = glGetUniformLocation(p->program, "uRimColor");
    }
    unlit_.viewProjection = glGetUniformLocation(unlit_.program, "uViewProjection");
    untextured_.viewProjection = glGetUniformLocation(untextured_.program, "uViewProjection");
    ui_.screen = glGetUniformLocation(ui_.program, "uScreen");
    uiPlain_.screen = glGetUniformLocation(uiPlain_.program, "uScreen");

    glGenBuffers(1, &instanceVbo_);

    glGenVertexArrays(1, &worldVao_);
    glGenBuffers(1, &worldVbo_);
    // The vertex array records the buffer bound at each Attribute call. The layout is therefore
    // set once here, and drawing later needs only the array bound. The offsets and sizes must
    // follow WorldVertex.
    glBindVertexArray(worldVao_);
    glBindBuffer(GL_ARRAY_BUFFER, worldVbo_);
    Attribute(0, 3, sizeof(WorldVertex), offsetof(WorldVertex, position));
    Attribute(1, 2, sizeof(WorldVertex), offsetof(WorldVertex, uv));
    Attribute(2, 4, sizeof(WorldVertex), offsetof(WorldVertex, color));

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // Attributes 3 and 4 carry the fill data. These locations and sizes must change together with
    // UiVertex and the interface shaders.
    Attribute(0, 2, sizeof(UiVertex), offsetof(UiVertex, position));
    Attribute(1, 2, sizeof(UiVertex), offsetof(UiVertex, uv));
    Attribute(2, 4, sizeof(UiVertex), offsetof(UiVertex, color));
    Attribute(3, 2, sizeof(UiVertex), offsetof(UiVertex, local));
    Attribute(4, 2, sizeof(UiVertex), offsetof(UiVertex, fill));
    glBindVertexArray(0);

    // TextureFor hands out this single white texel for a null sprite. Meshes and world quads
    // without a texture switch programs instead, so it is the interface ranges that draw with it.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// The GL context must still be current. The caches refer to meshes and sprites weakly, so only the
// GPU copies go; names that are 0, such as the resolve program on ES, are ignored by GL.
GlDevice::~GlDevice() {
    for (auto& [key, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [key, t] : textures_)
        glDeleteTextures(1, &t.texture);
    ReleaseTargets();
    glDeleteTextures(1, &whiteTexture_);
    glDeleteVertexArrays(1, &worldVao_);
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteBuffers(1, &worldVbo_);
    glDeleteBuffers(1, &uiVbo_);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteProgram(lit_.program);
    glDeleteProgram(untexturedLit_.program);
    glDeleteProgram(unlit_.program);
    glDeleteProgram(untextured_.program);
    glDeleteProgram(ui_.program);
    glDeleteProgram(uiPlain_.program);
    glDeleteProgram(copy_.program);
    glDeleteProgram(upscale_.program);
    glDeleteProgram(smooth_.program);
    glDeleteProgram(resolve_.program);
    glDeleteVertexArrays(1, &emptyVao_);
}

// Deletes all size-dependent targets. Names still at 0 are ignored, so it can run on a partly
// built set or twice in a row. Zeroing the names and sizes afterwards makes the next EnsureTargets
// build everything again and keeps ReadPixels from reading a deleted target.
void GlDevice::ReleaseTargets() {
    glDeleteFramebuffers(1, &msaaFbo_);
    glDeleteFramebuffers(1, &resolveFbo_);
    glDeleteFramebuffers(1, &frameFbo_);
    glDeleteFramebuffers(1, &smoothFbo_);
    glDeleteTextures(1, &smoothColor_);
    glDeleteTextures(1, &msaaColor_);
    glDeleteRenderbuffers(1, &msaaDepth_);
    glDeleteTextures(1, &resolveColor_);
    glDeleteRenderbuffers(1, &resolveDepth_);
    glDeleteTextures(1, &frameColor_);
    msaaFbo_ = resolveFbo_ = msaaColor_ = msaaDepth_ = resolveColor_ = resolveDepth_ = 0;
    frameFbo_ = frameColor_ = smoothFbo_ = smoothColor_ = 0;
    width_ = height_ = sceneWidth_ = sceneHeight_ = 0;
}

// Makes the targets for a window of this many GL pixels, and does nothing while the size is
// unchanged. It changes the frame buffer, texture and renderbuffer bindings, so callers bind their
// own target afterwards. Throws when the basic target is incomplete.
void GlDevice::EnsureTargets(int width, int height) {
    if (width == width_ && height == height_ && resolveFbo_) return;
    ReleaseTargets();
    width_ = width;
    height_ = height;
    // At a scale of 0.5, 1280 by 720 gives a 640 by 360 scene and a width of 1281 rounds to 641.
    // The lower bound of 1 keeps a tiny window from asking for an empty target.
    sceneWidth_ =
        scaled() ? std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale_))) : width;
    sceneHeight_ =
        scaled() ? std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale_))) : height;
    const int w = sceneWidth_, h = sceneHeight_;
    auto renderbuffer = [&](GLuint& rb, int samples, GLenum format) {
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        if (samples > 0) {
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
        } else {
            glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
        }
    };
    // A frame buffer drawing into a texture of the scene's size, sampled with `filter`.
    auto colorTarget = [&](GLuint& fbo, GLuint& texture, GLint filter) {
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    };
    // A scene smaller than the window is stretched over it with bilinear filtering.
    colorTarget(resolveFbo_, resolveColor_, scaled() ? GL_LINEAR : GL_NEAREST);
    // Depth is attached only when the scene is drawn straight into this target. With multisampling
    // the depth test happens in the multisample target, and this one just receives a resolved
    // picture.
    if (samples_ == 0) {
        renderbuffer(resolveDepth_, 0, GL_DEPTH_COMPONENT24);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, resolveDepth_);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        throw std::runtime_error("The off-screen frame buffer is not complete.");
    }
    // Made after the completeness check, because making it binds another frame buffer. It has no
    // depth, as the smoothing pass is a single triangle without a depth test.
    if (smoothed()) colorTarget(smoothFbo_, smoothColor_, GL_LINEAR);
    if (samples_ > 0) {
        glGenFramebuffers(1, &msaaFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
        glGenTextures(1, &msaaColor_);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, msaaColor_);
        glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples_, GL_RGBA8, w, h, GL_TRUE);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        renderbuffer(msaaDepth_, samples_, GL_DEPTH_COMPONENT24);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, msaaColor_,
                               0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Warning("Multisampling is not available; drawing without it.");
            glDeleteFramebuffers(1, &msaaFbo_);
            msaaFbo_ = 0;
            // Clearing the count before the call below means the second pass skips this branch, so
            // the recursion goes one level deep. ReleaseTargets has also reset the size, without
            // which that call would return at once. The count stays 0 from then on.
            samples_ = 0;
            ReleaseTargets();
            EnsureTargets(width, height);
        }
    }
}

// Returns the GPU copy of a mesh, uploading it when needed. Changed mesh data is noticed only
// through version(). An upload changes the vertex array and GL_ARRAY_BUFFER bindings, so callers
// must bind theirs after this call.
GlDevice::GpuMesh& GlDevice::MeshFor(const std::shared_ptr<Mesh>& mesh) {
    GpuMesh& g = meshes_[mesh.get()];
    // The map's key is just an address, which a new mesh may reuse; comparing the locked owner
    // tells the two apart even when their versions are equal.
    if (g.owner.lock() == mesh && g.version == mesh->version()) return g;
    // New, changed, or a new mesh at the address of a dead one.
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.owner = mesh;
    g.version = mesh->version();
    struct Vertex {
        Vec3 position, normal;
        Vec2 uv;
    };
    std::vector<Vertex> vertices(mesh->positions.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        vertices[i].position = mesh->positions[i];
        // Normals and texture coordinates may be shorter than the positions: vertices without them
        // get an upward normal and (0, 0).
        vertices[i].normal = i < mesh->normals.size() ? mesh->normals[i] : Vec3(0, 1, 0);
        vertices[i].uv = i < mesh->uvs.size() ? mesh->uvs[i] : Vec2(0);
    }
    // Indices past the vertex array would read out of bounds on the GPU: drop such triangles.
    std::vector<std::uint32_t> indices;
    indices.reserve(mesh->indices.size());
    // Stops before an incomplete last triangle: of 7 indices, those at 0-2 and 3-5 are considered
    // and the one at 6 is left out.
    for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
        const auto n = static_cast<std::uint32_t>(vertices.size());
        if (mesh->indices[i] < n && mesh->indices[i + 1] < n && mesh->indices[i + 2] < n) {
            indices.insert(indices.end(), mesh->indices.begin() + static_cast<std::ptrdiff_t>(i),
                           mesh->indices.begin() + static_cast<std::ptrdiff_t>(i + 3));
        }
    }
    // Counts the indices kept, not those in the mesh, since this is the number drawn from the
    // uploaded buffer.
    g.indexCount = static_cast<int>(indices.size());
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    Attribute(0, 3, sizeof(Vertex), offsetof(Vertex, position));
    Attribute(1, 3, sizeof(Vertex), offsetof(Vertex, normal));
    Attribute(2, 2, sizeof(Vertex), offsetof(Vertex, uv));
    // The vertex array remembers its index buffer, so this must come while g.vao is bound, and
    // drawing then needs no index binding of its own.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Locations 3 to 6 take the four columns of the model matrix and 7 the colour. A divisor of 1
    // advances them once per instance instead of per vertex. Their pointers are set by DrawMeshes
    // before each draw, as the run differs per batch.
    for (GLuint i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(3 + i);
        glVertexAttribDivisor(3 + i, 1);
    }
    glBindVertexArray(0);
    return g;
}

// Returns the GL texture of a sprite, uploading it with all its smaller levels when it is new or
// its version changed. The texture is left bound only when an upload took place, so callers bind
// the result themselves.
unsigned GlDevice::TextureFor(const std::shared_ptr<Sprite>& sprite) {
    if (!sprite) return whiteTexture_;
    GpuTexture& t = textures_[sprite.get()];
    if (t.owner.lock() == sprite && t.version == sprite->version()) return t.texture;
    if (!t.texture) glGenTextures(1, &t.texture);
    t.owner = sprite;
    t.version = sprite->version();
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int w = sprite->width(), h = sprite->height();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, sprite->pixels().data());
    // The smaller levels are averaged here rather than by glGenerateMipmap: a software GL driver
    // compiles a blit program for that on first use, most of the first frame in a window.
    const std::uint8_t* level = sprite->pixels().data();
    // Halves each side, rounding down but not below 1, until the level is 1 by 1: 5 by 2 gives 2
    // by 1, then 1 by 1. The trilinear filter set below needs this whole chain, or the texture
    // would be incomplete.
    for (int n = 1; w > 1 || h > 1; ++n) {
        const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
        // Two buffers take turns, because level still points into the one written last; resizing
        // or filling that one would destroy the source of this average.
        std::vector<std::uint8_t>& next = mipScratch_[n % 2];
        next.resize(static_cast<std::size_t>(nw) * nh * 4);
        for (int y = 0; y < nh; ++y) {
            // The clamp matters when a side is already 1: both rows are then row 0, which counts
            // twice. With an odd side above 1 the last row or column is skipped: width 5 reads
            // columns 0 to 3.
            const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
            for (int x = 0; x < nw; ++x) {
                const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                for (int c = 0; c < 4; ++c) {
                    auto at = [&](int px, int py) {
                        return level[(static_cast<std::size_t>(py) * w + px) * 4 + c];
                    };
                    const int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
                    // Adding 2 rounds to nearest: a sum of 6 gives 2, and four texels of 255 sum
                    // to 1020 and stay 255.
                    next[(static_cast<std::size_t>(y) * nw + x) * 4 + c] =
                        static_cast<std::uint8_t>((sum + 2) / 4);
                }
            }
        }
        glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
        level = next.data();
        w = nw;
        h = nh;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t.texture;
}

// Frees the GPU copies whose mesh or sprite no longer exists. erase returns the following entry,
// so the iterator advances by itself in that branch.
void GlDevice::CollectGarbage() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Blocks until GL has carried out all commands issued so far; Submit alone may return while they
// are still queued.
void GlDevice::Finish() {
    glFinish();
}

// Draws one frame to the window; swapping buffers is left to the caller. The clock may be null,
// and a frame without a camera marks neither Meshes nor World.
void GlDevice::Submit(const RenderFrame& frame, PassClock* clock) {
    auto mark = [clock](RenderPass pass) {
        if (clock) clock->Mark(pass);
    };
    BeginTarget(frame);
    mark(RenderPass::Clear);
    if (frame.hasCamera) {
        const Mat4 viewProjection = frame.projection * frame.view;
        DrawMeshes(frame, viewProjection);
        mark(RenderPass::Meshes);
        DrawWorldVertices(frame, viewProjection);
        mark(RenderPass::World);
    }
    // Comes before both paths, since DrawInterface draws from the kept copy and not from the
    // frame.
    KeepInterface(frame);
    if (!scaled()) {
        DrawInterface();
        mark(RenderPass::Interface);
        ResolveToWindow(frame.drawableWidth, frame.drawableHeight);
        mark(RenderPass::Resolve);
    } else {
        // The scene, resolved at its own size, stretched over the window; the interface over it
        // at the window's resolution.
        if (samples_ > 0) {
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
            DrawResolved(sceneWidth_, sceneHeight_);
        }
        if (smoothed()) DrawSmoothed();
        mark(RenderPass::Smooth);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        DrawUpscaled();
        mark(RenderPass::Resolve);
        DrawInterface();
        mark(RenderPass::Interface);
        // The off-screen copy of the window's picture, if ReadPixels made one, now shows an older
        // frame; this has it redrawn on the next read.
        resolved_ = false;
    }
    drawn_ = true;
    // Counts first, so the first sweep comes at the end of the 120th frame.
    if (++frames_ % kFramesBetweenCollections == 0) CollectGarbage();
}

// Prepares the target, clear and blend function for the passes that follow; they switch blending
// on but do not set the function again.
void GlDevice::BeginTarget(const RenderFrame& frame) {
    EnsureTargets(frame.drawableWidth, frame.drawableHeight);
    // samples_ is read after EnsureTargets on purpose: that call may have dropped to 0 samples,
    // leaving no multisample target.
    glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 0 ? msaaFbo_ : resolveFbo_);
    glViewport(0, 0, sceneWidth_, sceneHeight_);
    glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, 1.f);
    glClearDepth(1.0);
    // glClear obeys the depth mask, so with depth writes off the previous frame's depths would
    // remain.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0);
    // Colour blends with straight alpha; the frame's own alpha stays opaque for screenshots.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Draws the batches in the frame's order, one instanced draw each. It also turns on the depth test
// that DrawWorldVertices relies on.
void GlDevice::DrawMeshes(const RenderFrame& frame, const Mat4& viewProjection) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The view mirrors z (left-handed world), so outward faces reach the screen clockwise.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);

    // Uniforms belong to a program, so both variants get the same values. The light direction is
    // negated to point towards the light: light falling along (0, -1, 0) gives (0, 1, 0).
    for (const LitProgram* p : {&untexturedLit_, &lit_}) {
        glUseProgram(p->program);
        glUniformMatrix4fv(p->viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
        SetVec3(p->eye, frame.cameraPosition);
        SetVec3(p->toLight, -glm::normalize(lighting.lightDirection));
        SetColor(p->lightColor, lighting.lightColor);
        SetColor(p->skyColor, lighting.skyColor);
        SetColor(p->groundColor, lighting.groundColor);
        SetColor(p->rimColor, lighting.rimColor);
    }
    // Must name the last program of the loop above, which is the one still in use; otherwise the
    // first switch could be missed.
    const LitProgram* current = &lit_;

    // Every batch's instances go up in one buffer; each draw points the instance attributes at
    // its own run.
    instanceScratch_.clear();
    for (const MeshBatch& b : frame.batches)
        instanceScratch_.insert(instanceScratch_.end(), b.instances.begin(), b.instances.end());
    Stream(instanceVbo_, instanceBytes_, instanceScratch_.data(),
           instanceScratch_.size() * sizeof(MeshInstance));

    // Opaque batches come first; from the first transparent one on, blending is on and depth
    // writes are off.
    std::size_t offset = 0;
    bool blending = false;
    for (const MeshBatch& b : frame.batches) {
        if (b.transparent && !blending) {
            glEnable(GL_BLEND);
            glDepthMask(GL_FALSE);
            blending = true;
        }
        const LitProgram* wanted = b.texture ? &lit_ : &untexturedLit_;
        if (wanted != current) {
            glUseProgram(wanted->program);
            current = wanted;
        }
        GpuMesh& g = MeshFor(b.mesh);
        glBindVertexArray(g.vao);
        // An upload in MeshFor may have left another buffer bound, and glVertexAttribPointer
        // records whichever is bound now.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // GL 3.3 and ES 3.0 have no base-instance draw, so the pointers move instead. With batches
        // of 3 and 2 instances, the second starts at 3 * sizeof(MeshInstance). This holds because
        // the buffer was filled in the same batch order.
        const std::size_t base = offset * sizeof(MeshInstance);
        for (GLuint c = 0; c < 4; ++c) {
            glVertexAttribPointer(
                3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                reinterpret_cast<const void*>(base + offsetof(MeshInstance, model) + c * sizeof(Vec4)));
        }
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                              reinterpret_cast<const void*>(base + offsetof(MeshInstance, color)));
        if (b.texture) glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.instances.size()));
        offset += b.instances.size();
    }
}

// Runs after DrawMeshes, whose depth test and depths it uses to hide quads behind meshes. With
// depth writes off, overlapping quads depend on the order of the ranges.
void GlDevice::DrawWorldVertices(const RenderFrame& frame, const Mat4& viewProjection) {
    // Sprites, trails and particles: blended, depth-tested against the meshes, both sides.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    if (frame.worldVertices.empty()) return;
    for (const UnlitProgram* p : {&untextured_, &unlit_}) {
        glUseProgram(p->program);
        glUniformMatrix4fv(p->viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
    }
    glBindVertexArray(worldVao_);
    Stream(worldVbo_, worldBytes_, frame.worldVertices.data(),
           frame.worldVertices.size() * sizeof(WorldVertex));
    const UnlitProgram* current = &unlit_;
    for (const DrawRange& r : frame.worldRanges) {
        const UnlitProgram* wanted = r.texture ? &unlit_ : &untextured_;
        if (wanted != current) {
            glUseProgram(wanted->program);
            current = wanted;
        }
        if (r.texture) glBindTexture(GL_TEXTURE_2D, TextureFor(r.texture));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(r.first), static_cast<GLsizei>(r.count));
    }
}

// Uploads the interface vertices and copies their ranges, so that the interface can be drawn again
// by ReadPixels after the frame itself is gone. The copied ranges share ownership of their
// sprites, keeping them alive until the next frame replaces them.
void GlDevice::KeepInterface(const RenderFrame& frame) {
    glBindVertexArray(uiVao_);
    Stream(uiVbo_, uiBytes_, frame.uiVertices.data(), frame.uiVertices.size() * sizeof(UiVertex));
    uiRanges_.assign(frame.uiRanges.begin(), frame.uiRanges.end());
    uiWidth_ = frame.windowWidth;
    uiHeight_ = frame.windowHeight;
}

// Draws into whichever frame buffer is bound: the scene's target, the window, or the one
// ReadPixels fills. KeepInterface must have run first.
void GlDevice::DrawInterface() {
    if (uiRanges_.empty()) return;
    // Over everything, in draw order.
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    for (const UiProgram* p : {&ui_, &uiPlain_}) {
        glUseProgram(p->program);
        // Positions are in window pixels while the viewport is in GL pixels. A 1280 wide window
        // with a 2560 wide drawable thus passes 1280 here and covers all 2560.
        glUniform2f(p->screen, static_cast<float>(uiWidth_), static_cast<float>(uiHeight_));
    }
    glBindVertexArray(uiVao_);
    const UiProgram* current = &uiPlain_;
    for (const DrawRange& r : uiRanges_) {
        const UiProgram* wanted = r.filled ? &ui_ : &uiPlain_;
        if (wanted != current) {
            glUseProgram(wanted->program);
            current = wanted;
        }
        glBindTexture(GL_TEXTURE_2D, TextureFor(r.texture));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(r.first), static_cast<GLsizei>(r.count));
    }
}

// Filters the resolved scene into a second texture of the same size; a pass cannot read the
// texture it is drawing into.
void GlDevice::DrawSmoothed() {
    glBindFramebuffer(GL_FRAMEBUFFER, smoothFbo_);
    glViewport(0, 0, sceneWidth_, sceneHeight_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(smooth_.program);
    glBindTexture(GL_TEXTURE_2D, resolveColor_);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

// Stretches the scene over the bound frame buffer at the full window size, reading the smoothed
// copy when there is one. The caller chooses the frame buffer, which lets ReadPixels repeat the
// step off screen.
void GlDevice::DrawUpscaled() {
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(upscale_.program);
    glBindTexture(GL_TEXTURE_2D, smoothed() ? smoothColor_ : resolveColor_);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

void GlDevice::ResolveToWindow(int w, int h) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    DrawResolved(w, h);
    // Single-sampled, resolveFbo_ already holds the finished picture, interface included.
    // Multisampled, the window was filled straight from msaaColor_ and resolveFbo_ was not
    // touched, so ReadPixels has to resolve it if asked.
    resolved_ = samples_ == 0;
}

// Fills the bound frame buffer from the scene's target, averaging samples by program when
// multisampled and copying otherwise. In the copying case resolveFbo_ must not be the one bound,
// since its texture is being read.
void GlDevice::DrawResolved(int w, int h) {
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glActiveTexture(GL_TEXTURE0);
    if (samples_ > 0) {
        glUseProgram(resolve_.program);
        glUniform1i(resolve_.samples, samples_);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, msaaColor_);
    } else {
        glUseProgram(copy_.program);
        glBindTexture(GL_TEXTURE_2D, resolveColor_);
    }
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    if (samples_ > 0) glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
}

// Describes the context and how the scene is drawn, for example "no multisampling, the scene at 50
// % of the window" at the end for a scale of 0.5. It queries GL, so the context must be current.
std::string GlDevice::description() const {
    auto text = [](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s ? s : "unknown");
    };
    std::string scene = samples_ > 0 ? std::to_string(samples_) + "x multisampling" : "no multisampling";
    if (scaled()) {
        scene += ", the scene at " + std::to_string(std::lround(scale_ * 100.f)) + " % of the window";
        if (smoothed()) scene += " with its edges smoothed";
    }
    return "OpenGL " + text(GL_VERSION) + " on " + text(GL_RENDERER) + ", " + scene;
}

// Reads back the last submitted frame as opaque RGBA rows, top row first. Returns false, leaving
// the outputs alone, before the first frame or when there are no targets.
bool GlDevice::ReadPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) {
    if (!drawn_ || !resolveFbo_) return false;
    width = width_;
    height = height_;
    GLuint source = resolveFbo_;
    if (scaled()) {
        // The window's picture is put together again off screen, the way the window got it: the
        // resolved scene stretched, the interface over it.
        if (!frameFbo_) {
            glGenFramebuffers(1, &frameFbo_);
            glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
            glGenTextures(1, &frameColor_);
            glBindTexture(GL_TEXTURE_2D, frameColor_);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameColor_, 0);
        }
        // A second read of the same frame skips the drawing and uses the picture already put
        // together.
        if (!resolved_) {
            glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
            DrawUpscaled();
            DrawInterface();
            resolved_ = true;
        }
        source = frameFbo_;
    } else if (!resolved_) {
        // The multisampled frame is still whole (the next frame clears it): resolved the way the
        // window got it.
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        DrawResolved(width, height);
        resolved_ = true;
    }
    std::vector<std::uint8_t> flipped(static_cast<std::size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    rgba.resize(flipped.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        // GL returns the bottom row first. With a height of 3, output rows 0, 1 and 2 come from
        // rows 2, 1 and 0.
        std::copy_n(flipped.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row), row,
                    rgba.begin() + static_cast<std::ptrdiff_t>(y * row));
    }
    // Starts at the first alpha byte and steps by pixel, making the image opaque whatever alpha
    // was left in the target.
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return true;
}

}  // namespace engine
