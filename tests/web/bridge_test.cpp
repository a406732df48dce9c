// The script bridge against real pages: texts reach the page verbatim and run
// nothing, missing elements and functions read as missing, and a click
// handler carries its values even when the page navigates at once.
#include "loopback_server.h"
#include "recording_form.h"
#include "web_test_main.h"

#include "web/page_contract.h"
#include "web/page_script_calls.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWidget>

#include <memory>
#include <optional>

namespace {

// The login page of the tests: fields, a submit button inside a form that
// goes to the next page, a box without a value and the page's own setter.
const char kLoginPage[] = R"html(<!doctype html>
<html><head><meta charset="utf-8"><title>login</title></head>
<body style="margin:0">
<form id="loginForm" action="/bridge/next" method="get">
  <input id="code" name="code" style="position:absolute;left:10px;top:10px;width:200px">
  <input id="password" name="password" type="password" style="position:absolute;left:10px;top:40px;width:200px">
  <button id="doSubmitBtn" type="submit" style="position:absolute;left:10px;top:80px;width:120px;height:40px"
          onclick="window.submitHandlerRan = true;">Log in</button>
</form>
<button id="plainBtn" type="button" onclick="window.pageHandlerRan = true;"
        style="position:absolute;left:300px;top:10px">Page</button>
<div id="client_usercode">not a field</div>
<input id="client_balance" value="12.50">
<script>
  window.received = [];
  function set_control_value(id, value) {
    window.received.push([id, value]);
    if (id === "doSubmitBtn") { document.getElementById(id).click(); return; }
    var element = document.getElementById(id);
    if (element) element.value = value;
  }
  function throwing_function() { throw new Error("no"); }
</script>
</body></html>)html";

// A page with only a code field that already holds "kept" and no set_control_value function, so
// calls made to it find nothing to run and must leave that field as it was.
const char kBarePage[] =
    R"html(<!doctype html><html><body><input id="code" value="kept"></body></html>)html";

} // namespace

// Each test function gets a fresh frameless host widget and RecordingForm from init, and cleanup
// destroys both, while the server and its three pages are set up once in initTestCase and serve
// every test.
class BridgeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void setControlValueDeliversHostileTextsVerbatim();
    void callsToAMissingOrFailingFunctionReportFalse();
    // By the Qt Test convention, the rows added by this _data slot each run the slot of the same
    // name without the suffix once.
    void getElementValueIsEmptyForWhatIsNotThere_data();
    void getElementValueIsEmptyForWhatIsNotThere();
    void clickHandlerCarriesValuesFromAPageThatNavigatesAtOnce();
    void aRealClickCarriesTheTypedValues();
    void putOnClickReplacesThePagesHandler();
    void methodsAndPropertiesOfThePage();

private:
    // Loads the page at `path` in a new form and waits for it.
    void load(const QString& path);

    LoopbackServer m_server;
    // Created in init and deleted by hand in cleanup, after the form that was built on it.
    QWidget* m_host = nullptr;
    // Reset in cleanup before m_host is deleted.
    std::unique_ptr<RecordingForm> m_form;
};

void BridgeTest::initTestCase()
{
    // A failure in initTestCase stops the whole run, so no test function starts without a running
    // server.
    QVERIFY(m_server.isRunning());
    m_server.page(QStringLiteral("/bridge/login"), QString::fromUtf8(kLoginPage));
    m_server.page(QStringLiteral("/bridge/bare"), QString::fromUtf8(kBarePage));
    // The login form's GET action leads here, so a request for this path shows that the page
    // really navigated.
    m_server.page(QStringLiteral("/bridge/next"),
                  QStringLiteral("<!doctype html><title>next</title>"));
}

void BridgeTest::init()
{
    // 640 by 414 leaves room for every absolutely placed element of the login page, which the
    // mouse clicks in aRealClickCarriesTheTypedValues aim at.
    m_host = new QWidget(nullptr, Qt::FramelessWindowHint);
    m_host->setGeometry(40, 40, 640, 414);
    m_host->show();
    // The window must be exposed before the form is built on it and a page is loaded into it.
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
    m_form = std::make_unique<RecordingForm>(PageFormKind::Login, m_host);
}

void BridgeTest::cleanup()
{
    // The form goes first, while the host it was given still exists.
    m_form.reset();
    delete m_host;
    m_host = nullptr;
}

