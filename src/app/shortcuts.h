#pragma once

#include <QString>

// Shortcuts are desktop entries on Linux: the name passed in carries this suffix.
inline constexpr char kShortcutSuffix[] = ".desktop";

// Quotes one Exec argument by the Desktop Entry rules (double quotes, with
// ", `, $ and \ escaped, then the string-value escape of \ and % doubled),
// so that a path with blanks, quotes or $ stays one argument.
QString QuoteDesktopExecArgument(const QString& argument);

// The text of a desktop entry that starts `target` with `arguments`.
QString DesktopEntryText(const QString& displayName, const QString& target, const QString& arguments,
                         const QString& iconPath);

// Writes <folder>/<name> unless a file of that name exists (an existing
// shortcut is never replaced). With useUninstallIcon the icon is
// res/uninstall.ico in the target's folder. True when a new file was saved.
bool CreateShortcut(const QString& folder, const QString& target, const QString& arguments,
                    const QString& name, bool useUninstallIcon);

// Moves a file or a whole folder to the freedesktop trash.
bool ShellDeleteItem(const QString& path);

// Desktops watch their folders themselves: nothing to announce on Linux.
void NotifyShellRemoved(const QString& path);

bool DeleteAndNotify(const QString& path);

// True when the folder holds no entry (a folder that cannot be read counts as empty).
bool IsFolderEmpty(const QString& path);

// Folders the shortcuts live in.
QString DesktopFolder();
QString ProgramsFolder();  // <app data>/applications
QString StartupFolder();   // $XDG_CONFIG_HOME/autostart
