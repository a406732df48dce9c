#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// Stands in a page's place when the page could not be loaded at all (no
// answer from the platform): says so in plain words, with the reason
// underneath, and offers to try again. Everything on it is in Chinese.
class PageProblemPanel : public QWidget
{
    Q_OBJECT
public:
    // `title` names what could not be opened, such as "无法打开登录页面".
    explicit PageProblemPanel(const QString& title, QWidget* parent = nullptr);

    // Shows the panel over its rectangle with `reason` as the detail line.
    void showProblem(const QString& reason);

    QString reason() const;
    QPushButton* retryButton() const { return m_retry; }

signals:
    void retryRequested();

private:
    QLabel* m_detail;
    QPushButton* m_retry;
};
