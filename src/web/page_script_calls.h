#pragma once

// The launcher calling into a page: script objects of the page reached by
// name, and calls, reads and click handlers put there, each answered later.
// The way back, the page calling the launcher, is web/page_callbacks.h.

#include "web/js_function.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QWebEnginePage;

// A script object of a page (its window, the document, an element), named by
// the way it is reached from the page's window: names and arguments of every
// step are kept as literals, so the object is looked up afresh, in the
// page's main world, each time it is used. A null object stands for a
// missing one.
class ScriptObject
{
public:
    ScriptObject() = default;

    // The window object of the page's main frame.
    static ScriptObject windowOf(QWebEnginePage* page);

    bool isNull() const;
    QWebEnginePage* page() const;

    // The object's property `name` / the result of its method `name`.
    ScriptObject property(const QString& name) const;
    ScriptObject call(const QString& name, const QVariantList& arguments) const;

    // The script expression that reaches the object.
    const QString& expression() const { return m_expression; }

private:
    ScriptObject(QWebEnginePage* page, QString expression);

    QPointer<QWebEnginePage> m_page;
    QString m_expression;
};

// How a call into a page went.
enum class ScriptStatus
{
    Ok,          // done; the result is in value or object
    Missing,     // the object, or a property or function of that name, is not there
    Threw,       // the page's function ran and threw
    Unavailable, // no page, or the page could not run the call
};

struct ScriptResult
{
    ScriptStatus status = ScriptStatus::Unavailable;
    QVariant value;      // a text, number or boolean result; null otherwise
    ScriptObject object; // the result when it is an object
    bool ok() const { return status == ScriptStatus::Ok; }
};

using ScriptCallback = std::function<void(const ScriptResult& result)>;

// All helpers work asynchronously. Each is one call into the page, and calls
// reach the page in the order they are made, so a value set right after a
// handler is attached finds the handler there. `done` (which may be empty)
// is called on the user-interface thread with the outcome: at once for a
// null object, later otherwise, and not at all once the owner of the page
// has shut its bridge down (it is going away).

// Calls method `name` of `object` with `arguments` (in the order the method
// declares them). Missing when the object or the method is not there.
void invokeMethod(const ScriptObject& object, const QString& name, const QVariantList& arguments,
                  ScriptCallback done = {});

// Reads property `name` of `object`. Missing when the object or the property
// is not there.
void getProperty(const ScriptObject& object, const QString& name, ScriptCallback done);

// Makes `value` the element's click handler, replacing whatever the page had
// there. A null element, or one that is not there, is Ok and changes nothing.
void putOnClick(const ScriptObject& element, std::shared_ptr<JsFunction> value,
                ScriptCallback done = {});

// The text document.getElementById(id).value, or "" for a null document, a
// missing element or an element without a value.
void getElementValue(const ScriptObject& document, const QString& id,
                     std::function<void(const QString& value)> done);

// Calls the window's script function `function` (a page function such as
// "set_control_value") with the texts `id` and `value`. The result is true
// when the function ran without throwing, false when the page has no such
// function (nothing changes then) or could not run it.
void callSetControlValue(const ScriptObject& window, const QString& function, const QString& id,
                         const QString& value, std::function<void(bool called)> done = {});

// Makes `handler` the click handler of element `id` of `document`, when the
// element is there; one call, like the others. `done` says whether the
// handler was attached.
void attachClickHandler(const ScriptObject& document, const QString& id,
                        std::shared_ptr<JsFunction> handler,
                        std::function<void(bool attached)> done = {});
