// The uninstall window with a real browser engine under Xvfb, against the
// demo platform's uninstall page and statistics service: its look, the ways
// out, what a confirmation sets off and the calls that key releases make.
// The removal copy is start_recorder, which writes down how it was started.
#include "intruder_page.h"
#include "loopback_server.h"
#include "web_test_main.h"

#include "demo_platform_harness.h"
#include "private_sound_server.h"
#include "temp_home.h"
#include "xdotool.h"

#include "core/settings_store.h"
#include "core/statistics.h"
#include "core/string_table.h"
#include "uninstall/package_notice.h"
#include "uninstall/removal.h"
#include "uninstall/uninstall_page_form.h"
#include "uninstall/uninstall_prompt.h"
#include "uninstall/uninstall_window.h"
#include "web/page_problem_panel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Both the demo platform and the loopback servers below serve the uninstall page under this path,
// so pointing the main web address at a server is enough for the window to load that server's
// page; initTestCase checks that the string table resolves to the platform's copy.
const QString kUninstallPath = QStringLiteral("/feedback/g/kt/type/unload/");

// What the launcher still has on its way to the page takes a few round trips
// at most; these let it arrive before a test looks for its absence.
void letPendingCallsArrive(QWebEnginePage* page)
{
    // evaluate hands back the script's value, so each of these eight trivial scripts is a
    // completed round trip to the page; processEvents then delivers anything those trips queued on
    // this side.
    for (int i = 0; i < 8; ++i)
        evaluate(page, QStringLiteral("0"));
    QCoreApplication::processEvents();
}

// Clicks through the DOM rather than the pointer, so the window's position and focus do not
// matter; the trailing 0 gives the script a plain value to return.
void clickElement(QWebEnginePage* page, const QString& id)
{
    evaluate(page, QStringLiteral("document.getElementById('%1').click(); 0").arg(id));
}

// Waits for the form's buttons to be in place; the spy must have been made
// before the page could have got there.
void waitForPageReady(QSignalSpy& ready)
{
    // The count check covers a pageReady that fired before this call; wait is only reached when
    // nothing has been seen yet.
    QVERIFY(ready.count() > 0 || ready.wait(kPageTimeoutMs));
}

// runUninstallPrompt makes its own window, so the test finds it among the top-level widgets: the
// first visible UninstallWindow, or nullptr while there is none.
UninstallWindow* visibleUninstallWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<UninstallWindow*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

} // namespace

// The platform, sound server, statistics reporter and home are made once for the whole run; init
// and cleanup reset what each test changes, so the slots do not depend on one another's order.
class UninstallWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void theWindowHasItsLook();
    void cancellingRemovesNothingAndSendsNothing_data();
    void cancellingRemovesNothingAndSendsNothing();
    void confirmingSendsTheEventUnmutesAndStartsOneRemoval();
    void everyKeyReleaseCallsCheckedOnce();
    void aPageUnderAnotherAddressCannotEndTheWindow();
    void theLaunchersHandlersAnswerOnlyTheirOwnDocument();
    void thePlatformsErrorPageIsShownAndNoAnswerOffersRetry();
    void thePageHasTheKeyboardAndEscCancelsAfterAClickIntoIt();
    void aSystemInstallSaysThePackageManagerRemovesTheProgram_data();
    void aSystemInstallSaysThePackageManagerRemovesTheProgram();

