/* Preloaded into the window program (natively, or into wine): stops the process with SIGSTOP
 * the moment it maps a top-level window of $STOP_AT_MAP_SIZE ("362x154", the splash), as a
 * busy machine may stop it there. Before stopping it writes its process id to the file
 * $STOP_AT_MAP_REACHED, so that a test knows which process to continue. Qt maps its windows
 * through xcb, wine through Xlib; both are caught. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <xcb/xcb.h>

static int stopped;

static int wanted(unsigned width, unsigned height)
{
    const char *size = getenv("STOP_AT_MAP_SIZE");
    unsigned w = 0, h = 0;
    return !stopped && size && sscanf(size, "%ux%u", &w, &h) == 2 && w == width && h == height;
}

static void stop_here(void)
{
    stopped = 1;
    const char *reached = getenv("STOP_AT_MAP_REACHED");
    if (reached) {
        char temporary[4096];
        snprintf(temporary, sizeof temporary, "%s.%d", reached, (int)getpid());
        FILE *file = fopen(temporary, "w");
        if (file) {
            fprintf(file, "%d\n", (int)getpid());
            fclose(file);
            rename(temporary, reached);
        }
    }
    kill(getpid(), SIGSTOP);
}

xcb_void_cookie_t xcb_map_window(xcb_connection_t *connection, xcb_window_t window)
{
    static xcb_void_cookie_t (*real)(xcb_connection_t *, xcb_window_t);
    if (!real)
        real = (xcb_void_cookie_t (*)(xcb_connection_t *, xcb_window_t))dlsym(RTLD_NEXT, "xcb_map_window");
    const xcb_void_cookie_t cookie = real(connection, window);
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), NULL);
    if (geometry) {
        const int stop = wanted(geometry->width, geometry->height);
        free(geometry);
        if (stop) {
            xcb_flush(connection);
            stop_here();
        }
    }
    return cookie;
}

/* Either Xlib call that maps a window, then the check. */
static int map_and_check(const char *call, Display *display, Window window)
{
    int (*const real)(Display *, Window) = (int (*)(Display *, Window))dlsym(RTLD_NEXT, call);
    const int result = real(display, window);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) && wanted(attributes.width, attributes.height)) {
        XFlush(display);
        stop_here();
    }
    return result;
}

int XMapWindow(Display *display, Window window) { return map_and_check("XMapWindow", display, window); }

int XMapRaised(Display *display, Window window) { return map_and_check("XMapRaised", display, window); }
