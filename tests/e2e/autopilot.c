// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
/* Flies the face through the pipes of a running game in a real X window, as a player would:
 * it reads the window's pixels, finds the face and the gap of the next pipe pair, and presses
 * and releases the space bar through the XTEST extension. Used by the end-to-end scripts, which
 * need a game that scores points; a shell loop of xdotool calls reacts far too slowly for that.
 *
 *   autopilot WINDOW-ID SECONDS PASSES
 *
 * Prints "passed N" after each pair the face gets past and "dead" when the face is lost.
 * Exit status: 0 after PASSES pairs, 1 when SECONDS ran out, 2 when the face died, 3 on a setup
 * failure. Layout assumptions (the game's default 1280 by 720 window): the face flies in the
 * columns around x = 640, the ground line is at y = 576, an upper pipe always covers y = 10. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

/* libXtst's one call we need; declared here so that only the runtime library is required. */
extern int XTestFakeKeyEvent(Display* display, unsigned int keycode, Bool is_press,
                             unsigned long delay);

enum { GROUND_Y = 576, BAND_X = 620, BAND_W = 40, PIPE_ROW = 10, FACE_CX = 640 };

static double now_seconds(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

static void pixel_rgb(XImage* img, int x, int y, int* r, int* g, int* b) {
    unsigned long p = XGetPixel(img, x, y);
    *r = (int)((p >> 16) & 0xff);
    *g = (int)((p >> 8) & 0xff);
    *b = (int)(p & 0xff);
}

/* The pipes' greens; neither sky, clouds, stars nor the face come close. */
static int is_pipe(int r, int g, int b) {
    return g > r + 25 && g > b + 20;
}

/* The face's yellows and oranges. */
static int is_face(int r, int g, int b) {
    return r > 225 && g > 140 && b < 120;
}

/* Top and bottom rows of the face in the band around the face's column; 0 when not found. */
static int find_face(Display* d, Window w, int* top, int* bottom) {
    XImage* img = XGetImage(d, w, BAND_X, 0, BAND_W, GROUND_Y, AllPlanes, ZPixmap);
    if (!img) {
        return 0;
    }
    /* The longest stretch of rows with face pixels (gaps of up to 2 rows allowed): a yellow
     * star or a lit window at night is a much shorter stretch than the face. */
    int bestTop = -1, bestBottom = -1, runTop = -1, last = -100;
    for (int y = 0; y < GROUND_Y; y++) {
        int count = 0;
        for (int x = 0; x < BAND_W; x++) {
            int r, g, b;
            pixel_rgb(img, x, y, &r, &g, &b);
            count += is_face(r, g, b);
        }
        if (count >= 3) {
            if (y - last > 3) {
                runTop = y;
            }
            last = y;
            if (last - runTop > bestBottom - bestTop) {
                bestTop = runTop;
                bestBottom = last;
            }
        }
    }
    XDestroyImage(img);
    if (bestTop < 0 || bestBottom - bestTop < 16) {
        return 0;
    }
    *top = bestTop;
    *bottom = bestBottom;
    return 1;
}

/* The first pipe pair whose right edge is still right of the face's left side: its left and
 * right edges on screen and the upper edge of its gap. 0 when there is none. */
static int find_pipe(Display* d, Window w, int width, int* left, int* right, int* gapTop) {
    XImage* row = XGetImage(d, w, 0, PIPE_ROW, width, 1, AllPlanes, ZPixmap);
    if (!row) {
        return 0;
    }
    int found = 0, x0 = -1;
    for (int x = 0; x <= width && !found; x++) {
        int r = 0, g = 0, b = 0;
        int pipe = 0;
        if (x < width) {
            pixel_rgb(row, x, 0, &r, &g, &b);
            pipe = is_pipe(r, g, b);
        }
        if (pipe && x0 < 0) {
            x0 = x;
        } else if (!pipe && x0 >= 0) {
            if (x - 1 >= BAND_X) {
                *left = x0;
                *right = x - 1;
                found = 1;
            }
            x0 = -1;
        }
    }
    XDestroyImage(row);
    if (!found) {
        return 0;
    }
    int column = (*left + *right) / 2;
    XImage* col = XGetImage(d, w, column, 0, 1, GROUND_Y, AllPlanes, ZPixmap);
    if (!col) {
        return 0;
    }
    *gapTop = -1;
    for (int y = PIPE_ROW; y < GROUND_Y; y++) {
        int r, g, b;
        pixel_rgb(col, 0, y, &r, &g, &b);
        /* The cap's dark outline is greenish-grey; anything clearly not green ends the pipe. */
        if (!is_pipe(r, g, b) && !(g >= r && g >= b - 10 && g < 120)) {
            *gapTop = y;
            break;
        }
    }
    XDestroyImage(col);
    return *gapTop > 0;
}

static void tap_space(Display* d, unsigned int code) {
    XTestFakeKeyEvent(d, code, True, 0);
    XFlush(d);
    struct timespec pause = {0, 20 * 1000 * 1000};
    nanosleep(&pause, NULL);
    XTestFakeKeyEvent(d, code, False, 0);
    XFlush(d);
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: autopilot WINDOW-ID SECONDS PASSES\n");
        return 3;
    }
    Window w = (Window)strtoul(argv[1], NULL, 0);
    double seconds = atof(argv[2]);
    int wanted = atoi(argv[3]);
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "autopilot: no display\n");
        return 3;
    }
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(d, w, &attrs) || attrs.width < 1280 || attrs.height < 720) {
        fprintf(stderr, "autopilot: window missing or smaller than 1280x720\n");
        return 3;
    }
    unsigned int space = XKeysymToKeycode(d, XK_space);

    const double frame = 1.0 / 60.0;
    double start = now_seconds(), lastFlap = 0, lastSeen = start, prevT = 0, groundSince = start;
    int prevY = -1, passes = 0, trackedCentre = -1;
    double speed = 0; /* pixels per frame, downwards positive */
    while (now_seconds() - start < seconds) {
        int top, bottom;
        double t = now_seconds();
        if (!find_face(d, w, &top, &bottom)) {
            if (getenv("AUTOPILOT_DEBUG")) {
                fprintf(stderr, "%.3f no face\n", t - start);
            }
            if (t - lastSeen > 1.0) {
                puts("dead");
                fflush(stdout);
                return 2;
            }
            continue;
        }
        lastSeen = t;
        int y = (top + bottom) / 2;
        /* Lying on the ground for a while: dead (just above it, a flap may still save it). */
        if (bottom < GROUND_Y - 4) {
            groundSince = t;
        } else if (t - groundSince > 0.3) {
            if (getenv("AUTOPILOT_DEBUG")) {
                fprintf(stderr, "%.3f face %d-%d on the ground\n", t - start, top, bottom);
            }
            puts("dead");
            fflush(stdout);
            return 2;
        }
        if (prevY >= 0 && t - prevT > 0.03) {
            speed = (y - prevY) / ((t - prevT) / frame);
            prevY = y;
            prevT = t;
        } else if (prevY < 0) {
            prevY = y;
            prevT = t;
        }

        int left, right, gapTop;
        int target = 360;
        if (find_pipe(d, w, attrs.width, &left, &right, &gapTop)) {
            int centre = (left + right) / 2;
            /* The pair we were heading for has gone past the face: one point. */
            if (trackedCentre > 0 && trackedCentre <= FACE_CX + 80 && centre > trackedCentre + 40) {
                passes++;
                printf("passed %d\n", passes);
                fflush(stdout);
                if (passes >= wanted) {
                    return 0;
                }
            }
            trackedCentre = centre;
            /* A flap lifts the face about 45 pixels; aim low in the gap of at least 120. */
            target = gapTop + 78;
        } else if (trackedCentre > 0 && trackedCentre <= FACE_CX + 80) {
            passes++;
            printf("passed %d\n", passes);
            fflush(stdout);
            trackedCentre = -1;
            if (passes >= wanted) {
                return 0;
            }
        }

        if (getenv("AUTOPILOT_DEBUG")) {
            fprintf(stderr, "%.3f face %d-%d speed %.1f target %d\n", t - start, top, bottom, speed,
                    target);
        }
        /* Where the face will be when a flap sent now takes effect (about 3 frames). */
        double predicted = y + 3 * speed;
        if (predicted > target && speed > -1.5 && t - lastFlap > 0.12) {
            tap_space(d, space);
            lastFlap = now_seconds();
        }
        struct timespec pause = {0, 4 * 1000 * 1000};
        nanosleep(&pause, NULL);
    }
    XCloseDisplay(d);
    return 1;
}
