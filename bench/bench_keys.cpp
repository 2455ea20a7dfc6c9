// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Key release to new pixels: presses and releases keys on a window through XTEST and times, with DAMAGE, the first
// change of the window's pixels after each release.
//   bench_keys <window id> <releases> <keycode>...   prints release_ms=<ms> for each release, keys taken in turn
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

static double nowMs(void)
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

static void sleepMs(int ms)
{
    timespec t{ms / 1000, long(ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

// Events of the window's damage until none comes within the quiet time; then the damage is cleared.
static void settle(xcb_connection_t *c, xcb_damage_damage_t damage, int quietMs)
{
    for (;;) {
        sleepMs(quietMs);
        xcb_generic_event_t *e;
        int any = 0;
        while ((e = xcb_poll_for_event(c))) {
            any = 1;
            free(e);
        }
        if (!any)
            break;
    }
    xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE);
    xcb_flush(c);
}

// Waits for the next damage event; the time it was read, or a negative number after 2 s without one.
static double nextDamage(xcb_connection_t *c, uint8_t damageEvent, double since)
{
    while (nowMs() - since < 2000) {
        xcb_generic_event_t *e = xcb_poll_for_event(c);
        if (!e) {
            if (xcb_connection_has_error(c))
                return -1;
            timespec t{0, 50000}; // 50 us between looks: finer than anything measured here
            nanosleep(&t, nullptr);
            continue;
        }
        const int isDamage = (e->response_type & 0x7f) == damageEvent;
        free(e);
        if (isDamage)
            return nowMs();
    }
    return -1;
}

static void fakeKey(xcb_connection_t *c, uint8_t type, uint8_t keycode)
{
    xcb_test_fake_input(c, type, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
}

int main(int argc, char *argv[])
{
    if (argc < 4) {
        fprintf(stderr, "usage: bench_keys <window id> <releases> <keycode>...\n");
        return 2;
    }
    const xcb_window_t window = xcb_window_t(strtoul(argv[1], nullptr, 0));
    const int releases = atoi(argv[2]);
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    const xcb_query_extension_reply_t *damageExt = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damageExt || !damageExt->present) {
        fprintf(stderr, "no DAMAGE extension\n");
        return 1;
    }
    free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    const uint8_t damageEvent = damageExt->first_event + XCB_DAMAGE_NOTIFY;
    const xcb_damage_damage_t damage = xcb_generate_id(c);
    xcb_damage_create(c, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(c);
    settle(c, damage, 300);
    for (int i = 0; i < releases; ++i) {
        const auto keycode = uint8_t(atoi(argv[3 + i % (argc - 3)]));
        fakeKey(c, XCB_KEY_PRESS, keycode);
        settle(c, damage, 40);
        const double released = nowMs();
        fakeKey(c, XCB_KEY_RELEASE, keycode);
        const double changed = nextDamage(c, damageEvent, released);
        if (changed < 0) {
            fprintf(stderr, "no new pixels within 2 s of release %d\n", i + 1);
            return 1;
        }
        printf("release_ms=%.3f\n", changed - released);
        fflush(stdout);
        settle(c, damage, 60);
    }
    xcb_damage_destroy(c, damage);
    xcb_disconnect(c);
    return 0;
}