private:
    // Opens a window directly, outside the prompt; the pageReady spy is made before show so a fast
    // page cannot fire the signal unseen.
    void openWindow();
    // Runs the uninstall prompt as its mode does, with `act` playing the
    // player once the window is up (`ready` tells when its page is). A
    // window `act` left open is closed, so a failed check never leaves the
    // run waiting.
    int runPrompt(const std::function<void(UninstallWindow& window, QSignalSpy& ready)>& act,
                  InstallKind kind = InstallKind::PerUser);
    // Sets KESTRANE_HOST_MAIN_WEB; tests that serve their own page set it before the window loads,
    // and cleanup sets it back to the demo platform.
    void pointMainWebAt(const QString& base);

    TempHome m_home;
    DemoPlatform m_platform;
    PrivateSoundServer m_sound;
    StatisticsReporter m_statistics;
    // The file start_recorder writes its arguments to; it exists only once a removal process has
    // been started.
    QString m_recorderOut;
    // Where the removal copy is put, under the app data cache folder; its absence shows no removal
    // was prepared.
    QString m_removalCopy;
    std::unique_ptr<UninstallWindow> m_window;
    // Watches m_window's form, so it must be destroyed before the window (see cleanup).
    std::unique_ptr<QSignalSpy> m_ready;
};

void UninstallWindowTest::initTestCase()
{
    QVERIFY2(m_platform.isRunning(), qPrintable(m_platform.errorString()));
    QVERIFY(m_sound.ready());
    // Each host variable has the form NAME=value and is split at its first '=', so "A=b=c" sets A
    // to "b=c".
    for (const QString& variable : m_platform.hostVariables()) {
        const qsizetype equals = variable.indexOf(u'=');
        qputenv(variable.left(equals).toUtf8(), variable.mid(equals + 1).toUtf8());
    }
    QCOMPARE(loadString(IDS_UNINSTALL_PAGE), m_platform.url(kUninstallPath));
    m_recorderOut = m_home.path() + QStringLiteral("/removal-starts.txt");
    qputenv("KESTRANE_RECORDER_OUT", QFile::encodeName(m_recorderOut));
    // Computed after the environment is set up, since getAppDataDir depends on it.
    m_removalCopy = getAppDataDir() + QStringLiteral("/cache/qytmpu20.exe");
}

void UninstallWindowTest::init()
{
    // Removes what an earlier test may have left, so the existence checks below see only this
    // test's effects.
    QFile::remove(m_recorderOut);
    QFile::remove(m_removalCopy);
    QVERIFY(QDir().mkpath(getUserDataDir() + QStringLiteral("res")));
    // The player had the sound off: the speakers are muted.
    QVERIFY(writeAll(settingsFilePath(), "[Setting]\r\nsoundoff=1\r\n"));
    QVERIFY(m_sound.setMute(true));
    // Statistics and page records start empty for each test, so counts and emptiness checks
    // concern this test alone.
    QVERIFY(m_platform.clearRecords());
}

void UninstallWindowTest::cleanup()
{
    // The spy goes first because it is connected to the window's form.
    m_ready.reset();
    m_window.reset();
    pointMainWebAt(m_platform.baseUrl());
}

void UninstallWindowTest::pointMainWebAt(const QString& base)
{
    qputenv("KESTRANE_HOST_MAIN_WEB", base.toUtf8());
}

