#include "core/install_kind.h"

InstallKind builtInstallKind()
{
#if KESTRANE_SYSTEM_INSTALL
    // The macro is set to nonzero for the system kind.
    return InstallKind::System;
#else
    return InstallKind::PerUser;
#endif
}
