/*
 * Builds script expressions that reach page objects, and runs small wrapped functions through them
 * to call methods, read properties and install click handlers. ScriptObject only grows text:
 * property and call append bracketed literal steps to its expression, and nothing runs until a
 * helper wraps that expression with callScript. run sends the wrapper to the page's main world and
 * drops the answer when the page or its bridge has gone away. parseAnswer and statusOf turn the
 * returned object into a ScriptStatus. Click handlers go through the page's PageCallbacks bridge:
 * the page script sends back a token that registerFunction gave out.
 */
#include "web/page_script_calls.h"

#include "web/page_callbacks.h"
#include "web/page_contract.h"
#include "web/script_literals.h"

#include <QVariantMap>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <utility>

ScriptObject::ScriptObject(QWebEnginePage* page, QString expression)
    : m_page(page), m_expression(std::move(expression))
{
}

bool ScriptObject::isNull() const
{
    // A default-constructed object has an empty expression and so is null, as is any object whose
    // page has been destroyed.
    return m_page.isNull() || m_expression.isEmpty();
}

QWebEnginePage* ScriptObject::page() const
{
    return m_page;
}

ScriptObject ScriptObject::windowOf(QWebEnginePage* page)
{
    return page ? ScriptObject(page, QStringLiteral("window")) : ScriptObject();
}

ScriptObject ScriptObject::property(const QString& name) const
{
    if (isNull())
        return {};
    // Each step is written as a bracket lookup with the name as a string literal, so
    // windowOf(page).property("document") gives window["document"].
    return ScriptObject(m_page, m_expression + u'[' + jsonStringLiteral(name) + u']');
}

ScriptObject ScriptObject::call(const QString& name, const QVariantList& arguments) const
{
    if (isNull())
        return {};
    QString argumentList = scriptArrayLiteral(arguments);
    // Drops the first and last characters, the array literal's brackets, leaving the bare argument
    // list: ["a", 1] becomes "a", 1.
    argumentList = argumentList.mid(1, argumentList.size() - 2);
    return ScriptObject(m_page, m_expression + u'[' + jsonStringLiteral(name) +
                                    QStringLiteral("](") + argumentList + u')');
}