void UninstallWindowTest::openWindow()
{
    m_window = std::make_unique<UninstallWindow>();
    m_ready = std::make_unique<QSignalSpy>(m_window->form(), &UninstallPageForm::pageReady);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

int UninstallWindowTest::runPrompt(
    const std::function<void(UninstallWindow& window, QSignalSpy& ready)>& act, InstallKind kind)
{
    // Queued with zero delay, so the player starts only once control is inside runUninstallPrompt
    // below, whose window it then waits for.
    QTimer::singleShot(0, this, [act] {
        UninstallWindow* window = nullptr;
        const bool up =
            QTest::qWaitFor([&] { return (window = visibleUninstallWindow()); }, kPageTimeoutMs);
        // The prompt never showed a window within the timeout; act is skipped.
        if (!up)
            return; // nothing to close: the run ends by itself
        // act may end with the window already gone; the QPointer turns null then, and no reject is
        // attempted.
        QPointer<UninstallWindow> guard(window);
        QSignalSpy ready(window->form(), &UninstallPageForm::pageReady);
        act(*window, ready);
        // reject ends the dialog as a cancel, so runUninstallPrompt returns even when act failed
        // early.
        if (guard && guard->isVisible())
            guard->reject();
    });
    // Both kinds get START_RECORDER as the program started, so a removal only writes down its
    // arguments instead of removing anything.
    if (kind == InstallKind::System)
        return runUninstallPrompt(
            kind, [] { startPlayerDataRemovalProcessFrom(QStringLiteral(START_RECORDER)); });
    return runUninstallPrompt([] { startRemovalProcessFrom(QStringLiteral(START_RECORDER)); });
}

void UninstallWindowTest::theWindowHasItsLook()
{
    openWindow();
    waitForPageReady(*m_ready);
    UninstallWindow& window = *m_window;
    QCOMPARE(window.windowTitle(), QString::fromUtf8("Kestrane卸载"));
    QVERIFY(!window.windowIcon().isNull());
    QCOMPARE(window.size(), QSize(530, 422));
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    // The opacity as a byte: 250/255 is about 0.980, and 0.980 × 255 rounds back to 250.
    QCOMPARE(qRound(window.windowOpacity() * 255), 250);

    // The page fills the whole window once it has completed.
    QWebEngineView* view = window.form()->view();
    QVERIFY(view && view->isVisible());
    QCOMPARE(view->geometry(), QRect(0, 0, 530, 422));
    QCOMPARE(window.form()->page()->url().toString(), m_platform.url(kUninstallPath));
    const auto uninstallPage = [](const QJsonObject& record) {
        return record.value(QStringLiteral("page")).toString() == u"uninstall";
    };
    // The page load is reported to the platform as a page record named uninstall.
    QVERIFY(!m_platform.waitForRecord(QStringLiteral("page"), uninstallPage).isEmpty());
}

void UninstallWindowTest::cancellingRemovesNothingAndSendsNothing_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("cancel button") << QStringLiteral("formcancel");
    QTest::newRow("close button") << QStringLiteral("closebtn");
    // An empty way means the window itself is closed rather than a page button clicked.
    QTest::newRow("window closed") << QString();
}

void UninstallWindowTest::cancellingRemovesNothingAndSendsNothing()
{
    QFETCH(QString, way);
    QSignalSpy sent(&m_statistics, &StatisticsReporter::finished);
    const int result = runPrompt([way](UninstallWindow& window, QSignalSpy& ready) {
        waitForPageReady(ready);
        if (way.isEmpty())
            window.close();
        else
            clickElement(window.form()->page(), way);
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), kPageTimeoutMs);
    });
    // All three ways end the prompt as Cancel.
    QCOMPARE(result, int(DialogResult::Cancel));
    // Nothing queued, nothing sent, nothing started, the speakers as they were.
    QVERIFY(m_statistics.idle());
    QCOMPARE(sent.count(), 0);
    QVERIFY(!QFileInfo::exists(m_removalCopy));
    QVERIFY(!QFileInfo::exists(m_recorderOut));
    QCOMPARE(m_sound.muteState(), QStringLiteral("yes"));
    QVERIFY(m_platform.records(QStringLiteral("statistics")).isEmpty());
}

void UninstallWindowTest::confirmingSendsTheEventUnmutesAndStartsOneRemoval()
{
    const int result = runPrompt([](UninstallWindow& window, QSignalSpy& ready) {
        waitForPageReady(ready);
        clickElement(window.form()->page(), QStringLiteral("formsave"));
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), kPageTimeoutMs);
    });
    QCOMPARE(result, int(DialogResult::Ok));

    const QJsonObject event = m_platform.waitForRecord(QStringLiteral("statistics"));
    // 200016 is the statistics code this confirmation sends, the same one the end-to-end test
    // waits for.
    QCOMPARE(event.value(QStringLiteral("code")).toInt(), 200016);
    // Unmuted although the settings say sound off.
    QCOMPARE(m_sound.muteState(), QStringLiteral("no"));

    // One removal process: the copy of the running executable in the cache
    // folder, told which executable to remove.
    QCOMPARE(QString::fromUtf8(waitForCompleteFile(m_recorderOut)),
             QStringLiteral("-u " START_RECORDER "\n"));
    QCOMPARE(readAll(m_removalCopy), readAll(QStringLiteral(START_RECORDER)));
    // After flushing anything still pending, exactly one statistics record exists, so the event
    // was not sent twice.
    m_statistics.flush(10000);
    QCOMPARE(m_platform.records(QStringLiteral("statistics")).size(), 1);
}

