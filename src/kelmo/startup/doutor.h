#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// "kelmo --doctor": the start-up checks of the shell run without a window, for IT staff and
// scripts. Every check runs (a failed one does not stop the rest); the exit code is the one the
// shell would have ended with at the first fatal finding, 0 when it would have started.
class TDoutorKelmo
{
public:
    enum class Situacao { Ok, Aviso, Falha, Ignorada };

    struct Verificacao
    {
        QString nome;     // stable key for scripts
        Situacao situacao = Situacao::Ok;
        QString mensagem; // the shell's own text, when it has one
        int codigo = 0;   // the exit code of a failure
    };

    // Runs every check against the program folder's configuration.
    static QList<Verificacao> Executa();
    // The code of the first failure, 0 when there is none.
    static int CodigoSaida(const QList<Verificacao> &verificacoes);

    static QByteArray Json(const QList<Verificacao> &verificacoes);
    static QString Texto(const QList<Verificacao> &verificacoes);
    static QString NomeSituacao(Situacao situacao);
};

// Exported for the host: runs the checks, prints the report (text when texto is non-zero) on
// standard output and returns the exit code.
extern "C" int DoutorKelmo(int texto);
