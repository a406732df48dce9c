#pragma once

#include "web/page_form.h"

#include <QStringList>
#include <QWebEngineView>

#include <functional>

// A page form for tests: it records every navigation and completed document,
// cancels navigations whose address holds a marker, and shows its page when
// a document completes, as the real forms do.
class RecordingForm : public PageForm
{
public:
    using PageForm::PageForm;

    QString cancelMarker;
    QStringList navigations;
    QStringList completions;
    QList<bool> visibleAtCompletion;
    std::function<void(const QString& url)> afterCompletion;

    bool acceptNavigation(const QUrl& url, bool) override
    {
        const QString address = url.toString(QUrl::FullyEncoded);
        navigations << address;
        return cancelMarker.isEmpty() || !address.contains(cancelMarker);
    }

    void onDocumentComplete(const QString& url) override
    {
        completions << url;
        visibleAtCompletion << (view() && view()->isVisible());
        showPage();
        if (afterCompletion)
            afterCompletion(url);
    }
};
