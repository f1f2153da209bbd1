// Links every library of the web prefix into one page and uses each once, printing one line per
// library ("check: <name> ok ..." or "check: <name> FAILED ...") and a last line "check: done N
// failed". web/deps/check/run builds it and reads those lines from a headless browser's console.
#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <btBulletDynamicsCommon.h>
#include <emscripten.h>
#include <fmt/format.h>
#include <nettle/sha2.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <zlib.h>
#include <CLI/CLI.hpp>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Raised by report and printed in the last line. main returns 0 whatever the count, so the result
// is in the printed text, not in the exit code.
int failures = 0;

// Each check calls this once on the path it returns by; a path without the call would leave no
// line and no failure in the total.
void report(const char* name, bool ok, const std::string& detail) {
    if (!ok) ++failures;
    std::printf("check: %s %s %s\n", name, ok ? "ok" : "FAILED", detail.c_str());
}

// Two lower-case digits for each byte, so 0x0a gives "0a". An unsigned char needs no more than
// two, and the third place in pair holds the terminating zero.
std::string hex(const unsigned char* bytes, std::size_t count) {
    std::string text;
    char pair[3];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

// The CRC-32 of the nine characters "123456789" is the well-known check value cbf43926. The length
// 9 leaves out the terminating zero.
void checkZlib() {
    const char* text = "123456789";
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(text), 9);
    char detail[64];
    std::snprintf(detail, sizeof detail, "zlib %s crc32=%08lx", zlibVersion(), crc);
    report("zlib", crc == 0xcbf43926UL, detail);
}

// "abc" is a standard SHA-256 test message. The digest is compared as text, so the expected value
// must stay in the lower case that hex writes.
void checkNettle() {
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, 3, reinterpret_cast<const uint8_t*>("abc"));
    unsigned char digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    const std::string text = hex(digest, sizeof digest);
    report("nettle", text == "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
           "sha256(abc)=" + text);
}

// The first column of the first row as text: empty when there is no row, the value is NULL or the
// step fails, and "error: ..." when the statement does not compile. Callers compare the result
// with an expected text, so these cases count as mismatches.
std::string queryText(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    std::string text;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return "error: " + std::string(sqlite3_errmsg(db));
    if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0) != nullptr)
        text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    // Finalizing releases the column's text, which is why it was copied first. A statement left
    // open would also make sqlite3_close refuse to close the database.
    sqlite3_finalize(statement);
    return text;
}

// Runs one or more statements separated by semicolons. On failure `error` receives the message; on
// success it is left as it was.
bool exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message != nullptr ? message : sqlite3_errmsg(db);
    // SQLite allocated the message, so SQLite's own function frees it, after the copy; null is
    // accepted.
    sqlite3_free(message);
    return false;
}

void checkSqliteMemory() {
    sqlite3* db = nullptr;
    std::string error;
    bool ok =
        sqlite3_open(":memory:", &db) == SQLITE_OK &&
        exec(db, "CREATE TABLE t(k TEXT PRIMARY KEY, v REAL); INSERT INTO t VALUES('a', 1.5), ('b', 2.25);",
             error);
    // 1.5 and 2.25 are exact in binary, so their sum prints as exactly "3.75" and can be compared
    // as text. The second query shows that the JSON functions are built in.
    const std::string sum = ok ? queryText(db, "SELECT sum(v) FROM t") : "";
    const std::string json = ok ? queryText(db, "SELECT json_object('k', k) FROM t WHERE k = 'b'") : "";
    ok = ok && sum == "3.75" && json == "{\"k\":\"b\"}";
    report("sqlite", ok,
           std::string("sqlite ") + sqlite3_libversion() +
               " threadsafe=" + std::to_string(sqlite3_threadsafe()) + " sum=" + sum + " json=" + json +
               (error.empty() ? "" : " error=" + error));
    // Runs after a failed open too, since sqlite3_open usually hands out a handle even then;
    // closing null does nothing.
    sqlite3_close(db);
}

