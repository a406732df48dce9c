/*
 * Asks the quit question in a modal Yes/No message box and reports whether Yes was chosen.
 */
#include "ui/quit_question.h"

#include "core/string_table.h"

#include <QMessageBox>

bool askToQuit(QWidget* owner)
{
    const QString question = QStringLiteral("是否退出%1？").arg(loadString(IDS_LAUNCHER_NAME));
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("关闭提示"), question,
                    QMessageBox::Yes | QMessageBox::No, owner);
    box.setDefaultButton(QMessageBox::Yes);
    // exec blocks until the box closes; any answer other than Yes returns false.
    return box.exec() == QMessageBox::Yes;
}
