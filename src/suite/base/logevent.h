#pragma once

#include <QString>

class QObject;
class QWidget;

// An audit event of the process log (table TLOGEVENT): who did what on which screen.
class TLogEvent
{
public:
    // Screen and caption are taken from the widget (class name and window title) when given.
    explicit TLogEvent(QObject *tela = nullptr);

    QString Tabela;
    QString Tela;
    QString TelaCaption;
    QString Acao;
    int TipoAcao = 0;

    void Gravar() const;
    // The process-log form: the action text on a screen, of action kind 4 unless told.
    static void GravaLogProcesso(QObject *tela, const QString &acao, int tipoAcao = 4);
};

// Usage counters.
class TResourceCountZYR
{
public:
    // One use of a resource number by the user in a module, counted per day.
    static void Increment(QObject *owner, int recurso, int tipoSistema);
};

class TContaProcesso
{
public:
    // Counts processes of a kind, per day.
    static void Inc(int tipo, int quantidade = 1);
};