// A database file on the page's in-memory file system in WAL mode, written, closed and read back;
// once with the default (shared) locking, which keeps the WAL index in a mapped "-shm" file, and
// once with exclusive locking, which keeps it in the heap.
void checkSqliteWal(const char* name, const char* path, bool exclusive) {
    std::string error;
    std::string mode;
    bool shmFile = false;
    bool ok = true;
    {
        sqlite3* db = nullptr;
        ok = sqlite3_open(path, &db) == SQLITE_OK;
        // Has to come before the first WAL access: only then does SQLite keep the index in the
        // heap and do without the "-shm" file.
        if (ok && exclusive) ok = exec(db, "PRAGMA locking_mode=EXCLUSIVE", error);
        if (ok) mode = queryText(db, "PRAGMA journal_mode=WAL");
        ok = ok && mode == "wal" &&
             exec(db, "PRAGMA synchronous=NORMAL; CREATE TABLE t(v INTEGER); INSERT INTO t VALUES(41);",
                  error) &&
             exec(db, "BEGIN; UPDATE t SET v = v + 1; COMMIT;", error);
        // Looked for while the connection is open, because the last connection to close normally
        // deletes the "-shm" file.
        shmFile = access((std::string(path) + "-shm").c_str(), F_OK) == 0;
        sqlite3_close(db);
    }
    // Shared locking must have made the file (true != false), exclusive locking must not have
    // (false != true).
    ok = ok && shmFile != exclusive;
    std::string value;
    if (ok) {
        sqlite3* db = nullptr;
        ok = sqlite3_open(path, &db) == SQLITE_OK;
        // WAL mode is recorded in the database file, so this new connection is in it from the
        // start and again needs exclusive locking before its first read.
        if (ok && exclusive) ok = exec(db, "PRAGMA locking_mode=EXCLUSIVE", error);
        if (ok) value = queryText(db, "SELECT v FROM t");
        const std::string check = ok ? queryText(db, "PRAGMA quick_check") : "";
        // 42 is the inserted 41 plus the committed update, so both writes outlived the close.
        ok = ok && value == "42" && check == "ok";
        sqlite3_close(db);
    }
    report(name, ok,
           "journal_mode=" + mode + " value=" + value + " shm_file=" + (shmFile ? "yes" : "no") +
               (error.empty() ? "" : " error=" + error));
}

// Drops a ball of radius 0.5 from height 3 onto a plane at height 0, where its centre should come
// to rest near 0.5. A ray cast straight down must then meet the ball's top, near 1.0, before the
// plane.
void checkBullet() {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -10, 0));

    btStaticPlaneShape groundShape(btVector3(0, 1, 0), 0);
    // Mass 0 makes the body static, so gravity does not move it and it needs no motion state.
    btRigidBody ground(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &groundShape));
    world.addRigidBody(&ground);

    btSphereShape ballShape(0.5f);
    btVector3 inertia;
    ballShape.calculateLocalInertia(1, inertia);
    btDefaultMotionState ballMotion(btTransform(btQuaternion::getIdentity(), btVector3(0, 3, 0)));
    btRigidBody ball(btRigidBody::btRigidBodyConstructionInfo(1, &ballMotion, &ballShape, inertia));
    world.addRigidBody(&ball);
    // 240 steps of 1/60 s are 4 s. Falling 2.5 units at 10 units/s² takes about 0.7 s, which
    // leaves the rest for settling.
    for (int i = 0; i < 240; ++i)
        world.stepSimulation(1.0f / 60.0f, 1, 1.0f / 60.0f);
    const float restingY = ball.getCenterOfMassPosition().y();

    btCollisionWorld::ClosestRayResultCallback ray(btVector3(0, 10, 0), btVector3(0, -10, 0));
    world.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
    const float hitY = ray.hasHit() ? ray.m_hitPointWorld.y() : NAN;

    // The bodies are declared after the world and so destroyed before it, while the world's
    // destructor still visits the objects it holds. They have to be taken out first.
    world.removeRigidBody(&ball);
    world.removeRigidBody(&ground);
    char detail[128];
    std::snprintf(detail, sizeof detail, "btScalar=%zu bytes ray_hit_y=%.3f ball_rest_y=%.3f",
                  sizeof(btScalar), hitY, restingY);
    // The hit is measured against the ball's actual resting height, so a small sinking into the
    // plane is not counted twice.
    report("bullet",
           ray.hasHit() && std::fabs(hitY - (restingY + 0.5f)) < 0.05f && std::fabs(restingY - 0.5f) < 0.05f,
           detail);
}