namespace {

// Every call is one function run in the page's main world. It reaches its
// target through the target's expression; a target that is null, undefined
// or cannot be reached answers "absent" before the call's own body runs.
// Bodies answer with an object { status, isObject, value }.
QString callScript(const ScriptObject& target, const QString& body)
{
    // %1 is evaluated inside try, so a lookup through an absent step yields absent instead of an
    // exception; %2 is the caller's body, which can use target and answer.
    return QStringLiteral(
               "(function () {\n"
               "\"use strict\";\n"
               "var target;\n"
               "try { target = %1; } catch (e) { return { status: \"absent\" }; }\n"
               "if (target === null || target === undefined) return { status: \"absent\" };\n"
               "function answer(result) {\n"
               "  var kind = typeof result;\n"
               "  var isObject = result !== null && (kind === \"object\" || kind === "
               "\"function\");\n"
               "  var plain = kind === \"string\" || kind === \"number\" || kind === \"boolean\";\n"
               "  return { status: \"ok\", isObject: isObject, value: plain ? result : null };\n"
               "}\n"
               "%2\n"
               "})()")
        .arg(target.expression(), body);
}

// Kind defaults to Unavailable, which is what a missing page or an unrecognised status leaves;
// Absent comes from the wrapper, Missing from a body.
struct Answer
{
    enum class Kind
    {
        Ok,
        Absent,
        Missing,
        Threw,
        Unavailable
    } kind = Kind::Unavailable;
    bool isObject = false;
    QVariant value;
};

// A result that is not an object with a known status, including the attachment script's
// "unavailable", keeps the default Unavailable kind.
Answer parseAnswer(const QVariant& result)
{
    const QVariantMap map = result.toMap();
    const QString status = map.value(QStringLiteral("status")).toString();
    Answer answer;
    if (status == QLatin1StringView("ok"))
        answer.kind = Answer::Kind::Ok;
    else if (status == QLatin1StringView("absent"))
        answer.kind = Answer::Kind::Absent;
    else if (status == QLatin1StringView("missing"))
        answer.kind = Answer::Kind::Missing;
    else if (status == QLatin1StringView("threw"))
        answer.kind = Answer::Kind::Threw;
    answer.isObject = map.value(QStringLiteral("isObject")).toBool();
    answer.value = map.value(QStringLiteral("value"));
    return answer;
}

// Runs `script` for `target` and hands the parsed answer to `done` on the
// user-interface thread, unless the page went away or its owner shut the
// bridge down in the meantime. Without a page, `done` runs at once.
void run(const ScriptObject& target, const QString& script, std::function<void(const Answer&)> done)
{
    QWebEnginePage* page = target.page();
    if (!page || target.isNull()) {
        if (done)
            done(Answer{});
        return;
    }
    QPointer<PageCallbacks> bridge = PageCallbacks::of(page);
    // hadBridge records whether the page had a bridge when the call was sent: a page that never
    // had one still gets its answer, while one whose bridge was destroyed or shut down since then
    // gets none.
    const bool hadBridge = bridge;
    page->runJavaScript(script, QWebEngineScript::MainWorld,
                        [guard = QPointer<QWebEnginePage>(page), bridge, hadBridge,
                         done = std::move(done)](const QVariant& result) {
                            if (!guard || (hadBridge && (!bridge || bridge->isShutDown())))
                                return;
                            if (done)
                                done(parseAnswer(result));
                        });
}

// Absent and Missing merge here, so callers cannot tell a missing object from a missing member.
ScriptStatus statusOf(const Answer& answer)
{
    switch (answer.kind) {
    case Answer::Kind::Ok:
        return ScriptStatus::Ok;
    case Answer::Kind::Absent:
    case Answer::Kind::Missing:
        return ScriptStatus::Missing;
    case Answer::Kind::Threw:
        return ScriptStatus::Threw;
    case Answer::Kind::Unavailable:
        break;
    }
    return ScriptStatus::Unavailable;
}

// Only Ok results carry data; an object result gets the expression that reaches it, and its value
// is null since answer() passes on only strings, numbers and booleans.
ScriptResult resultOf(const Answer& answer, const ScriptObject& resultObject)
{
    ScriptResult result;
    result.status = statusOf(answer);
    if (result.status == ScriptStatus::Ok) {
        result.value = answer.value;
        if (answer.isObject)
            result.object = resultObject;
    }
    return result;
}

} // namespace

void invokeMethod(const ScriptObject& object, const QString& name, const QVariantList& arguments,
                  ScriptCallback done)
{
    // Object(target) wraps primitives so the in test works on strings and numbers too; the name
    // must also refer to a function, which is applied with target as this.
    const QString body =
        QStringLiteral("var name = %1;\n"
                       "if (!(name in Object(target)) || typeof target[name] !== \"function\")\n"
                       "  return { status: \"missing\" };\n"
                       "var result;\n"
                       "try { result = target[name].apply(target, %2); }\n"
                       "catch (e) { return { status: \"threw\" }; }\n"
                       "return answer(result);")
            .arg(jsonStringLiteral(name), scriptArrayLiteral(arguments));
    // The result object is the call's own expression, so each later use of it runs the method
    // again in the page rather than reusing this result.
    run(object, callScript(object, body),
        [resultObject = object.call(name, arguments),
         done = std::move(done)](const Answer& answer) {
            if (done)
                done(resultOf(answer, resultObject));
        });
}

void getProperty(const ScriptObject& object, const QString& name, ScriptCallback done)
{
    // Unlike invokeMethod, any present member counts, and a getter that throws gives Threw.
    const QString body =
        QStringLiteral(
            "var name = %1;\n"
            "if (!(name in Object(target))) return { status: \"missing\" };\n"
            "var result;\n"
            "try { result = target[name]; } catch (e) { return { status: \"threw\" }; }\n"
            "return answer(result);")
            .arg(jsonStringLiteral(name));
    run(object, callScript(object, body),
        [resultObject = object.property(name), done = std::move(done)](const Answer& answer) {
            if (done)
                done(resultOf(answer, resultObject));
        });
}

