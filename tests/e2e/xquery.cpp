// e2e helper: answers the end-to-end scripts' questions about the X screen
// in one process each, where the shell would start several tools (xprop,
// xwininfo, xdotool, ImageMagick) and text filters for one answer. The
// scripts poll these questions several times a second; with two tests on
// two cores, those tool starts were most of the processor time.
//
//   e2e_x find REGEX          first shown window whose name matches (POSIX
//                             extended, case ignored, as xdotool search)
//   e2e_x pid ID              the window's process (_NET_WM_PID)
//   e2e_x clients PID [LIST]  the process's managed windows, in the order
//                             of the root list LIST (_NET_CLIENT_LIST)
//   e2e_x taskbar PID         those without the skip-taskbar state
//   e2e_x stack PID           those shown, bottom of the stack first
//   e2e_x shown ID            status 0 when the window is viewable
//   e2e_x iconic ID           status 0 when WM_STATE is Iconic
//   e2e_x managed ID          status 0 when the window manager lists it
//   e2e_x state ID            its _NET_WM_STATE atoms, "A, B"
//   e2e_x frame ID            _NET_FRAME_EXTENTS as "l,r,t,b", empty if unset
//   e2e_x popup PID           the process's first shown override-redirect
//                             window that is no tooltip
//   e2e_x taskpane            the shown children of the window "TaskPane"
//                             (IceWM's task buttons), hex ids
//   e2e_x at X Y              the managed window the screen shows at the
//                             point, by the server's own stacking (a window
//                             manager's stacking list can lag behind it);
//                             status 1 when the window on top there is
//                             none (a taskbar, a pop-up, the desktop)
//   e2e_x pixel X Y           the screen's pixel as RRGGBB
//   e2e_x region ID WxH+X+Y   a signature of that part of a window as shown
//   e2e_x look ID FILE [WxH+X+Y]
//                             saves what the window (or that part of it)
//                             shows: a PNG picture when FILE ends in .png,
//                             else a PPM one
//   e2e_x png IN.ppm OUT.png  a PPM look saved again as PNG
//   e2e_x same ID FILE MAX    status 0 when the window shows FILE (a look)
//                             but for at most MAX pixels, 1 when it shows
//                             something else, 2 when it cannot be read
//   e2e_x settle ID SECONDS   waits until three looks at the window half a
//                             second apart differ in less than one pixel of
//                             a hundred; status 1 when they never do
//   e2e_x dblclick X Y [ID]   moves the pointer to X,Y (of the screen, or of
//                             window ID) and double-clicks the left button
//                             there; returns once the server has sent the
//                             clicks on
//   e2e_x pointer             where the pointer is and who holds it: its
//                             position, the deepest window under it, and
//                             whether another client has grabbed or frozen
//                             it (for a failure's report)
//
// Window ids are read in decimal or 0x hex ("root": the root window, the
// whole screen) and printed in decimal (as xdotool does), but for taskpane. Status 0 when answered, 1 for "no" or
// nothing found, 2 for a wrong call or no X server.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <regex.h>
#include <string>
#include <string_view>
#include <thread>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>
#include <zlib.h>

namespace {

template <typename T> struct Reply {
    T *p = nullptr;
    explicit Reply(T *r) : p(r) {}
    Reply(const Reply &) = delete;
    Reply &operator=(const Reply &) = delete;
    ~Reply() { std::free(p); }
    T *operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

struct X {
    xcb_connection_t *c = nullptr;
    const xcb_screen_t *screen = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;

    // Each name is asked of the server once: a question about every window
    // of a list asks for the same few atoms again and again.
    mutable std::map<std::string, xcb_atom_t, std::less<>> atoms;

    xcb_atom_t atom(const char *name) const
    {
        if (const auto known = atoms.find(std::string_view(name)); known != atoms.end())
            return known->second;
        Reply r(xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name), nullptr));
        const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
        atoms.emplace(name, a);
        return a;
    }