void UninstallWindowTest::everyKeyReleaseCallsCheckedOnce()
{
    openWindow();
    UninstallPageForm* form = m_window->form();
    waitForPageReady(*m_ready);
    QWebEnginePage* page = form->page();
    // Every call the page's function gets, with its arguments.
    evaluate(page, QStringLiteral("window.calls = []; var pageChecked = window.checked;"
                                  "window.checked = function () {"
                                  "  calls.push(Array.from(arguments));"
                                  "  return pageChecked.apply(this, arguments); }; 0"));
    const auto calls = [page] {
        return evaluate(page, QStringLiteral("JSON.stringify(calls)")).toString();
    };

    QWindow* native = m_window->windowHandle();
    // keyClick sends a press and a release per key, so A and Shift together make two calls, each
    // with two empty strings.
    QTest::keyClick(native, Qt::Key_A);
    QTest::keyClick(native, Qt::Key_Shift);
    QTRY_COMPARE_WITH_TIMEOUT(calls(), QStringLiteral(R"([["",""],["",""]])"), kPageTimeoutMs);

    // A press alone calls nothing; its release does, once.
    QTest::keyPress(native, Qt::Key_Right);
    // Gives a wrongly sent call time to arrive before showing that the press alone made none.
    letPendingCallsArrive(page);
    QCOMPARE(calls(), QStringLiteral(R"([["",""],["",""]])"));
    QTest::keyRelease(native, Qt::Key_Right);
    QTRY_COMPARE_WITH_TIMEOUT(calls(), QStringLiteral(R"([["",""],["",""],["",""]])"),
                              kPageTimeoutMs);
    // Shows that the one release is not followed by a second call.
    letPendingCallsArrive(page);
    QCOMPARE(calls(), QStringLiteral(R"([["",""],["",""],["",""]])"));
    QVERIFY(m_window->isVisible());
}

void UninstallWindowTest::aPageUnderAnotherAddressCannotEndTheWindow()
{
    LoopbackServer server;
    QVERIFY(server.isRunning());
    // The uninstall path is redirected to /moved/ on the same server, which offers buttons with
    // the form's own ids.
    server.redirect(kUninstallPath, server.url(QStringLiteral("/moved/")));
    server.page(QStringLiteral("/moved/"),
                QStringLiteral("<!doctype html><html><body>"
                               "<button id=\"formsave\">ok</button>"
                               "<button id=\"formcancel\">no</button></body></html>"));
    pointMainWebAt(server.url(QString()));

    openWindow();
    QSignalSpy finished(m_window.get(), &QDialog::finished);
    UninstallPageForm* form = m_window->form();
    // The page is not the platform's, so readiness is judged by the view being shown.
    QTRY_VERIFY_WITH_TIMEOUT(form->view()->isVisible(), kPageTimeoutMs); // completed and shown
    QVERIFY(server.wasRequested(QStringLiteral("/moved/")));
    clickElement(form->page(), QStringLiteral("formsave"));
    clickElement(form->page(), QStringLiteral("formcancel"));
    letPendingCallsArrive(form->page());
    // Neither click may end the window: it stays visible and finished never fires.
    QVERIFY(m_window->isVisible());
    QCOMPARE(finished.count(), 0);
}