void BridgeTest::load(const QString& path)
{
    // A QVERIFY failure inside this helper returns only from load, so the calling test goes on,
    // though the failure is already recorded.
    QVERIFY(m_form->open(m_server.url(path)));
    // One completion is expected because each test starts with a fresh form, so a second load on
    // the same form would find the count already past 1.
    QTRY_COMPARE_WITH_TIMEOUT(m_form->completions.size(), 1, kPageTimeoutMs);
}

void BridgeTest::setControlValueDeliversHostileTextsVerbatim()
{
    load(QStringLiteral("/bridge/login"));
    // Twelve texts: quotes and backslashes, attempts to close a string literal and set
    // window.pwned, a script-closing tag, line breaks, U+2028 and U+2029, template-literal syntax,
    // escape-looking sequences, non-BMP text, a NUL inside (its length is passed so the string
    // keeps the NUL rather than stopping at it) and a null QString.
    const QStringList hostile = {
        QStringLiteral("\""),
        QStringLiteral("\\"),
        QStringLiteral("\"); window.pwned = 1; (\""),
        QStringLiteral("'); window.pwned = 1; ('"),
        QStringLiteral("</script><script>window.pwned = 1</script>"),
        QStringLiteral("line1\nline2\r\nline3"),
        QString::fromUtf16(u"\u2028\u2029"),
        QStringLiteral("${window.pwned = 1}`+(window.pwned = 1)+`"),
        QStringLiteral("\\u0022\\x27"),
        QString::fromUtf16(u"中文 \U0001F600"),
        QString::fromUtf16(u"nul\u0000inside", 11),
        QString(),
    };
    const ScriptObject window = m_form->scriptWindow();
    // Each answer adds 1 when the call ran and 1000 when it did not, so the total reaches exactly
    // 24 (2 calls for each of 12 texts) only if every call reported true, and any false answer or
    // extra answer pushes it past.
    int answered = 0;
    for (const QString& text : hostile) {
        // The text goes in as the value, and as the id of a second call.
        callSetControlValue(window, PageContract::kSetControlValue, QStringLiteral("code"), text,
                            [&](bool called) { answered += called ? 1 : 1000; });
        callSetControlValue(window, PageContract::kSetControlValue, text, QStringLiteral("v"),
                            [&](bool called) { answered += called ? 1 : 1000; });
    }
    QTRY_COMPARE_WITH_TIMEOUT(answered, int(2 * hostile.size()), kPageTimeoutMs);

    // The page's record is serialized as JSON in the page and parsed here, so the comparisons see
    // exactly the strings the page function received.
    const QJsonArray received =
        QJsonDocument::fromJson(
            evaluate(m_form->page(), QStringLiteral("JSON.stringify(window.received)"))
                .toString()
                .toUtf8())
            .array();
    // Entries follow call order: at an even index the id is "code" and the value is the hostile
    // text, and at an odd index the hostile text is the id.
    QCOMPARE(received.size(), 2 * hostile.size());
    for (qsizetype i = 0; i < hostile.size(); ++i) {
        QCOMPARE(received.at(2 * i).toArray().at(0).toString(), QStringLiteral("code"));
        QCOMPARE(received.at(2 * i).toArray().at(1).toString(), hostile.at(i));
        QCOMPARE(received.at(2 * i + 1).toArray().at(0).toString(), hostile.at(i));
    }
    // The value stays undefined only if none of the breakout attempts ran as script.
    QCOMPARE(evaluate(m_form->page(), QStringLiteral("typeof window.pwned")).toString(),
             QStringLiteral("undefined"));

    // What the field holds reads back the same way (an input drops line breaks
    // itself, so a text without them is used here).
    const QString tricky = QStringLiteral("a\"b\\c</script>'d");
    // Quote, backslash, script-closing tag and apostrophe in one text, without line breaks.
    bool set = false;
    callSetControlValue(window, PageContract::kSetControlValue, QStringLiteral("code"), tricky,
                        [&](bool called) { set = called; });
    QString value;
    bool read = false;
    // Issued right after the set, without waiting for its answer.
    getElementValue(window.property(PageContract::kDocument), QStringLiteral("code"),
                    [&](const QString& v) {
                        value = v;
                        read = true;
                    });
    // Only the read is waited for, so the check of set below counts on the page answering the two
    // calls in the order they were made.
    QTRY_VERIFY_WITH_TIMEOUT(read, kPageTimeoutMs);
    QVERIFY(set);
    QCOMPARE(value, tricky);
}

