// The OpenGL presenter (WGL). It owns the window's context, one 1024 x 512 texture that
// holds the frame in its top-left corner, and one GLSL 1.x program with the four display
// filters (sharp bilinear, smooth, scanlines, crt). gl_present uploads a finished frame
// (320 x 200, or 640 x 400 with an HD background), clears the window to black, draws one
// quad over the letterbox rectangle through the program, optionally grabs the filtered
// picture into a PPM file, and swaps without waiting for the vertical blank.
//
// Without a usable program (entry points missing, compile or link failed) the quad is drawn
// with plain texture filtering: linear for the smooth filter, nearest for the others.
// Every GL entry point beyond OpenGL 1.1 comes from wglGetProcAddress.
#include <windows.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdio>

#include "glpresent.h"

const char* gl_grab_path = nullptr;
int gl_test_limit = 0;
bool gl_grab_window = false;

namespace {

constexpr int kTexW = 1024, kTexH = 512;
constexpr int kGrabW = 2000, kGrabH = 1500;

const char* const vs = R"(#version 110
varying vec2 uv;
void main() {
    gl_Position = gl_Vertex;
    uv = gl_MultiTexCoord0.xy;
}
)";

// Works in texel units: texel = uv * size, the frame covering texels 0 to sw and 0 to sh.
const char* const fs = R"(#version 110
uniform sampler2D tex;
uniform vec2 size;   // the texture size in texels
uniform vec2 scale;  // window pixels per frame pixel
uniform int mode;    // 0 sharp, 1 smooth, 2 scanlines, 3 crt
uniform float hd;    // 1.0 for the 320 x 200 frame, 2.0 for the 640 x 400 one
varying vec2 uv;

// Sharp bilinear: the pixel's centre inside a frame pixel, a slide across its edge within
// half a window pixel of it, so each edge blends over exactly one window pixel.
vec3 sharp(vec2 texel) {
    vec2 f = fract(texel) - 0.5;
    vec2 r = max(0.5 - 0.5 / scale, 0.0);
    vec2 g = (f - clamp(f, -r, r)) * scale + 0.5;
    return texture2D(tex, (floor(texel) + g) / size).rgb;
}

vec3 linear(vec3 v) { return v * v * (0.6 + 0.4 * v); }

// The crt beam model: 400 beam lines, each a horizontal Gaussian blur of its frame row in
// linear light with a luma-dependent beam height; then an aperture mask and gamma.
vec3 crt(vec2 texel) {
    float ly = texel.y * 2.0 / hd;
    float line = floor(ly);
    float p = texel.x - 0.5;
    float k0 = floor(p);
    vec3 sum = vec3(0.0);
    for (int i = -1; i <= 1; i++) {
        float l = line + float(i);
        float sy = floor(l * hd * 0.5);
        vec3 acc = vec3(0.0);
        float wsum = 0.0;
        for (int j = -1; j <= 2; j++) {
            float k = k0 + float(j);
            float d = (p - k) / hd;
            float w = exp(-2.2 * d * d);
            acc += linear(texture2D(tex, (vec2(k, sy) + 0.5) / size).rgb) * w;
            wsum += w;
        }
        vec3 row = acc / wsum;
        float dist = ly - (l + 0.5);
        float luma = dot(row, vec3(0.3, 0.59, 0.11));
        float b = 0.30 + 0.20 * sqrt(luma);
        sum += row * exp(-dist * dist / (2.0 * b * b));
    }
    sum *= 1.15;
    float m = mod(gl_FragCoord.x, 3.0);
    vec3 mask = m < 1.0 ? vec3(1.0, 0.82, 0.82) : (m < 2.0 ? vec3(0.82, 1.0, 0.82) : vec3(0.82, 0.82, 1.0));
    sum *= mask * 1.12;
    return pow(max(sum, 0.0), vec3(1.0 / 2.2));
}

void main() {
    vec2 texel = uv * size;
    vec3 c;
    if (mode == 0) {
        c = sharp(texel);
    } else if (mode == 1) {
        c = texture2D(tex, uv).rgb;
    } else if (mode == 2) {
        c = sharp(texel) * (1.0 - 0.55 * smoothstep(0.5, 0.95, fract(texel.y))) * 1.12;
    } else {
        c = crt(texel);
    }
    gl_FragColor = vec4(c, 1.0);
}
)";

