#include "capture/save_failure.h"

#include "core/string_table.h"

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include <cerrno>

namespace {

// Room a window manager's frame takes beside the title: the window's icon,
// its buttons and their spacing. Qt's own estimate (50 pixels) cuts the
// title under frames with three buttons.
constexpr int kTitleFrameRoom = 120;

struct Reason
{
    int code;
    const char16_t* words;
};

// Compared with the text Qt makes of each system error, which is also the
// text the file gives (translated or not, as the application's catalogues say).
constexpr Reason kReasons[] = {
    {ENOSPC, u"磁盘空间不足"},         {EDQUOT, u"磁盘空间不足"},
    {EACCES, u"没有写入该位置的权限"}, {EPERM, u"没有写入该位置的权限"},
    {EROFS, u"该位置只读，不能写入"},  {ENOENT, u"文件夹不存在"},
    {ENOTDIR, u"文件夹不存在"},
};

} // namespace

QString saveFailureReason(const QString& systemReason)
{
    for (const Reason& reason : kReasons) {
        if (systemReason == qt_error_string(reason.code))
            return QString::fromUtf16(reason.words);
    }
    return systemReason;
}

void tellScreenshotNotSaved(const QString& path, const QString& systemReason, QWidget* owner)
{
    QMessageBox box(QMessageBox::Warning, loadString(IDS_LAUNCHER_NAME),
                    QStringLiteral("截图未能保存到：\n%1\n%2")
                        .arg(QDir::toNativeSeparators(path), saveFailureReason(systemReason)),
                    QMessageBox::Ok, owner);
    box.setObjectName(QStringLiteral("screenshotNotSavedBox"));
    // Frames draw titles in bold: the box is at least that title's width
    // plus the frame's own room.
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle());
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titleWidth + kTitleFrameRoom, 0, QSizePolicy::Minimum,
                                      QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
}
