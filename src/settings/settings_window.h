#pragma once

#include "settings/hotkey_capture.h"
#include "settings/hotkey_text_codec.h"
#include "settings/settings_values.h"
#include "ui/page_dialog.h"

#include <functional>

class PageInputBarrier;
class QKeyEvent;
class SettingsPageForm;

// The settings window: the platform's settings page in a skinned 429 x 421
// window with a close button. It runs modally and ends with Ok after the
// page's save button has written everything, Cancel otherwise (the page's
// cancel, the close button): then nothing on disk has changed. A save the
// settings file does not take leaves the window open and tells the player why.
//
// Key presses anywhere in it go through the hotkey capture first. A key
// pressed while the page has yet to answer a click (which may choose
// another hotkey field) waits for that answer, so it goes into the field
// the page shows chosen.
class SettingsWindow : public PageDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 429;
    static constexpr int kHeight = 421;

    // `captureTarget` is the owner's and outlives the window.
    SettingsWindow(CaptureTarget& captureTarget, QWidget* parent = nullptr);
    ~SettingsWindow() override;

    SettingsPageForm* form() const { return m_form; }

    // Asked before a save: why the hotkeys cannot be had (a key another
    // program holds), or an empty text. The save is refused with that reason.
    void setHotkeyCheck(std::function<QString(const SettingsValues&)> check)
    {
        m_hotkeyCheck = std::move(check);
    }

protected:
    bool filterKey(QKeyEvent* event) override;
    void pointerReleased(const QPoint& pos) override;
    void showEvent(QShowEvent* event) override;

private:
    void save();
    void tellNotSaved(const QString& whyNot);

    HotkeyTextCodec m_codec;
    HotkeyCapture m_capture{m_codec};
    SettingsPageForm* m_form;
    PageInputBarrier* m_clickAnswer;
    std::function<QString(const SettingsValues&)> m_hotkeyCheck;
};
