/* Stands in for a newly downloaded ZVSetup: it only records, in the working directory, that it
 * was started and under which name, so the self-update tests can see the hand-over happen. */
#include <stdio.h>

int main(int argc, char** argv) {
    /* Binary mode: the same bytes on every host (no "\r\n" on Windows). */
    FILE* out = fopen("zvinstnew-started.txt", "wb");
    if (!out) return 1;
    fprintf(out, "%s %d\n", argc > 0 ? argv[0] : "", argc);
    return fclose(out) == 0 ? 0 : 1;
}