    std::string atomName(xcb_atom_t a) const
    {
        Reply r(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, a), nullptr));
        if (!r)
            return {};
        return {xcb_get_atom_name_name(r.p), size_t(xcb_get_atom_name_name_length(r.p))};
    }

    // A property's 32-bit items (windows, atoms, cardinals).
    std::vector<uint32_t> cards(xcb_window_t w, xcb_atom_t property, xcb_atom_t type) const
    {
        if (property == XCB_ATOM_NONE)
            return {};
        Reply r(xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 4096), nullptr));
        if (!r || r->format != 32)
            return {};
        const auto *v = static_cast<const uint32_t *>(xcb_get_property_value(r.p));
        return {v, v + xcb_get_property_value_length(r.p) / 4};
    }

    std::optional<uint32_t> pid(xcb_window_t w) const
    {
        const auto v = cards(w, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
        if (v.empty())
            return std::nullopt;
        return v.front();
    }

    bool viewable(xcb_window_t w) const
    {
        Reply r(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
        return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    std::vector<xcb_window_t> children(xcb_window_t w) const
    {
        Reply r(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
        if (!r)
            return {};
        const xcb_window_t *v = xcb_query_tree_children(r.p);
        return {v, v + xcb_query_tree_children_length(r.p)};
    }

    std::string text(xcb_window_t w, xcb_atom_t property) const
    {
        if (property == XCB_ATOM_NONE)
            return {};
        Reply r(xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
                                       nullptr));
        if (!r || r->format != 8)
            return {};
        return {static_cast<const char *>(xcb_get_property_value(r.p)), size_t(xcb_get_property_value_length(r.p))};
    }

    // The window's title: _NET_WM_NAME, else WM_NAME.
    std::string name(xcb_window_t w) const
    {
        std::string s = text(w, atom("_NET_WM_NAME"));
        return s.empty() ? text(w, XCB_ATOM_WM_NAME) : s;
    }

    // Every window under the root, parents before their children, children
    // from the bottom of their stack.
    std::vector<xcb_window_t> tree() const
    {
        std::vector<xcb_window_t> out;
        std::vector<xcb_window_t> todo{root};
        while (!todo.empty()) {
            const xcb_window_t w = todo.back();
            todo.pop_back();
            if (w != root)
                out.push_back(w);
            const auto kids = children(w);
            todo.insert(todo.end(), kids.rbegin(), kids.rend());
        }
        return out;
    }

    std::vector<xcb_window_t> clients(uint32_t pid, const char *list) const
    {
        std::vector<xcb_window_t> out;
        for (const uint32_t w : cards(root, atom(list), XCB_ATOM_WINDOW))
            if (this->pid(w) == pid)
                out.push_back(w);
        return out;
    }

    bool hasState(xcb_window_t w, const char *state) const
    {
        const xcb_atom_t a = atom(state);
        for (const uint32_t s : cards(w, atom("_NET_WM_STATE"), XCB_ATOM_ATOM))
            if (a != XCB_ATOM_NONE && s == a)
                return true;
        return false;
    }
};

// A part of the screen as 0xRRGGBB values, row by row.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
};

int lowBit(uint32_t mask)
{
    int n = 0;
    while (mask && !(mask & 1u)) {
        mask >>= 1;
        ++n;
    }
    return n;
}

uint32_t channel(uint32_t value, uint32_t mask)
{
    if (!mask)
        return 0;
    const uint32_t v = (value & mask) >> lowBit(mask);
    const uint32_t max = mask >> lowBit(mask);
    return max ? v * 255u / max : 0;
}

// Reads the rectangle (x, y, w, h) of the screen, clipped to it.
std::optional<Picture> grab(const X &x, int left, int top, int w, int h)
{
    const int sw = x.screen->width_in_pixels, sh = x.screen->height_in_pixels;
    const int x0 = std::max(left, 0), y0 = std::max(top, 0);
    const int x1 = std::min(left + w, sw), y1 = std::min(top + h, sh);
    if (x1 <= x0 || y1 <= y0)
        return std::nullopt;
    Reply r(xcb_get_image_reply(x.c,
                                xcb_get_image(x.c, XCB_IMAGE_FORMAT_Z_PIXMAP, x.root, int16_t(x0), int16_t(y0),
                                              uint16_t(x1 - x0), uint16_t(y1 - y0), ~0u),
                                nullptr));
    if (!r)
        return std::nullopt;
    const xcb_setup_t *setup = xcb_get_setup(x.c);
    int bpp = 0, pad = 32;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == r->depth) {
            bpp = f.data->bits_per_pixel;
            pad = f.data->scanline_pad;
        }
    const xcb_visualtype_t *visual = nullptr;
    for (auto d = xcb_screen_allowed_depths_iterator(x.screen); d.rem && !visual; xcb_depth_next(&d))
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == r->visual) {
                visual = v.data;
                break;
            }
    if (!visual || (bpp != 32 && bpp != 24 && bpp != 16))
        return std::nullopt;
    Picture p;
    p.w = x1 - x0;
    p.h = y1 - y0;
    const size_t stride = ((size_t(p.w) * size_t(bpp) + size_t(pad) - 1) / size_t(pad)) * size_t(pad) / 8;
    const size_t length = size_t(xcb_get_image_data_length(r.p));
    if (stride * size_t(p.h) > length)
        return std::nullopt;
    const uint8_t *data = xcb_get_image_data(r.p);
    const bool big = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    const int bytes = bpp / 8;
    p.px.resize(size_t(p.w) * size_t(p.h));
    if (bpp == 32 && !big && visual->red_mask == 0xff0000u && visual->green_mask == 0xff00u &&
        visual->blue_mask == 0xffu) {
        // The usual screen: 0x00RRGGBB words, nothing to convert.
        for (int row = 0; row < p.h; ++row) {
            const uint8_t *line = data + size_t(row) * stride;
            uint32_t *out = p.px.data() + size_t(row) * size_t(p.w);
            std::memcpy(out, line, size_t(p.w) * 4);
            for (int col = 0; col < p.w; ++col)
                out[col] &= 0xffffffu;
        }
        return p;
    }
    for (int row = 0; row < p.h; ++row) {
        const uint8_t *line = data + size_t(row) * stride;
        for (int col = 0; col < p.w; ++col) {
            const uint8_t *b = line + size_t(col) * size_t(bytes);
            uint32_t v = 0;
            for (int i = 0; i < bytes; ++i)
                v |= uint32_t(b[big ? bytes - 1 - i : i]) << (8 * i);
            p.px[size_t(row) * size_t(p.w) + size_t(col)] = channel(v, visual->red_mask) << 16 |
                                                            channel(v, visual->green_mask) << 8 |
                                                            channel(v, visual->blue_mask);
        }
    }
    return p;
}

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The window's rectangle on the screen.
std::optional<Rect> placeOf(const X &x, xcb_window_t w)
{
    Reply g(xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, w), nullptr));
    if (!g)
        return std::nullopt;
    Reply t(xcb_translate_coordinates_reply(x.c, xcb_translate_coordinates(x.c, w, x.root, 0, 0), nullptr));
    if (!t)
        return std::nullopt;
    return Rect{t->dst_x, t->dst_y, g->width, g->height};
}

