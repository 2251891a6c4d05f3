/* A host in C built against the installed library. PACKAGE_VERSION is what
 * its package (CMake or pkg-config) says. */
#include <autocut/autocut.h>
#include <autocut/result_names.h>
#include <stdio.h>
#include <string.h>

static int32_t AUTOCUT_CALL OnProgress(int32_t percent, void* context) {
    (void)percent;
    (void)context;
    return 0;
}

int main(void) {
    char header[48];
    int context = 0;
    EngineHandle engine = NULL;
    snprintf(header, sizeof header, "%d.%d.%d", AUTOCUT_VERSION_MAJOR, AUTOCUT_VERSION_MINOR, AUTOCUT_VERSION_PATCH);
    if (strcmp(header, PACKAGE_VERSION) != 0) {
        fprintf(stderr, "package version %s, header version %s\n", PACKAGE_VERSION, header);
        return 5;
    }
    engine = Initialize(NULL);
    if (engine == NULL) return 1;
    if (RegisterCallback(engine, OnProgress, &context) != RESULT_OK) return 2;
    if (UnregisterCallback(engine) != RESULT_OK) return 3;
    Finalize(&engine);
    if (engine != NULL) return 4;
    if (strcmp(AutocutResultName(RegisterCallback(NULL, OnProgress, &context)), "ERR_PARAM") != 0) return 5;
    puts("consumer ok");
    return 0;
}
