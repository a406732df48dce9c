/*
 * Delivers a finished screenshot. putOnClipboard hands the image to the system clipboard and
 * checks that it took. saveScreenshotAs runs a save dialog in a loop until a bitmap is written or
 * the player cancels. A failed write is logged and reported through tellScreenshotNotSaved, then
 * the dialog reopens on the same path.
 */
#include "capture/capture_output.h"

#include "capture/capture_logging.h"
#include "capture/save_failure.h"
#include "capture/screenshot_file.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QStandardPaths>

bool putOnClipboard(const QImage& picture)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setImage(picture);
    // Success needs both that this program still owns the clipboard and that reading it back gives
    // an image; if either check fails, the picture counts as not taken.
    if (!clipboard->ownsClipboard() || clipboard->image().isNull()) {
        qCWarning(lcCapture) << "the clipboard did not take the picture";
        return false;
    }
    qCDebug(lcCaptureTrace).noquote()
        << QStringLiteral("*************************放置剪切板成功****************");
    return true;
}

namespace {
QString startFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Falls back to the home folder when there is no pictures location or it does not exist on
    // disk.
    return !pictures.isEmpty() && QDir(pictures).exists() ? pictures : QDir::homePath();
}
} // namespace

QString saveScreenshotAs(const QImage& picture, const QDateTime& now)
{
    QFileDialog dialog(nullptr, QStringLiteral("另存为"), startFolder());
    dialog.setObjectName(QStringLiteral("screenshotFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("保存文本(*.bmp)"), QStringLiteral("所有文件(*.*)")});
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("文件名:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("保存类型:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("保存"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
    dialog.selectFile(screenshotFileName(now));
    // The loop ends only when a save succeeds, returning the path, or when the dialog is cancelled
    // or names no file, returning empty.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        const QString path = dialog.selectedFiles().constFirst();
        QString error;
        if (saveBitmapFile(picture, path, &error)) {
            qCDebug(lcCapture).noquote() << "screenshot saved:" << path;
            return path;
        }
        qCWarning(lcCapture).noquote() << "screenshot not saved:" << path << error;
        // The picture is still on the clipboard; the player may choose another place.
        tellScreenshotNotSaved(path, error);
        // Reselects the failed path so the reopened dialog starts from it.
        dialog.selectFile(path);
    }
}
