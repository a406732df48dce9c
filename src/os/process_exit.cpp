/*
 * Flushes every C stdio stream and then ends with _exit, skipping all cleanup.
 */
#include "os/process_exit.h"

#include <cstdio>
#include <unistd.h>

void exitProcessNow(int status)
{
    std::fflush(nullptr);
    ::_exit(status);
}