// The page moves on to a document of another origin that calls the
// launcher's handlers by number: nothing is confirmed, nothing cancelled.
void UninstallWindowTest::theLaunchersHandlersAnswerOnlyTheirOwnDocument()
{
    LoopbackServer otherOrigin;
    QVERIFY(otherOrigin.isRunning());
    otherOrigin.page(QStringLiteral("/intruder/"), intruderPage());
    openWindow();
    QSignalSpy finished(m_window.get(), &QDialog::finished);
    waitForPageReady(*m_ready);
    QWebEnginePage* page = m_window->form()->page();
    // The helper loads the intruder document into the same page and must report its refusals
    // within the timeout.
    QVERIFY(loadIntruderAndWaitForRefusals(page, otherOrigin.url(QStringLiteral("/intruder/")),
                                           kPageTimeoutMs));
    letPendingCallsArrive(page);
    QCOMPARE(finished.count(), 0);
    QVERIFY(m_window->isVisible());
    // No removal process was started either.
    QVERIFY(!QFileInfo::exists(m_recorderOut));
}

void UninstallWindowTest::thePlatformsErrorPageIsShownAndNoAnswerOffersRetry()
{
    LoopbackServer server;
    QVERIFY(server.isRunning());
    // The uninstall page answers 503 with a body of its own; the window shows that body instead of
    // the problem panel.
    server.page(
        kUninstallPath,
        QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"></head>"
                       "<body><p id=\"notice\">平台维护中，预计 20:00 恢复</p></body></html>"),
        {}, 503);
    pointMainWebAt(server.url(QString()));
    openWindow();
    UninstallPageForm* form = m_window->form();
    QTRY_VERIFY_WITH_TIMEOUT(form->view()->isVisible(), kPageTimeoutMs);
    QCOMPARE(evaluate(form->page(), QStringLiteral("document.getElementById('notice').textContent"))
                 .toString(),
             QString::fromUtf8("平台维护中，预计 20:00 恢复"));
    QVERIFY(!m_window->findChild<PageProblemPanel*>()->isVisible());
    // Destroyed so that openWindow below builds a new window that loads from the new address.
    m_window.reset();

    // Listens only to learn a free local port, then closes it, so connecting there is refused.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close(); // nothing listens there any more
    pointMainWebAt(QStringLiteral("http://127.0.0.1:%1").arg(port));
    openWindow();
    auto* panel = m_window->findChild<PageProblemPanel*>();
    QVERIFY(panel);
    QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), kPageTimeoutMs);
    // The panel takes the whole client area, as the page would.
    QCOMPARE(panel->geometry(), QRect(0, 0, 530, 422));
    QCOMPARE(panel->reason(), QString::fromUtf8("服务器拒绝了连接。"));
    QCOMPARE(panel->retryButton()->text(), QString::fromUtf8("重试"));

    // Pointed back at the platform first, so the retry loads the real page; m_ready is the new
    // window's spy.
    pointMainWebAt(m_platform.baseUrl());
    QTest::mouseClick(panel->retryButton(), Qt::LeftButton);
    waitForPageReady(*m_ready);
    QVERIFY(m_window->form()->view()->isVisible());
    QVERIFY(!panel->isVisible());
}

// Shown, the window takes the keyboard and the page has it. Once the player
// has clicked into the page, Esc still cancels.
void UninstallWindowTest::thePageHasTheKeyboardAndEscCancelsAfterAClickIntoIt()
{
    openWindow();
    QSignalSpy finished(m_window.get(), &QDialog::finished);
    waitForPageReady(*m_ready);
    QWebEngineView* view = m_window->form()->view();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isActiveWindow(), kPageTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(view->page(), QStringLiteral("document.hasFocus()")).toBool(),
                             kPageTimeoutMs);

    // The player clicks into the feedback box to write something.
    const QVariantList box =
        evaluate(view->page(),
                 QStringLiteral("(function () {"
                                "  var r = document.getElementById('other')"
                                "    .getBoundingClientRect();"
                                "  return [r.left + r.width / 2, r.top + r.height / 2];"
                                "})()"))
            .toList();
    QCOMPARE(box.size(), 2);
    // The element's centre is in page coordinates; mapped to the screen so xdotool can click there
    // with the real pointer.
    const QPoint inPage = view->mapToGlobal(QPoint(box[0].toInt(), box[1].toInt()));
    QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(inPage.x()),
                     QString::number(inPage.y()), QStringLiteral("click"), QStringLiteral("1")}));
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(view->page(), QStringLiteral("document.activeElement.id")).toString(),
        QStringLiteral("other"), kPageTimeoutMs);
    // Escape goes through X to the focused window, not to a Qt widget, as a player's key would.
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kPageTimeoutMs);
    // The dialog's single finish reports Cancel.
    QCOMPARE(finished.at(0).at(0).toInt(), int(DialogResult::Cancel));
}

