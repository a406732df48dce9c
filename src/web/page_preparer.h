#pragma once

#include <QObject>

#include <memory>

class BrowserPage;

// A page made ahead of the window that will show it. Creating a page and
// starting the engine's renderer process for it costs a good part of a page
// window's opening; done while the player is not waiting, the window only
// navigates. The page is prepared on an empty document (about:blank), which
// asks nothing of any server, and the engine keeps that renderer process for
// the page's first real address.
class PagePreparer : public QObject
{
    Q_OBJECT
public:
    explicit PagePreparer(QObject* parent = nullptr);
    ~PagePreparer() override;

    // Starts preparing a page from the event loop, unless one is ready or on
    // its way. Does nothing where pages cannot be shown.
    void prepareSoon();

    // Hands over the prepared page once its empty document has loaded, and
    // null before that: the caller then makes a page of its own. The page
    // has no parent and lets every navigation go ahead until given a filter.
    std::unique_ptr<BrowserPage> take();

    bool isReady() const { return m_page && m_ready; }
    // The renderer process the ready page runs in; 0 when none is ready.
    qint64 readyRendererPid() const;

signals:
    // A page is ready to be taken.
    void ready();

private:
    void prepare();

    std::unique_ptr<BrowserPage> m_page;
    bool m_ready = false;
    bool m_scheduled = false;
};
