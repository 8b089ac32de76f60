// Every test passes and the totals line is clean, then the process ends with code 3, as a
// handler run at exit could make it. Registered as a test that must fail.
#include <QtTest>

class TstSaidaNaoZero : public QObject
{
    Q_OBJECT

private slots:
    void passa() { QVERIFY(true); }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TstSaidaNaoZero t;
    const int falhas = QTest::qExec(&t, argc, argv);
    return falhas ? falhas : 3;
}
#include "tst_saidanaozero.moc"
