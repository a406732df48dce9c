#pragma once

#include <QObject>

class QWidget;

// Makes the window it watches take the keyboard each time it is shown. A
// window manager would do that for a new window; without one, nothing else
// does. Lives as long as the window.
class KeyboardOnShow : public QObject
{
public:
    explicit KeyboardOnShow(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
};