void BridgeTest::callsToAMissingOrFailingFunctionReportFalse()
{
    // The bare page has no set_control_value, so the first call names a function that is not
    // there.
    load(QStringLiteral("/bridge/bare"));
    const ScriptObject window = m_form->scriptWindow();
    // An empty optional marks a call not yet answered, which keeps it apart from an answer of
    // false.
    std::optional<bool> missing, throwing, notAFunction;
    callSetControlValue(window, PageContract::kSetControlValue, QStringLiteral("code"),
                        QStringLiteral("x"), [&](bool called) { missing = called; });
    callSetControlValue(window, QStringLiteral("throwing_function"), QString(), QString(),
                        [&](bool called) { throwing = called; });
    // "document" exists on the window but is an object, so this call covers a name that resolves
    // to something that cannot be called.
    callSetControlValue(window, QStringLiteral("document"), QString(), QString(),
                        [&](bool called) { notAFunction = called; });
    // Each optional converts to has_value here, so this waits for all three answers whatever they
    // are, and their values are checked below.
    QTRY_VERIFY_WITH_TIMEOUT(missing && throwing && notAFunction, kPageTimeoutMs);
    QCOMPARE(*missing, false);
    QCOMPARE(*throwing, false);
    QCOMPARE(*notAFunction, false);
    // Nothing changed on the page.
    QCOMPARE(evaluate(m_form->page(), QStringLiteral("document.getElementById('code').value"))
                 .toString(),
             QStringLiteral("kept"));
}

void BridgeTest::getElementValueIsEmptyForWhatIsNotThere_data()
{
    // An empty path stands for a null document object rather than a property lookup.
    QTest::addColumn<QString>("documentPath"); // property of the window taken as the document
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a field") << "document"
                             << "client_balance"
                             << "12.50";
    // getElementById finds nothing, and the reader must still answer, with an empty text.
    QTest::newRow("missing id") << "document"
                                << "no_such_element"
                                << "";
    // The div has no value property, so it reads as empty rather than as its text content.
    QTest::newRow("element without a value") << "document"
                                             << "client_usercode"
                                             << "";
    // The window has no such property, so the lookup itself yields nothing to search.
    QTest::newRow("missing document") << "no_document_here"
                                      << "client_balance"
                                      << "";
    QTest::newRow("null document") << ""
                                   << "client_balance"
                                   << "";
}

void BridgeTest::getElementValueIsEmptyForWhatIsNotThere()
{
    QFETCH(QString, documentPath);
    QFETCH(QString, id);
    QFETCH(QString, expected);
    load(QStringLiteral("/bridge/login"));
    // An empty path builds a default ScriptObject, so the "null document" row tests a null object,
    // while "missing document" tests a property lookup that finds nothing.
    const ScriptObject document =
        documentPath.isEmpty() ? ScriptObject() : m_form->scriptWindow().property(documentPath);
    std::optional<QString> value;
    // The callback has to run even when nothing is found, and the optional lets the test wait
    // until it has.
    getElementValue(document, id, [&](const QString& v) { value = v; });
    QTRY_VERIFY_WITH_TIMEOUT(value.has_value(), kPageTimeoutMs);
    QCOMPARE(*value, expected);
}

