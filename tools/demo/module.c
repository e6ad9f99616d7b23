/* A sample Zelvane module for the demo: a real shared library whose only job is to answer its
 * version through the entry point the installer asks (cb for clients, a for agents, sb for
 * servers). DEMO_ENTRY and DEMO_VERSION are set by the build. */
#include <stdint.h>

#if defined(_WIN32)
#define DEMO_EXPORT __declspec(dllexport)
#else
#define DEMO_EXPORT __attribute__((visibility("default")))
#endif

DEMO_EXPORT int DEMO_ENTRY(intptr_t a, intptr_t b, intptr_t c, intptr_t d, intptr_t e, intptr_t f) {
    (void)a;
    (void)b;
    (void)c;
    (void)d;
    (void)e;
    (void)f;
    return DEMO_VERSION;
}
