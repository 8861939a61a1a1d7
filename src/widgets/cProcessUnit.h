#pragma once

#include <QCursor>
#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <vector>

class QFrame;
class QLabel;

// The small stay-on-top window shown while a request to the service runs, with an animated picture,
// and the animated busy cursor put over the whole client meanwhile.
class TcProcessForm : public QWidget {
    Q_OBJECT
public:
    explicit TcProcessForm(QWidget* parent = nullptr);

    // 0: show and put the busy cursor on the window too; 1: hide and restore the saved cursor;
    // 2: show or update; any other mode only makes sure the window exists.
    friend void ShowProcess(unsigned char mode, const QString& text);

    bool busyCursorShown() const { return busyCursorShown_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* panel_ = nullptr;
    QLabel* textShadow_ = nullptr;
    QLabel* text_ = nullptr;
    QLabel* animation_ = nullptr;

    // The cursor in force when the window was created; every mode 1 goes back to it.
    std::optional<QCursor> SavedCursor_;

    void FormCreate();
    void setText(const QString& text);
    void showCentred();
    void setBusyCursor();
    void restoreCursor();

    std::vector<QPixmap> animationFrames_;
    std::vector<QCursor> cursorFrames_;
    int animationFrame_ = 0;
    int cursorFrame_ = 0;
    bool busyCursorShown_ = false;
    QTimer animationTimer_;
    QTimer cursorTimer_;
};

void ShowProcess(unsigned char mode, const QString& text);

// The single instance, made by the first ShowProcess; nullptr before.
TcProcessForm* cProcessForm();