void BridgeTest::clickHandlerCarriesValuesFromAPageThatNavigatesAtOnce()
{
    // As the login form does on completion: attach, fill in, and have the
    // page submit, which navigates straight after the click.
    std::optional<PageValues> clicked;
    // The field list names what the handler reads from the page at click time, and the test
    // expects exactly these two keys back.
    const auto handler = std::make_shared<JsFunction>(
        [&](const PageValues& values) { clicked = values; },
        QStringList{PageContract::Login::kCode, PageContract::Login::kPassword});
    // This runs on every completion, including the one for the next page, and the url guard
    // returns early for any address other than m_form->url(), so the attach-and-submit steps are
    // not repeated there.
    m_form->afterCompletion = [&](const QString& url) {
        if (url != m_form->url())
            return;
        const ScriptObject window = m_form->scriptWindow();
        const ScriptObject document = window.property(PageContract::kDocument);
        // The handler is attached before the fields are filled and the button is pressed, so it is
        // already in place when the click comes.
        attachClickHandler(document, PageContract::Login::kSubmitButton, handler);
        callSetControlValue(window, PageContract::kSetControlValue, PageContract::Login::kCode,
                            QStringLiteral("player1"));
        callSetControlValue(window, PageContract::kSetControlValue, PageContract::Login::kPassword,
                            QStringLiteral("p\"a ss"));
        // For the id doSubmitBtn the page's set_control_value clicks the button instead of setting
        // a value, which submits the form and starts navigating straight away.
        callSetControlValue(window, PageContract::kSetControlValue,
                            PageContract::Login::kSubmitButton, QStringLiteral("1"));
    };
    load(QStringLiteral("/bridge/login"));
    // The values must have been read during the click itself, before the page went on.
    QTRY_VERIFY_WITH_TIMEOUT(clicked.has_value(), kPageTimeoutMs);
    QCOMPARE(clicked->value(QStringLiteral("code")), QStringLiteral("player1"));
    QCOMPARE(clicked->value(QStringLiteral("password")), QStringLiteral("p\"a ss"));
    // Only the fields named when the handler was made are collected.
    QCOMPARE(clicked->size(), 2);
    // The page did go on at once.
    QTRY_VERIFY_WITH_TIMEOUT(m_server.wasRequested(QStringLiteral("/bridge/next")), kPageTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_form->completions.size(), 2, kPageTimeoutMs);
    // startsWith, because the GET form adds a query string to the address, for example
    // /bridge/next?code=player1&password=... .
    QVERIFY(m_form->completions.last().startsWith(m_server.url(QStringLiteral("/bridge/next"))));
}

void BridgeTest::aRealClickCarriesTheTypedValues()
{
    load(QStringLiteral("/bridge/login"));
    std::optional<PageValues> clicked;
    // This handler reads only the code field.
    const auto handler =
        std::make_shared<JsFunction>([&](const PageValues& values) { clicked = values; },
                                     QStringList{PageContract::Login::kCode});
    std::optional<bool> attached;
    // The optional callback reports whether a button with that id was found and took the handler.
    attachClickHandler(m_form->scriptWindow().property(PageContract::kDocument),
                       PageContract::Login::kSubmitButton, handler,
                       [&](bool ok) { attached = ok; });
    QTRY_VERIFY_WITH_TIMEOUT(attached.has_value(), kPageTimeoutMs);
    QVERIFY(*attached);

    // Type into the field and press the button with the mouse.
    QWidget* input = m_form->view()->focusProxy();
    QVERIFY(input);
    // The click lands on the code input, placed at left 10, top 10 and 200 wide on a page with no
    // margin, and the test waits for it to gain focus before typing.
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(60, 20));
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(m_form->page(), QStringLiteral("document.activeElement.id")).toString(),
        QStringLiteral("code"), kPageTimeoutMs);
    // Typed keys reach the page asynchronously, so the test waits until the DOM value shows them.
    QTest::keyClicks(input, QStringLiteral("typed7"));
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(m_form->page(), QStringLiteral("document.getElementById('code').value"))
            .toString(),
        QStringLiteral("typed7"), kPageTimeoutMs);
    // (50, 100) falls inside the submit button, which spans x 10 to 130 and y 80 to 120, so the
    // click runs the handler and then submits the form.
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(50, 100));
    QTRY_VERIFY_WITH_TIMEOUT(clicked.has_value(), kPageTimeoutMs);
    QCOMPARE(clicked->value(QStringLiteral("code")), QStringLiteral("typed7"));
    QTRY_VERIFY_WITH_TIMEOUT(m_server.wasRequested(QStringLiteral("/bridge/next")), kPageTimeoutMs);
}

