#pragma once

#include "settings/hotkey_capture.h"
#include "settings/hotkey_text_codec.h"
#include "settings/settings_values.h"

#include <QDialog>

#include <functional>
#include <memory>

class ImageButton;
class QKeyEvent;
class SettingsPageForm;
class SkinnedWindowLook;
class WindowDrag;

// The settings window: the platform's settings page in a skinned 429 x 421
// window with a close button. It runs modally and ends with Accepted (1)
// after the page's save button has written everything, Rejected otherwise
// (the page's cancel, the close button): then nothing on disk has changed.
// A save the settings file does not take leaves the window open and tells
// the player why.
// Key presses anywhere in it go through the hotkey capture first.
class SettingsWindow : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 429;
    static constexpr int kHeight = 421;

    // `captureTarget` is the owner's and outlives the window.
    SettingsWindow(CaptureTarget& captureTarget, QWidget* parent = nullptr);
    ~SettingsWindow() override;

    SettingsPageForm* form() const { return m_pWebForm.get(); }
    ImageButton* closeButton() const { return m_closeButton; }

    // Asked before a save: why the hotkeys cannot be had (a key another
    // program holds), or an empty text. The save is refused with that reason.
    void setHotkeyCheck(std::function<QString(const SettingsValues&)> check)
    {
        m_hotkeyCheck = std::move(check);
    }

    // A key press in this window: whether the capture keeps it from the page.
    bool filterKey(QKeyEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void save();
    void tellNotSaved(const QString& whyNot);

    SkinnedWindowLook* m_look;
    WindowDrag* m_drag;
    ImageButton* m_closeButton;
    HotkeyTextCodec m_codec;
    HotkeyCapture m_capture{m_codec};
    std::unique_ptr<SettingsPageForm> m_pWebForm;
    std::function<QString(const SettingsValues&)> m_hotkeyCheck;
};
