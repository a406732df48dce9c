#include "web/page_message_box.h"

#include "core/string_table.h"

#include <QBoxLayout>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>

namespace {

// The launcher's colours: the dark brown of its skinned dialogs, its gold
// text and its gold buttons.
const QString kStyle = QStringLiteral(
    "PageMessageBox { background: rgb(67, 38, 18); }"
    "QLabel { color: rgb(252, 204, 119); font-size: 13px; }"
    "QLineEdit { color: rgb(252, 204, 119); background: rgb(42, 23, 10);"
    " border: 1px solid rgb(160, 110, 50); border-radius: 3px; padding: 3px 5px;"
    " selection-background-color: rgb(160, 110, 50); }"
    "QPushButton { color: rgb(74, 38, 0); font-size: 13px; min-width: 76px; min-height: 26px;"
    " border: 1px solid rgb(201, 138, 58); border-radius: 3px;"
    " background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
    " stop:0 rgb(255, 217, 138), stop:1 rgb(232, 182, 85)); }"
    "QPushButton:hover { background: rgb(255, 222, 160); }"
    "QPushButton:pressed { background: rgb(214, 160, 72); }"
    "QPushButton:focus { border: 1px solid rgb(255, 240, 200); }");

// The text wraps at this width; shorter texts keep the box narrower.
constexpr int kTextWidth = 420;
// Room the window manager's frame takes beside the title: the window's icon,
// its buttons and their spacing.
constexpr int kTitleFrameRoom = 120;
constexpr int kMinimumWidth = 300;

// At least as wide as the frame needs to show the whole title, which window
// managers draw in a bold font at about the dialog's own size.
int widthForTitle(const QString& title, const QFont& font)
{
    QFont bold = font;
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(title) + kTitleFrameRoom;
}

QWidget* ownerWindow(QWidget* owner)
{
    return owner ? owner->window() : nullptr;
}

} // namespace

PageMessageBox::PageMessageBox(Kind kind, const QString& text, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("pageDialog"));
    setWindowTitle(loadString(IDS_LAUNCHER_NAME));
    setStyleSheet(kStyle);

    m_text = new QLabel(text, this);
    m_text->setObjectName(QStringLiteral("pageDialogText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Long texts wrap at a readable width; short ones keep the box small.
    m_text->ensurePolished();
    const int natural = m_text->fontMetrics()
                            .boundingRect(QRect(0, 0, kTextWidth, 0), Qt::TextWordWrap, text)
                            .width();
    m_text->setMinimumWidth(qMin(natural, kTextWidth));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(14);
    layout->addWidget(m_text);
    if (kind == Kind::Prompt) {
        m_answer = new QLineEdit(this);
        m_answer->setObjectName(QStringLiteral("pageDialogAnswer"));
        layout->addWidget(m_answer);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(m_ok);
    if (kind != Kind::Alert) {
        m_cancel = new QPushButton(QStringLiteral("取消"), this);
        m_cancel->setObjectName(QStringLiteral("cancelButton"));
        connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(m_cancel);
    }
    layout->addLayout(buttons);
    // Never narrower than the frame needs for the whole title; otherwise as
    // large as its contents, no larger: the frame offers no resizing.
    const QMargins margins = layout->contentsMargins();
    layout->addItem(new QSpacerItem(qMax(kMinimumWidth, widthForTitle(windowTitle(), font())) -
                                        margins.left() - margins.right(),
                                    0, QSizePolicy::Fixed, QSizePolicy::Fixed));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    if (m_answer)
        m_answer->setFocus();
    else
        m_ok->setFocus();
}

void PageMessageBox::setAnswer(const QString& proposed)
{
    if (!m_answer)
        return;
    m_answer->setText(proposed);
    m_answer->selectAll();
}

QString PageMessageBox::text() const
{
    return m_text->text();
}

QString PageMessageBox::answer() const
{
    return m_answer ? m_answer->text() : QString();
}

// Each box lives on the heap: its owner may be destroyed while it is open
// (the window closed from the tray), which then takes the box with it.

void showPageAlert(QWidget* owner, const QString& text)
{
    QPointer<PageMessageBox> dialog =
        new PageMessageBox(PageMessageBox::Kind::Alert, text, ownerWindow(owner));
    dialog->exec();
    delete dialog;
}

bool askPageConfirm(QWidget* owner, const QString& text)
{
    QPointer<PageMessageBox> dialog =
        new PageMessageBox(PageMessageBox::Kind::Confirm, text, ownerWindow(owner));
    const bool confirmed = dialog->exec() == QDialog::Accepted && dialog;
    delete dialog;
    return confirmed;
}

std::optional<QString> askPagePrompt(QWidget* owner, const QString& text, const QString& proposed)
{
    QPointer<PageMessageBox> dialog =
        new PageMessageBox(PageMessageBox::Kind::Prompt, text, ownerWindow(owner));
    dialog->setAnswer(proposed);
    std::optional<QString> given;
    if (dialog->exec() == QDialog::Accepted && dialog)
        given = dialog->answer();
    delete dialog;
    return given;
}
