// One writer of a profile file, as another launcher process would be:
//   profile_writer FILE SECTION KEY VALUE          writes the value
//   profile_writer --hold FILE SECTION KEY VALUE   reads the file under its
//       lock, prints "read", and writes only after a line arrives on stdin
// Exits 0 when the value was written.
#include "core/settings_store.h"

#include <QString>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    const bool hold = argc == 6 && std::strcmp(argv[1], "--hold") == 0;
    if (argc != 5 && !hold)
        return 2;
    char** args = argv + (hold ? 2 : 1);
    const QString file = QString::fromLocal8Bit(args[0]);
    const QString section = QString::fromUtf8(args[1]);
    const QString key = QString::fromUtf8(args[2]);
    const QString value = QString::fromUtf8(args[3]);
    if (!hold)
        return writeProfileString(file, section, key, value) ? 0 : 1;

    ProfileWrite write(file);
    std::puts("read");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 3;
    return write.setValue(section, key, value) ? 0 : 1;
}
