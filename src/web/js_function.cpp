/*
 * Runs a launcher callback with only the page values it named.
 */
#include "web/js_function.h"

#include <utility>

JsFunction::JsFunction(Callback callback, QStringList valueIds)
    : m_callback(std::move(callback)), m_valueIds(std::move(valueIds))
{
}

void JsFunction::invoke(const PageValues& values) const
{
    if (!m_callback)
        return;
    // Each asked id gets an entry, empty when absent.
    PageValues asked;
    for (const QString& id : m_valueIds)
        asked.insert(id, values.value(id));
    m_callback(asked);
}