// What the window shows: its rectangle as it is on the screen.
std::optional<Picture> look(const X &x, xcb_window_t w)
{
    if (!x.viewable(w))
        return std::nullopt;
    const auto r = placeOf(x, w);
    if (!r)
        return std::nullopt;
    return grab(x, r->x, r->y, r->w, r->h);
}

bool writeFile(const char *file, const std::string &data)
{
    FILE *f = std::fopen(file, "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && written;
}

void putRgb(char *out, uint32_t px)
{
    out[0] = char(px >> 16 & 0xffu);
    out[1] = char(px >> 8 & 0xffu);
    out[2] = char(px & 0xffu);
}

std::string ppm(const Picture &p)
{
    std::string data = "P6\n" + std::to_string(p.w) + " " + std::to_string(p.h) + "\n255\n";
    const size_t header = data.size();
    data.resize(header + p.px.size() * 3);
    for (size_t i = 0; i < p.px.size(); ++i)
        putRgb(&data[header + 3 * i], p.px[i]);
    return data;
}

void putBig32(std::string &out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char(v >> shift & 0xffu));
}

void pngChunk(std::string &out, const char type[4], const std::string &body)
{
    putBig32(out, uint32_t(body.size()));
    const size_t start = out.size();
    out.append(type, 4);
    out += body;
    const auto *bytes = reinterpret_cast<const Bytef *>(out.data() + start);
    putBig32(out, uint32_t(crc32(0, bytes, uInt(out.size() - start))));
}