struct Presenter {
    HWND wnd = nullptr;
    HDC dc = nullptr;
    GLuint tex = 0;
    GLuint prog = 0;
    bool ok = false;           // a context is current
    bool have_shader = false;  // the program linked and is in use
    GLint u_size = -1, u_scale = -1, u_mode = -1, u_hd = -1;

    PFNGLCREATESHADERPROC CreateShader = nullptr;
    PFNGLSHADERSOURCEPROC ShaderSource = nullptr;
    PFNGLCOMPILESHADERPROC CompileShader = nullptr;
    PFNGLCREATEPROGRAMPROC CreateProgram = nullptr;
    PFNGLATTACHSHADERPROC AttachShader = nullptr;
    PFNGLLINKPROGRAMPROC LinkProgram = nullptr;
    PFNGLUSEPROGRAMPROC UseProgram = nullptr;
    PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation = nullptr;
    PFNGLUNIFORM2FPROC Uniform2f = nullptr;
    PFNGLUNIFORM1IPROC Uniform1i = nullptr;
    PFNGLGETSHADERIVPROC GetShaderiv = nullptr;
    PFNGLGETPROGRAMIVPROC GetProgramiv = nullptr;
    PFNGLUNIFORM1FPROC Uniform1f = nullptr;  // fetched at the first frame drawn with the program
    bool uniform1f_fetched = false;

    // The off-screen target of grabs while the window is not shown (its back buffer then
    // owns no pixels and may read back as anything).
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
    GLuint fbo = 0, rbo = 0;
    int fbo_w = 0, fbo_h = 0;
};

Presenter g;
u8 grab_buf[kGrabW * kGrabH * 3];

// An entry point by name; some drivers answer a failed look-up with 1, 2, 3 or -1.
template <typename F>
void fetch(F& f, const char* name) {
    PROC p = wglGetProcAddress(name);
    const auto v = reinterpret_cast<INT_PTR>(p);
    // Through void (*)(), the type that converts to every function pointer type.
    f = v == 0 || v == 1 || v == 2 || v == 3 || v == -1 ? nullptr : reinterpret_cast<F>(reinterpret_cast<void (*)()>(p));
}

GLuint compile(GLenum type, const char* src) {
    const GLuint s = g.CreateShader(type);
    g.ShaderSource(s, 1, &src, nullptr);
    g.CompileShader(s);
    GLint done = 0;
    g.GetShaderiv(s, GL_COMPILE_STATUS, &done);
    return done ? s : 0;
}

void build_program() {
    fetch(g.CreateShader, "glCreateShader");
    fetch(g.ShaderSource, "glShaderSource");
    fetch(g.CompileShader, "glCompileShader");
    fetch(g.CreateProgram, "glCreateProgram");
    fetch(g.AttachShader, "glAttachShader");
    fetch(g.LinkProgram, "glLinkProgram");
    fetch(g.UseProgram, "glUseProgram");
    fetch(g.GetUniformLocation, "glGetUniformLocation");
    fetch(g.Uniform2f, "glUniform2f");
    fetch(g.Uniform1i, "glUniform1i");
    fetch(g.GetShaderiv, "glGetShaderiv");
    fetch(g.GetProgramiv, "glGetProgramiv");
    if (gl_test_limit == 1) g.CreateShader = nullptr;
    if (!g.CreateShader || !g.ShaderSource || !g.CompileShader || !g.CreateProgram || !g.AttachShader ||
        !g.LinkProgram || !g.UseProgram || !g.GetUniformLocation || !g.Uniform2f || !g.Uniform1i ||
        !g.GetShaderiv || !g.GetProgramiv)
        return;
    const GLuint v = compile(GL_VERTEX_SHADER, vs);
    const GLuint f = compile(GL_FRAGMENT_SHADER, fs);
    if (!v || !f) return;
    g.prog = g.CreateProgram();
    g.AttachShader(g.prog, v);
    g.AttachShader(g.prog, f);
    g.LinkProgram(g.prog);
    GLint linked = 0;
    g.GetProgramiv(g.prog, GL_LINK_STATUS, &linked);
    if (!linked) return;
    g.have_shader = true;
    g.UseProgram(g.prog);
    g.u_size = g.GetUniformLocation(g.prog, "size");
    g.u_scale = g.GetUniformLocation(g.prog, "scale");
    g.u_mode = g.GetUniformLocation(g.prog, "mode");
    g.u_hd = g.GetUniformLocation(g.prog, "hd");
    g.Uniform1i(g.GetUniformLocation(g.prog, "tex"), 0);
}

