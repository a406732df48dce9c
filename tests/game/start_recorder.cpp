// Appends one line per run to the file named by KESTRANE_RECORDER_OUT: the
// program's name as it was called (without its folder) when that is not the
// only argument, then each argument, separated by tabs. The stand-in for the
// update process and for the system's xdg-open in the game window's tests.
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    const char* out = std::getenv("KESTRANE_RECORDER_OUT");
    if (!out)
        return 2;
    FILE* file = std::fopen(out, "a");
    if (!file)
        return 3;
    for (int i = 0; i < argc; ++i) {
        const char* text = argv[i];
        if (i == 0 && argc > 1) {
            const char* slash = std::strrchr(text, '/');
            text = slash ? slash + 1 : text;
        }
        std::fprintf(file, "%s%s", i ? "\t" : "", text);
    }
    std::fprintf(file, "\n");
    std::fclose(file);
    return 0;
}
