/*
 * Builds the save question as a frameless, fixed-size dialog whose skinned background carries the
 * message. Each of the three image buttons ends the dialog through done() with its own code, and
 * reject() and keyPressEvent() map Esc and Enter onto the same two codes.
 */
#include "capture/save_confirm_dialog.h"

#include "core/string_table.h"
#include "ui/image_button.h"
#include "ui/resource_ids.h"
#include "ui/resource_pictures.h"
#include "ui/skinned_window.h"

#include <QKeyEvent>

SaveConfirmDialog::SaveConfirmDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("saveConfirmDialog"));
    setWindowTitle(loadString(IDS_LAUNCHER_NAME));
    setWindowIcon(loadIconResource(IDI_PROGRAM));
    // Above the frozen screen it is asked over.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(kWindowSize);

    m_look = new SkinnedWindowLook(this);
    m_look->setBackgroundBitmap(IDB_SAVE_CONFIRMATION_BACKGROUND);
    m_look->setLayered(true, SkinnedWindowLook::kLayeredAlpha);
    m_look->setRoundCorners(16, 0);

    const QRect client = rect();
    const int right = client.x() + client.width();
    const int bottom = client.y() + client.height();
    // Placed from the bottom right corner: in 430×183 the save button spans x 258–334 and cancel x
    // 344–420, both at y 147, 10 pixels apart and 10 from the bottom.
    m_okButton = addButton(QRect(right - 172, bottom - 36, 76, 26), IDP_SAVE_OK, IDP_SAVE_OK_HOVER,
                           IDP_SAVE_OK_PRESSED, IDOK);
    m_okButton->setObjectName(QStringLiteral("saveButton"));
    m_cancelButton = addButton(QRect(right - 86, bottom - 36, 76, 26), IDP_SAVE_CANCEL,
                               IDP_SAVE_CANCEL_HOVER, IDP_SAVE_CANCEL_PRESSED, IDCANCEL);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // The close button sits in the top right corner at x 404, y 4.
    m_closeButton = addButton(QRect(right - 26, 4, 22, 22), IDP_CLOSE, IDP_CLOSE_HOVER,
                              IDP_CLOSE_PRESSED, IDCANCEL);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
}

ImageButton* SaveConfirmDialog::addButton(const QRect& geometry, int normal, int hover, int pressed,
                                          int result)
{
    auto* button = new ImageButton(this);
    button->setGeometry(geometry);
    button->setImages(normal, hover, pressed);
    // The result is captured by value, so each button keeps its own code.
    connect(button, &ImageButton::clicked, this, [this, result] { done(result); });
    return button;
}

void SaveConfirmDialog::reject()
{
    // QDialog's own reject() would give 0; this makes Esc and closing the window give IDCANCEL as
    // the cancel button does.
    done(IDCANCEL);
}

void SaveConfirmDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter answers as the save button does, as in any dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        done(IDOK);
        return;
    }
    // Every other key, Esc included, goes on to QDialog, which calls reject().
    QDialog::keyPressEvent(event);
}
