/*
 * Builds the drop-down popup's four picture buttons from a fixed table and routes each click to
 * the action that GameCommands supplies for the button's command. Each button is named by its
 * command id, which is how button() finds it again among the direct children. popUp() places,
 * raises and focuses the window. keyPressEvent and event() hide it on Ctrl, Alt or Escape, claim
 * those keys before any shortcut sees them, and hide it when the window is deactivated.
 */
#include "game/more_popup.h"

#include "game/command_ids.h"
#include "game/game_commands.h"
#include "game/game_logging.h"
#include "ui/image_button.h"
#include "ui/resource_ids.h"
#include "ui/resource_pictures.h"
#include "ui/skin_regions.h"
#include "ui/skinned_window.h"

#include <QAction>
#include <QKeyEvent>

namespace {

// One button's row: the command id, three picture ids for normal, hover and pressed, and its
// geometry in the popup's own coordinates.
struct PopupButton
{
    int command;
    int normal, hover, pressed;
    QRect place;
};

// Their pictures carry the labels: no text and no tooltip.
constexpr PopupButton kButtons[] = {
    {IDC_POPUP_OFFICIAL_SITE,
     IDP_POPUP_HOME_PAGE,
     IDP_POPUP_HOME_PAGE_HOVER,
     IDP_POPUP_HOME_PAGE_HOVER,
     {1, 0, 80, 26}},
    {IDC_POPUP_SCREENSHOT,
     IDP_POPUP_SCREENSHOT,
     IDP_POPUP_SCREENSHOT_HOVER,
     IDP_POPUP_SCREENSHOT_HOVER,
     {1, 26, 80, 23}},
    {IDC_POPUP_CLEAN_CACHE,
     IDP_POPUP_CLEAN_CACHE,
     IDP_POPUP_CLEAN_CACHE_HOVER,
     IDP_POPUP_CLEAN_CACHE_HOVER,
     {1, 49, 80, 24}},
    {IDC_POPUP_SETTINGS,
     IDP_POPUP_SETTINGS,
     IDP_POPUP_SETTINGS_HOVER,
     IDP_POPUP_SETTINGS_HOVER,
     {1, 73, 80, 22}},
};

// The keys that hide the popup, shared by the key handler and the shortcut override so the two
// always agree.
bool closesPopup(int key)
{
    return key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Escape;
}

} // namespace

MorePopup::MorePopup(QWidget* gameWindow, const GameCommands& commands)
    : QWidget(gameWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    setObjectName(QStringLiteral("MorePopup"));
    setWindowTitle(gameWindow ? gameWindow->windowTitle() : QString());
    setFocusPolicy(Qt::StrongFocus);
    for (const PopupButton& spec : kButtons) {
        auto* button = new ImageButton(this);
        // The command id as the object name is the key that button() looks up.
        button->setObjectName(QString::number(spec.command));
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(spec.place);
        button->setImages(spec.normal, spec.hover, spec.pressed);
        connect(button, &ImageButton::clicked, commands.popupAction(spec.command),
                &QAction::trigger);
    }
    // The picture's transparent corners are cut away, so that they show the
    // page behind (no compositor needed), at any scale.
    auto* look = new SkinnedWindowLook(this);
    look->setBackgroundImage(keyedFromAlpha(loadPngImage(IDP_POPUP_BACKGROUND)));
    look->setLayered(true, 255);
    setFixedSize(kSize);
    hide();
}

ImageButton* MorePopup::button(int command) const
{
    return findChild<ImageButton*>(QString::number(command), Qt::FindDirectChildrenOnly);
}

void MorePopup::popUp(const QRect& geometry)
{
    // Only the top-left comes from `geometry`; the size stays kSize, so a rect at (100, 40) sized
    // 10 x 10 gives (100, 40, 82, 96).
    setGeometry(QRect(geometry.topLeft(), kSize));
    show();
    raise();
    activateWindow();
    setFocus(Qt::PopupFocusReason);
}

void MorePopup::keyPressEvent(QKeyEvent* event)
{
    if (!closesPopup(event->key()))
        return QWidget::keyPressEvent(event);
    hide();
    event->accept();
}

bool MorePopup::event(QEvent* event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        qCDebug(lcGame) << (event->type() == QEvent::Show ? "more popup shown"
                                                          : "more popup hidden");
    // Its closing keys are its own: the game window's Escape shortcut must
    // not see them first.
    if (event->type() == QEvent::ShortcutOverride &&
        closesPopup(static_cast<QKeyEvent*>(event)->key())) {
        // Accepting the override makes Qt deliver the key to keyPressEvent as an ordinary key
        // press instead of a shortcut.
        event->accept();
        return true;
    }
    // Losing the focus to another window closes it, as a drop-down does.
    if (event->type() == QEvent::WindowDeactivate && isVisible())
        hide();
    return QWidget::event(event);
}
