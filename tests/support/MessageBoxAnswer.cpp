/*
 * A 10 ms timer looks for a visible modal message box, records its title, text, icon and default
 * button in seen, then clicks the chosen button.
 */
#include "MessageBoxAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>

MessageBoxAnswer::MessageBoxAnswer(QMessageBox::StandardButton answer) : m_answer(answer)
{
    m_poll.setInterval(10);
    connect(&m_poll, &QTimer::timeout, this, [this] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        QPushButton *defaultButton = box->defaultButton();
        seen.append({box->windowTitle(), box->text(), box->icon(),
                     defaultButton ? box->standardButton(defaultButton) : QMessageBox::NoButton});
        QAbstractButton *button = box->button(m_answer);
        // If the box lacks the chosen button, its first button is clicked instead.
        if (!button)
            button = box->buttons().value(0);
        button->click();
    });
    m_poll.start();
}

QStringList MessageBoxAnswer::texts() const
{
    QStringList all;
    for (const Seen &each : seen)
        all << each.text;
    return all;
}
