#pragma once
// The one box that tells what the program was asked to open and could not: what was
// not understood, and how many arguments a start had to leave out. Refusals that come
// while it is open are added to it ("以及另外 N 项"); it never waits in a loop of its
// own, so hand-overs arriving meanwhile are taken at once.

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

class RefusalBox : public QObject {
    Q_OBJECT
public:
    // The most arguments the box names; the rest are counted.
    static constexpr qsizetype kMostNamed = 10;

    explicit RefusalBox(QWidget &owner);

    void addNotUnderstood(const QStringList &arguments);
    void addLeftOut(qsizetype count);

    // The text for the arguments named, those counted beyond them, and those left out.
    static QString text(const QStringList &named, qsizetype more, qsizetype leftOut);

    // The box on show; null when none is.
    QMessageBox *box() const { return m_box; }

private:
    void show();

    QWidget &m_owner;
    QPointer<QMessageBox> m_box;
    QStringList m_named;
    qsizetype m_more = 0;
    qsizetype m_leftOut = 0;
};
