#include "frame/startup.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <wayland-client.h>

namespace qm {

namespace {

// Whether the program will run on Wayland: the toolkit takes the platform
// from -platform, then QT_QPA_PLATFORM, and prefers Wayland where a Wayland
// display is named.
bool onWayland(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return std::string_view(argv[i + 1]).starts_with("wayland");
    if (const char* platform = std::getenv("QT_QPA_PLATFORM"); platform && *platform)
        return std::string_view(platform).starts_with("wayland");
    const char* display = std::getenv("WAYLAND_DISPLAY");
    return display && *display;
}

void noteGlobal(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t)
{
    if (std::strcmp(interface, wl_seat_interface.name) == 0)
        *static_cast<bool*>(data) = true;
}

void noteRemoval(void*, wl_registry*, std::uint32_t) {}

// Whether the compositor offers a seat; true where it cannot be asked, so
// that nothing changes there.
bool compositorHasSeat()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return true;
    bool seat = false;
    wl_registry* registry = wl_display_get_registry(display);
    static const wl_registry_listener listener = {noteGlobal, noteRemoval};
    const bool asked = registry && wl_registry_add_listener(registry, &listener, &seat) == 0 &&
                       wl_display_roundtrip(display) >= 0;
    if (registry)
        wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return seat || !asked;
}

}  // namespace

void chooseInputContext(int argc, char** argv)
{
    // Qt 6.4's Wayland input context reaches for the keyboard of the
    // compositor's seat without asking whether there is one: on a compositor
    // with none (a headless or kiosk session) the first empty text field with
    // a cursor, such as a file dialog's name, ends the program. Without a
    // seat nothing is typed through an input method anyway, so the toolkit's
    // own client-side context (what it uses on X11) takes its place. A
    // context the user chose stays.
    if (const char* chosen = std::getenv("QT_IM_MODULE"); chosen && *chosen)
        return;
    if (onWayland(argc, argv) && !compositorHasSeat())
        setenv("QT_IM_MODULE", "compose", 1);
}

}  // namespace qm
