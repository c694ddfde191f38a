#pragma once

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

// Answers every modal message box that opens while it lives, with the given button, and
// keeps what each one said.
class MessageBoxAnswer : public QObject {
    Q_OBJECT
public:
    struct Seen {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton defaultButton;
    };

    explicit MessageBoxAnswer(QMessageBox::StandardButton answer = QMessageBox::Ok);

    QList<Seen> seen;
    QStringList texts() const;

private:
    QMessageBox::StandardButton m_answer;
    QTimer m_poll;
};
