#pragma once

// Typing into the lab windows' boxes in tests, as a student does.

#include <QLineEdit>
#include <QTest>

// The box's old text selected and deleted, the new one typed key by key.
inline void retype(QLineEdit* box, const QString& text)
{
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    for (QChar c : text) {
        // The test's key table knows ASCII only: other characters arrive as their text.
        if (c.unicode() < 128)
            QTest::keyClick(box, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QCOMPARE(box->text(), text);
}
