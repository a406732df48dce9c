#pragma once

#include "xdotool.h"

#include <QApplication>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

// A picture in which every pixel of a 1280 x 1024 screen differs from its
// neighbours, so that a wrong offset or size of a screenshot shows.
inline QImage knownPicture(const QSize& size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb((x * 7 + y) & 0xff, (y * 5 + x / 3) & 0xff,
                           ((x >> 6) * 16 + (y >> 6) * 40) & 0xff);
    }
    return picture;
}

// The player's pointer and keys through the X server (device pixels).
inline QString number(int value)
{
    return QString::number(value);
}

inline void pointerTo(const QPoint& at)
{
    xdotool(
        {QStringLiteral("mousemove"), QStringLiteral("--sync"), number(at.x()), number(at.y())});
}

inline void button(const char* action)
{
    xdotool({QString::fromLatin1(action), QStringLiteral("1")});
}

inline void keys(const QString& keySequence)
{
    xdotool({QStringLiteral("key"), keySequence});
}

// Clicks and answers to modal windows, where the X server or the window
// system shows them.
namespace playerActions {

inline void clickAt(const QPoint& at)
{
    pointerTo(at);
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

inline void doubleClickAt(const QPoint& at)
{
    pointerTo(at);
    xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
}

// When a modal window of `Type` comes up (the save question, the file
// dialog), `answer` acts on it as the player would; once. `awaited` tells
// the window meant from another of the same type still on the screen.
template <typename Type>
inline void whenShown(const std::function<void(Type*)>& answer,
                      const std::function<bool(Type*)>& awaited = {})
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer, awaited] {
        auto* window = qobject_cast<Type*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible() || !QTest::qWaitForWindowExposed(window, 1))
            return;
        if (awaited && !awaited(window))
            return;
        poll->stop();
        poll->deleteLater();
        answer(window);
    });
    poll->start(50);
}

// The middle of a button where the X server has its window: a window manager
// may place the window after Qt last heard where it is.
inline QPoint middleOf(QWidget* widget)
{
    const QRect window = xWindowGeometry(QString::number(widget->window()->winId()));
    return window.topLeft() + widget->geometry().center();
}

// Clicks a button inside a dialog, where the X server has the dialog.
inline void clickChild(QWidget* child)
{
    if (!child) {
        ADD_FAILURE() << "no such button";
        return;
    }
    const QRect window = xWindowGeometry(QString::number(child->window()->winId()));
    clickAt(window.topLeft() + child->mapTo(child->window(), child->rect().center()));
}

} // namespace playerActions
