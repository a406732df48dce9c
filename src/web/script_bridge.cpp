/*
 * Lets C++ reach into a web page's script world without writing script by hand. A ScriptObject is
 * a page plus a JavaScript expression; Property and Call only lengthen that expression, and
 * nothing runs until InvokeMethod, GetProperty or an onclick attach wraps it in CallScript and
 * sends it through Run. The page answers with a { status, isObject, value } object, which
 * ParseAnswer, StatusOf and ResultOf turn into a ScriptResult. That result reaches the caller's
 * callback only while the page and, where one existed, its PageBridge are still alive and not shut
 * down.
 */
#include "web/script_bridge.h"

#include "web/page_bridge.h"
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

bool ScriptObject::IsNull() const
{
    // A destroyed page clears the guarded pointer, so every object built from it becomes null as
    // well.
    return m_page.isNull() || m_expression.isEmpty();
}

QWebEnginePage* ScriptObject::Page() const
{
    return m_page;
}

ScriptObject ScriptObject::WindowOf(QWebEnginePage* page)
{
    return page ? ScriptObject(page, QStringLiteral("window")) : ScriptObject();
}

ScriptObject ScriptObject::Property(const QString& name) const
{
    if (IsNull())
        return {};
    // Only the expression grows: WindowOf(page).Property("document") yields window["document"],
    // with the name written as a string literal so any characters in it stay data.
    return ScriptObject(m_page, m_expression + u'[' + JsonStringLiteral(name) + u']');
}

ScriptObject ScriptObject::Call(const QString& name, const QVariantList& arguments) const
{
    if (IsNull())
        return {};
    QString argumentList = ScriptArrayLiteral(arguments);
    // Strips the brackets of the array literal: ["a",1] becomes "a",1, the argument list of the
    // call.
    argumentList = argumentList.mid(1, argumentList.size() - 2);
    // The resulting object is reached by evaluating the whole call again each time a later script
    // uses it.
    return ScriptObject(m_page, m_expression + u'[' + JsonStringLiteral(name) + QStringLiteral("](")
                                    + argumentList + u')');
}