// An 8-bit RGB PNG, quickly compressed: the screenshots are for people
// looking into a test's output folder.
std::optional<std::string> png(const Picture &p)
{
    std::string raw(size_t(p.h) * (1 + size_t(p.w) * 3), '\0');
    for (int row = 0; row < p.h; ++row) {
        char *line = &raw[size_t(row) * (1 + size_t(p.w) * 3)];
        line[0] = 0; // no filter
        for (int col = 0; col < p.w; ++col)
            putRgb(line + 1 + 3 * size_t(col), p.px[size_t(row) * size_t(p.w) + size_t(col)]);
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef *>(packed.data()), &packedSize, reinterpret_cast<const Bytef *>(raw.data()),
                  uLong(raw.size()), 1) != Z_OK)
        return std::nullopt;
    packed.resize(packedSize);
    std::string header;
    putBig32(header, uint32_t(p.w));
    putBig32(header, uint32_t(p.h));
    header += std::string{char(8), char(2), char(0), char(0), char(0)}; // 8 bits, RGB
    std::string out = "\x89PNG\r\n\x1a\n";
    pngChunk(out, "IHDR", header);
    pngChunk(out, "IDAT", packed);
    pngChunk(out, "IEND", {});
    return out;
}

// What a part of the window (relative to its top-left corner, clipped to
// the window) shows.
std::optional<Picture> lookAt(const X &x, xcb_window_t w, const Rect &part)
{
    if (!x.viewable(w))
        return std::nullopt;
    const auto at = placeOf(x, w);
    if (!at)
        return std::nullopt;
    const int left = std::max(part.x, 0), top = std::max(part.y, 0);
    const int right = std::min(part.x + part.w, at->w), bottom = std::min(part.y + part.h, at->h);
    if (right <= left || bottom <= top)
        return std::nullopt;
    return grab(x, at->x + left, at->y + top, right - left, bottom - top);
}

bool save(const Picture &p, const char *file)
{
    const std::string_view name(file);
    if (name.size() > 4 && name.substr(name.size() - 4) == ".png") {
        const auto data = png(p);
        return data && writeFile(file, *data);
    }
    return writeFile(file, ppm(p));
}

// A picture saved by save(), nothing else.
std::optional<Picture> load(const char *file)
{
    FILE *f = std::fopen(file, "rb");
    if (!f)
        return std::nullopt;
    Picture p;
    int max = 0;
    const bool header = std::fscanf(f, "P6 %d %d %d", &p.w, &p.h, &max) == 3 && std::fgetc(f) == '\n' && max == 255 &&
                        p.w > 0 && p.h > 0 && p.w <= 16384 && p.h <= 16384;
    std::vector<unsigned char> data;
    if (header) {
        data.resize(size_t(p.w) * size_t(p.h) * 3);
        if (std::fread(data.data(), 1, data.size(), f) != data.size())
            data.clear();
    }
    std::fclose(f);
    if (data.empty())
        return std::nullopt;
    p.px.resize(size_t(p.w) * size_t(p.h));
    for (size_t i = 0; i < p.px.size(); ++i)
        p.px[i] = uint32_t(data[3 * i]) << 16 | uint32_t(data[3 * i + 1]) << 8 | data[3 * i + 2];
    return p;
}

// The number of pixels in which two pictures differ; none when their sizes do.
std::optional<size_t> difference(const Picture &a, const Picture &b)
{
    if (a.w != b.w || a.h != b.h)
        return std::nullopt;
    size_t differ = 0;
    for (size_t i = 0; i < a.px.size(); ++i)
        differ += a.px[i] != b.px[i];
    return differ;
}

bool parseId(const char *s, uint32_t &out)
{
    char *end = nullptr;
    errno = 0;
    const unsigned long v = std::strtoul(s, &end, 0);
    if (errno || end == s || *end || v > 0xffffffffUL)
        return false;
    out = uint32_t(v);
    return true;
}

// "WxH+X+Y"
bool parseGeometry(const char *s, Rect &r)
{
    char tail = 0;
    return std::sscanf(s, "%dx%d+%d+%d%c", &r.w, &r.h, &r.x, &r.y, &tail) == 4 && r.w > 0 && r.h > 0;
}

