/*
 * Checks that TGravaLogNomeado writes one text file per log name per day into the folder set on
 * TGravaLogArquivoTXT. Each line is timestamped from TKelmoClock, and day files of that log older
 * than the number of days passed to setLog are removed. The folder and the clock are fixed for the
 * test and reset afterwards.
 */
#include "gravalog.h"
#include "gravalognomeado.h"
#include "kelmoclock.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class TstGravaLogNomeado : public QObject
{
    Q_OBJECT

private slots:
    void oneFileADayOldOnesRemoved()
    {
        QTemporaryDir dir;
        TGravaLogArquivoTXT::setPasta(dir.path());
        const QDate hoje(2026, 12, 16);
        // Another log's old file and a file of this name that is no day stay.
        for (const QString &nome :
             {QStringLiteral("Outro_20261101.txt"), QStringLiteral("Timer_antigo.txt"),
              QStringLiteral("Timer_20261209.txt"), QStringLiteral("Timer_20261210.txt")}) {
            QFile f(dir.filePath(nome));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }

        // Two seconds before midnight, so both writes land in the 16th's file.
        TKelmoClock::setNow(QDateTime(hoje, QTime(23, 59, 58)));
        TGravaLogNomeado::setLog(QStringLiteral("Timer"), QStringLiteral("primeira"), 7);
        TGravaLogNomeado::setLog(QStringLiteral("Timer"), QStringLiteral("segunda"), 7);
        // One second after midnight the log moves to a new file, Timer_20261217.txt, and the
        // old-file pruning runs against the 17th.
        TKelmoClock::setNow(QDateTime(hoje.addDays(1), QTime(0, 0, 1)));
        TGravaLogNomeado::setLog(QStringLiteral("Timer"), QStringLiteral("outro dia"), 7);
        // An empty date-time hands the clock back to real time.
        TKelmoClock::setNow({});
        TGravaLogArquivoTXT::setPasta({});

        // Seven days kept: on the 17th, the 11th and later.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("Outro_20261101.txt"), QStringLiteral("Timer_20261216.txt"),
                              QStringLiteral("Timer_20261217.txt"), QStringLiteral("Timer_antigo.txt")}));
        QFile f(dir.filePath(QStringLiteral("Timer_20261216.txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Each line is "dd/MM/yyyy HH:mm:ss" then the text, and a second write to the same day
        // appends rather than replaces.
        QCOMPARE(f.readAll(), QByteArray("16/12/2026 23:59:58 primeira\n16/12/2026 23:59:58 segunda\n"));
    }
};

QTEST_GUILESS_MAIN(TstGravaLogNomeado)
#include "tst_gravalognomeado.moc"
