#pragma once

// How the launcher is installed, which decides who keeps the program itself.
// A per-user install keeps its own copy in the user data folder with its own
// menu entries and updates itself. A system install (a distribution package
// in /usr/games) leaves the program, its entries and its updates to the
// package manager and keeps only the player's data in the user data folder.
enum class InstallKind
{
    PerUser,
    System
};

// The kind this executable was built as: scripts/package builds the system
// kind (CMake option KESTRANE_INSTALL_KIND), every other build the per-user one.
InstallKind builtInstallKind();

// Whether the program keeps and updates its own copy (the per-user kind).
inline bool keepsItsOwnCopy(InstallKind kind)
{
    return kind == InstallKind::PerUser;
}
