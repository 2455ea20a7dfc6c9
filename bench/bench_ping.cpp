// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// How long a window's thread takes to answer: _NET_WM_PING, as a window manager sends it to tell a hung program, sent
// every few milliseconds, each answer's delay measured. On libxcb alone.
//   bench_ping <window id> <seconds> [interval ms=5] [pid of the window's program]
// prints pings=<n> answered=<n> max_ms=<ms> p99_ms=<ms> p50_ms=<ms> over_20ms=<n> worst_at_s=<s>
// most_own_ms=<ms>, and one line late=<s>:<ms>:<own ms>:<waited ms> for every answer later than 20 ms (seconds from
// the start). With the pid, each answer's time is split by the program's main thread's own account
// (/proc/<pid>/task/<pid>/schedstat): own is the processor time it used meanwhile, waited the time it waited for a
// processor while other programs ran; most_own_ms is the most any answer waited on the program's own work. A ping
// still unanswered at the end counts with its wait so far.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <vector>
#include <xcb/xcb.h>

static double nowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

static xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : XCB_NONE;
    free(reply);
    return value;
}

// The program's main thread's processor time and run-queue wait so far, in ms; zero without a pid.
struct Account
{
    double ownMs = 0;
    double waitedMs = 0;
};

static Account account(const char *schedstat)
{
    Account a;
    if (!schedstat)
        return a;
    if (FILE *f = std::fopen(schedstat, "r")) {
        unsigned long long own = 0, waited = 0;
        if (std::fscanf(f, "%llu %llu", &own, &waited) == 2)
            a = {double(own) / 1e6, double(waited) / 1e6};
        std::fclose(f);
    }
    return a;
}

struct Ping
{
    double sentMs;
    Account atSend;
    double delayMs = -1; // not answered yet
    Account meanwhile;
};

// The answers that have come: a client message on the root window, its first word _NET_WM_PING and its second the
// number of the ping it answers.
static void readAnswers(xcb_connection_t *c, xcb_atom_t protocols, xcb_atom_t ping, std::vector<Ping> &pings,
                        const char *schedstat)
{
    while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
        if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto *m = reinterpret_cast<xcb_client_message_event_t *>(e);
            const uint32_t number = m->data.data32[1];
            if (m->type == protocols && m->data.data32[0] == ping && number < pings.size() && pings[number].delayMs < 0) {
                Ping &p = pings[number];
                p.delayMs = nowMs() - p.sentMs;
                const Account now = account(schedstat);
                p.meanwhile = {now.ownMs - p.atSend.ownMs, now.waitedMs - p.atSend.waitedMs};
            }
        }
        free(e);
    }
}

static void sendPing(xcb_connection_t *c, xcb_window_t window, xcb_atom_t protocols, xcb_atom_t ping, uint32_t number)
{
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = window;
    m.type = protocols;
    m.data.data32[0] = ping;
    m.data.data32[1] = number; // the timestamp's place: the answer carries it back
    m.data.data32[2] = window;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&m));
    xcb_flush(c);
}

static void report(const std::vector<Ping> &pings, double startMs, double endMs)
{
    std::vector<double> delays;
    int answered = 0, over = 0;
    double worst = 0, worstAt = 0, mostOwn = 0;
    for (const Ping &p : pings) {
        const double delay = p.delayMs >= 0 ? p.delayMs : endMs - p.sentMs;
        answered += p.delayMs >= 0;
        delays.push_back(delay);
        mostOwn = std::max(mostOwn, p.meanwhile.ownMs);
        if (delay > 20) {
            ++over;
            std::printf("late=%.2f:%.1f:%.1f:%.1f\n", (p.sentMs - startMs) / 1e3, delay, p.meanwhile.ownMs,
                        p.meanwhile.waitedMs);
        }
        if (delay > worst) {
            worst = delay;
            worstAt = (p.sentMs - startMs) / 1e3;
        }
    }
    std::sort(delays.begin(), delays.end());
    auto at = [&](double q) { return delays.empty() ? 0.0 : delays[size_t(q * double(delays.size() - 1))]; };
    std::printf("pings=%zu answered=%d max_ms=%.2f p99_ms=%.2f p50_ms=%.2f over_20ms=%d worst_at_s=%.2f "
                "most_own_ms=%.2f\n",
                pings.size(), answered, worst, at(0.99), at(0.5), over, worstAt, mostOwn);
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_ping <window id> <seconds> [interval ms] [pid]\n");
        return 2;
    }
    const auto window = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    const double seconds = std::atof(argv[2]);
    const double intervalMs = argc > 3 ? std::atof(argv[3]) : 5.0;
    char schedstatPath[64];
    if (argc > 4)
        std::snprintf(schedstatPath, sizeof schedstatPath, "/proc/%s/task/%s/schedstat", argv[4], argv[4]);
    const char *schedstat = argc > 4 ? schedstatPath : nullptr;
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "bench_ping: cannot open the display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS"), ping = atom(c, "_NET_WM_PING");
    // The answer goes to the root window for whoever listens to its structure, as a window manager does.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    std::vector<Ping> pings;
    const double startMs = nowMs();
    double nextMs = startMs;
    while (nowMs() - startMs < seconds * 1e3) {
        if (nowMs() >= nextMs) {
            pings.push_back({nowMs(), account(schedstat), -1, {}});
            sendPing(c, window, protocols, ping, uint32_t(pings.size() - 1));
            nextMs += intervalMs;
        }
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, std::max(0, int(nextMs - nowMs())));
        readAnswers(c, protocols, ping, pings, schedstat);
        if (xcb_connection_has_error(c))
            break;
    }
    // The last pings get a moment to come back before they count as unanswered.
    for (const double until = nowMs() + 200; nowMs() < until;) {
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, 10);
        readAnswers(c, protocols, ping, pings, schedstat);
    }
    report(pings, startMs, nowMs());
    xcb_disconnect(c);
    return 0;
}
