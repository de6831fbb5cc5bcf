// Answers a modal dialog from inside its own event loop.
//
//   ModalAnswer<TfrmAsk> Answer([](TfrmAsk *D) { Child<QPushButton>(D, "btnNo")->click(); });
//   int R = AskYesNo(Window, "...");  // blocks; the answer runs once the dialog is up
//   EXPECT_TRUE(Answer.Ran());
//
// The helper polls every 10 ms for QApplication::activeModalWidget() of type T. On a timeout it
// rejects whatever modal widget is up, so the test fails instead of hanging. For a dialog opened
// from inside another, arm the inner helper in the outer callback.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

template <typename T> class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(T *)> Answer, int TimeoutMs = 5000)
        : FState(std::make_shared<State>()) {
        FState->Answer = std::move(Answer);
        FState->Timer.setInterval(10);
        FState->Clock.start();
        std::weak_ptr<State> Weak = FState;
        QObject::connect(&FState->Timer, &QTimer::timeout, [Weak, TimeoutMs]() {
            auto S = Weak.lock();
            if (!S || S->Ran) return;
            QWidget *W = QApplication::activeModalWidget();
            if (T *D = qobject_cast<T *>(W)) {
                S->Ran = true;
                S->Timer.stop();
                S->Answer(D);
                return;
            }
            if (S->Clock.elapsed() > TimeoutMs) {
                S->Timer.stop();
                S->TimedOut = true;
                if (auto *Dlg = qobject_cast<QDialog *>(W))
                    Dlg->reject();
                else if (W)
                    W->close();
            }
        });
        FState->Timer.start();
    }
    ~ModalAnswer() {
        if (FState) FState->Timer.stop();
    }
    bool Ran() const { return FState->Ran; }
    bool TimedOut() const { return FState->TimedOut; }

private:
    struct State {
        std::function<void(T *)> Answer;
        QTimer Timer;
        QElapsedTimer Clock;
        bool Ran = false;
        bool TimedOut = false;
    };
    std::shared_ptr<State> FState;
};
