// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
/* A measuring probe for the real game, loaded with LD_PRELOAD by tools/perf/measure.sh.
 *
 * It wraps SDL_RenderPresent and passes every call straight on to SDL, so the game draws and
 * presents exactly as it would without it. Around each present it notes the time and the
 * process's CPU time (all threads: Mesa's llvmpipe rasterises on threads of its own). At exit it
 * appends one line of "key=value" fields to the file named by GUBBLETON_PROBE_OUT:
 *
 *   presents           presents in the whole run
 *   exec_first_ms      exec to the return of the first present (needs the launcher's exec
 *                      time in GUBBLETON_PROBE_EXEC_REALTIME_NS or ..._MONOTONIC_NS)
 *   exec_load_ms       exec to the loading of this probe (the dynamic linker's share)
 *   play_wall_s        wall seconds from the first present's return to the last one's
 *   play_cpu_s         CPU seconds (user + system, every thread) over that same span
 *   total_wall_s       exec (or probe load) to exit
 *   total_cpu_s        CPU seconds of the whole process up to exit (user, system)
 *   user_s, sys_s      the same, split
 *   present_wait_s     wall seconds spent inside SDL_RenderPresent after the first present
 *   hwm_kb             peak resident set (VmHWM)
 *   renderer           the SDL renderer's name, and for OpenGL the driver's GL_RENDERER
 *
 * It prints nothing on standard output; a probe that cannot find SDL_RenderPresent says so on
 * standard error and aborts, since a run without it measures nothing.
 */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

typedef void (*PresentFn)(SDL_Renderer*);
typedef int (*RendererInfoFn)(SDL_Renderer*, SDL_RendererInfo*);
typedef void* (*GlProcFn)(const char*);
typedef const unsigned char* (*GlStringFn)(unsigned int);

#define GL_RENDERER_NAME 0x1F01

static PresentFn realPresent = NULL;

static int64_t execNs = -1; /* launcher's exec time, on the clock below; -1: not given */
static clockid_t execClock = CLOCK_REALTIME;
static int64_t loadNs = 0;     /* when this probe was loaded, on execClock */
static int64_t loadMonoNs = 0; /* the same, on the monotonic clock */

static uint64_t presents = 0;
static int64_t firstDoneNs = -1;     /* monotonic: first present returned */
static int64_t firstDoneExecNs = -1; /* execClock: first present returned */
static int64_t lastDoneNs = -1;
static int64_t firstCpuNs = 0;
static int64_t lastCpuNs = 0;
static int64_t waitNs = 0; /* inside SDL_RenderPresent, after the first */
static char renderer[128] = "unknown";

