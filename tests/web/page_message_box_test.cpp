// A page's alert(), confirm() and prompt() under a window manager: the player
// clicks a button of the page, sees the launcher's own box (its title in the
// frame, the page's words, its colours) and answers with the keyboard or the
// mouse through the X server; the page goes on with that answer.
#include "loopback_server.h"
#include "recording_form.h"
#include "web_test_main.h"

#include "window_manager.h"
#include "x_screen.h"
#include "xdotool.h"

#include "core/string_table.h"
#include "web/page_message_box.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineView>
#include <QWidget>

#include <functional>
#include <memory>

namespace {

// One button over the whole top of the page; its click asks what
// `window.ask` asks and keeps the answer as a string.
const QString kPage = QStringLiteral(
    "<!doctype html><html><head><meta charset=\"utf-8\"></head>"
    "<body style=\"margin:0;background:#f4efe6\">"
    "<button id=\"ask\" style=\"position:absolute;left:0;top:0;width:400px;height:80px\">"
    "ask</button><script>"
    "window.outcome = 'none';"
    "document.getElementById('ask').addEventListener('click', function () {"
    "  const answer = window.ask(); window.outcome = String(answer); });"
    "</script></body></html>");

// The launcher's dark brown behind the words of the box.
constexpr QRgb kBoxBackground = qRgb(67, 38, 18);

enum class Answer
{
    Enter,
    Escape,
    ClickCancel,
    TypeThenEnter,
};

QString number(int value)
{
    return QString::number(value);
}

void clickOnScreen(const QPoint& at)
{
    xdotool({QStringLiteral("mousemove"), number(at.x()), number(at.y()), QStringLiteral("click"),
             QStringLiteral("1")});
}

// What the player saw of the box, read while it was up.
struct SeenBox
{
    bool shown = false;
    QString frameTitle;
    bool titleWhole = false;
    QString text;
    QRgb background = 0;
};

} // namespace

class PageMessageBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void thePageGoesOnWithThePlayersAnswer_data();
    void thePageGoesOnWithThePlayersAnswer();

private:
    // Acts on the next modal box once it is up: notes what it shows, then answers.
    void answerNextBox(Answer answer, const QString& typed, SeenBox* seen);

    LoopbackServer m_server;
    std::unique_ptr<WindowManager> m_windowManager;
    std::unique_ptr<QWidget> m_host;
    std::unique_ptr<RecordingForm> m_form;
    QImage m_wholeTitle;
};

void PageMessageBoxTest::initTestCase()
{
    QVERIFY(m_server.isRunning());
    QElapsedTimer t;
    t.start();
    m_windowManager = std::make_unique<WindowManager>();
    fprintf(stderr, "wm %lld\n", t.elapsed());
    QVERIFY2(m_windowManager->isReady(), qPrintable(m_windowManager->whyNot()));
    m_wholeTitle = wholeTitleAsDrawn(loadString(IDS_LAUNCHER_NAME));
    QVERIFY(!m_wholeTitle.isNull());
    m_server.page(QStringLiteral("/dialogs"), kPage);
    m_host = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    m_host->setGeometry(100, 100, 640, 414);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    m_form = std::make_unique<RecordingForm>(PageFormKind::Login, m_host.get());
    QVERIFY(m_form->open(m_server.url(QStringLiteral("/dialogs"))));
    QTRY_COMPARE_WITH_TIMEOUT(m_form->completions.size(), 1, kPageTimeoutMs);
    // The player clicks once the page is on the screen.
    const QPoint pageBackground = m_form->view()->mapToGlobal(QPoint(500, 300));
    QTRY_COMPARE_WITH_TIMEOUT(QColor(xScreen().pixel(pageBackground)).name(),
                              QStringLiteral("#f4efe6"), kPageTimeoutMs);
}

void PageMessageBoxTest::cleanupTestCase()
{
    m_form.reset();
    m_host.reset();
    m_windowManager.reset();
}

