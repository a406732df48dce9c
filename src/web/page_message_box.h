#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The box a page opens with alert(), confirm() or prompt(), in the
// launcher's own look: its dark brown and gold, the product's name as the
// title (never the page's address), the page's words as plain text (a
// page's markup is never rendered) and the buttons 确定 and 取消. Enter
// answers 确定, Esc and the frame's close button 取消.
class PageMessageBox : public QDialog
{
    Q_OBJECT
public:
    enum class Kind
    {
        Alert,   // 确定 only
        Confirm, // 确定 and 取消
        Prompt,  // a line to type into, 确定 and 取消
    };

    PageMessageBox(Kind kind, const QString& text, QWidget* owner = nullptr);

    // A prompt's line starts with `proposed`, all of it selected.
    void setAnswer(const QString& proposed);

    QString text() const;
    QString answer() const;
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; } // none for an alert
    QLineEdit* answerField() const { return m_answer; }    // a prompt's only

private:
    QLabel* m_text = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QLineEdit* m_answer = nullptr;
};

// Each runs its box modally over `owner`'s window and returns once the player
// answered. A box whose owner goes away meanwhile counts as cancelled.
void showPageAlert(QWidget* owner, const QString& text);
// True when the player chose 确定.
bool askPageConfirm(QWidget* owner, const QString& text);
// The text the player gave (starting from `proposed`), or nothing on 取消.
std::optional<QString> askPagePrompt(QWidget* owner, const QString& text, const QString& proposed);