void fetch_framebuffer_entries() {
    fetch(g.GenFramebuffers, "glGenFramebuffers");
    fetch(g.BindFramebuffer, "glBindFramebuffer");
    fetch(g.GenRenderbuffers, "glGenRenderbuffers");
    fetch(g.BindRenderbuffer, "glBindRenderbuffer");
    fetch(g.RenderbufferStorage, "glRenderbufferStorage");
    fetch(g.FramebufferRenderbuffer, "glFramebufferRenderbuffer");
    fetch(g.CheckFramebufferStatus, "glCheckFramebufferStatus");
    if (!g.GenFramebuffers) {  // drivers that have only the extension
        fetch(g.GenFramebuffers, "glGenFramebuffersEXT");
        fetch(g.BindFramebuffer, "glBindFramebufferEXT");
        fetch(g.GenRenderbuffers, "glGenRenderbuffersEXT");
        fetch(g.BindRenderbuffer, "glBindRenderbufferEXT");
        fetch(g.RenderbufferStorage, "glRenderbufferStorageEXT");
        fetch(g.FramebufferRenderbuffer, "glFramebufferRenderbufferEXT");
        fetch(g.CheckFramebufferStatus, "glCheckFramebufferStatusEXT");
    }
}

// Binds an off-screen target of the client's size; false when there is none to be had.
bool bind_offscreen(int cw, int ch) {
    if (!g.GenFramebuffers || !g.BindFramebuffer || !g.GenRenderbuffers || !g.BindRenderbuffer ||
        !g.RenderbufferStorage || !g.FramebufferRenderbuffer || !g.CheckFramebufferStatus)
        return false;
    if (!g.fbo) {
        g.GenFramebuffers(1, &g.fbo);
        g.GenRenderbuffers(1, &g.rbo);
    }
    g.BindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    if (g.fbo_w != cw || g.fbo_h != ch) {
        g.BindRenderbuffer(GL_RENDERBUFFER, g.rbo);
        g.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, cw, ch);
        g.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.rbo);
        g.fbo_w = cw;
        g.fbo_h = ch;
    }
    if (g.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        g.BindFramebuffer(GL_FRAMEBUFFER, 0);
        g.fbo_w = g.fbo_h = 0;
        return false;
    }
    return true;
}

// The frame into the texture's top-left corner, and its last two columns and rows once
// more beside and below it: filters that reach past the frame's edge then see the edge
// pixels, as at the edge of a texture of the frame's own size.
void upload(const u32* fb, int sw, int sh) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, sw, sh, GL_BGRA, GL_UNSIGNED_BYTE, fb);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, sw);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, sw - 1);
    for (int i = 0; i < 2; ++i) glTexSubImage2D(GL_TEXTURE_2D, 0, sw + i, 0, 1, sh, GL_BGRA, GL_UNSIGNED_BYTE, fb);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, sh - 1);
    for (int i = 0; i < 2; ++i) glTexSubImage2D(GL_TEXTURE_2D, 0, 0, sh + i, sw, 1, GL_BGRA, GL_UNSIGNED_BYTE, fb);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    const u32 c = fb[sh * sw - 1];
    const u32 corner[4] = {c, c, c, c};
    glTexSubImage2D(GL_TEXTURE_2D, 0, sw, sh, 2, 2, GL_BGRA, GL_UNSIGNED_BYTE, corner);
}

// Clears the target and draws the quad over the picture rectangle.
void draw(int sw, int sh, int cw, int ch, int x, int y, int w, int h, int filter) {
    glViewport(0, 0, cw, ch);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(x, ch - y - h, w, h);

    bool shader = g.have_shader;
    if (shader) {
        if (!g.uniform1f_fetched) {
            if (gl_test_limit != 2) fetch(g.Uniform1f, "glUniform1f");
            g.uniform1f_fetched = true;
        }
        // The crt filter divides by "hd": without a way to set it, it falls back like the
        // other filters do without a program.
        if (filter == 3 && !g.Uniform1f) shader = false;
    }
    if (shader) {
        g.UseProgram(g.prog);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        g.Uniform2f(g.u_size, static_cast<float>(kTexW), static_cast<float>(kTexH));
        g.Uniform2f(g.u_scale, static_cast<float>(w) / static_cast<float>(sw), static_cast<float>(h) / static_cast<float>(sh));
        g.Uniform1i(g.u_mode, filter);
        if (g.Uniform1f) g.Uniform1f(g.u_hd, sw > 639 ? 2.0f : 1.0f);
    } else {
        if (g.have_shader) g.UseProgram(0);
        const GLint f = filter == 1 ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    }

    const float u1 = static_cast<float>(sw) / kTexW, v1 = static_cast<float>(sh) / kTexH;
    glBegin(GL_QUADS);
    glTexCoord2f(0, v1);
    glVertex2f(-1, -1);
    glTexCoord2f(u1, v1);
    glVertex2f(1, -1);
    glTexCoord2f(u1, 0);
    glVertex2f(1, 1);
    glTexCoord2f(0, 0);
    glVertex2f(-1, 1);
    glEnd();
}