namespace {

// Puts `value` into the element's onclick in one call, so that it keeps its
// place among the calls made before and after it.
void attachOnClick(const ScriptObject& element, const std::shared_ptr<JsFunction>& value,
                   std::function<void(const Answer&)> done)
{
    PageCallbacks* bridge = PageCallbacks::of(element.page());
    if (element.isNull() || !bridge || !value) {
        Answer answer;
        answer.kind = element.isNull() ? Answer::Kind::Absent : Answer::Kind::Unavailable;
        done(answer);
        return;
    }
    // The installed handler sends this token, the one registerFunction returned for value,
    // together with the collected field values.
    const QString token = bridge->registerFunction(value);
    // The handler reads the values the launcher function needs in the same
    // turn as the click, before the page can navigate away, and sends them.
    const QString body =
        QStringLiteral(
            "var send = window[%1];\n"
            "if (typeof send !== \"function\") return { status: \"unavailable\" };\n"
            "var ids = %2, token = %3, doc = target.ownerDocument || document;\n"
            "target[%4] = function () {\n"
            "  var values = {};\n"
            "  for (var i = 0; i < ids.length; ++i) {\n"
            "    var field = doc.getElementById(ids[i]);\n"
            "    var value = field ? field.value : undefined;\n"
            "    values[ids[i]] = value === undefined || value === null ? \"\" : String(value);\n"
            "  }\n"
            "  send(token, values);\n"
            "};\n"
            "return { status: \"ok\" };")
            .arg(jsonStringLiteral(QString::fromLatin1(PageCallbacks::kSendFunction)),
                 scriptArrayLiteral(value->valueIds()), jsonStringLiteral(token),
                 jsonStringLiteral(PageContract::kOnClick));
    // A missing send function answers "unavailable", which parseAnswer leaves as the Unavailable
    // kind; a field that is missing, or whose value is null or undefined, is sent as an empty
    // text.
    run(element, callScript(element, body), std::move(done));
}

} // namespace

void putOnClick(const ScriptObject& element, std::shared_ptr<JsFunction> value, ScriptCallback done)
{
    // A missing bridge or JsFunction reports Unavailable.
    attachOnClick(element, value, [done = std::move(done)](const Answer& answer) {
        // An element that is not there takes no handler and reports success.
        const ScriptStatus status =
            answer.kind == Answer::Kind::Absent ? ScriptStatus::Ok : statusOf(answer);
        if (done)
            done(ScriptResult{status, {}, {}});
    });
}

void getElementValue(const ScriptObject& document, const QString& id,
                     std::function<void(const QString& value)> done)
{
    // The element is named by a call on the document, so it is looked up again when the read runs.
    const ScriptObject element = document.call(PageContract::kGetElementById, {id});
    getProperty(
        element, PageContract::kValue, [done = std::move(done)](const ScriptResult& result) {
            if (!done)
                return;
            // Anything but Ok with a text, number or boolean value gives "", and numbers and
            // booleans are turned into text with toString.
            const bool text = result.ok() && !result.value.isNull() && result.value.isValid();
            done(text ? result.value.toString() : QString());
        });
}

void callSetControlValue(const ScriptObject& window, const QString& function, const QString& id,
                         const QString& value, std::function<void(bool called)> done)
{
    // The arguments go in the order id, value; a missing function is Missing and so gives false.
    invokeMethod(window, function, {id, value},
                 [done = std::move(done)](const ScriptResult& result) {
                     if (done)
                         done(result.ok());
                 });
}

void attachClickHandler(const ScriptObject& document, const QString& id,
                        std::shared_ptr<JsFunction> handler,
                        std::function<void(bool attached)> done)
{
    // Unlike putOnClick, an element that is not there counts as not attached.
    const ScriptObject element = document.call(PageContract::kGetElementById, {id});
    attachOnClick(element, handler, [done = std::move(done)](const Answer& answer) {
        if (done)
            done(answer.kind == Answer::Kind::Ok);
    });
}
