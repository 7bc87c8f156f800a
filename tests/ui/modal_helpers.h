// Test helper: acts on the next modal dialog of a kind once it is up, so a test can drive code that waits in exec().
#pragma once

#include <functional>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

// The owner of the watchers still waiting for their dialog.
inline QObject& ModalWatchers()
{
    static QObject* owner = new QObject(qApp);
    return *owner;
}

// Runs Action on the next modal dialog of type T (checked every 20 ms). When
// none comes within 10 s, every modal dialog is rejected; so is the dialog
// itself when it is still up 10 s after Action (a failed check inside Action
// returns before the dialog is closed). A test whose expectation fails thus
// ends instead of waiting for ever.
template <class T>
void OnNextModal(std::function<void(T*)> Action)
{
    auto* timer = new QTimer(&ModalWatchers());
    QElapsedTimer clock;
    clock.start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, Action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (T* dialog = qobject_cast<T*>(modal)) {
            timer->stop();
            timer->deleteLater();
            QPointer<QDialog> shown(dialog);
            auto* stuck = new QTimer(&ModalWatchers());
            stuck->setSingleShot(true);
            QObject::connect(stuck, &QTimer::timeout, stuck, [stuck, shown] {
                if (shown && shown->isVisible()) shown->reject();
                stuck->deleteLater();
            });
            stuck->start(10000);
            Action(dialog);
        } else if (clock.elapsed() > 10000) {
            timer->stop();
            timer->deleteLater();
            while (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
        }
    });
    timer->start(20);
}

// Forgets the watchers whose dialog never came (a test's cleanup).
inline void CancelModalWatchers()
{
    qDeleteAll(ModalWatchers().findChildren<QTimer*>(Qt::FindDirectChildrenOnly));
}

// The text of the next message box, answered with Button.
inline void AnswerNextMessage(QMessageBox::StandardButton Button, QString* Text = nullptr)
{
    OnNextModal<QMessageBox>([Button, Text](QMessageBox* box) {
        if (Text) *Text = box->text();
        box->button(Button)->click();
    });
}
