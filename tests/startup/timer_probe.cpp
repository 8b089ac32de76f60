// Drives one tick of a shell timer in a process of its own, so a test sees the real exit:
//   timer_probe inatividade <last action, ISO 8601>   (the clock: KELMO_FAKE_NOW)
//   timer_probe servidor <application server host:port> [<connect ms> <reply ms>]
// Prints "ativo" when the tick let the process go on.
#include "atividade.h"
#include "dsconnection.h"
#include "inatividade.h"
#include "saida.h"

#include <cstdio>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    TSaidaKelmo::setAntesDeEncerrar([] { std::printf("hotkeys released\n"); });

    if (args.value(1) == u"inatividade") {
        QMdiArea mdi;
        auto *tela = new QWidget;
        tela->setWindowTitle(QStringLiteral("Balancete"));
        mdi.addSubWindow(tela)->show();
        mdi.show();
        FDataHoraUltimaAcao = QDateTime::fromString(args.value(2), Qt::ISODate);
        TVigiaInatividade vigia(&mdi);
        vigia.TimerCheckCloseInatividadeTimer();
    } else if (args.value(1) == u"servidor") {
        dmZYRConnection().setServidor(args.value(2));
        if (args.size() > 4)
            dmZYRConnection().setTimeouts(args.value(3).toInt(), args.value(4).toInt());
        QTimer timer;
        timer.setInterval(10000);
        timer.start();
        TVigiaServidor vigia;
        vigia.TimerCheckCloseTimer(&timer);
        if (!timer.isActive())
            return 3;
    } else {
        return 2;
    }
    std::printf("ativo\n");
    return 0;
}