void PageMessageBoxTest::answerNextBox(Answer answer, const QString& typed, SeenBox* seen)
{
    auto* poll = new QTimer(this);
    poll->setInterval(20);
    connect(poll, &QTimer::timeout, poll, [poll, answer, typed, seen, wholeTitle = m_wholeTitle] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The player reads and answers once the box has the keyboard.
        if (!box || !box->isActiveWindow())
            return;
        poll->stop();
        poll->deleteLater();
        seen->shown = true;
        seen->frameTitle = xWindowName(*box);
        // The frame may still be drawing its title.
        seen->titleWhole =
            QTest::qWaitFor([&] { return showsWholeTitle(frameTitleBar(*box), wholeTitle); }, 5000);
        auto* pageBox = qobject_cast<PageMessageBox*>(box);
        if (pageBox) {
            seen->text = pageBox->text();
            seen->background = xScreen().pixel(box->mapToGlobal(QPoint(4, 4)));
        }
        switch (answer) {
        case Answer::Enter:
            xdotool({QStringLiteral("key"), QStringLiteral("Return")});
            break;
        case Answer::Escape:
            xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
            break;
        case Answer::ClickCancel:
            if (pageBox && pageBox->cancelButton())
                clickOnScreen(
                    pageBox->cancelButton()->mapToGlobal(pageBox->cancelButton()->rect().center()));
            else
                xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
            break;
        case Answer::TypeThenEnter:
            xdotool(
                {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), typed});
            xdotool({QStringLiteral("key"), QStringLiteral("Return")});
            break;
        }
    });
    poll->start();
}

void PageMessageBoxTest::thePageGoesOnWithThePlayersAnswer_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("outcome");

    // Markup in the page's words is shown as it stands, never rendered.
    QTest::newRow("alert, Enter") << QStringLiteral("alert('页面提示 <b>粗体</b>')")
                                  << QStringLiteral("页面提示 <b>粗体</b>") << Answer::Enter
                                  << QString() << QStringLiteral("undefined");
    QTest::newRow("confirm, Enter")
        << QStringLiteral("confirm('确认领取礼包？')") << QStringLiteral("确认领取礼包？")
        << Answer::Enter << QString() << QStringLiteral("true");
    QTest::newRow("confirm, click 取消")
        << QStringLiteral("confirm('确认领取礼包？')") << QStringLiteral("确认领取礼包？")
        << Answer::ClickCancel << QString() << QStringLiteral("false");
    QTest::newRow("confirm, Esc") << QStringLiteral("confirm('确认领取礼包？')")
                                  << QStringLiteral("确认领取礼包？") << Answer::Escape << QString()
                                  << QStringLiteral("false");
    QTest::newRow("prompt, typed over the proposal")
        << QStringLiteral("prompt('角色名：', '无名')") << QStringLiteral("角色名：")
        << Answer::TypeThenEnter << QStringLiteral("kestrane") << QStringLiteral("kestrane");
    QTest::newRow("prompt, the proposal kept")
        << QStringLiteral("prompt('角色名：', '无名')") << QStringLiteral("角色名：")
        << Answer::Enter << QString() << QStringLiteral("无名");
    QTest::newRow("prompt, click 取消")
        << QStringLiteral("prompt('角色名：', '无名')") << QStringLiteral("角色名：")
        << Answer::ClickCancel << QString() << QStringLiteral("null");
}

void PageMessageBoxTest::thePageGoesOnWithThePlayersAnswer()
{
    QFETCH(QString, call);
    QFETCH(QString, text);
    QFETCH(Answer, answer);
    QFETCH(QString, typed);
    QFETCH(QString, outcome);

    QWebEnginePage* page = m_form->page();
    QCOMPARE(evaluate(page,
                      QStringLiteral("window.outcome = 'none'; window.ask = () => %1; 0").arg(call))
                 .toInt(),
             0);
    QElapsedTimer t;
    t.start();
    SeenBox seen;
    answerNextBox(answer, typed, &seen);
    m_host->activateWindow();
    clickOnScreen(m_form->view()->mapToGlobal(QPoint(200, 40)));
    QTRY_VERIFY_WITH_TIMEOUT(seen.shown, kPageTimeoutMs);
    fprintf(stderr, "shown %lld\n", t.elapsed());
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, QStringLiteral("window.outcome")).toString(), outcome,
                              kPageTimeoutMs);
    fprintf(stderr, "done %lld\n", t.elapsed());
    QCOMPARE(seen.frameTitle, loadString(IDS_LAUNCHER_NAME));
    QVERIFY2(seen.titleWhole, "the frame cuts the title");
    QCOMPARE(seen.text, text);
    QCOMPARE(QColor(seen.background).name(), QColor(kBoxBackground).name());
}

KESTRANE_WEB_TEST_MAIN(PageMessageBoxTest)
#include "page_message_box_test.moc"