int usage()
{
    std::fputs("usage: e2e_x find|pid|clients|taskbar|stack|shown|iconic|managed|state|frame|popup|taskpane|at|pixel|"
               "region|look|png|same|settle|dblclick|pointer ...\n",
               stderr);
    return 2;
}

int settle(const X &x, xcb_window_t w, double seconds)
{
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    std::optional<Picture> before = look(x, w);
    int same = 0;
    while (Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        std::optional<Picture> now = look(x, w);
        bool alike = false;
        if (before && now) {
            const auto differ = difference(*before, *now);
            alike = differ && double(*differ) < double(now->px.size()) / 100.0;
        }
        same = alike ? same + 1 : 0;
        if (same >= 2)
            return 0;
        before = std::move(now);
    }
    return 1;
}

// A double click whose two presses the server itself spaces: the X server
// stamps each button event with its own time when it handles the request,
// and a program counts two presses as a double click by those times. Sent
// one by one from a busy client (xdotool sleeps between them), a press can
// leave the client late and reach the program as a second single click.
// Here every request goes out in one write, and the server waits between
// them (XTest's delay, counted from the previous event).
int doubleClick(const X &x, const char *xs, const char *ys, const char *window)
{
    int16_t px = 0, py = 0;
    char *end = nullptr;
    const long lx = std::strtol(xs, &end, 10);
    if (*end != '\0' || lx < -32768 || lx > 32767)
        return 2;
    const long ly = std::strtol(ys, &end, 10);
    if (*end != '\0' || ly < -32768 || ly > 32767)
        return 2;
    px = int16_t(lx);
    py = int16_t(ly);
    if (window) {
        uint32_t id = 0;
        if (!parseId(window, id))
            return 2;
        Reply t(xcb_translate_coordinates_reply(x.c, xcb_translate_coordinates(x.c, id, x.root, px, py), nullptr));
        if (!t)
            return 1;
        px = t->dst_x;
        py = t->dst_y;
    }
    const auto fake = [&x, px, py](uint8_t type, uint8_t detail, uint32_t delayMs) {
        return xcb_test_fake_input_checked(x.c, type, detail, delayMs, x.root, px, py, XCB_NONE);
    };
    // Press and release 20 ms apart, the second press 60 ms after the first
    // release: well inside every toolkit's double-click time.
    const xcb_void_cookie_t sent[] = {
        fake(XCB_MOTION_NOTIFY, 0, 0), fake(XCB_BUTTON_PRESS, 1, 0),    fake(XCB_BUTTON_RELEASE, 1, 20),
        fake(XCB_BUTTON_PRESS, 1, 60), fake(XCB_BUTTON_RELEASE, 1, 20),
    };
    int rc = 0;
    for (const xcb_void_cookie_t cookie : sent) {
        if (xcb_generic_error_t *e = xcb_request_check(x.c, cookie)) {
            std::fprintf(stderr, "e2e_x: the server refused a click (error %d)\n", int(e->error_code));
            std::free(e);
            rc = 2;
        }
    }
    return rc;
}

