// Starts one program and tells when its first top-level window is mapped on the X display and
// when the program first answers after that: the moment the window is mapped, the probe sends it
// a _NET_WM_PING (as a window manager does to find a hung program), and the program answers it
// only from its event loop. A program still busy starting up after its window is shown answers
// late, however soon the window appeared. Times are in milliseconds since the moment just before
// the program was started.
//
// Usage: xingfan-answer-probe [--timeout-ms MS] -- PROGRAM ARGS...
//
// Lines on standard output:
//   window MS WID   its first top-level window (by _NET_WM_PID) was mapped
//   answer MS       its answer to the ping sent at that moment arrived
//   after MS        the answer's delay after the window was mapped
// The program is then sent SIGTERM and waited for. Exit status 0 when both times were seen.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point startTime;

double msSince(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t result = reply != nullptr ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return result;
}

pid_t ownerOf(xcb_connection_t* connection, xcb_atom_t pidAtom, xcb_window_t window) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1),
        nullptr);
    pid_t pid = -1;
    if (reply != nullptr && xcb_get_property_value_length(reply) == 4) {
        pid = static_cast<pid_t>(*static_cast<std::uint32_t*>(xcb_get_property_value(reply)));
    }
    std::free(reply);
    return pid;
}

void sendPing(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t protocols,
              xcb_atom_t ping) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocols;
    event.data.data32[0] = ping;
    event.data.data32[1] = XCB_CURRENT_TIME;
    event.data.data32[2] = window;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
}

}  // namespace

int main(int argc, char** argv) {
    double timeoutMs = 20000;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--timeout-ms" && i + 1 < argc) {
            timeoutMs = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: xingfan-answer-probe [--timeout-ms MS] -- PROGRAM ...\n");
            return 2;
        }
    }
    if (i >= argc) {
        std::fprintf(stderr, "usage: xingfan-answer-probe [--timeout-ms MS] -- PROGRAM ...\n");
        return 2;
    }
    std::vector<char*> command(argv + i, argv + argc);
    command.push_back(nullptr);

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "xingfan-answer-probe: cannot open the X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Maps are told to the root's substructure listeners; the answer to a ping is sent to the
    // root's structure listeners (and to the window manager, which this probe does not replace).
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t pidAtom = atom(connection, "_NET_WM_PID");
    const xcb_atom_t protocols = atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t ping = atom(connection, "_NET_WM_PING");
    xcb_flush(connection);

    startTime = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(command[0], command.data());
        std::perror(command[0]);
        _exit(127);
    }
    if (child < 0) {
        std::perror("fork");
        return 2;
    }

    xcb_window_t window = 0;
    Clock::time_point mappedAt{};
    bool answered = false;
    const Clock::time_point giveUp =
        startTime + std::chrono::duration_cast<Clock::duration>(
                        std::chrono::duration<double, std::milli>(timeoutMs));
    while (!answered && Clock::now() < giveUp) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (event == nullptr) {
            if (xcb_connection_has_error(connection) != 0) {
                break;
            }
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                std::fprintf(stderr, "xingfan-answer-probe: the program ended first\n");
                return 1;
            }
            usleep(200);
            continue;
        }
        const Clock::time_point at = Clock::now();
        const int type = event->response_type & 0x7f;
        if (type == XCB_MAP_NOTIFY && window == 0) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (map->override_redirect == 0 && ownerOf(connection, pidAtom, map->window) == child) {
                window = map->window;
                mappedAt = at;
                sendPing(connection, window, protocols, ping);
                std::printf("window %.1f 0x%x\n", msSince(startTime, at), window);
            }
        } else if (type == XCB_CLIENT_MESSAGE && window != 0) {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (message->type == protocols && message->data.data32[0] == ping &&
                message->data.data32[2] == window) {
                answered = true;
                std::printf("answer %.1f\nafter %.1f\n", msSince(startTime, at),
                            msSince(mappedAt, at));
            }
        }
        std::free(event);
    }
    std::fflush(stdout);
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    xcb_disconnect(connection);
    return answered ? 0 : 1;
}
