#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
class IMessageMetadata;
class IResultSet;
} // namespace Firebird

class TConexaoFirebird;
struct TStatusFirebird;

// One open result. Selects read in the connection's read-only transaction; a result that came
// out of a write (a procedure's output row, or a select that had to write) holds its own
// transaction and commits it once the last row is read or the result is closed.
class TCursorFirebird
{
public:
    ~TCursorFirebird();
    TCursorFirebird(const TCursorFirebird &) = delete;
    TCursorFirebird &operator=(const TCursorFirebird &) = delete;

    const QStringList &columns() const { return m_columns; }
    // The next row into row; false at the end (the result is closed then). Raises EDatabaseError.
    bool fetch(QVariantList &row);

private:
    friend class TConexaoFirebird;
struct TStatusFirebird;
    struct Prepared;
    TCursorFirebird() = default;
    void finish(bool commit);
    void decodifica(QVariantList &row);

    std::shared_ptr<TConexaoFirebird> m_conexao;
    std::shared_ptr<Prepared> m_prepared;
    Firebird::IResultSet *m_resultSet = nullptr;
    Firebird::ITransaction *m_ownTransaction = nullptr;
    bool m_naLeitura = false; // open in the connection's read transaction
    QByteArray m_buffer;
    QStringList m_columns;
    std::vector<QVariantList> m_ready; // rows already known (a procedure's output)
};

// A native attachment to the office database, for one thread: a read-only, read-committed
// transaction kept open for selects (it neither writes pages nor holds back garbage collection),
// writes each in a transaction of their own committed at once, and the statements it prepared.
class TConexaoFirebird : public std::enable_shared_from_this<TConexaoFirebird>
{
public:
    struct Parametros
    {
        QByteArray banco;   // "host/port:path" or a file path for the embedded engine
        QByteArray usuario;
        QByteArray senha;   // empty for the embedded engine
        int tempoLimiteSegundos = 0; // attach deadline on a server; 0 leaves the library's own
    };

    // Raises EDatabaseError with the server's message when the attach fails.
    static std::shared_ptr<TConexaoFirebird> abre(const Parametros &p);
    ~TConexaoFirebird();
    TConexaoFirebird(const TConexaoFirebird &) = delete;
    TConexaoFirebird &operator=(const TConexaoFirebird &) = delete;

    // Runs one statement with values bound to its '?' in order. Returns the open result of a
    // select (execute false), else null with rowsAffected set (-1 for metadata statements).
    std::unique_ptr<TCursorFirebird> executa(const QString &sql, const QVariantList &params, bool execute,
                                             int *rowsAffected);
    // Prepares without running: raises when a table or column does not exist.
    void prepara(const QString &sql);

    // False once the server or the link to it is gone; the next use attaches anew.
    bool valida() const { return !m_perdida; }
    int statementsEmCache() const { return int(m_cache.size()); }

private:
    friend class TCursorFirebird;
    using Prepared = TCursorFirebird::Prepared;
    TConexaoFirebird() = default;

    Firebird::ITransaction *leitura();
    void encerraLeitura();
    std::shared_ptr<Prepared> obtem(const QString &sql);
    void devolve(const std::shared_ptr<Prepared> &p);
    void esvaziaCache();
    [[noreturn]] void falha(const TStatusFirebird &st);
    void verificaPerda(const TStatusFirebird &st);

    Firebird::IAttachment *m_att = nullptr;
    Firebird::ITransaction *m_leitura = nullptr;
    int m_abertosNaLeitura = 0;
    QHash<QString, std::shared_ptr<Prepared>> m_cache;
    QList<QString> m_ordem; // least recently used first
    bool m_perdida = false;
};
