/*
 * Maps each capture failure to the fixed message the player sees.
 */
#include "capture/capture_failure.h"

QString captureFailureText(CaptureFailure failure)
{
    switch (failure) {
    case CaptureFailure::NoPortal:
        return QStringLiteral(
            "无法截图：这个桌面没有提供截图服务（xdg-desktop-portal 的 Screenshot 接口）。");
    case CaptureFailure::Refused:
        return QStringLiteral("无法截图：桌面拒绝了截图请求。");
    case CaptureFailure::PortalError:
        return QStringLiteral("无法截图：桌面的截图服务出错了。");
    case CaptureFailure::NoFile:
        return QStringLiteral("无法截图：桌面的截图服务没有给出截图文件。");
    case CaptureFailure::UnreadableFile:
        return QStringLiteral("无法截图：读不出桌面截图服务给出的截图文件。");
    case CaptureFailure::EmptyPicture:
        return QStringLiteral("无法截图：没有截到屏幕画面。");
    case CaptureFailure::NotCopied:
        return QStringLiteral("截图未能复制到剪贴板，请再截一次。");
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer; the
    // message is then empty.
    return {};
}
