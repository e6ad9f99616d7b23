/* A stand-in for an installed module: it answers its version through one exported entry point. */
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
