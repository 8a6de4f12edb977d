#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/DesktopHost.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "tests/http/TestHttpServer.h"

// Last: Xlib's macros (None, Bool) would rename what the headers above declare.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// One property of a window, as 32-bit items (longs, as Xlib hands them) or bytes.
std::vector<unsigned char> property(Display* x, Window w, const char* name, Atom type, int& format,
                                    unsigned long& items) {
    Atom actual = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned char> out;
    items = 0;
    if (XGetWindowProperty(x, w, XInternAtom(x, name, False), 0, 1 << 20, False, type, &actual, &format,
                           &items, &after, &data) == Success &&
        data) {
        size_t unit = format == 32 ? sizeof(long) : size_t(format / 8);
        out.assign(data, data + items * unit);
    }
    if (data)
        XFree(data);
    return out;
}

std::string desktopEntryValue(const std::string& key) {
    std::ifstream entry(MIMBO_DESKTOP_ENTRY);
    for (std::string line; std::getline(entry, line);)
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return "";
}

// The game's window as a desktop sees it: titled with the game's name (the view keeps its own),
// of the class its desktop entry names, so that docks group it there, with the game's icon.
TEST(DesktopWindow, TitleClassAndIconAreTheGames) {
    mimbo_test::TempDir dir;
    app::AppOptions options;
    options.windowScale = 0.5f;
    options.assetDir = MIMBO_ASSET_DIR;
    options.writableDir = dir.str();
    options.quitWhenInteractive = true;  // the icon comes with the first screen
    app::DesktopHost host(options);
    ASSERT_EQ(host.start(), 0);
    host.loop();
    engine::View* view = engine::Director::getInstance()->getView();
    EXPECT_EQ(view->getName(), "Tolva4KidGame");

    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(view->getWindow(), &wm));
    ASSERT_EQ(wm.subsystem, SDL_SYSWM_X11);
    Display* x = wm.info.x11.display;
    Window w = wm.info.x11.window;
    XSync(x, False);  // everything SDL asked of the server is done

    int format = 0;
    unsigned long items = 0;
    auto title = property(x, w, "_NET_WM_NAME", XInternAtom(x, "UTF8_STRING", False), format, items);
    EXPECT_EQ(std::string(title.begin(), title.end()), "Mimbo Kid");

    XClassHint hint{};
    ASSERT_NE(XGetClassHint(x, w, &hint), 0);
    std::string wmClass = hint.res_class ? hint.res_class : "";
    XFree(hint.res_name);
    XFree(hint.res_class);
    EXPECT_FALSE(desktopEntryValue("StartupWMClass").empty());
    EXPECT_EQ(wmClass, desktopEntryValue("StartupWMClass"));

    // Width, height, then the pixels: the 256-pixel lion tile, at the most a window shows of it.
    auto icon = property(x, w, "_NET_WM_ICON", XA_CARDINAL, format, items);
    ASSERT_GE(items, 2u);
    const long* cells = reinterpret_cast<const long*>(icon.data());
    const long side = engine::View::kIconPixels;
    EXPECT_EQ(cells[0], side);
    EXPECT_EQ(cells[1], side);
    EXPECT_EQ(items, 2u + size_t(side * side));

    EXPECT_EQ(host.finish(), 0);
}

}  // namespace
