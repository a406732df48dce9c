// Copies argv[1] over argv[2] with the launcher's safe copy, as a replace
// process does; tests kill it mid-copy (fed from a pipe that stalls).
#include "os/safe_file_replace.h"

#include <QString>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    return copyFileSafely(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
