#pragma once

#include <QString>

class QWidget;

// The title of the notice a system install shows after the uninstall page
// was confirmed.
inline constexpr char16_t kPackageNoticeTitle[] = u"卸载提示";

// The notice's text: the program stays until the package manager removes it;
// what the launcher removes now is the player's own data.
QString packageNoticeText();

// Tells the player that the package manager removes the program itself and
// asks whether to remove their own data now. "删除我的数据" is the default
// button, "取消" (and Esc) keep everything. True when the player goes ahead.
bool askToRemovePlayerData(QWidget* owner = nullptr);
