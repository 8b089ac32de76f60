// Reaches the shell's exit routine with code 0 between two tests, as a handler under test
// could. Registered as a test that must fail: the rest never runs, so no totals line appears.
#include "startup/saida.h"

#include <QtTest>

class TstSaidaAntecipada : public QObject
{
    Q_OBJECT

private slots:
    void antes() { QVERIFY(!TSaidaKelmo::escreveLinha(0)); }
    void saiNoMeio() { TSaidaKelmo::Encerrar(0); }
    void nuncaRoda() { QFAIL("the exit routine returned"); }
};

QTEST_GUILESS_MAIN(TstSaidaAntecipada)
#include "tst_saidaantecipada.moc"
