#pragma once

#include "web/web_form_base.h"

#include <QStringList>
#include <QWebEngineView>

#include <functional>

// A page form for tests: it records every navigation and completed document,
// cancels navigations whose address holds a marker, and shows its page when
// a document completes, as the real forms do.
class RecordingForm : public WebFormBase
{
public:
    using WebFormBase::WebFormBase;

    QString cancelMarker;
    QStringList navigations;
    QStringList completions;
    QList<bool> visibleAtCompletion;
    std::function<void(const QString& url)> afterCompletion;

    void OnBeforeNavigate(const QString& url, bool* cancel) override
    {
        navigations << url;
        if (!cancelMarker.isEmpty() && url.contains(cancelMarker))
            *cancel = true;
    }

    void OnDocumentComplete(const QString& url) override
    {
        completions << url;
        visibleAtCompletion << (GetView() && GetView()->isVisible());
        ShowPage();
        if (afterCompletion)
            afterCompletion(url);
    }
};
