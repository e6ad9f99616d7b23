/* A module that checks how it is called: each entry point answers its version only when the
   caller passed the machine words the installed modules expect, in order, and -2 otherwise.
   Only the words a caller passes are checked (the agent takes four, the client five). */
#include <stdint.h>

#if defined(_WIN32)
#define ZV_EXPORT __declspec(dllexport)
#else
#define ZV_EXPORT __attribute__((visibility("default")))
#endif

ZV_EXPORT int cb(intptr_t w0, intptr_t w1, intptr_t w2, intptr_t w3, intptr_t w4) {
    return (w0 == 0 && w1 == 17 && w2 == 0 && w3 == 0 && w4 == 0) ? 1111 : -2;
}

ZV_EXPORT int a(intptr_t w0, intptr_t w1, intptr_t w2, intptr_t w3) {
    return (w0 == 0 && w1 == 77 && w2 == 0 && w3 == 0) ? 22 : -2;
}

ZV_EXPORT int sb(intptr_t w0, intptr_t w1, intptr_t w2, intptr_t w3, intptr_t w4, intptr_t w5) {
    return (w0 == 0 && w1 == 17 && w2 == 0 && w3 == 0 && w4 == 0 && w5 == 0) ? 3333 : -2;
}
