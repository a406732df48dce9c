// Writes its argument vector, one argument per line, to the file named by
// ARGV_RECORDER_OUT: how the process-start tests see what a child received.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const char* out = std::getenv("ARGV_RECORDER_OUT");
    if (!out)
        return 2;
    FILE* file = std::fopen(out, "w");
    if (!file)
        return 3;
    for (int i = 0; i < argc; ++i)
        std::fprintf(file, "%s\n", argv[i]);
    std::fclose(file);
    return 0;
}
