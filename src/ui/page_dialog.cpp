/*
 * Runs a frameless skinned dialog around one owned page object and routes its keys. An event
 * filter on the native window sees each key press and release first. keyArrived then either queues
 * the key while holding, applies the Esc rule, or asks filterKey. releaseHeldKeys later replays
 * the queue through that same path. Left-button releases are reported to pointerReleased from the
 * same filter.
 */
#include "ui/page_dialog.h"

#include "ui/image_button.h"
#include "ui/resource_ids.h"
#include "ui/skinned_window.h"
#include "ui/window_drag.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

PageDialog::PageDialog(int backgroundBitmap, QSize size, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_look(new SkinnedWindowLook(this)), m_drag(new WindowDrag(this))
{
    if (backgroundBitmap != 0)
        m_look->setBackgroundBitmap(backgroundBitmap);
    m_look->setLayered(true, SkinnedWindowLook::kLayeredAlpha);
    setFixedSize(size);
}

PageDialog::~PageDialog()
{
    // The page goes first, while the dialog's widgets still exist; QDialog's destructor removes
    // them afterwards.
    m_page.reset();
}

void PageDialog::reject()
{
    finish(DialogResult::Cancel);
}

ImageButton* PageDialog::addCloseButton(const QRect& geometry)
{
    m_closeButton = new ImageButton(this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setGeometry(geometry);
    m_closeButton->setImages(IDP_CLOSE, IDP_CLOSE_HOVER, IDP_CLOSE_PRESSED);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->raise();
    connect(m_closeButton, &ImageButton::clicked, this, &PageDialog::reject);
    return m_closeButton;
}

bool PageDialog::filterKey(QKeyEvent*)
{
    return false;
}

void PageDialog::pointerReleased(const QPoint&) {}

void PageDialog::releaseHeldKeys()
{
    m_holding = false;
    QPointer<PageDialog> self = this;
    // self guards against a replayed key deleting the dialog. A holdKeys call made during a replay
    // stops the loop and leaves the remaining keys queued in order.
    while (self && !m_holding && !m_heldKeys.empty()) {
        std::unique_ptr<QKeyEvent> key = std::move(m_heldKeys.front());
        m_heldKeys.pop_front();
        // A key that keyArrived swallows, or queues again, is not sent on. Without a native window
        // the key is dropped.
        if (keyArrived(key.get()) || !windowHandle())
            continue;
        // Marking the replayed key lets the event filter pass it to the widgets instead of judging
        // it a second time.
        m_replaying = key.get();
        QCoreApplication::sendEvent(windowHandle(), key.get());
        if (self)
            m_replaying = nullptr;
    }
}

bool PageDialog::keyArrived(QKeyEvent* event)
{
    if (m_holding) {
        // The clone is kept because the delivered event object is not the dialog's.
        m_heldKeys.push_back(std::unique_ptr<QKeyEvent>(static_cast<QKeyEvent*>(event->clone())));
        return true;
    }
    // Only Esc with no modifier counts. Under Ignored or Cancels both its press and its release
    // are swallowed, and only the press under Cancels ends the dialog.
    if (m_escape != EscapeKey::PassesOn && event->key() == Qt::Key_Escape &&
        event->modifiers() == Qt::NoModifier) {
        if (event->type() == QEvent::KeyPress && m_escape == EscapeKey::Cancels)
            reject();
        return true;
    }
    return filterKey(event);
}

void PageDialog::mousePressEvent(QMouseEvent* event)
{
    // The bare background drags the window.
    if (event->button() == Qt::LeftButton)
        m_drag->begin(event->globalPosition().toPoint());
    QDialog::mousePressEvent(event);
}

void PageDialog::showEvent(QShowEvent* event)
{
    // The native window may not exist before the first show, so the filter goes on the first show
    // that has one, and only once.
    if (!m_watchingKeys) {
        if (QWindow* window = windowHandle()) {
            window->installEventFilter(this);
            m_watchingKeys = true;
        }
    }
    QDialog::showEvent(event);
}

bool PageDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != windowHandle() || watched == nullptr)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // The event being replayed passes straight through; every other key is judged by
        // keyArrived.
        return event != m_replaying && keyArrived(static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonRelease:
        if (auto* mouse = static_cast<QMouseEvent*>(event); mouse->button() == Qt::LeftButton)
            pointerReleased(mouse->position().toPoint());
        // Releases are only observed here; the widget under the pointer still receives them.
        return false;
    default:
        return false;
    }
}
