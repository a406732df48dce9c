#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QKeyEvent;
class QWebEnginePage;
class QWebEngineView;
class QWidget;

// Tells when a page has taken every input event given to it so far (a click,
// say) and every call its handlers made back to the launcher meanwhile has
// arrived. Input events and calls travel apart, so the launcher cannot
// otherwise know whether the click it saw has been answered yet.
//
// A marker key goes to the page after the input; the engine hands it back
// unhandled once everything before it is through, and the page's script
// never sees it. Then one call through the page's script bridge, sent after
// the handlers' calls, comes back after them. No wait lasts beyond kLimitMs.
class PageInputBarrier : public QObject
{
    Q_OBJECT
public:
    static constexpr int kLimitMs = 2000;

    explicit PageInputBarrier(QObject* parent = nullptr);

    // Keeps the marker from the scripts of every document `page` loads from
    // now on: they see only the player's keys.
    static void hideMarkerFrom(QWebEnginePage* page);
    static bool isMarker(const QKeyEvent* event);
    // Sends the marker's press and release to `pageWidget`, the widget that
    // hands keys to the page.
    static void sendMarker(QWidget* pageWidget);

    // Starts a wait for everything `view`'s page has been given so far; a
    // wait already running then ends only with this one.
    void start(QWebEngineView* view);
    bool isWaiting() const { return m_waiting; }

signals:
    void passed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QWidget* widget);
    void markerBack();
    void finish();

    QPointer<QWebEngineView> m_view;
    QTimer m_limit;
    int m_markersOut = 0;
    quint64 m_round = 0;
    bool m_waiting = false;
};
