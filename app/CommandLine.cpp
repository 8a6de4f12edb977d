/*
 * Turns the argument list into an AppOptions in one pass, stopping at the first bad argument with
 * a message in error. Each argument is split into a name and an optional inline value, then
 * matched against the known names; small lambdas fetch values or set flags, and number options are
 * parsed and checked for range. Values are written as they are read, so after a false return the
 * options named earlier have already been changed. The help text is not derived from parse, so a
 * new option needs an entry in both.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "app/DeviceFrame.h"

namespace app {

namespace {
// Accepts the whole string or nothing: "12" gives 12, while "12x" leaves end at the x and fails.
// from_chars also refuses a leading blank or plus sign, and reports a number too large for long
// through ec, leaving out as it was.
bool parseLong(const std::string& s, long& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}
bool parseDouble(const std::string& s, double& out) {
    // strtod reads nothing from an empty string and leaves end at its start, which is also its
    // end; without this test the comparison below would pass and give 0.
    if (s.empty())
        return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // Trailing characters fail the first test; "inf", "nan" and an overflow such as "1e999" are
    // read by strtod but fail the second.
    return end == s.c_str() + s.size() && std::isfinite(out);
}
}  // namespace

bool CommandLine::parse(int argc, const char* const* argv, AppOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasInlineValue = false;
        // Splits at the first equals sign only, so "--assets=a=b" names --assets with the value
        // "a=b". Arguments without two leading dashes stay whole: "-h=1" ends as an unknown
        // option.
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasInlineValue = true;
        }
        // Takes the inline value, or else the following argument, moving i on so that the loop
        // does not read it as an option. That argument is taken whatever it looks like:
        // "--screenshot --headless" asks for a file named --headless.
        auto next = [&](std::string& out) {
            if (hasInlineValue) {
                out = value;
                return true;
            }
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        // An empty string in AppOptions stands for the default or for nothing asked, so an
        // explicit empty value, as in "--assets=", is refused rather than passing for an option
        // not given.
        auto nextNonEmpty = [&](std::string& out, const char* wants) {
            if (!next(out))
                return false;
            if (out.empty()) {
                error = arg + " wants " + wants;
                return false;
            }
            return true;
        };
        // A flag is on by being named: "--headless=0" would otherwise read as on.
        auto flag = [&](bool& out) {
            if (hasInlineValue) {
                error = arg + " takes no value";
                return false;
            }
            out = true;
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            if (!flag(o.help))
                return false;
        } else if (arg == "--headless") {
            if (!flag(o.headless))
                return false;
        } else if (arg == "--verbose") {
            if (!flag(o.verbose))
                return false;
        } else if (arg == "--frame") {
            if (!next(v))
                return false;
            if (!DeviceFrame::resolve(v, o.framePixels)) {
                error = "unknown frame '" + v + "' (a profile name or WxH pixels)";
                return false;
            }
            o.frameName = v;
        } else if (arg == "--window-scale") {
            double s = 0;
            if (!next(v))
                return false;
            // 0 is refused since AppOptions uses it for a window as large as fits; the local s
            // keeps a bad value out of windowScale.
            if (!parseDouble(v, s) || s <= 0 || s > 4) {
                error = "--window-scale wants a number above 0 and at most 4";
                return false;
            }
            o.windowScale = float(s);
        } else if (arg == "--writable-dir") {
            if (!nextNonEmpty(o.writableDir, "a directory"))
                return false;
        } else if (arg == "--assets") {
            if (!nextNonEmpty(o.assetDir, "a directory"))
                return false;
        } else if (arg == "--picture-cache") {
            if (!nextNonEmpty(o.pictureCacheDir, "a directory"))
                return false;
        } else if (arg == "--no-picture-cache") {
            if (!flag(o.noPictureCache))
                return false;
        } else if (arg == "--server-url") {
            // An empty URL is let through here; the host then falls back to the build's own.
            if (!next(o.serverUrl))
                return false;
        } else if (arg == "--frames") {
            if (!next(v))
                return false;
            if (!parseLong(v, o.frames) || o.frames < 1) {
                error = "--frames wants a whole number of at least 1";
                return false;
            }
        } else if (arg == "--seconds") {
            if (!next(v))
                return false;
            if (!parseDouble(v, o.seconds) || o.seconds <= 0) {
                error = "--seconds wants a number above 0";
                return false;
            }
        } else if (arg == "--screenshot") {
            if (!nextNonEmpty(o.screenshot, "a file name"))
                return false;
        } else if (arg == "--autoplay") {
            long n = 0;
            if (!next(v))
                return false;
            if (!parseLong(v, n) || n < 1 || n > 100000) {
                error = "--autoplay wants a number of levels from 1 to 100000";
                return false;
            }
            // The bound of 100000 was checked while n was still a long, so the narrowing cannot
            // lose anything.
            o.autoplay = int(n);
        } else if (arg == "--autoplay-wait") {
            if (!next(v))
                return false;
            // Unlike for --seconds, 0 is allowed: it is the default and means no wait.
            if (!parseDouble(v, o.autoplayWait) || o.autoplayWait < 0 || o.autoplayWait > 3600) {
                error = "--autoplay-wait wants a number of seconds from 0 to 3600";
                return false;
            }
        } else if (arg == "--redraw-whole") {
            o.redrawWhole = true;
        } else if (arg == "--quit-when-interactive") {
            if (!flag(o.quitWhenInteractive))
                return false;
        } else if (arg == "--frame-stats") {
            if (!flag(o.frameStats))
                return false;
        } else if (arg == "--screenshots") {
            if (!nextNonEmpty(o.screenshotsDir, "a directory"))
                return false;
        } else {
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    return true;
}

std::string CommandLine::usage() {
    std::string profiles;
    // Puts a comma before each name but the first: names A and B give "A, B".
    for (const auto& p : DeviceFrame::profiles())
        profiles += std::string(profiles.empty() ? "" : ", ") + p.name;
    // The defaults quoted in the text, such as iphone6, are typed by hand and must follow
    // AppOptions when those change.
    return "usage: mimbo [options]\n"
           "  --frame NAME|WxH      device screen to emulate (" +
           profiles +
           "; default iphone6)\n"
           "  --window-scale S      show the window at S times the frame size (default: as large as\n"
           "                        fits the display, at most 1)\n"
           "  --assets DIR          the asset folder (default: ../assets from the app's folder)\n"
           "  --writable-dir DIR    where settings and saves go (default: the XDG data directory)\n"
           "  --picture-cache DIR   where pictures decoded at their shown size are kept between runs\n"
           "                        (default: ~/.cache/mimbo-kid in a window, none headless)\n"
           "  --no-picture-cache    decode every picture at every start\n"
           "  --server-url URL      content-server base URL (default: the build's)\n"
           "  --headless            no window and no sound: draw offscreen, play silently\n"
           "  --frames N            quit after N frames\n"
           "  --seconds S           quit after S seconds (headless: of game time)\n"
           "  --screenshot FILE     write the last frame as a PNG when quitting\n"
           "  --screenshots DIR     write a PNG of each screen and popup reached, named by screen\n"
           "  --autoplay N          play N levels by tapping as a player would, print one line per\n"
           "                        level, then quit\n"
           "  --autoplay-wait S     with --autoplay, leave each new board untouched for S seconds\n"
           "  --redraw-whole        draw every frame whole, changed or not (to time whole frames)\n"
           "  --quit-when-interactive  quit once the lobby or the level map is on screen, saying when\n"
           "  --frame-stats         print the number of frames, the longest one and the median frame\n"
           "                        in a level when quitting\n"
           "  --verbose             also show the informational log lines (as MIMBO_LOG_LEVEL=info)\n"
           "  --help                this text\n";
}

}  // namespace app
