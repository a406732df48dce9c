#pragma once

#include <QDialog>
#include <QSize>

class ImageButton;
class SkinnedWindowLook;

// The small skinned question after a screenshot: the picture is on the
// clipboard, save it as a file too? Its background carries the whole message;
// the save, cancel and close buttons are pictures. exec() gives IDOK for save
// (or Enter), IDCANCEL for cancel, close or Esc.
class SaveConfirmDialog : public QDialog
{
    Q_OBJECT
public:
    enum Result : int
    {
        IDOK = 1,
        IDCANCEL = 2,
    };
    static constexpr QSize kWindowSize{430, 183};

    explicit SaveConfirmDialog(QWidget* parent = nullptr);

    ImageButton* okButton() const { return m_okButton; }
    ImageButton* cancelButton() const { return m_cancelButton; }
    ImageButton* closeButton() const { return m_closeButton; }

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ImageButton* addButton(const QRect& geometry, int normal, int hover, int pressed, int result);

    SkinnedWindowLook* m_look = nullptr;
    ImageButton* m_okButton = nullptr;
    ImageButton* m_cancelButton = nullptr;
    ImageButton* m_closeButton = nullptr;
};
