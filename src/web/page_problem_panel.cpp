/*
 * Builds a hidden panel with a bold heading, a fixed advice line, a retry button and a smaller
 * detail line, all centred in the launcher's gold. showProblem fills the detail, shows the panel
 * and raises it above its siblings, and the button's click is passed on as retryRequested.
 */
#include "web/page_problem_panel.h"

#include <QFont>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The launcher's own text colour on its dark windows.
const QString kTextColour = QStringLiteral("rgb(252, 204, 119)");

// A default font with only its pixel size and weight set, so the panel's sizes are in pixels
// whatever the default point size is.
QFont panelFont(int pixelSize, bool bold = false)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

PageProblemPanel::PageProblemPanel(const QString& title, QWidget* parent)
    : QWidget(parent), m_detail(new QLabel(this)),
      m_retry(new QPushButton(QStringLiteral("重试"), this))
{
    setObjectName(QStringLiteral("pageProblemPanel"));
    auto* heading = new QLabel(title, this);
    heading->setFont(panelFont(18, true));
    auto* advice = new QLabel(QStringLiteral("请检查网络连接，然后点击“重试”。"), this);
    advice->setFont(panelFont(13));
    m_detail->setFont(panelFont(11));
    m_detail->setWordWrap(true);
    for (QLabel* label : {heading, advice, m_detail}) {
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(kTextColour));
    }
    // Set after the loop, so it replaces the detail's full gold with the same colour at alpha 160,
    // making the reason fainter than the lines above it.
    m_detail->setStyleSheet(QStringLiteral("color: rgba(252, 204, 119, 160);"));
    m_retry->setObjectName(QStringLiteral("retryButton"));
    m_retry->setFont(panelFont(13));
    m_retry->setCursor(Qt::PointingHandCursor);
    m_retry->setFixedSize(120, 32);
    m_retry->setStyleSheet(QStringLiteral("QPushButton { color: rgb(36, 18, 8); background: %1;"
                                          " border: none; border-radius: 4px; }"
                                          "QPushButton:hover { background: rgb(255, 222, 160); }")
                               .arg(kTextColour));

    auto* layout = new QVBoxLayout(this);
    // Stretch 3 above and 4 below puts the block slightly above the vertical middle.
    layout->addStretch(3);
    layout->addWidget(heading);
    layout->addSpacing(8);
    layout->addWidget(advice);
    layout->addSpacing(18);
    layout->addWidget(m_retry, 0, Qt::AlignHCenter);
    layout->addSpacing(12);
    layout->addWidget(m_detail);
    layout->addStretch(4);

    connect(m_retry, &QPushButton::clicked, this, &PageProblemPanel::retryRequested);
    hide();
}

void PageProblemPanel::showProblem(const QString& reason)
{
    m_detail->setText(reason);
    show();
    raise();
}

QString PageProblemPanel::reason() const
{
    return m_detail->text();
}
