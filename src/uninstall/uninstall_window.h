#pragma once

#include "ui/page_dialog.h"

#include <QSize>

class UninstallPageForm;

// The uninstall window: a frameless, skinned 530 x 422 window that shows the
// platform's uninstall feedback page over its whole client area. Run with
// exec(), it ends with Ok when the player confirms on the page and with
// Cancel when the page's cancel or close button is clicked, or the window
// is closed or left with Esc (wherever the focus is). Every key the player
// lets go reaches the page as a call of its "checked" function.
class UninstallWindow : public PageDialog
{
    Q_OBJECT
public:
    static constexpr QSize kWindowSize{530, 422};

    explicit UninstallWindow(QWidget* parent = nullptr);
    ~UninstallWindow() override;

    UninstallPageForm* form() const { return m_form; }

protected:
    bool filterKey(QKeyEvent* event) override;

private:
    UninstallPageForm* m_form;
};
