/* A module as the installer sees one: a real shared library whose only job is to answer its
 * version through the entry point the installer asks (cb for clients, a for agents, sb for
 * servers, or one of their underscored names). ZV_ENTRY and ZV_VERSION are set by the build; the
 * demo publishes these, and the tests install them. Built with ZV_LOAD_MARKER, loading it (before
 * any entry point is called) appends a line to the file the environment variable ZV_LOAD_MARKER
 * names, so that a test sees whether the installer ran a module's code at all. */
#include <stdint.h>

#if defined(_WIN32)
#define ZV_EXPORT __declspec(dllexport)
#else
#define ZV_EXPORT __attribute__((visibility("default")))
#endif

#if defined(ZV_LOAD_MARKER)
#include <stdio.h>
#if defined(_WIN32)
#include <windows.h>
#else
#include <stdlib.h>
#endif

__attribute__((constructor)) static void LeaveLoadMarker(void) {
    char path[4096];
#if defined(_WIN32)
    /* The process's own environment block: a test sets the variable after its runtime started. */
    const DWORD length = GetEnvironmentVariableA("ZV_LOAD_MARKER", path, sizeof(path));
    if (length == 0 || length >= sizeof(path)) return;
#else
    const char* named = getenv("ZV_LOAD_MARKER");
    if (!named || snprintf(path, sizeof(path), "%s", named) >= (int)sizeof(path)) return;
#endif
    FILE* marker = fopen(path, "a");
    if (!marker) return;
    fputs("loaded\n", marker);
    fclose(marker);
}
#endif

ZV_EXPORT int ZV_ENTRY(intptr_t a, intptr_t b, intptr_t c, intptr_t d, intptr_t e, intptr_t f) {
    (void)a;
    (void)b;
    (void)c;
    (void)d;
    (void)e;
    (void)f;
    return ZV_VERSION;
}
