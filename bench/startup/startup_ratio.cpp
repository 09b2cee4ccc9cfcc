// Start-up of the desktop program against the smallest Qt window, in one run:
//   quillmere-startup-ratio ROUNDS MINIMAL PROGRAM [ARGS...]
// Under an X server without a window manager (xvfb-run), starts the two
// programs in turn, ROUNDS times each, and takes from each start the time
// from fork to the X server's MapNotify of its first top-level window (an
// event, not polling) and, once it has settled, its peak resident memory.
// Prints both medians, the peaks, and the two ratios.
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

long peakRssKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

struct Sample {
    double ms;
    long rssKb;
};

// One start of `argv`: time to its first mapped top-level window, and its
// peak memory after it has settled. -1 ms if it ended without a window.
Sample startOnce(Display* display, char* const* argv)
{
    const Window root = DefaultRootWindow(display);
    XSync(display, True);  // drop events of earlier rounds
    const double start = nowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execv(argv[0], argv);
        _exit(127);
    }
    Sample s{-1, 0};
    const int fd = ConnectionNumber(display);
    for (;;) {
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == MapNotify && e.xmap.event == root && !e.xmap.override_redirect) {
                s.ms = nowMs() - start;
                break;
            }
        }
        if (s.ms >= 0)
            break;
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return s;  // ended without showing a window
        fd_set in;
        FD_ZERO(&in);
        FD_SET(fd, &in);
        timeval tick{0, 20000};
        select(fd + 1, &in, nullptr, nullptr, &tick);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    s.rssKb = peakRssKb(pid);
    kill(pid, SIGTERM);
    for (int i = 0; i < 50 && waitpid(pid, nullptr, WNOHANG) != pid; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return s;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s ROUNDS MINIMAL PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const int rounds = std::max(1, std::atoi(argv[1]));
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: no X display (run it under xvfb-run)\n", argv[0]);
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

    char* minimal[] = {argv[2], nullptr};
    char* const* program = argv + 3;
    std::vector<double> floorMs, programMs;
    long floorRss = 0, programRss = 0;
    // One start of each before measuring: the first start reads the fonts
    // and libraries from disk, whichever program comes first.
    startOnce(display, minimal);
    startOnce(display, program);
    for (int r = 0; r < rounds; ++r) {
        const Sample a = startOnce(display, minimal);
        const Sample b = startOnce(display, program);
        if (a.ms < 0 || b.ms < 0) {
            std::fprintf(stderr, "%s: %s ended without showing a window\n", argv[0], a.ms < 0 ? argv[2] : argv[3]);
            return 1;
        }
        floorMs.push_back(a.ms);
        programMs.push_back(b.ms);
        floorRss = std::max(floorRss, a.rssKb);
        programRss = std::max(programRss, b.rssKb);
    }
    const double f = median(floorMs), p = median(programMs);
    std::printf("start-up to the first mapped window, median of %d: %s %.1f ms, %s %.1f ms: ratio %.2f\n", rounds,
                argv[3], p, argv[2], f, p / f);
    std::printf("peak resident memory: %s %.1f MB, %s %.1f MB: ratio %.2f\n", argv[3], programRss / 1024.0, argv[2],
                floorRss / 1024.0, static_cast<double>(programRss) / floorRss);
    XCloseDisplay(display);
    return 0;
}
