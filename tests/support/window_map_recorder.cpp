#include "window_map_recorder.h"

#include <xcb/xcb.h>

#include <cstdlib>

struct WindowMapRecorder::Connection
{
    xcb_connection_t* xcb = nullptr;
    ~Connection()
    {
        if (xcb)
            xcb_disconnect(xcb);
    }
};

WindowMapRecorder::WindowMapRecorder() : m_connection(std::make_unique<Connection>())
{
    int screenNumber = 0;
    xcb_connection_t* xcb = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(xcb)) {
        xcb_disconnect(xcb);
        return;
    }
    m_connection->xcb = xcb;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(xcb));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    // Without a window manager top-level windows are the root's children, so
    // the root hears of every one of them being shown or hidden.
    const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(xcb, screens.data->root, XCB_CW_EVENT_MASK, &events);
    free(xcb_get_input_focus_reply(xcb, xcb_get_input_focus(xcb),
                                   nullptr)); // a round trip: selected
}

WindowMapRecorder::~WindowMapRecorder() = default;

bool WindowMapRecorder::isRecording() const
{
    return m_connection->xcb != nullptr;
}

QList<WindowMapRecorder::Change> WindowMapRecorder::changes()
{
    xcb_connection_t* xcb = m_connection->xcb;
    if (!xcb)
        return m_changes;
    // A round trip first, so that every change made before this call is here.
    free(xcb_get_input_focus_reply(xcb, xcb_get_input_focus(xcb), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(xcb)) {
        switch (event->response_type & 0x7f) {
        case XCB_MAP_NOTIFY:
            m_changes.append(
                {true, QString::number(reinterpret_cast<xcb_map_notify_event_t*>(event)->window)});
            break;
        case XCB_UNMAP_NOTIFY:
            m_changes.append(
                {false,
                 QString::number(reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window)});
            break;
        default:
            break;
        }
        free(event);
    }
    return m_changes;
}
