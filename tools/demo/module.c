/* A module as the installer sees one: a real shared library whose only job is to answer its
 * version through the entry point the installer asks (cb for clients, a for agents, sb for
 * servers, or one of their underscored names). ZV_ENTRY and ZV_VERSION are set by the build; the
 * demo publishes these, and the tests install them. */
#include <stdint.h>

#if defined(_WIN32)
#define ZV_EXPORT __declspec(dllexport)
#else
#define ZV_EXPORT __attribute__((visibility("default")))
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