// Encodes four RGB pixels as a PNG in memory and decodes them again. PNG is lossless, so the 12
// bytes must come back unchanged.
void checkStb() {
    const unsigned char pixels[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};
    std::vector<unsigned char> png;
    // stb takes a plain function pointer, so the lambda captures nothing and the vector travels as
    // the context. Appending works however many pieces the data comes in.
    const int written = stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<std::vector<unsigned char>*>(context);
            out->insert(out->end(), static_cast<unsigned char*>(data),
                        static_cast<unsigned char*>(data) + size);
        },
        &png, 2, 2, 3, pixels, 2 * 3);
    int width = 0, height = 0, channels = 0;
    // The final 3 asks for three channels per pixel whatever the file holds, which gives the
    // decoded data the layout of `pixels`.
    unsigned char* decoded = written != 0 ? stbi_load_from_memory(png.data(), static_cast<int>(png.size()),
                                                                  &width, &height, &channels, 3)
                                          : nullptr;
    // The size is tested before memcmp, which reads 12 bytes from the decoded image.
    const bool ok =
        decoded != nullptr && width == 2 && height == 2 && std::memcmp(decoded, pixels, sizeof pixels) == 0;
    stbi_image_free(decoded);
    report("stb", ok,
           "png_bytes=" + std::to_string(png.size()) + " " + std::to_string(width) + "x" +
               std::to_string(height));
}

// The header-only libraries, from Debian's packages through the prefix's include folder.
void checkHeaderOnly() {
    // A quarter turn about the y axis takes +x to -z, so z should be -1, within the rounding of a
    // float cosine.
    const glm::mat4 turn = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 1, 0));
    const glm::vec4 turned = turn * glm::vec4(1, 0, 0, 1);
    const auto json = nlohmann::json::parse(R"({"levels": [3, 5, 8]})");
    CLI::App app{"check"};
    int seed = 0;
    app.add_option("--seed", seed);
    const char* args[] = {"check", "--seed", "7"};
    app.parse(3, const_cast<char**>(args));
    // The sink keeps a reference to this stream, so the stream is declared before the logger and
    // outlives it.
    std::ostringstream out;
    spdlog::logger logger("check", std::make_shared<spdlog::sinks::ostream_sink_st>(out));
    // Only the message itself is written; the default pattern would put the time and level in
    // front, and the exact comparison below would fail.
    logger.set_pattern("%v");
    logger.info("{}-{}", "ring", 42);
    // The first 7 characters are "ring-42" without the line end, which would otherwise break the
    // report into two lines.
    const std::string detail = fmt::format("glm_z={:.3f} json={} cli_seed={} spdlog={}", turned.z,
                                           json["levels"][1].get<int>(), seed, out.str().substr(0, 7));
    report(
        "header_only",
        std::fabs(turned.z + 1.0f) < 1e-5f && json["levels"][1] == 5 && seed == 7 && out.str() == "ring-42\n",
        detail);
}

void checkTtf() {
    if (TTF_Init() != 0) {
        report("sdl_ttf", false, std::string("TTF_Init: ") + TTF_GetError());
        return;
    }
    const SDL_version* version = TTF_Linked_Version();
    // The font has to be on the page's file system at this path, or the check ends here with
    // SDL_ttf's error.
    TTF_Font* font = TTF_OpenFont("/fonts/DejaVuSans.ttf", 24);
    if (font == nullptr) {
        report("sdl_ttf", false, std::string("TTF_OpenFont: ") + TTF_GetError());
        TTF_Quit();
        return;
    }
    int width = 0, height = 0;
    TTF_SizeUTF8(font, "Ringfall", &width, &height);
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Ringfall", SDL_Color{255, 255, 255, 255});
    int major = 0, minor = 0, patch = 0;
    TTF_GetFreeTypeVersion(&major, &minor, &patch);
    char detail[160];
    std::snprintf(detail, sizeof detail,
                  "SDL_ttf %d.%d.%d freetype %d.%d.%d family=%s text=%dx%d surface=%dx%d", version->major,
                  version->minor, version->patch, major, minor, patch, TTF_FontFaceFamilyName(font), width,
                  height, text ? text->w : 0, text ? text->h : 0);
    // Loose lower bounds, since the exact size of the text depends on the font and FreeType
    // versions.
    report("sdl_ttf", text != nullptr && width > 50 && height > 20, detail);
    SDL_FreeSurface(text);
    // A font must be closed while the library is still initialised, so this comes before TTF_Quit.
    TTF_CloseFont(font);
    TTF_Quit();
}