void BridgeTest::putOnClickReplacesThePagesHandler()
{
    load(QStringLiteral("/bridge/login"));
    int launcherClicks = 0;
    PageValues lastValues;
    // Made without a field list, so each click reports empty values, as checked below.
    const auto handler = std::make_shared<JsFunction>([&](const PageValues& values) {
        ++launcherClicks;
        lastValues = values;
    });
    const ScriptObject document = m_form->scriptWindow().property(PageContract::kDocument);
    std::optional<ScriptStatus> put, nullPut, missingPut;
    putOnClick(document.call(PageContract::kGetElementById, {QStringLiteral("plainBtn")}), handler,
               [&](const ScriptResult& result) { put = result.status; });
    // A null target answers at once: its status is checked below without waiting.
    putOnClick(ScriptObject(), handler,
               [&](const ScriptResult& result) { nullPut = result.status; });
    // getElementById returns null in the page, and putOnClick still reports Ok, because nothing
    // was there to change.
    putOnClick(document.call(PageContract::kGetElementById, {QStringLiteral("no_such_button")}),
               handler, [&](const ScriptResult& result) { missingPut = result.status; });
    QVERIFY(nullPut == ScriptStatus::Ok);
    QTRY_VERIFY_WITH_TIMEOUT(put && missingPut, kPageTimeoutMs);
    QVERIFY(*put == ScriptStatus::Ok);
    QVERIFY(*missingPut == ScriptStatus::Ok); // nothing there, nothing changed

    // The click is made by script, so it fires whatever onclick the button now holds.
    evaluate(m_form->page(), QStringLiteral("document.getElementById('plainBtn').click(); 0"));
    QTRY_COMPARE_WITH_TIMEOUT(launcherClicks, 1, kPageTimeoutMs);
    QVERIFY(lastValues.isEmpty());
    // The page's own handler was replaced, not joined.
    QCOMPARE(evaluate(m_form->page(), QStringLiteral("typeof window.pageHandlerRan")).toString(),
             QStringLiteral("undefined"));

    // A missing element takes no handler.
    std::optional<bool> missing;
    // Unlike putOnClick, attachClickHandler reports false when the id finds no element.
    attachClickHandler(document, QStringLiteral("no_such_button"), handler,
                       [&](bool ok) { missing = ok; });
    QTRY_VERIFY_WITH_TIMEOUT(missing.has_value(), kPageTimeoutMs);
    QCOMPARE(*missing, false);
}

void BridgeTest::methodsAndPropertiesOfThePage()
{
    load(QStringLiteral("/bridge/login"));
    const ScriptObject window = m_form->scriptWindow();
    // Five calls are issued together and waited for together.
    std::optional<ScriptResult> document, title, found, notFound, noMethod;
    getProperty(window, PageContract::kDocument, [&](const ScriptResult& r) { document = r; });
    getProperty(window.property(PageContract::kDocument), QStringLiteral("title"),
                [&](const ScriptResult& r) { title = r; });
    invokeMethod(window.property(PageContract::kDocument), PageContract::kGetElementById,
                 {QStringLiteral("code")}, [&](const ScriptResult& r) { found = r; });
    invokeMethod(window.property(PageContract::kDocument), PageContract::kGetElementById,
                 {QStringLiteral("nothing")}, [&](const ScriptResult& r) { notFound = r; });
    invokeMethod(window, QStringLiteral("noSuchMethod"), {},
                 [&](const ScriptResult& r) { noMethod = r; });
    QTRY_VERIFY_WITH_TIMEOUT(document && title && found && notFound && noMethod, kPageTimeoutMs);

    QVERIFY(document->status == ScriptStatus::Ok);
    QVERIFY(!document->object.isNull());
    // The property's value comes back as data, here the text of the page's title element.
    QCOMPARE(title->value.toString(), QStringLiteral("login"));
    QVERIFY(found->status == ScriptStatus::Ok);
    QVERIFY(!found->object.isNull());
    // Status Ok with a null object means the method ran and returned null, which keeps it apart
    // from the Missing status that a name with no method gets below.
    QVERIFY(notFound->status == ScriptStatus::Ok); // the method ran and found nothing
    QVERIFY(notFound->object.isNull());
    QVERIFY(noMethod->status == ScriptStatus::Missing);

    // The object a method gave is usable afterwards.
    std::optional<ScriptResult> id;
    // An object held in an earlier result serves as the target of a new call.
    getProperty(found->object, QStringLiteral("id"), [&](const ScriptResult& r) { id = r; });
    QTRY_VERIFY_WITH_TIMEOUT(id.has_value(), kPageTimeoutMs);
    QCOMPARE(id->value.toString(), QStringLiteral("code"));
}

KESTRANE_WEB_TEST_MAIN(BridgeTest)
#include "bridge_test.moc"
