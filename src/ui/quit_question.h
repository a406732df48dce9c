#pragma once

class QWidget;

// Asks the player whether to quit the launcher ("关闭提示", "是否退出<name>？"),
// Yes and No with Yes as the default button and no icon, modal to `owner`.
// True when the player said Yes.
bool askToQuit(QWidget* owner);