void checkMixer() {
    const SDL_version* version = Mix_Linked_Version();
    char detail[200];
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        std::snprintf(detail, sizeof detail, "Mix_OpenAudio: %s", Mix_GetError());
        report("sdl_mixer", false, detail);
        return;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Reports what the device was really opened with, which can differ from the request above.
    Mix_QuerySpec(&frequency, &format, &channels);
    Mix_Chunk* chunk = Mix_LoadWAV("/sounds/tone.wav");
    // -1 takes the first free channel; the result is the channel used, or -1 on failure, the same
    // value a missing chunk gives.
    const int channel = chunk != nullptr ? Mix_PlayChannel(-1, chunk, 0) : -1;
    // The same file is opened again as music, because SDL_mixer loads music by a separate path
    // from chunks.
    Mix_Music* music = Mix_LoadMUS("/sounds/tone.wav");
    std::snprintf(
        detail, sizeof detail,
        "SDL_mixer %d.%d.%d driver=%s format=%dHz/%dch chunk_bytes=%u play_channel=%d music_wav=%s %s",
        version->major, version->minor, version->patch, SDL_GetCurrentAudioDriver(), frequency, channels,
        chunk ? chunk->alen : 0u, channel, music ? "yes" : "no", chunk ? "" : Mix_GetError());
    report("sdl_mixer", chunk != nullptr && channel >= 0 && music != nullptr && chunk->alen > 0, detail);
    Mix_FreeMusic(music);
    // Stops every channel, so the chunk is no longer playing when its samples are freed; the
    // device closes last.
    Mix_HaltChannel(-1);
    Mix_FreeChunk(chunk);
    Mix_CloseAudio();
}

// A WebGL 2 context through SDL, cleared to a known colour and read back.
void checkVideo() {
    SDL_version linked;
    SDL_GetVersion(&linked);
    // The context attributes count only if set before the window is created. OpenGL ES 3.0 is what
    // Emscripten provides through WebGL 2.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("check", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr) {
        report("sdl_video", false, std::string("no GL context: ") + SDL_GetError());
        if (window != nullptr) SDL_DestroyWindow(window);
        return;
    }
    const char* glVersion = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    glViewport(0, 0, 64, 64);
    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    // Read in the same call as the clear: once control returns to the browser, it may present and
    // empty the drawing buffer.
    glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    char detail[256];
    std::snprintf(detail, sizeof detail, "SDL %d.%d.%d video=%s gl=\"%s\" major=%d pixel=%d,%d,%d,%d",
                  linked.major, linked.minor, linked.patch, SDL_GetCurrentVideoDriver(),
                  glVersion ? glVersion : "?", major, pixel[0], pixel[1], pixel[2], pixel[3]);
    const bool webgl2 = glVersion != nullptr && std::strstr(glVersion, "WebGL 2") != nullptr && major == 3;
    // Green 0.5 is 127.5 of 255 and may be rounded either way, so 127 and 128 both pass.
    report("sdl_video", webgl2 && pixel[0] == 255 && pixel[1] >= 127 && pixel[1] <= 128 && pixel[2] == 0,
           detail);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
}

}  // namespace

int main() {
    checkZlib();
    checkNettle();
    checkSqliteMemory();
    // Each run gets its own file, since CREATE TABLE would fail on a database that already holds
    // t.
    checkSqliteWal("sqlite_wal_shared", "/tmp/shared.db", false);
    checkSqliteWal("sqlite_wal_exclusive", "/tmp/exclusive.db", true);
    checkBullet();
    checkStb();
    checkHeaderOnly();
    // The three checks below need SDL running. If it does not start they are skipped without lines
    // of their own, and the total rises by one, not three.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        report("sdl_init", false, SDL_GetError());
    } else {
        report("sdl_init", true, "video+audio+events+timer");
        checkVideo();
        checkTtf();
        checkMixer();
        SDL_Quit();
    }
    std::printf("check: done %d failed\n", failures);
    return 0;
}