void UninstallWindowTest::aSystemInstallSaysThePackageManagerRemovesTheProgram_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("removes");
    // Return accepts the notice and the prompt ends Ok; Escape makes it end Cancel.
    QTest::newRow("the player goes ahead") << QStringLiteral("Return") << true;
    QTest::newRow("the player keeps the data") << QStringLiteral("Escape") << false;
}

void UninstallWindowTest::aSystemInstallSaysThePackageManagerRemovesTheProgram()
{
    QFETCH(QString, key);
    QFETCH(bool, removes);
    // The notice comes once the page's window has gone; the player reads it
    // and answers by key.
    QString notice;
    // runPrompt blocks in the prompt's event loop, so the box is found by polling every 50 ms from
    // a timer that loop still serves.
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Any other modal widget, or a box not yet shown, is passed over until the next tick.
        if (!box || !box->isVisible() ||
            box->windowTitle() != QString::fromUtf16(kPackageNoticeTitle))
            return;
        // Stopped before answering so the key is sent once.
        answer.stop();
        notice = box->text();
        QString boxes;
        // --sync waits until X has the box's window; the first id found is focused so the key
        // reaches that box.
        xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                 QStringLiteral("--onlyvisible"), QStringLiteral("--name"), box->windowTitle()},
                &boxes);
        xdotool(
            {QStringLiteral("windowfocus"), QStringLiteral("--sync"), boxes.section(u'\n', 0, 0)});
        xdotool({QStringLiteral("key"), key});
    });
    answer.start(50);
    const int result = runPrompt(
        [](UninstallWindow& window, QSignalSpy& ready) {
            waitForPageReady(ready);
            clickElement(window.form()->page(), QStringLiteral("formsave"));
            QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), kPageTimeoutMs);
        },
        InstallKind::System);

    // Told that the package manager removes the program, never that it is gone.
    QVERIFY2(notice.contains(QString::fromUtf8("软件包管理器")), qPrintable(notice));
    QVERIFY(notice.contains(QStringLiteral("apt remove kestrane")));
    QVERIFY(!notice.contains(QString::fromUtf8("已卸载")));
    QCOMPARE(result, int(removes ? DialogResult::Ok : DialogResult::Cancel));
    // The program stays: no removal copy is ever made.
    QVERIFY(!QFileInfo::exists(m_removalCopy));
    // Keeping the data leaves everything as a cancel does: nothing queued, started, unmuted or
    // recorded.
    if (!removes) {
        QVERIFY(m_statistics.idle());
        QVERIFY(!QFileInfo::exists(m_recorderOut));
        QCOMPARE(m_sound.muteState(), QStringLiteral("yes"));
        QVERIFY(m_platform.records(QStringLiteral("statistics")).isEmpty());
        return;
    }
    // The installed program itself removes the player's data.
    QCOMPARE(QString::fromUtf8(waitForCompleteFile(m_recorderOut)),
             QStringLiteral("-u " START_RECORDER "\n"));
    const QJsonObject event = m_platform.waitForRecord(QStringLiteral("statistics"));
    QCOMPARE(event.value(QStringLiteral("code")).toInt(), 200016);
    QCOMPARE(m_sound.muteState(), QStringLiteral("no"));
    m_statistics.flush(10000);
}

// The test class is declared in this .cpp, so its meta-object code comes from the
// uninstall_window_test.moc included below.
KESTRANE_WEB_TEST_MAIN(UninstallWindowTest)
#include "uninstall_window_test.moc"
