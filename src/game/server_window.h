#pragma once

#include "ui/page_dialog.h"

#include <QString>

#include <memory>

class BrowserPage;
class ServerPageForm;

// The server selection window: the platform's server list in a skinned
// 430 x 414 window. A navigation of the page into a game ("play_gamecode",
// cancelled, or "client=pc", left to load) becomes the chosen game address
// and ends the window with Ok; the page's close button ends it with Ok and
// without a choice. Enter and Esc do nothing; closing it through the window
// system asks whether to quit the whole launcher.
class ServerWindow : public PageDialog
{
    Q_OBJECT
public:
    // The window ends with this result when the player confirmed quitting
    // the launcher: whoever ran it ends the program's run, with status 0.
    static constexpr int kQuitApplication = 3;

    static constexpr int kWidth = 430;
    static constexpr int kHeight = 414;

    // `prepared`: a page made ahead of the click (web/page_preparer.h) that
    // the window shows its list in; without one it makes its own.
    explicit ServerWindow(QWidget* parent = nullptr,
                          std::unique_ptr<BrowserPage> prepared = nullptr);
    ~ServerWindow() override;

    // The game address chosen on the page; empty when none was.
    QString gameUrl() const { return m_gameUrl; }

    ServerPageForm* form() const { return m_form; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void onNavigationNotice();

    ServerPageForm* m_form;
    QString m_gameUrl;
};
