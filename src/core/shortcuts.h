#pragma once

#include <QString>

// Shortcuts are desktop entries on Linux: the name passed in carries this suffix.
inline constexpr char kShortcutSuffix[] = ".desktop";

// Quotes one Exec argument by the Desktop Entry rules (double quotes, with
// ", `, $ and \ escaped, then the string-value escape of \ and % doubled),
// so that a path with blanks, quotes or $ stays one argument.
QString quoteDesktopExecArgument(const QString& argument);

// The text of a desktop entry that starts `target` with `arguments`; its
// TryExec names `target`, so the entry does nothing once that file is gone.
QString desktopEntryText(const QString& displayName, const QString& target,
                         const QString& arguments, const QString& iconPath);

// The program's icon (273) as the desktop's icon theme knows it: the Icon=
// of the program entries.
inline constexpr char kProgramIconName[] = "velkar-kestrane";

// Where the icon goes: the user's icon theme folder,
// <data>/icons/hicolor/128x128/apps/velkar-kestrane.png.
QString programIconPath();

// Puts the program's icon there, unless the same picture is there already.
// True when the icon is in place afterwards.
bool installProgramIcon();

// Writes <folder>/<name> unless a file of that name exists (an existing
// shortcut is never replaced), and only into an existing folder. With
// useUninstallIcon the icon is res/uninstall.ico in the target's folder,
// otherwise the program's icon by its theme name. True when a new file was saved.
bool createShortcut(const QString& folder, const QString& target, const QString& arguments,
                    const QString& name, bool useUninstallIcon);

// Moves a file or a whole folder to the freedesktop trash.
bool shellDeleteItem(const QString& path);

// Desktops watch their folders themselves: nothing to announce on Linux.
void notifyShellRemoved(const QString& path);

bool deleteAndNotify(const QString& path);

// True when the folder holds no entry (a folder that cannot be read counts as empty).
bool isFolderEmpty(const QString& path);

// Folders the shortcuts live in.
QString desktopFolder();
QString programsFolder(); // <app data>/applications
QString startupFolder();  // $XDG_CONFIG_HOME/autostart
