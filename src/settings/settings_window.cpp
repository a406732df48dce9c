#include "settings/settings_window.h"

#include "core/settings_store.h"
#include "core/string_table.h"
#include "settings/settings_logging.h"
#include "settings/settings_page_form.h"
#include "ui/resource_ids.h"
#include "web/page_input_barrier.h"

#include <QDir>
#include <QKeyEvent>
#include <QMessageBox>
#include <QWebEngineView>

SettingsWindow::SettingsWindow(CaptureTarget& captureTarget, QWidget* parent)
    : PageDialog(IDB_SETTINGS_BACKGROUND, QSize(kWidth, kHeight), parent),
      m_form(adoptPage(std::make_unique<SettingsPageForm>(this, captureTarget))),
      m_clickAnswer(new PageInputBarrier(this))
{
    setObjectName(QStringLiteral("SettingsWindow"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(loadString(IDS_LAUNCHER_NAME));
    // Esc, like Enter, makes no hotkey and goes nowhere.
    setEscapeKey(EscapeKey::Ignored);

    connect(m_form, &SettingsPageForm::saveClicked, this, &SettingsWindow::save);
    connect(m_form, &SettingsPageForm::cancelClicked, this, &SettingsWindow::reject);
    PageInputBarrier::hideMarkerFrom(m_form->page());
    connect(m_clickAnswer, &PageInputBarrier::passed, this, &SettingsWindow::releaseHeldKeys);
    m_form->addProblemPanel(QStringLiteral("无法打开设置页面"),
                            [] { return loadString(IDS_SETTINGS_PAGE); });
    m_form->open(loadString(IDS_SETTINGS_PAGE));

    addCloseButton(QRect(kWidth - 26, 4, 22, 22));
}

SettingsWindow::~SettingsWindow() = default;

bool SettingsWindow::filterKey(QKeyEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key =
        HotkeyCapture::keyFromEvent(event->key(), event->modifiers(), event->nativeScanCode());
    const HotkeyCaptureOutcome outcome = m_capture.keyPressed(key, event->modifiers());
    if (!outcome.text.isEmpty())
        m_form->setCapturedHotkey(outcome.text);
    return outcome.consumed;
}

void SettingsWindow::pointerReleased(const QPoint& pos)
{
    // A click into the page may choose another hotkey field; the page tells
    // which only after a round trip, and the keys pressed meanwhile are for
    // the field it chose.
    QWebEngineView* view = m_form->view();
    if (!view || !view->isVisible() || !view->geometry().contains(pos))
        return;
    holdKeys();
    m_clickAnswer->start(view);
}

void SettingsWindow::save()
{
    const SettingsValues values = m_form->values();
    // Nothing is written while a hotkey could not work.
    QString whyNot = hotkeyConflict(values);
    if (whyNot.isEmpty() && m_hotkeyCheck)
        whyNot = m_hotkeyCheck(values);
    if (!whyNot.isEmpty()) {
        tellNotSaved(whyNot);
        return;
    }
    const Result<void> saved = saveSettings(values);
    if (saved) {
        finish(DialogResult::Ok);
        return;
    }
    tellNotSaved(saved.reason() + u'\n' + QDir::toNativeSeparators(settingsFilePath()));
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

void SettingsWindow::showEvent(QShowEvent* event)
{
    PageDialog::showEvent(event);
    // The keys the player presses next are for this window, also where no
    // window manager hands it the keyboard.
    activateWindow();
}
