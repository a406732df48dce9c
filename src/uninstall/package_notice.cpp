/*
 * Shows a system install the notice that the package manager removes the program: the text is
 * built with the game's name from the string table, and a modal box offers to remove the player's
 * data or cancel.
 */
#include "uninstall/package_notice.h"

#include "core/string_table.h"

#include <QMessageBox>
#include <QPushButton>

QString packageNoticeText()
{
    const QString name = loadString(IDS_GAME_NAME);
    // %1 becomes the game's name.
    return QStringLiteral("%1是通过系统的软件包管理器安装的，程序本身需要用软件包管理器卸载"
                          "（例如：sudo apt remove kestrane）。\n\n"
                          "现在只能删除您自己的数据：设置、更新日志、开机自启动项、"
                          "记住的密码和登录信息。是否删除？")
        .arg(name);
}

bool askToRemovePlayerData(QWidget* owner)
{
    QMessageBox box(QMessageBox::Information, QString::fromUtf16(kPackageNoticeTitle),
                    packageNoticeText(), QMessageBox::NoButton, owner);
    QPushButton* remove = box.addButton(QStringLiteral("删除我的数据"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box.setDefaultButton(remove);
    box.exec();
    // Anything other than the remove button, including Esc or closing the box, returns false.
    return box.clickedButton() == remove;
}