// Reads the picture (at most 2000 x 1500 of it, from its lower-left corner) from the bound
// read buffer and writes it as a PPM file, top row first.
void grab(const char* path, int ch, int x, int y, int w, int h) {
    const int gw = std::min(w, kGrabW), gh = std::min(h, kGrabH);
    if (gw <= 0 || gh <= 0) return;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, ch - y - h, gw, gh, GL_RGB, GL_UNSIGNED_BYTE, grab_buf);
    FILE* f = std::fopen(path, "wb");
    if (!f) return;
    std::fprintf(f, "P6 %d %d 255%c", gw, gh, 10);
    const size_t row = static_cast<size_t>(gw) * 3;
    for (int r = gh - 1; r >= 0; --r) std::fwrite(grab_buf + row * r, 1, row, f);
    std::fclose(f);
}

// The whole client area, alpha included, as a PAM file, top row first (the test seam).
void grab_window(const char* path, int cw, int ch) {
    const int gw = std::min(cw, kGrabW), gh = std::min(ch, kGrabH * 3 / 4);
    if (gw <= 0 || gh <= 0) return;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, ch - gh, gw, gh, GL_RGBA, GL_UNSIGNED_BYTE, grab_buf);
    FILE* f = std::fopen(path, "wb");
    if (!f) return;
    std::fprintf(f, "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", gw, gh);
    const size_t row = static_cast<size_t>(gw) * 4;
    for (int r = gh - 1; r >= 0; --r) std::fwrite(grab_buf + row * r, 1, row, f);
    std::fclose(f);
}

}  // namespace

int gl_init(void* hwnd) {
    g.wnd = static_cast<HWND>(hwnd);
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.nSize = sizeof pfd;  // 40
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    g.dc = GetDC(g.wnd);
    if (!g.dc) return 0;
    const int pf = ChoosePixelFormat(g.dc, &pfd);
    if (!pf || !SetPixelFormat(g.dc, pf, &pfd)) return 0;
    const HGLRC rc = wglCreateContext(g.dc);
    if (!rc || !wglMakeCurrent(g.dc, rc)) return 0;

    BOOL(WINAPI * swap_interval)(int) = nullptr;
    fetch(swap_interval, "wglSwapIntervalEXT");
    if (swap_interval) swap_interval(0);  // swaps never wait for the vertical blank

    glGenTextures(1, &g.tex);
    glBindTexture(GL_TEXTURE_2D, g.tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // No alpha in the texture: the frames' top bytes are 0, and a texture that kept them would
    // draw the picture see-through wherever no shader sets the alpha (the fixed-function road).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kTexW, kTexH, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glEnable(GL_TEXTURE_2D);

    build_program();
    fetch_framebuffer_entries();
    g.ok = true;
    return 1;
}

int gl_ok() { return g.ok ? 1 : 0; }

void gl_present(const u32* fb, int sw, int sh, int cw, int ch, int x, int y, int w, int h, int filter) {
    if (!g.ok) return;
    upload(fb, sw, sh);
    const char* path = gl_grab_path;
    gl_grab_path = nullptr;
    if (path && (!IsWindowVisible(g.wnd) || IsIconic(g.wnd)) && bind_offscreen(cw, ch)) {
        // The same picture into the off-screen target, grabbed from there.
        draw(sw, sh, cw, ch, x, y, w, h, filter);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        if (gl_grab_window)
            grab_window(path, cw, ch);
        else
            grab(path, ch, x, y, w, h);
        g.BindFramebuffer(GL_FRAMEBUFFER, 0);
        path = nullptr;
    }
    draw(sw, sh, cw, ch, x, y, w, h, filter);
    if (path) {
        glReadBuffer(GL_BACK);
        if (gl_grab_window)
            grab_window(path, cw, ch);
        else
            grab(path, ch, x, y, w, h);
    }
    SwapBuffers(g.dc);
}
