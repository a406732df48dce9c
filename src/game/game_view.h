#pragma once

#include <QColor>
#include <QString>
#include <QWebEngineView>

class QWebEnginePage;

// The game view: the game page in the game window, below the title band.
// It shares the launcher's one browser profile, so the login's cookies reach
// the game. It tells the game window about every completed document, offers
// the page window.external with GetVersion() (1) and IsUserLoginClient()
// (true), traces the address of each link the player clicks, and tells of
// every left press anywhere in the page (the game window closes its popup).
class GameView : public QWebEngineView
{
    Q_OBJECT
public:
    // What the page's external object answers.
    static constexpr int kClientVersion = 1;
    static constexpr bool kIsUserLoginClient = true;

    explicit GameView(QWidget* parent = nullptr);
    ~GameView() override;

    // Until the first document has loaded, the view shows `colour` instead
    // of an empty white page; then pages get the browser's usual white.
    void showBackdropUntilLoaded(const QColor& colour);
    void navigate2(const QString& address);
    // The plain reload of the current page.
    void refresh();

signals:
    // A document of the game page finished loading; `url` is its address.
    void documentComplete(const QString& url);
    // The left mouse button went down in the page; the press still reaches it.
    void leftPressed();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void installPageScripts(QWebEnginePage* page);
    void watchForPresses(QObject* child);
};
