#pragma once

// Ends the process at once with `status`: buffered output is flushed, but no
// destructors, atexit handlers or event loops run. For run modes that must
// not linger once their work is handed on.
[[noreturn]] void exitProcessNow(int status);