namespace {

// Every call is one function run in the page's main world. It reaches its
// target through the target's expression; a target that is null, undefined
// or cannot be reached answers "absent" before the call's own body runs.
// Bodies answer with an object { status, isObject, value }.
QString CallScript(const ScriptObject& target, const QString& body)
{
    // The target expression runs inside try, so a throwing getter or a property of undefined
    // answers "absent" instead of failing the whole script.
    return QStringLiteral("(function () {\n"
                          "\"use strict\";\n"
                          "var target;\n"
                          "try { target = %1; } catch (e) { return { status: \"absent\" }; }\n"
                          "if (target === null || target === undefined) return { status: \"absent\" };\n"
                          "function answer(result) {\n"
                          "  var kind = typeof result;\n"
                          "  var isObject = result !== null && (kind === \"object\" || kind === \"function\");\n"
                          "  var plain = kind === \"string\" || kind === \"number\" || kind === \"boolean\";\n"
                          "  return { status: \"ok\", isObject: isObject, value: plain ? result : null };\n"
                          "}\n"
                          "%2\n"
                          "})()")
        .arg(target.Expression(), body);
}

struct Answer
{
    // Unavailable is the default, kept when the script never ran or its result was not a
    // recognised answer object.
    enum class Kind { Ok, Absent, Missing, Threw, Unavailable } kind = Kind::Unavailable;
    bool isObject = false;
    QVariant value;
};

Answer ParseAnswer(const QVariant& result)
{
    // A result that is not a map, as when the script failed or returned nothing, leaves status
    // empty and the kind Unavailable. The onclick script's "unavailable" status also ends up as
    // Unavailable.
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
void Run(const ScriptObject& target, const QString& script, std::function<void(const Answer&)> done)
{
    QWebEnginePage* page = target.Page();
    // A null object still gets an answer, an Unavailable one, and gets it synchronously.
    if (!page || target.IsNull()) {
        if (done)
            done(Answer{});
        return;
    }
    QPointer<PageBridge> bridge = PageBridge::Of(page);
    // Recorded so that a page that never had a bridge still gets its answers; only a bridge seen
    // here and later lost or shut down silences the callback.
    const bool hadBridge = bridge;
    page->runJavaScript(script, QWebEngineScript::MainWorld,
                        [guard = QPointer<QWebEnginePage>(page), bridge, hadBridge,
                         done = std::move(done)](const QVariant& result) {
                            // A dropped answer runs nothing at all, so callers cannot count on
                            // done being called every time.
                            if (!guard || (hadBridge && (!bridge || bridge->IsShutDown())))
                                return;
                            if (done)
                                done(ParseAnswer(result));
                        });
}

ScriptStatus StatusOf(const Answer& answer)
{
    switch (answer.kind) {
    case Answer::Kind::Ok:
        return ScriptStatus::Ok;
    case Answer::Kind::Absent:
    // A null or unreachable target and a missing name both reach the caller as Missing.
    case Answer::Kind::Missing:
        return ScriptStatus::Missing;
    case Answer::Kind::Threw:
        return ScriptStatus::Threw;
    case Answer::Kind::Unavailable:
        break;
    }
    return ScriptStatus::Unavailable;
}

ScriptResult ResultOf(const Answer& answer, const ScriptObject& resultObject)
{
    ScriptResult result;
    result.status = StatusOf(answer);
    // Value and object are filled only for Ok; an object result carries a null value but gets the
    // expression that reaches it again.
    if (result.status == ScriptStatus::Ok) {
        result.value = answer.value;
        if (answer.isObject)
            result.object = resultObject;
    }
    return result;
}

} // namespace

void InvokeMethod(const ScriptObject& object, const QString& name, const QVariantList& arguments,
                  ScriptCallback done)
{
    // The in test uses Object(target) so that a primitive target such as a string can be probed
    // without a TypeError; a name that is present but not a function answers missing.
    const QString body = QStringLiteral("var name = %1;\n"
                                        "if (!(name in Object(target)) || typeof target[name] !== \"function\")\n"
                                        "  return { status: \"missing\" };\n"
                                        "var result;\n"
                                        "try { result = target[name].apply(target, %2); }\n"
                                        "catch (e) { return { status: \"threw\" }; }\n"
                                        "return answer(result);")
                             .arg(JsonStringLiteral(name), ScriptArrayLiteral(arguments));
    Run(object, CallScript(object, body),
        [resultObject = object.Call(name, arguments), done = std::move(done)](const Answer& answer) {
            if (done)
                done(ResultOf(answer, resultObject));
        });
}

void GetProperty(const ScriptObject& object, const QString& name, ScriptCallback done)
{
    // A getter that throws answers threw; a property whose value is undefined or null is Ok with a
    // null value.
    const QString body = QStringLiteral("var name = %1;\n"
                                        "if (!(name in Object(target))) return { status: \"missing\" };\n"
                                        "var result;\n"
                                        "try { result = target[name]; } catch (e) { return { status: \"threw\" }; }\n"
                                        "return answer(result);")
                             .arg(JsonStringLiteral(name));
    Run(object, CallScript(object, body),
        [resultObject = object.Property(name), done = std::move(done)](const Answer& answer) {
            if (done)
                done(ResultOf(answer, resultObject));
        });
}

namespace {

// Puts `value` into the element's onclick in one call, so that it keeps its
// place among the calls made before and after it.
void AttachOnClick(const ScriptObject& element, const std::shared_ptr<JsFunction>& value,
                   std::function<void(const Answer&)> done)
{
    PageBridge* bridge = PageBridge::Of(element.Page());
    if (element.IsNull() || !bridge || !value) {
        Answer answer;
        // A null element answers Absent, which PutOnClick treats as success and AttachClickHandler
        // as failure.
        answer.kind = element.IsNull() ? Answer::Kind::Absent : Answer::Kind::Unavailable;
        done(answer);
        return;
    }
    // The page holds only this token, never the function itself; the click sends the token back
    // together with the field values.
    const QString token = bridge->Register(value);
    // The handler reads the values the launcher function needs in the same
    // turn as the click, before the page can navigate away, and sends them.
    const QString body =
        QStringLiteral("var send = window[%1];\n"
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
            .arg(JsonStringLiteral(QString::fromLatin1(PageBridge::kSendFunction)),
                 ScriptArrayLiteral(value->ValueIds()), JsonStringLiteral(token),
                 JsonStringLiteral(PageContract::kOnClick));
    // For ids ["user","pass"] with no element "pass", a click sends { user: its value as text,
    // pass: "" }; done only learns whether the handler was set.
    Run(element, CallScript(element, body), std::move(done));
}

} // namespace

void PutOnClick(const ScriptObject& element, std::shared_ptr<JsFunction> value, ScriptCallback done)
{
    AttachOnClick(element, value, [done = std::move(done)](const Answer& answer) {
        // An element that is not there takes no handler and reports success.
        const ScriptStatus status = answer.kind == Answer::Kind::Absent ? ScriptStatus::Ok : StatusOf(answer);
        // The answer's value is dropped: this ScriptResult carries only a status.
        if (done)
            done(ScriptResult{status, {}, {}});
    });
}

void GetElementValue(const ScriptObject& document, const QString& id,
                     std::function<void(const QString& value)> done)
{
    // document.getElementById(id) is only an expression here; it is evaluated inside the
    // GetProperty script, so a missing element answers Missing.
    const ScriptObject element = document.Call(PageContract::kGetElementById, {id});
    GetProperty(element, PageContract::kValue, [done = std::move(done)](const ScriptResult& result) {
        if (!done)
            return;
        // A missing element, a failure, or a null or undefined value all give an empty string; a
        // number such as 3 arrives as "3".
        const bool text = result.Ok() && !result.value.isNull() && result.value.isValid();
        done(text ? result.value.toString() : QString());
    });
}

void CallSetControlValue(const ScriptObject& window, const QString& function, const QString& id,
                         const QString& value, std::function<void(bool called)> done)
{
    // The function is looked up on window by name and called as function(id, value); only a
    // successful call counts, not what it returned.
    InvokeMethod(window, function, {id, value}, [done = std::move(done)](const ScriptResult& result) {
        if (done)
            done(result.Ok());
    });
}

void AttachClickHandler(const ScriptObject& document, const QString& id,
                        std::shared_ptr<JsFunction> handler, std::function<void(bool attached)> done)
{
    const ScriptObject element = document.Call(PageContract::kGetElementById, {id});
    AttachOnClick(element, handler, [done = std::move(done)](const Answer& answer) {
        // Only Ok counts as attached; an absent element, no bridge or no send function in the page
        // all give false.
        if (done)
            done(answer.kind == Answer::Kind::Ok);
    });
}