static int64_t now_ns(clockid_t clock) {
    struct timespec ts;
    clock_gettime(clock, &ts);
    return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

static int64_t env_ns(const char* name) {
    const char* text = getenv(name);
    if (!text || !*text) {
        return -1;
    }
    char* end = NULL;
    long long value = strtoll(text, &end, 10);
    return (end && *end == '\0' && value > 0) ? (int64_t)value : -1;
}

/* Spaces and odd characters would split the "key=value" line. */
static void copy_word(char* out, size_t size, const char* text) {
    size_t n = 0;
    for (; text && text[n] && n + 1 < size; n++) {
        char c = text[n];
        out[n] = (c == ' ' || c == '=' || c == '\n' || c == '\t') ? '_' : c;
    }
    out[n] = '\0';
}

/* The renderer actually in use, looked up once (read-only queries, nothing is set). */
static void note_renderer(SDL_Renderer* r) {
    RendererInfoFn info_fn = (RendererInfoFn)dlsym(RTLD_DEFAULT, "SDL_GetRendererInfo");
    SDL_RendererInfo info;
    if (!info_fn || info_fn(r, &info) != 0 || !info.name) {
        return;
    }
    char text[sizeof renderer];
    snprintf(text, sizeof text, "%s", info.name);
    if (strncmp(info.name, "opengl", 6) == 0) {
        GlProcFn proc = (GlProcFn)dlsym(RTLD_DEFAULT, "SDL_GL_GetProcAddress");
        GlStringFn get_string = proc ? (GlStringFn)proc("glGetString") : NULL;
        const unsigned char* gl = get_string ? get_string(GL_RENDERER_NAME) : NULL;
        if (gl) {
            snprintf(text, sizeof text, "%s/%s", info.name, (const char*)gl);
        }
    }
    copy_word(renderer, sizeof renderer, text);
}

void SDL_RenderPresent(SDL_Renderer* r) {
    if (!realPresent) {
        realPresent = (PresentFn)dlsym(RTLD_NEXT, "SDL_RenderPresent");
        if (!realPresent) {
            fputs("gubbleton probe: SDL_RenderPresent not found\n", stderr);
            abort();
        }
    }
    const int64_t start = now_ns(CLOCK_MONOTONIC);
    realPresent(r);
    const int64_t done = now_ns(CLOCK_MONOTONIC);
    const int64_t cpu = now_ns(CLOCK_PROCESS_CPUTIME_ID);
    presents++;
    if (firstDoneNs < 0) {
        firstDoneExecNs = now_ns(execClock);
        firstDoneNs = done;
        firstCpuNs = cpu;
        note_renderer(r);
    } else {
        waitNs += done - start;
    }
    lastDoneNs = done;
    lastCpuNs = cpu;
}

static double ms(int64_t ns) {
    return (double)ns / 1e6;
}
static double sec(int64_t ns) {
    return (double)ns / 1e9;
}
static double tv_sec(struct timeval tv) {
    return (double)tv.tv_sec + (double)tv.tv_usec / 1e6;
}

static long read_hwm_kb(void) {
    FILE* f = fopen("/proc/self/status", "r");
    if (!f) {
        return -1;
    }
    char line[256];
    long kb = -1;
    while (fgets(line, sizeof line, f)) {
        if (strncmp(line, "VmHWM:", 6) == 0) {
            kb = strtol(line + 6, NULL, 10);
            break;
        }
    }
    fclose(f);
    return kb;
}

__attribute__((constructor)) static void probe_load(void) {
    execNs = env_ns("GUBBLETON_PROBE_EXEC_MONOTONIC_NS");
    if (execNs >= 0) {
        execClock = CLOCK_MONOTONIC;
    } else {
        execNs = env_ns("GUBBLETON_PROBE_EXEC_REALTIME_NS");
        execClock = CLOCK_REALTIME;
    }
    loadNs = now_ns(execClock);
    loadMonoNs = now_ns(CLOCK_MONOTONIC);
}

__attribute__((destructor)) static void probe_exit(void) {
    const char* path = getenv("GUBBLETON_PROBE_OUT");
    if (!path || !*path) {
        return;
    }
    const int64_t exitNs = now_ns(execClock);
    const int64_t exitMonoNs = now_ns(CLOCK_MONOTONIC);
    struct rusage ru;
    memset(&ru, 0, sizeof ru);
    getrusage(RUSAGE_SELF, &ru);
    const double user = tv_sec(ru.ru_utime);
    const double sys = tv_sec(ru.ru_stime);

    const int64_t origin = execNs >= 0 ? execNs : loadNs;
    char line[1024];
    int n = snprintf(
        line, sizeof line,
        "presents=%llu exec_first_ms=%.3f exec_load_ms=%.3f play_wall_s=%.6f play_cpu_s=%.6f "
        "total_wall_s=%.6f total_cpu_s=%.6f user_s=%.6f sys_s=%.6f present_wait_s=%.6f "
        "hwm_kb=%ld renderer=%s\n",
        (unsigned long long)presents,
        (execNs >= 0 && firstDoneExecNs >= 0) ? ms(firstDoneExecNs - execNs) : -1.0,
        execNs >= 0 ? ms(loadNs - execNs) : -1.0,
        firstDoneNs >= 0 ? sec(lastDoneNs - firstDoneNs) : 0.0,
        firstDoneNs >= 0 ? sec(lastCpuNs - firstCpuNs) : 0.0,
        execNs >= 0 ? sec(exitNs - origin) : sec(exitMonoNs - loadMonoNs), user + sys, user, sys,
        sec(waitNs), read_hwm_kb(), renderer);
    if (n <= 0) {
        return;
    }
    if ((size_t)n >= sizeof line) {
        n = (int)sizeof line - 1;
        line[n - 1] = '\n';
    }
    int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    ssize_t written = write(fd, line, (size_t)n);
    (void)written;
    close(fd);
}
