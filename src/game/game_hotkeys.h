#pragma once

#include "game/hotkey_registry.h"

#include <QObject>
#include <QString>

#include <memory>

// The game window's three hotkeys from the settings file, held where the
// desktop offers them; a press of each is told by its own signal.
class GameHotkeys : public QObject
{
    Q_OBJECT
public:
    explicit GameHotkeys(QObject* parent = nullptr);
    ~GameHotkeys() override;

    HotkeyRegistry& registry() { return *m_registry; }

    // Takes again the keys whose texts changed since the last snapshot (all
    // at the first call), and tells the boss key's text.
    void registerAll();
    // Granted, and it arrives whatever window has the focus.
    bool bossKeyReachesEverywhere() const;

signals:
    void bossKeyPressed();
    void fullScreenPressed();
    void screenshotPressed();
    // The boss key's text while the launcher holds it, else empty.
    void bossKeyChanged(const QString& text);

private:
    void onActivated(int id);

    std::unique_ptr<GrabbingHotkeyTarget> m_target;
    std::unique_ptr<HotkeyRegistry> m_registry;
};
