// One shell's toast manager in a process of its own: prints whether its toast shows, then stays
// (holding whatever it obtained) until it is killed.
#include "gestornotificacoes.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget janela;
    TGestorDeNotificacoes gestor(&janela);
    gestor.areaDeTrabalho = [] { return QRect(0, 0, 1280, 800); };
    gestor.silencio().ler = [](const QString &) { return QString(); };
    gestor.silencio().gravar = [](const QString &, const QString &) {};
    auto *toast = new TfrNotificacaoPadrao;
    toast->webDesativado = [] { return true; };
    gestor.AddNotificacao(QStringLiteral("Atendimento WEB"), toast, 600);
    std::printf("%s\n", gestor.TemNotificacaoRodandoAgora() ? "mostrou" : "descartou");
    std::fflush(stdout);
    return app.exec();
}
