#include "game/game_tray_icon.h"

#include "core/string_table.h"
#include "os/hotkeys/hotkey_path.h"
#include "ui/resource_ids.h"
#include "ui/resource_pictures.h"

#include <QAction>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

namespace {
// Menu 154: its one submenu, whose title is also its first item.
constexpr const char16_t* kMenuTitle = u"隐藏/显示(F10)";
constexpr const char16_t* kToggleText = u"隐藏/显示";

// On a Wayland session the X server never sees the pointer over the panel,
// so a menu opened at the pointer lands wherever X saw it last. A tray that
// speaks D-Bus (StatusNotifierItem) shows a menu handed to it at the icon.
bool hostShowsTheMenu()
{
    if (!isWaylandSession(qEnvironmentVariable("XDG_SESSION_TYPE"),
                          qEnvironmentVariable("WAYLAND_DISPLAY")))
        return false;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() &&
           bus.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher"));
}
} // namespace

GameTrayIcon::GameTrayIcon(const QList<QAction*>& menuActions, QWidget* window)
    : QObject(window), m_window(window), m_icon(new QSystemTrayIcon(this)),
      m_menu(std::make_unique<QMenu>()), m_toggleAction(menuActions.value(0))
{
    m_menu->setTitle(QString::fromUtf16(kMenuTitle));
    m_menu->addActions(menuActions);
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    emit iconPressed();
                else if (reason == QSystemTrayIcon::Context)
                    showMenuAt(QCursor::pos());
            });
}

GameTrayIcon::~GameTrayIcon() = default;

void GameTrayIcon::add()
{
    m_icon->setIcon(loadIconResource(IDI_PROGRAM));
    m_icon->setToolTip(loadString(IDS_LAUNCHER_NAME).left(kMaxTipLength));
    if (hostShowsTheMenu())
        m_icon->setContextMenu(m_menu.get());
    m_icon->show();
    m_added = true;
}

void GameTrayIcon::remove()
{
    m_icon->hide();
    m_added = false;
}

void GameTrayIcon::showBossKey(const QString& keyText)
{
    QString text = QString::fromUtf16(kToggleText);
    if (!keyText.isEmpty())
        text += u'(' + keyText + u')';
    m_menu->setTitle(text);
    if (m_toggleAction)
        m_toggleAction->setText(text);
}

void GameTrayIcon::showMenuAt(const QPoint& cursor)
{
    m_window->raise();
    m_window->activateWindow();
    m_menu->popup(cursor - QPoint(kMenuOffsetX, 0));
}
