#pragma once

#include <QDialog>
#include <QSize>

#include <memory>

class SkinnedWindowLook;
class UninstallPageForm;

// The uninstall window: a frameless, skinned 530 x 422 window that shows the
// platform's uninstall feedback page over its whole client area. Run with
// exec(), it ends with IDOK when the player confirms on the page and with
// IDCANCEL when the page's cancel or close button is clicked, or the window
// is closed or left with Esc.
class UninstallWindow : public QDialog
{
    Q_OBJECT
public:
    enum Result : int
    {
        IDOK = 1,
        IDCANCEL = 2,
    };
    static constexpr QSize kWindowSize{530, 422};

    explicit UninstallWindow(QWidget* parent = nullptr);
    ~UninstallWindow() override;

    UninstallPageForm* getWebForm() const { return m_form.get(); }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SkinnedWindowLook* m_look = nullptr;
    std::unique_ptr<UninstallPageForm> m_form;
    bool m_watchingKeys = false;
};
