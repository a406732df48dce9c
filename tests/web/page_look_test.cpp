// What a player sees of Qt itself around the pages: Qt's own texts in
// Chinese (message box buttons, the page's context menu), a context menu with
// only actions that do something, and a page view that shows its window's
// colour, not white, until the page has painted.
#include "loopback_server.h"
#include "recording_form.h"
#include "web_test_main.h"

#include "ui/qt_translations.h"
#include "web/page_context_menu.h"

#include <QAbstractButton>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEngineView>
#include <QWidget>

namespace {

// A mnemonic's marks are not what the player reads.
QString shown(QString text)
{
    return text.remove(u'&');
}

} // namespace

class PageLookTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void messageBoxButtonsAreChinese();
    void theContextMenuOffersOnlyWorkingActionsInChinese();
    void aPageNotPaintedYetShowsTheWindowsColour();

private:
    LoopbackServer m_server;
};

void PageLookTest::initTestCase()
{
    QVERIFY(m_server.isRunning());
    m_server.page(QStringLiteral("/look/plain"),
                  QStringLiteral("<!doctype html><html><body style=\"margin:0;background:#cde\">"
                                 "<p>页面</p></body></html>"));
    QCOMPARE(installQtTranslations(*qApp), 2);
}

void PageLookTest::messageBoxButtonsAreChinese()
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("关闭提示"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(shown(box.button(QMessageBox::Yes)->text()), QStringLiteral("是(Y)"));
    QCOMPARE(shown(box.button(QMessageBox::No)->text()), QStringLiteral("否(N)"));
}

void PageLookTest::theContextMenuOffersOnlyWorkingActionsInChinese()
{
    QWidget host(nullptr, Qt::FramelessWindowHint);
    host.setGeometry(60, 60, 640, 414);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    RecordingForm form(PageFormKind::Login, &host);
    QVERIFY(form.open(m_server.url(QStringLiteral("/look/plain"))));
    QTRY_COMPARE_WITH_TIMEOUT(form.completions.size(), 1, kPageTimeoutMs);
    QWebEngineView* view = form.view();
    // Once the page is on the screen, the player right-clicks into it.
    const QPoint at(200, 150);
    const QPoint onScreen = view->mapToGlobal(at);
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::primaryScreen()->grabWindow(0).toImage().pixel(
                                 onScreen) == qRgb(0xcc, 0xdd, 0xee),
                             kPageTimeoutMs);
    QVERIFY(view->focusProxy());
    QTest::mouseClick(view->focusProxy(), Qt::RightButton, {}, at);
    QMenu* menu = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) !=
                                 nullptr,
                             kPageTimeoutMs);
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts << shown(action->text());
    }
    // The page's own navigation, in Chinese; nothing that needs a window,
    // developer tools or a download the launcher does not have.
    QCOMPARE(texts, (QStringList{QStringLiteral("后退"), QStringLiteral("前进"),
                                 QStringLiteral("重新加载")}));
    for (const QWebEnginePage::WebAction missing : unavailablePageActions())
        QVERIFY(!menu->actions().contains(view->pageAction(missing)));
    menu->close();
}

void PageLookTest::aPageNotPaintedYetShowsTheWindowsColour()
{
    // The document arrives, but its style sheet never does: the page has
    // begun and has nothing of its own to paint yet.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    m_server.page(QStringLiteral("/look/waiting"),
                  QStringLiteral("<!doctype html><html><head><link rel=\"stylesheet\" "
                                 "href=\"http://127.0.0.1:%1/never.css\"></head>"
                                 "<body style=\"background:#cde\">页面</body></html>")
                      .arg(silent.serverPort()));
    const QColor windowColour(70, 32, 12);
    QWidget host(nullptr, Qt::FramelessWindowHint);
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, windowColour);
    host.setPalette(palette);
    host.setAutoFillBackground(true);
    host.setGeometry(80, 80, 640, 414);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    RecordingForm form(PageFormKind::Login, &host);
    QVERIFY(form.open(m_server.url(QStringLiteral("/look/waiting"))));
    // The engine runs on this thread: the wait must keep the events going.
    QVERIFY(QTest::qWaitFor([&] { return silent.hasPendingConnections(); }, kPageTimeoutMs));
    QVERIFY(form.showPage());
    QVERIFY(form.view()->isVisible());

    // What the view draws there is the window's colour, not white. (The
    // view's own drawing is read: on the screen the window shows through
    // until the view has drawn at all.)
    QRgb seen = 0;
    const bool windowColourShown = QTest::qWaitFor(
        [&] {
            QWidget* drawing = form.view()->focusProxy();
            if (!drawing)
                return false;
            seen = drawing->grab().toImage().pixel(drawing->rect().center());
            return seen == windowColour.rgb();
        },
        kPageTimeoutMs);
    QVERIFY2(windowColourShown, qPrintable(QColor(seen).name()));
    QCOMPARE(form.completions.size(), 0);
}

KESTRANE_WEB_TEST_MAIN(PageLookTest)
#include "page_look_test.moc"
