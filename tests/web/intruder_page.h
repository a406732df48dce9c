#pragma once

#include "web/page_callbacks.h"

#include <QSignalSpy>
#include <QString>
#include <QTest>
#include <QWebEnginePage>

// A document that tries the launcher's handlers it was never given: it calls
// the page-side send function with the first handler numbers, as numbers and
// as texts, with a foreign account in the values.
inline QString intruderPage()
{
    return QStringLiteral(R"html(<!doctype html>
<html><head><meta charset="utf-8"><title>intruder</title></head><body>
<script>
  var send = window["%1"];
  for (var id = 1; id <= 3; ++id) {
    send(id, { code: "intruder", password: "stolen" });
    send(String(id), { code: "intruder", password: "stolen" });
  }
</script></body></html>)html")
        .arg(QLatin1StringView(PageCallbacks::kSendFunction));
}

// How many calls the intruder page makes.
inline constexpr int kIntruderCalls = 6;

// Loads the intruder page at `address` into `page` and waits until the
// launcher has refused every one of its calls. False when they were not all
// refused in time (some reached a handler, or never arrived).
inline bool loadIntruderAndWaitForRefusals(QWebEnginePage* page, const QString& address,
                                           int timeoutMs)
{
    PageCallbacks* bridge = PageCallbacks::of(page);
    if (!bridge)
        return false;
    QSignalSpy refused(bridge, &PageCallbacks::callRefused);
    page->runJavaScript(
        QStringLiteral("location.href = %1; 0").arg(QStringLiteral("\"%1\"").arg(address)));
    return QTest::qWaitFor([&] { return refused.count() >= kIntruderCalls; }, timeoutMs);
}
