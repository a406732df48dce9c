#pragma once

#include <QDialog>
#include <QObject>
#include <QSize>

#include <deque>
#include <memory>

class ImageButton;
class QKeyEvent;
class SkinnedWindowLook;
class WindowDrag;

// How a page dialog's run ends, as exec() returns it.
enum class DialogResult : int
{
    Ok = 1,
    Cancel = 2,
};

// The skinned window around one platform page: the frameless look (a
// background picture whose pure green is cut away, drawn at the layered
// opacity), dragging by the bare background, an optional close button, the
// page form it owns, what Esc does, and the one way keys are intercepted.
//
// Every key of the window, the page's included, arrives at the window's
// native window once before it goes to any widget; that is where the dialog
// sees it, through filterKey. While keys are held (holdKeys), they wait in
// order and go through filterKey again when let go (releaseHeldKeys), so
// they are judged by what is true once the wait is over.
class PageDialog : public QDialog
{
    Q_OBJECT
public:
    ~PageDialog() override;

    ImageButton* closeButton() const { return m_closeButton; }

    void finish(DialogResult result) { done(int(result)); }

    // Esc (when it cancels), the close button and the window system's close.
    void reject() override;

protected:
    enum class EscapeKey
    {
        PassesOn, // Esc goes to the focused widget (the page's own), else to reject()
        Cancels,  // Esc ends the window with Cancel, wherever the focus is
        Ignored,  // Esc goes nowhere
    };

    // `backgroundBitmap` 0: no picture of its own.
    PageDialog(int backgroundBitmap, QSize size, QWidget* parent,
               Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint |
                                       Qt::WindowSystemMenuHint);

    // The dialog owns its page form and deletes it before the window's
    // widgets go, so nothing of the page reaches a half-gone window.
    template <class Form> Form* adoptPage(std::unique_ptr<Form> form)
    {
        Form* raw = form.get();
        m_page = std::move(form);
        return raw;
    }
    // The close button at `geometry`, over everything; a click rejects.
    ImageButton* addCloseButton(const QRect& geometry);
    void setEscapeKey(EscapeKey escape) { m_escape = escape; }
    SkinnedWindowLook* look() const { return m_look; }

    // A key press or release on its way into the window (Esc only where it
    // passes on); true when it goes no further.
    virtual bool filterKey(QKeyEvent* event);
    // The left button was let go at `pos` (window coordinates), before the
    // widget under it sees it.
    virtual void pointerReleased(const QPoint& pos);

    void holdKeys() { m_holding = true; }
    void releaseHeldKeys();
    bool isHoldingKeys() const { return m_holding; }

    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool keyArrived(QKeyEvent* event);

    SkinnedWindowLook* m_look;
    WindowDrag* m_drag;
    ImageButton* m_closeButton = nullptr;
    std::unique_ptr<QObject> m_page;
    EscapeKey m_escape = EscapeKey::PassesOn;
    bool m_watchingKeys = false;
    bool m_holding = false;
    std::deque<std::unique_ptr<QKeyEvent>> m_heldKeys;
    QKeyEvent* m_replaying = nullptr; // a held key on its way to the window
};
