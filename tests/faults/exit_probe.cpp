// Ends itself through the shell's exit routine: exit_probe <code> <reason>.
#include "startup/saida.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    TSaidaKelmo::setAntesDeEncerrar([] { std::printf("hotkeys released\n"); });
    QString reason = args.value(2);
    reason.replace(QStringLiteral("\\r"), QStringLiteral("\r"));
    TSaidaKelmo::Encerrar(args.value(1).toInt(), reason);
}
