#pragma once

#include "web/page_form.h"

// The page form of the platform's tips page: it tells its window when the
// page it was sent to has completed with an element "content". It never
// shows the page itself; the window does, once it has slid in.
class TipsPageForm : public PageForm
{
    Q_OBJECT
public:
    explicit TipsPageForm(QWidget* hostWindow);

    void onDocumentComplete(const QString& address) override;

signals:
    void contentFound();
};
