// The order of typed keys and the page calls for Tab and Enter, with a
// stand-in for the browser view that behaves as the engine does: keys it is
// given are taken later, and keys its page left unhandled (the marker) come
// back to the view's parent. The stand-in lets the test decide when the page
// gets round to the keys, which a real engine decides by itself.
#include "login/login_key_order.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <functional>

namespace {

class SlowPage : public QWidget
{
public:
    using QWidget::QWidget;
    QStringList seen; // what the page has taken, in order
    bool keepMarker = false;

    // The page takes the keys given so far; an unhandled one goes back to the parent.
    void catchUp()
    {
        for (auto& event : std::exchange(m_given, {})) {
            if (event->key() == Qt::Key_F24) {
                seen << QStringLiteral("marker");
                if (!keepMarker)
                    QCoreApplication::sendEvent(parentWidget(), event.get());
            } else {
                seen << event->text();
            }
        }
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        m_given.emplace_back(static_cast<QKeyEvent*>(event->clone()));
    }

private:
    std::vector<std::unique_ptr<QKeyEvent>> m_given;
};

// The login window's filter: every key of the window goes through the order first.
class KeyFilter : public QObject
{
public:
    KeyFilter(QWidget* window, LoginKeyOrder* order) : m_window(window), m_order(order) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && widget &&
            widget->window() == m_window)
            return m_order->filterKey(watched, static_cast<QKeyEvent*>(event));
        return false;
    }

private:
    QWidget* m_window;
    LoginKeyOrder* m_order;
};

class LoginKeyOrderTest : public ::testing::Test
{
protected:
    LoginKeyOrderTest()
        : m_page(new SlowPage(&m_window)),
          m_order([this] { return m_page; },
                  [this](LoginKeyAction action, std::function<void()> answered) {
                      m_page->catchUp(); // a script call runs where the page has got to
                      m_page->seen
                          << (action == LoginKeyAction::ForwardTab ? QStringLiteral("call Tab")
                                                                   : QStringLiteral("call Enter"));
                      m_answers.push_back(std::move(answered));
                  }),
          m_filter(&m_window, &m_order)
    {
        qApp->installEventFilter(&m_filter);
    }
    ~LoginKeyOrderTest() override { qApp->removeEventFilter(&m_filter); }

    void type(const QString& keys)
    {
        for (QChar key : keys)
            QTest::keyClick(m_page, key.toLatin1());
    }
    void press(Qt::Key key) { QTest::keyClick(m_page, key); }

    QWidget m_window;
    SlowPage* m_page;
    std::vector<std::function<void()>> m_answers;
    LoginKeyOrder m_order;
    KeyFilter m_filter;
};

} // namespace

TEST_F(LoginKeyOrderTest, ACallWaitsForTheKeysBeforeItAndTheKeysAfterItWaitForTheCall)
{
    type(QStringLiteral("ab"));
    press(Qt::Key_Tab);
    type(QStringLiteral("pw"));
    press(Qt::Key_Return);
    EXPECT_TRUE(m_answers.empty()) << "the Tab call went out before the page had taken a and b";

    m_page->catchUp(); // a, b and the marker; the marker's return makes the call
    ASSERT_EQ(m_answers.size(), 1u);
    EXPECT_EQ(m_page->seen, (QStringList{"a", "b", "marker", "call Tab"}));

    m_answers[0](); // the Tab call answered: p and w go on, Enter waits for them
    EXPECT_EQ(m_answers.size(), 1u);
    m_page->catchUp();
    ASSERT_EQ(m_answers.size(), 2u);
    EXPECT_EQ(m_page->seen,
              (QStringList{"a", "b", "marker", "call Tab", "p", "w", "marker", "call Enter"}));
}

TEST_F(LoginKeyOrderTest, WithNothingTypedBeforeItACallGoesAtOnce)
{
    press(Qt::Key_Tab);
    ASSERT_EQ(m_answers.size(), 1u);
    m_answers[0]();
    press(Qt::Key_Enter);
    EXPECT_EQ(m_page->seen, (QStringList{"call Tab", "call Enter"}));
}

TEST_F(LoginKeyOrderTest, APageThatKeepsTheMarkerStillGetsTheCallAndTheKeysInTime)
{
    m_page->keepMarker = true;
    type(QStringLiteral("a"));
    press(Qt::Key_Tab);
    type(QStringLiteral("b"));
    m_page->catchUp();
    EXPECT_TRUE(m_answers.empty());
    // Bounded: the limit lets the call go, and an answer that never comes
    // holds the key after it no longer than the limit again.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !m_answers.empty(); }, 2 * LoginKeyOrder::kCallLimitMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            m_page->catchUp();
            return m_page->seen.endsWith(QStringLiteral("b"));
        },
        2 * LoginKeyOrder::kCallLimitMs));
    EXPECT_EQ(m_page->seen, (QStringList{"a", "marker", "call Tab", "b"}));
}

TEST_F(LoginKeyOrderTest, ALateAnswerOfAnEarlierCallReleasesNothing)
{
    press(Qt::Key_Tab); // its answer comes too late
    type(QStringLiteral("y"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            m_page->catchUp();
            return m_page->seen.contains(QStringLiteral("y"));
        },
        2 * LoginKeyOrder::kCallLimitMs));
    press(Qt::Key_Tab);
    m_page->catchUp();
    ASSERT_EQ(m_answers.size(), 2u);
    type(QStringLiteral("x"));
    m_answers[0](); // the first call's answer, at last
    m_page->catchUp();
    EXPECT_FALSE(m_page->seen.contains(QStringLiteral("x")));
    m_answers[1]();
    m_page->catchUp();
    EXPECT_EQ(m_page->seen, (QStringList{"call Tab", "y", "marker", "call Tab", "x"}));
}
