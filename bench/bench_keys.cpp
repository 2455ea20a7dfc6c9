// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Input to new pixels, through XTEST and DAMAGE: the first change of a window's pixels after each key release, or
// the first pixels of the window that a click opens.
//   bench_keys <window id> <releases> <keycode>...   prints release_ms=<ms> for each release, keys taken in turn
//   bench_keys click <window id> <x> <y>              prints click_ms=<ms>, from the button's release to the first
//                                                     pixels of the next top-level window mapped
//   bench_keys box <window id> <box id> <keycode>     prints box_ms=<ms> and tick_ms=<ms>, from the key's press in
//                                                     the open box to the window's first new pixels and to those
//                                                     of the next step of its timer
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>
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

static void fakeButton(xcb_connection_t *c, uint8_t type)
{
    xcb_test_fake_input(c, type, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
}

// Clicks at a point of the window and waits for a window to map, then for its first pixels. The window's damage is
// made when its map is seen: the program paints only after the server's Expose has reached it, which is later.
static int click(xcb_connection_t *c, xcb_window_t window, int x, int y, uint8_t damageEvent)
{
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_warp_pointer(c, XCB_NONE, window, 0, 0, 0, 0, int16_t(x), int16_t(y));
    xcb_flush(c);
    sleepMs(300);
    while (xcb_generic_event_t *e = xcb_poll_for_event(c))
        free(e);
    fakeButton(c, XCB_BUTTON_PRESS);
    sleepMs(40);
    const double released = nowMs();
    fakeButton(c, XCB_BUTTON_RELEASE);
    xcb_window_t opened = XCB_NONE;
    while (nowMs() - released < 5000) {
        xcb_generic_event_t *e = xcb_wait_for_event(c);
        if (!e)
            return 1;
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_MAP_NOTIFY && opened == XCB_NONE) {
            opened = reinterpret_cast<xcb_map_notify_event_t *>(e)->window;
            xcb_damage_create(c, xcb_generate_id(c), opened, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            xcb_flush(c);
        } else if (type == damageEvent && reinterpret_cast<xcb_damage_notify_event_t *>(e)->drawable == opened) {
            printf("click_ms=%.3f\n", nowMs() - released);
            free(e);
            return 0;
        }
        free(e);
    }
    fprintf(stderr, "no new window painted within 5 s of the click\n");
    return 1;
}

// Presses a key in an open message box, which closes it, and times the window's first new pixels after it, then
// those of its timer's next step, which comes at least 5 ms after the first.
static int closeBox(xcb_connection_t *c, xcb_window_t window, xcb_window_t box, uint8_t keycode, uint8_t damageEvent)
{
    const xcb_damage_damage_t damage = xcb_generate_id(c);
    xcb_damage_create(c, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, box, XCB_CURRENT_TIME);
    xcb_flush(c);
    settle(c, damage, 300);
    const double pressed = nowMs();
    fakeKey(c, XCB_KEY_PRESS, keycode);
    const double changed = nextDamage(c, damageEvent, pressed);
    settle(c, damage, 5);
    const double ticked = changed < 0 ? -1 : nextDamage(c, damageEvent, changed);
    fakeKey(c, XCB_KEY_RELEASE, keycode);
    // A round trip: the release is in before the program ends, or the server would repeat the key for ever.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (ticked < 0) {
        fprintf(stderr, "no new pixels, or no step after them, within 2 s of the key\n");
        return 1;
    }
    printf("box_ms=%.3f\ntick_ms=%.3f\n", changed - pressed, ticked - pressed);
    return 0;
}

int main(int argc, char *argv[])
{
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (argc == 5 && (mode == "click" || mode == "box")) {
        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        const xcb_query_extension_reply_t *damageExt = xcb_get_extension_data(c, &xcb_damage_id);
        if (xcb_connection_has_error(c) || !damageExt || !damageExt->present)
            return 1;
        free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
        const auto damageEvent = uint8_t(damageExt->first_event + XCB_DAMAGE_NOTIFY);
        const auto window = xcb_window_t(strtoul(argv[2], nullptr, 0));
        if (mode == "box")
            return closeBox(c, window, xcb_window_t(strtoul(argv[3], nullptr, 0)), uint8_t(atoi(argv[4])),
                            damageEvent);
        return click(c, window, atoi(argv[3]), atoi(argv[4]), damageEvent);
    }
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
