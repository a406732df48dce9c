/*
 * Builds one page ahead of time on about:blank and hands it over after its first load. prepareSoon
 * defers creation to the event loop, loadFinished marks the page ready and emits ready, and take
 * moves it out, after which prepareSoon may build another.
 */
#include "web/page_preparer.h"

#include "web/browser_page.h"
#include "web/browser_site.h"
#include "web/web_logging.h"
#include "web/web_profile.h"

#include <QTimer>
#include <QUrl>

PagePreparer::PagePreparer(QObject* parent) : QObject(parent) {}

PagePreparer::~PagePreparer() = default;

void PagePreparer::prepareSoon()
{
    if (m_page || m_scheduled || !BrowserSite::engineAvailable())
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, &PagePreparer::prepare);
}

void PagePreparer::prepare()
{
    m_scheduled = false;
    if (m_page)
        return;
    m_ready = false;
    m_page = std::make_unique<BrowserPage>(sharedWebProfile(), BrowserPage::NavigationFilter());
    // Only the first finished load counts, whatever its outcome; later loads leave the state
    // alone.
    connect(m_page.get(), &QWebEnginePage::loadFinished, this, [this](bool) {
        if (m_ready)
            return;
        m_ready = true;
        qCDebug(lcWeb) << "page prepared, renderer process" << m_page->renderProcessPid();
        emit ready();
    });
    m_page->load(QUrl(QStringLiteral("about:blank")));
}

qint64 PagePreparer::readyRendererPid() const
{
    return isReady() ? m_page->renderProcessPid() : 0;
}

std::unique_ptr<BrowserPage> PagePreparer::take()
{
    if (!isReady())
        return nullptr;
    // m_page is empty after the move, so isReady turns false either way.
    m_ready = false;
    // Nothing of this preparer may reach the page once it is handed over.
    disconnect(m_page.get(), nullptr, this, nullptr);
    return std::move(m_page);
}
