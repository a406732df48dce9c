#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// Stands in the page's place when the page cannot be loaded: says so in
// plain words, with the engine's reason underneath, and offers to try again.
class PageProblemPanel : public QWidget
{
    Q_OBJECT
public:
    explicit PageProblemPanel(QWidget* parent = nullptr);

    // Shows the panel over its rectangle with `reason` as the detail line.
    void ShowProblem(const QString& reason);

    QString Reason() const;
    QPushButton* RetryButton() const { return m_retry; }

signals:
    void RetryRequested();

private:
    QLabel* m_detail;
    QPushButton* m_retry;
};
