#include "web/page_input_barrier.h"

#include "web/page_callbacks.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace {

// F24 with a scan code no keyboard sends: the engine passes it through and
// hands it back unhandled, unlike keys it drops.
constexpr quint32 kMarkerScanCode = 0x4b45;
constexpr quint32 kMarkerVirtualKey = 0xffd5; // the X keysym of F24

} // namespace

PageInputBarrier::PageInputBarrier(QObject* parent) : QObject(parent)
{
    m_limit.setSingleShot(true);
    m_limit.setInterval(kLimitMs);
    connect(&m_limit, &QTimer::timeout, this, &PageInputBarrier::finish);
}

void PageInputBarrier::hideMarkerFrom(QWebEnginePage* page)
{
    if (!page)
        return;
    // The page cannot tell the marker from a real F24, a key keyboards no
    // longer have: it sees neither. Stopping the event leaves it unhandled,
    // so the marker still comes back.
    QWebEngineScript script;
    script.setName(QStringLiteral("kestrane-key-marker"));
    script.setSourceCode(
        QStringLiteral("(function () {"
                       "  const hide = (event) => {"
                       "    if (event.key === 'F24') event.stopImmediatePropagation();"
                       "  };"
                       "  for (const type of ['keydown', 'keypress', 'keyup'])"
                       "    window.addEventListener(type, hide, true);"
                       "})();"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);
}

bool PageInputBarrier::isMarker(const QKeyEvent* event)
{
    return event->key() == Qt::Key_F24 && event->nativeScanCode() == kMarkerScanCode;
}

void PageInputBarrier::sendMarker(QWidget* pageWidget)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F24, Qt::NoModifier, kMarkerScanCode,
                    kMarkerVirtualKey, 0);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F24, Qt::NoModifier, kMarkerScanCode,
                      kMarkerVirtualKey, 0);
    QCoreApplication::sendEvent(pageWidget, &press);
    QCoreApplication::sendEvent(pageWidget, &release);
}

void PageInputBarrier::start(QWebEngineView* view)
{
    m_waiting = true;
    ++m_round;
    m_limit.start();
    if (!view || !view->focusProxy()) {
        finish();
        return;
    }
    if (m_view != view) {
        m_view = view;
        // The engine hands an unhandled key to the view's parent.
        watch(view);
        watch(view->parentWidget());
    }
    // After the input that is still on its way to the page: the caller may
    // be looking at it before the page's widget has.
    QMetaObject::invokeMethod(
        this,
        [this, round = m_round] {
            QWidget* widget = m_view ? m_view->focusProxy() : nullptr;
            if (!widget || !m_waiting || round != m_round) {
                if (round == m_round)
                    finish();
                return;
            }
            ++m_markersOut;
            sendMarker(widget);
        },
        Qt::QueuedConnection);
}

void PageInputBarrier::watch(QWidget* widget)
{
    if (widget)
        widget->installEventFilter(this);
}

bool PageInputBarrier::eventFilter(QObject*, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    if (!isMarker(static_cast<QKeyEvent*>(event)))
        return false;
    if (event->type() == QEvent::KeyPress)
        markerBack();
    return true;
}

void PageInputBarrier::markerBack()
{
    if (m_markersOut > 0)
        --m_markersOut;
    if (!m_waiting || m_markersOut > 0)
        return;
    PageCallbacks* bridge = m_view ? PageCallbacks::of(m_view->page()) : nullptr;
    if (!bridge) {
        finish();
        return;
    }
    bridge->afterPendingCalls([self = QPointer<PageInputBarrier>(this), round = m_round] {
        if (self && self->m_waiting && round == self->m_round && self->m_markersOut == 0)
            self->finish();
    });
}

void PageInputBarrier::finish()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    m_markersOut = 0;
    m_limit.stop();
    emit passed();
}
