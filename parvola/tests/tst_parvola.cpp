#include <QtTest>
class TestParvola : public QObject { Q_OBJECT };
QTEST_MAIN(TestParvola)
#include "tst_parvola.moc"