int run(const X &x, std::string_view what, int argc, char **argv)
{
    uint32_t id = 0;
    bool hasId = argc >= 1 && parseId(argv[0], id);
    if (argc >= 1 && std::string_view(argv[0]) == "root") {
        id = x.root;
        hasId = true;
    }
    if (what == "find" && argc == 1) {
        regex_t re;
        if (regcomp(&re, argv[0], REG_EXTENDED | REG_ICASE | REG_NOSUB) != 0)
            return 2;
        int rc = 1;
        for (const xcb_window_t w : x.tree()) {
            const std::string n = x.name(w);
            if (!n.empty() && regexec(&re, n.c_str(), 0, nullptr, 0) == 0 && x.viewable(w)) {
                std::printf("%u\n", w);
                rc = 0;
                break;
            }
        }
        regfree(&re);
        return rc;
    }
    if (what == "pid" && argc == 1 && hasId) {
        const auto p = x.pid(id);
        if (!p)
            return 1;
        std::printf("%u\n", *p);
        return 0;
    }
    if ((what == "clients" && (argc == 1 || argc == 2)) || ((what == "taskbar" || what == "stack") && argc == 1)) {
        if (!hasId)
            return 2;
        const char *list = what == "stack" ? "_NET_CLIENT_LIST_STACKING" : argc == 2 ? argv[1] : "_NET_CLIENT_LIST";
        for (const xcb_window_t w : x.clients(id, list)) {
            if (what == "taskbar" && x.hasState(w, "_NET_WM_STATE_SKIP_TASKBAR"))
                continue;
            if (what == "stack" && !x.viewable(w))
                continue;
            std::printf("%u\n", w);
        }
        return 0;
    }
    if (what == "shown" && argc == 1 && hasId)
        return x.viewable(id) ? 0 : 1;
    if (what == "iconic" && argc == 1 && hasId) {
        const xcb_atom_t wmState = x.atom("WM_STATE");
        const auto v = x.cards(id, wmState, wmState);
        return !v.empty() && v.front() == 3 ? 0 : 1; // IconicState
    }
    if (what == "managed" && argc == 1 && hasId) {
        for (const uint32_t w : x.cards(x.root, x.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW))
            if (w == id)
                return 0;
        return 1;
    }
    if (what == "state" && argc == 1 && hasId) {
        std::string line;
        for (const uint32_t a : x.cards(id, x.atom("_NET_WM_STATE"), XCB_ATOM_ATOM)) {
            if (!line.empty())
                line += ", ";
            line += x.atomName(a);
        }
        std::printf("%s\n", line.c_str());
        return 0;
    }
    if (what == "frame" && argc == 1 && hasId) {
        const auto v = x.cards(id, x.atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
        if (v.size() >= 4)
            std::printf("%u,%u,%u,%u\n", v[0], v[1], v[2], v[3]);
        return 0;
    }
    if (what == "popup" && argc == 1 && hasId) {
        const xcb_atom_t type = x.atom("_NET_WM_WINDOW_TYPE");
        const xcb_atom_t tooltip = x.atom("_NET_WM_WINDOW_TYPE_TOOLTIP");
        for (const xcb_window_t w : x.tree()) {
            if (x.pid(w) != id)
                continue;
            Reply a(xcb_get_window_attributes_reply(x.c, xcb_get_window_attributes(x.c, w), nullptr));
            if (!a || a->map_state != XCB_MAP_STATE_VIEWABLE || !a->override_redirect)
                continue;
            bool isTooltip = false;
            for (const uint32_t t : x.cards(w, type, XCB_ATOM_ATOM))
                isTooltip = isTooltip || (tooltip != XCB_ATOM_NONE && t == tooltip);
            if (isTooltip)
                continue;
            std::printf("%u\n", w);
            return 0;
        }
        return 1;
    }
    if (what == "taskpane" && argc == 0) {
        for (const xcb_window_t w : x.tree()) {
            if (x.text(w, XCB_ATOM_WM_NAME) != "TaskPane")
                continue;
            // Top of the stack first, as xwininfo lists them.
            const auto buttons = x.children(w);
            for (auto b = buttons.rbegin(); b != buttons.rend(); ++b)
                if (x.viewable(*b))
                    std::printf("0x%x\n", *b);
            return 0;
        }
        return 1;
    }
    if (what == "at" && argc == 2) {
        const int px = std::atoi(argv[0]), py = std::atoi(argv[1]);
        const auto listed = x.cards(x.root, x.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
        const auto isClient = [&listed](xcb_window_t w) {
            return std::find(listed.begin(), listed.end(), w) != listed.end();
        };
        const auto top = x.children(x.root);
        for (auto t = top.rbegin(); t != top.rend(); ++t) {
            Reply g(xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, *t), nullptr));
            if (!g || !x.viewable(*t))
                continue;
            const int w = g->width + 2 * g->border_width, h = g->height + 2 * g->border_width;
            if (px < g->x || py < g->y || px >= g->x + w || py >= g->y + h)
                continue;
            // The window on top at the point: a client, or a frame holding one.
            std::vector<xcb_window_t> todo{*t};
            while (!todo.empty()) {
                const xcb_window_t c = todo.back();
                todo.pop_back();
                if (isClient(c)) {
                    std::printf("%u\n", c);
                    return 0;
                }
                const auto kids = x.children(c);
                todo.insert(todo.end(), kids.begin(), kids.end());
            }
            return 1;
        }
        return 1;
    }
    if (what == "pixel" && argc == 2) {
        const int px = std::atoi(argv[0]), py = std::atoi(argv[1]);
        const auto p = grab(x, px, py, 1, 1);
        if (!p)
            return 1;
        std::printf("%06X\n", p->px.front());
        return 0;
    }
    if (what == "region" && argc == 2 && hasId) {
        Rect part;
        if (!parseGeometry(argv[1], part))
            return 2;
        const auto p = lookAt(x, id, part);
        if (!p)
            return 1;
        uint64_t hash = 1469598103934665603ull; // FNV-1a
        auto mix = [&hash](uint32_t v) {
            for (int i = 0; i < 4; ++i) {
                hash ^= (v >> (8 * i)) & 0xffu;
                hash *= 1099511628211ull;
            }
        };
        mix(uint32_t(p->w));
        mix(uint32_t(p->h));
        for (const uint32_t v : p->px)
            mix(v);
        std::printf("%dx%d:%016llx\n", p->w, p->h, static_cast<unsigned long long>(hash));
        return 0;
    }
    if (what == "look" && (argc == 2 || argc == 3) && hasId) {
        Rect part;
        if (argc == 3 && !parseGeometry(argv[2], part))
            return 2;
        const auto p = argc == 3 ? lookAt(x, id, part) : look(x, id);
        return p && save(*p, argv[1]) ? 0 : 1;
    }
    if (what == "png" && argc == 2) {
        const auto p = load(argv[0]);
        return p && save(*p, argv[1]) ? 0 : 1;
    }
    if (what == "same" && argc == 3 && hasId) {
        const auto before = load(argv[1]);
        const auto now = look(x, id);
        if (!before || !now)
            return 2;
        const auto differ = difference(*before, *now);
        return differ && *differ <= size_t(std::strtoul(argv[2], nullptr, 10)) ? 0 : 1;
    }
    if (what == "settle" && argc == 2 && hasId)
        return settle(x, id, std::atof(argv[1]));
    if (what == "pointer" && argc == 0) {
        Reply q(xcb_query_pointer_reply(x.c, xcb_query_pointer(x.c, x.root), nullptr));
        if (!q)
            return 1;
        xcb_window_t under = q->child;
        for (xcb_window_t w = under; w != XCB_WINDOW_NONE;) {
            Reply d(xcb_query_pointer_reply(x.c, xcb_query_pointer(x.c, w), nullptr));
            under = w;
            w = d ? d->child : XCB_WINDOW_NONE;
        }
        Reply g(xcb_grab_pointer_reply(x.c,
                                       xcb_grab_pointer(x.c, 0, x.root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                                        XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                                       nullptr));
        const char *held = !g                                             ? "unknown"
                           : g->status == XCB_GRAB_STATUS_SUCCESS         ? "free"
                           : g->status == XCB_GRAB_STATUS_ALREADY_GRABBED ? "grabbed by another client"
                           : g->status == XCB_GRAB_STATUS_FROZEN          ? "frozen by another client's grab"
                                                                          : "not grabbable";
        if (g && g->status == XCB_GRAB_STATUS_SUCCESS)
            xcb_ungrab_pointer(x.c, XCB_CURRENT_TIME);
        std::printf("%d,%d under %u (%s), buttons 0x%x: %s\n", q->root_x, q->root_y, under, x.name(under).c_str(),
                    unsigned(q->mask), held);
        return 0;
    }
    if (what == "dblclick" && (argc == 2 || argc == 3))
        return doubleClick(x, argv[0], argv[1], argc == 3 ? argv[2] : nullptr);
    return usage();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2)
        return usage();
    int screenNumber = 0;
    X x;
    x.c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(x.c)) {
        std::fputs("e2e_x: cannot reach the X server\n", stderr);
        return 2;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(x.c));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    x.screen = it.data;
    x.root = it.data->root;
    const int rc = run(x, argv[1], argc - 2, argv + 2);
    std::fflush(stdout);
    xcb_disconnect(x.c);
    return rc;
}
