// Test helper: acts on the next modal dialog of a kind once it is up, so a test can drive code that waits in exec().
#pragma once

#include <functional>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

// Runs Action on the next modal dialog of type T (checked every 20 ms). When
// none comes within 10 s, every modal dialog is rejected, so a test whose
// expectation fails ends instead of waiting for ever.
template <class T>
void OnNextModal(std::function<void(T*)> Action)
{
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, Action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (T* dialog = qobject_cast<T*>(modal)) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            Action(dialog);
        } else if (clock->elapsed() > 10000) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            while (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
        }
    });
    timer->start(20);
}

// The text of the next message box, answered with Button.
inline void AnswerNextMessage(QMessageBox::StandardButton Button, QString* Text = nullptr)
{
    OnNextModal<QMessageBox>([Button, Text](QMessageBox* box) {
        if (Text) *Text = box->text();
        box->button(Button)->click();
    });
}
