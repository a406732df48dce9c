#include "settings/settings_window.h"

#include "core/settings_store.h"
#include "core/string_table.h"
#include "settings/settings_logging.h"
#include "settings/settings_page_form.h"
#include "ui/image_button.h"
#include "ui/resource_ids.h"
#include "ui/skinned_window.h"
#include "ui/window_drag.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>

namespace {

// Sees the key presses of the window and of its page before they are
// delivered, so the capture decides where they go.
class SettingsKeyFilter : public QObject
{
public:
    explicit SettingsKeyFilter(SettingsWindow* window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only the widget the key is for, not every parent it bubbles to.
        QWidget* focus = QApplication::focusWidget();
        if (!widget || widget->window() != m_window || widget != (focus ? focus : m_window))
            return false;
        return m_window->filterKey(static_cast<QKeyEvent*>(event));
    }

private:
    SettingsWindow* m_window;
};

} // namespace

SettingsWindow::SettingsWindow(CaptureTarget& captureTarget, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint),
      m_look(new SkinnedWindowLook(this)), m_drag(new WindowDrag(this)),
      m_closeButton(new ImageButton(this))
{
    setObjectName(QStringLiteral("SettingsWindow"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(loadString(IDS_LAUNCHER_NAME));
    m_look->setBackgroundBitmap(IDB_SETTINGS_BACKGROUND);
    m_look->setLayered(true, SkinnedWindowLook::kLayeredAlpha);
    m_look->setRoundCorners(0, 0);
    setFixedSize(kWidth, kHeight);

    m_pWebForm = std::make_unique<SettingsPageForm>(this, captureTarget);
    connect(m_pWebForm.get(), &SettingsPageForm::saveClicked, this, &SettingsWindow::save);
    connect(m_pWebForm.get(), &SettingsPageForm::cancelClicked, this, &QDialog::reject);
    m_pWebForm->addProblemPanel(QStringLiteral("无法打开设置页面"),
                                [] { return loadString(IDS_SETTINGS_PAGE); });
    m_pWebForm->open(loadString(IDS_SETTINGS_PAGE));

    m_closeButton->setGeometry(kWidth - 26, 4, 22, 22);
    m_closeButton->setImages(IDP_CLOSE, IDP_CLOSE_HOVER, IDP_CLOSE_PRESSED);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    connect(m_closeButton, &ImageButton::clicked, this, &QDialog::reject);
    m_closeButton->raise();

    qApp->installEventFilter(new SettingsKeyFilter(this));
}

SettingsWindow::~SettingsWindow()
{
    // The form goes first, so nothing of the page reaches this window any more.
    m_pWebForm.reset();
}

bool SettingsWindow::filterKey(QKeyEvent* event)
{
    const int key =
        HotkeyCapture::keyFromEvent(event->key(), event->modifiers(), event->nativeScanCode());
    const HotkeyCaptureOutcome outcome = m_capture.keyPressed(key, event->modifiers());
    if (!outcome.text.isEmpty() && m_pWebForm)
        m_pWebForm->setCapturedHotkey(outcome.text);
    return outcome.consumed;
}

void SettingsWindow::save()
{
    const SettingsValues values = m_pWebForm->values();
    // Nothing is written while a hotkey could not work.
    QString whyNot = hotkeyConflict(values);
    if (whyNot.isEmpty() && m_hotkeyCheck)
        whyNot = m_hotkeyCheck(values);
    if (!whyNot.isEmpty()) {
        tellNotSaved(whyNot);
        return;
    }
    if (saveSettings(values, &whyNot)) {
        done(QDialog::Accepted);
        return;
    }
    tellNotSaved(whyNot + u'\n' + QDir::toNativeSeparators(settingsFilePath()));
}

void SettingsWindow::tellNotSaved(const QString& whyNot)
{
    // The window stays, with the player's choices, so that they can try again.
    qCWarning(lcSettings).noquote() << "settings not saved:" << whyNot;
    auto* box =
        new QMessageBox(QMessageBox::Warning, loadString(IDS_LAUNCHER_NAME),
                        QStringLiteral("设置未能保存：%1").arg(whyNot), QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("settingsNotSaved"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Not exec(): this runs inside the page's click callback.
    box->open();
}

void SettingsWindow::mousePressEvent(QMouseEvent* event)
{
    // The bare background drags the window.
    if (event->button() == Qt::LeftButton)
        m_drag->begin(event->globalPosition().toPoint());
    QDialog::mousePressEvent(event);
}

void SettingsWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The keys the player presses next are for this window, also where no
    // window manager hands it the keyboard.
    activateWindow();
}
