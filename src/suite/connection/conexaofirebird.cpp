/*
 * Wraps the Firebird OO API for one attachment. abre attaches, obtem and devolve keep a small
 * cache of prepared statements keyed by SQL text, and executa binds parameters through
 * montaEntrada, runs the statement and hands back a TCursorFirebird. Selects normally share one
 * read-only read-committed transaction, counted in m_abertosNaLeitura so that encerraLeitura
 * commits it only when no cursor still reads from it; other statements, and selects that must
 * write, get a transaction of their own. decodifica turns each output message into QVariants, and
 * finishing a cursor closes its result set, ends its transaction and returns its statement to the
 * cache.
 */
#include "conexaofirebird.h"

#include "exception.h"

#include <QDateTime>
#include <cmath>
#include <cstring>
#include <firebird/Interface.h>
#include <ibase.h>

using namespace Firebird;

namespace {
constexpr unsigned kDialeto = 3;
// The most statements devolve keeps; past this number the oldest text in m_ordem is dropped.
constexpr int kCacheMaximo = 64;
// The largest byte length accepted for a text parameter, checked in montaEntrada before the
// builder sees it.
constexpr unsigned kVarcharMaximo = 32765;
// Character set numbers given to QByteArray parameters and to all other text parameters in
// montaEntrada.
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
// Day zero of ISC_DATE: dates go in and out as day counts from this date.
const QDate kDataBase(1858, 11, 17);
// Read-only and read-committed with record versions, and no waiting on locks. Both the shared read
// transaction and the private transaction of a vistaDaTransacao select use it.
const unsigned char kTpbLeitura[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                                     isc_tpb_nowait};

// What these name is fixed for the life of a transaction (the monitoring tables' snapshot, the
// transaction's own number and context): a select on them gets a transaction of its own.
bool vistaDaTransacao(const QString &sql)
{
    // A plain substring test, so the marks also match inside literals or longer names; such a
    // match costs only an extra transaction.
    for (const char *marca : {"MON$", "CURRENT_TRANSACTION", "USER_TRANSACTION"})
        if (sql.contains(QLatin1String(marca), Qt::CaseInsensitive))
            return true;
    return false;
}

IMaster *master()
{
    static IMaster *const m = fb_get_master_interface();
    return m;
}

} // namespace

// A status of its own for each call; the wrapper collects errors instead of throwing.
struct TStatusFirebird
{
    // Each status comes from the master interface and is disposed of with this object, which is
    // why copying is deleted.
    IStatus *raw = master()->getStatus();
    CheckStatusWrapper w{raw};
    TStatusFirebird() = default;
    TStatusFirebird(const TStatusFirebird &) = delete;
    TStatusFirebird &operator=(const TStatusFirebird &) = delete;
    ~TStatusFirebird() { raw->dispose(); }
    // The overloaded address-of lets calls write "&st" and get the wrapper the API expects.
    CheckStatusWrapper *operator&() { return &w; }
    bool falhou() const { return (w.getState() & IStatus::STATE_ERRORS) != 0; }
    bool tem(ISC_STATUS code) const
    {
        const intptr_t *v = w.getErrors();
        // Walks the status vector pair by pair; cstring entries carry a length and a pointer and
        // so take three slots. The walk stops at the first tag outside this list, which includes
        // the end marker.
        for (; v[0] == isc_arg_gds || v[0] == isc_arg_string || v[0] == isc_arg_number ||
               v[0] == isc_arg_interpreted || v[0] == isc_arg_sql_state || v[0] == isc_arg_cstring;
             v += v[0] == isc_arg_cstring ? 3 : 2)
            if (v[0] == isc_arg_gds && v[1] == code)
                return true;
        return false;
    }
    // The server's message lines joined as the Qt driver joined them, which callers have seen.
    QString texto() const
    {
        const ISC_STATUS *v = w.getErrors();
        QString msg;
        char buf[512];
        // fb_interpret advances v past each message and returns zero after the last one.
        while (fb_interpret(buf, sizeof buf, &v)) {
            if (!msg.isEmpty())
                msg += QLatin1String(" - ");
            msg += QString::fromUtf8(buf);
        }
        return msg;
    }
};

namespace {
using Status = TStatusFirebird;

template <typename T> T ler(const char *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T> void grava(char *p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

// The type a value of this column has in Qt, also when it is null.
QMetaType tipoQt(unsigned tipo, int escala)
{
    switch (tipo) {
    case SQL_SHORT:
    case SQL_LONG:
        // A scaled integer is a fixed-point decimal, so it surfaces as double; unscaled integers
        // keep an integer type.
        return escala ? QMetaType::fromType<double>() : QMetaType::fromType<int>();
    case SQL_INT64:
        return escala ? QMetaType::fromType<double>() : QMetaType::fromType<qlonglong>();
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QMetaType::fromType<double>();
    case SQL_TIMESTAMP:
        return QMetaType::fromType<QDateTime>();
    case SQL_TYPE_DATE:
        return QMetaType::fromType<QDate>();
    case SQL_TYPE_TIME:
        return QMetaType::fromType<QTime>();
    case SQL_BLOB:
        return QMetaType::fromType<QByteArray>();
    case SQL_BOOLEAN:
        return QMetaType::fromType<bool>();
    default:
        // Text types and anything unlisted fall back to QString, so even an unknown column yields
        // a typed null.
        return QMetaType::fromType<QString>();
    }
}

QTime hora(ISC_TIME t)
{
    // ISC_TIME counts ten-thousandths of a second, so dividing by 10 gives milliseconds: 360000000
    // becomes 36000000 ms, which is 10:00.
    return QTime(0, 0).addMSecs(int(t / 10));
}

// The input message for the values, each in the type of its QVariant: the server converts to
// the parameter's type and refuses what does not fit.
struct Entrada
{
    // Released by the destructor; buffer holds the message laid out as this metadata describes it.
    IMessageMetadata *meta = nullptr;
    QByteArray buffer;
    Entrada() = default;
    Entrada(const Entrada &) = delete;
    Entrada &operator=(const Entrada &) = delete;
    ~Entrada()
    {
        if (meta)
            meta->release();
    }
};
} // namespace

struct TCursorFirebird::Prepared
{
    QString sql;
    IStatement *stmt = nullptr;
    IMessageMetadata *in = nullptr;
    IMessageMetadata *out = nullptr;
    unsigned tipo = 0;
    QStringList colunas;
    struct Coluna
    {
        // tipo has the nullable low bit cleared, so a switch on it sees the base SQL type.
        unsigned tipo, tamanho, offset, nullOffset;
        int escala;
    };
    std::vector<Coluna> layout;
    unsigned tamanhoSaida = 0;

    ~Prepared()
    {
        if (out)
            out->release();
        if (in)
            in->release();
        // A successful free also releases the statement; release is called separately only when
        // free fails.
        if (stmt) {
            Status st;
            stmt->free(&st);
            if (st.falhou())
                stmt->release();
        }
    }
};

namespace {
void montaEntrada(IMessageMetadata *in, const QVariantList &params, Entrada &e)
{
    Status st;
    const unsigned n = in->getCount(&st);
    // The count must match exactly; extra or missing values are refused before any builder is
    // made.
    if (n != unsigned(params.size()))
        throw EDatabaseError(QStringLiteral("Parameter count mismatch"));
    IMetadataBuilder *b = in->getBuilder(&st);
    if (st.falhou())
        throw EDatabaseError(st.texto());
    // Keeps the encoded text per index so the second pass copies exactly the bytes whose length
    // the first pass declared.
    std::vector<QByteArray> texto(n);
    for (unsigned i = 0; i < n && !st.falhou(); ++i) {
        const QVariant &v = params.at(i);
        if (v.isNull())
            continue; // the parameter's own type, marked null
        unsigned tipo = 0, tamanho = 0, charset = 0;
        // Each value declares its own type and the server converts it: a QString "12" bound to an
        // integer parameter is sent as a UTF-8 varchar of length 2.
        switch (v.typeId()) {
        case QMetaType::Bool:
            tipo = SQL_BOOLEAN, tamanho = 1;
            break;
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            // Types that fit in 32 signed bits go as SQL_LONG; UInt and the wider types go as
            // SQL_INT64.
            tipo = SQL_LONG, tamanho = 4;
            break;
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            tipo = SQL_INT64, tamanho = 8;
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            tipo = SQL_DOUBLE, tamanho = 8;
            break;
        case QMetaType::QDate:
            tipo = SQL_TYPE_DATE, tamanho = 4;
            break;
        case QMetaType::QTime:
            tipo = SQL_TYPE_TIME, tamanho = 4;
            break;
        case QMetaType::QDateTime:
            tipo = SQL_TIMESTAMP, tamanho = 8;
            break;
        case QMetaType::QByteArray:
            texto[i] = v.toByteArray();
            tipo = SQL_VARYING, charset = kCharsetOctets;
            break;
        default:
            texto[i] = v.toString().toUtf8();
            tipo = SQL_VARYING, charset = kCharsetUtf8;
            break;
        }
        if (tipo == SQL_VARYING) {
            if (unsigned(texto[i].size()) > kVarcharMaximo) {
                b->release();
                throw EDatabaseError(QStringLiteral("O valor do parâmetro %1 tem %2 bytes, mais que os %3 aceitos")
                                         .arg(i + 1)
                                         .arg(texto[i].size())
                                         .arg(kVarcharMaximo));
            }
            // An empty text declares length 1, while the length prefix written below for it stays
            // 0.
            tamanho = std::max<unsigned>(1, unsigned(texto[i].size()));
        }
        b->setType(&st, i, tipo);
        b->setScale(&st, i, 0);
        b->setLength(&st, i, tamanho);
        if (tipo == SQL_VARYING)
            b->setCharSet(&st, i, charset);
    }
    // The builder is released on every path from here on; metadata is taken only if every setter
    // succeeded.
    if (!st.falhou())
        e.meta = b->getMetadata(&st);
    b->release();
    if (st.falhou())
        throw EDatabaseError(st.texto());
    // Zero-filled at the message length, then filled at the offsets of the built metadata rather
    // than in builder order.
    e.buffer = QByteArray(int(e.meta->getMessageLength(&st)), '\0');
    char *buf = e.buffer.data();
    for (unsigned i = 0; i < n; ++i) {
        const QVariant &v = params.at(i);
        // -1 is the null indicator and 0 means not null; every field gets its indicator before its
        // value.
        grava<short>(buf + e.meta->getNullOffset(&st, i), v.isNull() ? -1 : 0);
        if (v.isNull())
            continue;
        char *p = buf + e.meta->getOffset(&st, i);
        switch (e.meta->getType(&st, i) & ~1u) {
        case SQL_BOOLEAN:
            grava<FB_BOOLEAN>(p, v.toBool() ? FB_TRUE : FB_FALSE);
            break;
        case SQL_LONG:
            grava<ISC_LONG>(p, v.toInt());
            break;
        case SQL_INT64:
            grava<ISC_INT64>(p, v.toLongLong());
            break;
        case SQL_DOUBLE:
            grava<double>(p, v.toDouble());
            break;
        case SQL_TYPE_DATE:
            // Days from kDataBase, so 1858-11-18 is written as 1.
            grava<ISC_DATE>(p, ISC_DATE(kDataBase.daysTo(v.toDate())));
            break;
        case SQL_TYPE_TIME:
            // Milliseconds times ten gives ISC_TIME units: 00:00:01 becomes 10000.
            grava<ISC_TIME>(p, ISC_TIME(QTime(0, 0).msecsTo(v.toTime()) * 10));
            break;
        case SQL_TIMESTAMP: {
            const QDateTime dt = v.toDateTime();
            grava<ISC_DATE>(p, ISC_DATE(kDataBase.daysTo(dt.date())));
            // A timestamp is a date followed directly by a time in the same field.
            grava<ISC_TIME>(p + sizeof(ISC_DATE), ISC_TIME(QTime(0, 0).msecsTo(dt.time()) * 10));
            break;
        }
        case SQL_VARYING:
            grava<ISC_USHORT>(p, ISC_USHORT(texto[i].size()));
            std::memcpy(p + sizeof(ISC_USHORT), texto[i].constData(), size_t(texto[i].size()));
            break;
        }
    }
}
} // namespace

// ---- TCursorFirebird

TCursorFirebird::~TCursorFirebird()
{
    finish(true);
}

void TCursorFirebird::finish(bool commit)
{
    Status st;
    // Order matters: the result set closes before its transaction ends, and the statement goes
    // back to the cache last.
    if (m_resultSet) {
        m_resultSet->close(&st);
        if (st.falhou())
            m_resultSet->release();
        m_resultSet = nullptr;
    }
    // Leaves the open count of the shared read transaction, so encerraLeitura may commit it once
    // the count reaches zero.
    if (m_naLeitura) {
        --m_conexao->m_abertosNaLeitura;
        m_naLeitura = false;
    }
    if (m_ownTransaction) {
        Status fim;
        if (commit)
            m_ownTransaction->commit(&fim);
        // A failed commit falls back to a rollback, and a failed rollback only releases the
        // handle.
        if (!commit || fim.falhou()) {
            Status desfaz;
            m_ownTransaction->rollback(&desfaz);
            if (desfaz.falhou())
                m_ownTransaction->release();
        }
        m_ownTransaction = nullptr;
    }
    // Returning the statement lets the next executa of the same text skip the prepare.
    if (m_prepared && m_conexao)
        m_conexao->devolve(m_prepared);
    m_prepared.reset();
}

bool TCursorFirebird::fetch(QVariantList &row)
{
    // Rows decoded ahead, such as executa's one output row, are served before the result set is
    // read.
    if (!m_ready.empty()) {
        row = std::move(m_ready.front());
        m_ready.erase(m_ready.begin());
        return true;
    }
    if (!m_resultSet)
        return false;
    Status st;
    char *buf = m_buffer.data();
    const int r = m_resultSet->fetchNext(&st, buf);
    if (r == IStatus::RESULT_NO_DATA) {
        // End of data finishes the cursor at once, committing any private transaction and freeing
        // the statement for reuse.
        finish(true);
        return false;
    }
    if (r != IStatus::RESULT_OK) {
        // The text is taken before finish closes everything, so the error still reports the
        // server's message; verificaPerda marks the connection lost when a network code is
        // present.
        const QString msg = st.texto();
        m_conexao->verificaPerda(st);
        finish(false);
        throw EDatabaseError(msg);
    }
    decodifica(row);
    return true;
}

void TCursorFirebird::decodifica(QVariantList &row)
{
    Status st;
    const char *buf = m_buffer.constData();
    // Blobs are read in the transaction that produced the row: the cursor's own if it has one,
    // otherwise the shared read transaction.
    ITransaction *tra = m_ownTransaction ? m_ownTransaction : m_conexao->m_leitura;
    row.clear();
    row.reserve(qsizetype(m_prepared->layout.size()));
    for (const Prepared::Coluna &c : m_prepared->layout) {
        // A nonzero null indicator gives a null QVariant typed as the column would be.
        if (ler<short>(buf + c.nullOffset)) {
            row.append(QVariant(tipoQt(c.tipo, c.escala)));
            continue;
        }
        const char *p = buf + c.offset;
        // Scale is negative for decimals: scale -2 gives divisor 100, so a stored 12345 reads as
        // 123.45.
        const double divisor = c.escala ? std::pow(10.0, -c.escala) : 1.0;
        switch (c.tipo) {
        case SQL_TEXT:
            // CHAR columns keep their padding, because the full declared length is decoded.
            row.append(QString::fromUtf8(p, qsizetype(c.tamanho)));
            break;
        case SQL_VARYING:
            row.append(QString::fromUtf8(p + sizeof(ISC_USHORT), qsizetype(ler<ISC_USHORT>(p))));
            break;
        case SQL_SHORT:
            row.append(c.escala ? QVariant(ler<ISC_SHORT>(p) / divisor) : QVariant(int(ler<ISC_SHORT>(p))));
            break;
        case SQL_LONG:
            row.append(c.escala ? QVariant(ler<ISC_LONG>(p) / divisor) : QVariant(int(ler<ISC_LONG>(p))));
            break;
        case SQL_INT64:
            row.append(c.escala ? QVariant(double(ler<ISC_INT64>(p)) / divisor)
                                : QVariant(qlonglong(ler<ISC_INT64>(p))));
            break;
        case SQL_FLOAT:
            row.append(double(ler<float>(p)));
            break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            row.append(ler<double>(p));
            break;
        case SQL_TYPE_DATE:
            row.append(kDataBase.addDays(ler<ISC_DATE>(p)));
            break;
        case SQL_TYPE_TIME:
            row.append(hora(ler<ISC_TIME>(p)));
            break;
        case SQL_TIMESTAMP:
            row.append(QDateTime(kDataBase.addDays(ler<ISC_DATE>(p)), hora(ler<ISC_TIME>(p + sizeof(ISC_DATE)))));
            break;
        case SQL_BOOLEAN:
            row.append(ler<FB_BOOLEAN>(p) != FB_FALSE);
            break;
        case SQL_BLOB: {
            ISC_QUAD id = ler<ISC_QUAD>(p);
            IBlob *blob = m_conexao->m_att->openBlob(&st, tra, &id, 0, nullptr);
            QByteArray data;
            char chunk[16384];
            unsigned len = 0;
            int s;
            // Reads in 16 KiB chunks until a call returns neither OK nor SEGMENT, which happens at
            // the end of the blob or on an error.
            while (!st.falhou() && ((s = blob->getSegment(&st, sizeof chunk, chunk, &len)) == IStatus::RESULT_OK ||
                                    s == IStatus::RESULT_SEGMENT))
                data.append(chunk, qsizetype(len));
            if (blob) {
                Status fecha;
                blob->close(&fecha);
                if (fecha.falhou())
                    blob->release();
            }
            // A blob error aborts the whole cursor: its transaction rolls back before the error is
            // raised.
            if (st.falhou()) {
                const QString msg = st.texto();
                finish(false);
                throw EDatabaseError(msg);
            }
            row.append(data);
            break;
        }
        default:
            row.append(QVariant(tipoQt(c.tipo, c.escala)));
            break;
        }
    }
}

// ---- TConexaoFirebird

std::shared_ptr<TConexaoFirebird> TConexaoFirebird::abre(const Parametros &p)
{
    // Shared from the start so that executa can hand its cursors shared_from_this().
    std::shared_ptr<TConexaoFirebird> c(new TConexaoFirebird);
    Status st;
    IXpbBuilder *dpb = master()->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    if (st.falhou())
        throw EDatabaseError(st.texto());
    // An empty user or password is left out of the DPB rather than sent as empty text.
    if (!p.usuario.isEmpty())
        dpb->insertString(&st, isc_dpb_user_name, p.usuario.constData());
    if (!p.senha.isEmpty())
        dpb->insertString(&st, isc_dpb_password, p.senha.constData());
    // The connection charset is UTF8, matching the UTF-8 encoding and decoding of text throughout
    // this file.
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    if (p.tempoLimiteSegundos > 0)
        dpb->insertInt(&st, isc_dpb_connect_timeout, p.tempoLimiteSegundos);
    IProvider *provider = master()->getDispatcher();
    if (!st.falhou())
        c->m_att = provider->attachDatabase(&st, p.banco.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    // The provider and the builder are released whatever the attach returned; only after that is a
    // failure raised.
    provider->release();
    dpb->dispose();
    if (st.falhou() || !c->m_att)
        throw EDatabaseError(st.texto());
    return c;
}

TConexaoFirebird::~TConexaoFirebird()
{
    esvaziaCache();
    if (m_leitura) {
        Status st;
        m_leitura->commit(&st);
        if (st.falhou())
            m_leitura->release();
    }
    if (m_att) {
        Status st;
        m_att->detach(&st);
        if (st.falhou())
            m_att->release();
    }
}

ITransaction *TConexaoFirebird::leitura()
{
    // Started on first need and shared by every select that does not need its own transaction,
    // until encerraLeitura ends it.
    if (m_leitura)
        return m_leitura;
    Status st;
    m_leitura = m_att->startTransaction(&st, sizeof kTpbLeitura, kTpbLeitura);
    if (st.falhou()) {
        m_leitura = nullptr;
        falha(st);
    }
    return m_leitura;
}

void TConexaoFirebird::encerraLeitura()
{
    // Kept while any cursor still reads from it, so a DDL run with a cursor open leaves it alive.
    if (!m_leitura || m_abertosNaLeitura > 0)
        return;
    Status st;
    m_leitura->commit(&st);
    if (st.falhou())
        m_leitura->release();
    m_leitura = nullptr;
}

void TConexaoFirebird::falha(const TStatusFirebird &st)
{
    // Marks a lost connection before raising, so that devolve stops caching from then on.
    verificaPerda(st);
    throw EDatabaseError(st.texto());
}

void TConexaoFirebird::verificaPerda(const TStatusFirebird &st)
{
    for (const ISC_STATUS code : {isc_network_error, isc_net_read_err, isc_net_write_err, isc_att_shutdown,
                                  isc_shutdown, isc_conn_lost})
        if (st.tem(code))
            m_perdida = true;
}

std::shared_ptr<TCursorFirebird::Prepared> TConexaoFirebird::obtem(const QString &sql)
{
    // A cached statement is taken out rather than shared: while a cursor uses it, the same text
    // prepares a fresh one.
    if (const auto it = m_cache.constFind(sql); it != m_cache.constEnd()) {
        std::shared_ptr<Prepared> p = it.value();
        m_cache.erase(it);
        m_ordem.removeOne(sql);
        return p;
    }
    auto p = std::make_shared<Prepared>();
    p->sql = sql;
    Status st;
    // Prepared in the read transaction, which is started if needed; metadata comes back with the
    // prepare.
    p->stmt = m_att->prepare(&st, leitura(), 0, sql.toUtf8().constData(), kDialeto,
                             IStatement::PREPARE_PREFETCH_METADATA);
    if (st.falhou()) {
        p->stmt = nullptr;
        falha(st);
    }
    p->tipo = p->stmt->getType(&st);
    p->in = p->stmt->getInputMetadata(&st);
    p->out = p->stmt->getOutputMetadata(&st);
    if (st.falhou())
        falha(st);
    const unsigned n = p->out->getCount(&st);
    for (unsigned i = 0; i < n; ++i) {
        p->colunas.append(QString::fromUtf8(p->out->getAlias(&st, i)));
        p->layout.push_back({p->out->getType(&st, i) & ~1u, p->out->getLength(&st, i), p->out->getOffset(&st, i),
                             p->out->getNullOffset(&st, i), p->out->getScale(&st, i)});
    }
    p->tamanhoSaida = p->out->getMessageLength(&st);
    if (st.falhou())
        falha(st);
    return p;
}

// Takes a statement back from a cursor or from a caller of obtem; after a connection loss nothing
// more is cached.
void TConexaoFirebird::devolve(const std::shared_ptr<Prepared> &p)
{
    // A second copy of a text in use, or a statement that changes metadata, is not kept.
    if (!p || m_perdida || p->tipo == isc_info_sql_stmt_ddl || m_cache.contains(p->sql))
        return;
    // The least recently returned text goes first: with 64 already cached, returning a 65th drops
    // the oldest entry in m_ordem.
    if (m_cache.size() >= kCacheMaximo)
        m_cache.remove(m_ordem.takeFirst());
    m_cache.insert(p->sql, p);
    m_ordem.append(p->sql);
}

void TConexaoFirebird::esvaziaCache()
{
    m_cache.clear();
    m_ordem.clear();
}

void TConexaoFirebird::prepara(const QString &sql)
{
    devolve(obtem(sql));
}

std::unique_ptr<TCursorFirebird> TConexaoFirebird::executa(const QString &sql, const QVariantList &params,
                                                           bool execute, int *rowsAffected)
{
    *rowsAffected = 0;
    std::shared_ptr<Prepared> p = obtem(sql);
    // Statements prepared here hold the objects they name, and the read transaction the tables it
    // read: metadata changes of this connection need both gone.
    if (p->tipo == isc_info_sql_stmt_ddl) {
        esvaziaCache();
        encerraLeitura();
    }
    Entrada entrada;
    try {
        montaEntrada(p->in, params, entrada);
    } catch (...) {
        devolve(p);
        throw;
    }

    std::unique_ptr<TCursorFirebird> cursor(new TCursorFirebird);
    cursor->m_conexao = shared_from_this();
    cursor->m_columns = p->colunas;
    cursor->m_buffer = QByteArray(int(p->tamanhoSaida), '\0');
    const bool select = p->tipo == isc_info_sql_stmt_select;
    // Plain selects first try the shared read transaction; execute asks for a write transaction
    // even for a select.
    if (select && !execute) {
        Status st;
        ITransaction *tra = leitura();
        if (vistaDaTransacao(sql)) {
            tra = m_att->startTransaction(&st, sizeof kTpbLeitura, kTpbLeitura);
            if (st.falhou()) {
                devolve(p);
                falha(st);
            }
            cursor->m_ownTransaction = tra;
        }
        cursor->m_resultSet = p->stmt->openCursor(&st, tra, entrada.meta, entrada.buffer.data(), p->out, 0);
        if (!st.falhou()) {
            cursor->m_prepared = std::move(p);
            if (!cursor->m_ownTransaction) {
                cursor->m_naLeitura = true;
                ++m_abertosNaLeitura;
            }
            return cursor;
        }
        // The cursor gives up this attempt: finish undoes any private transaction but does not
        // return p, which the cursor does not hold yet.
        cursor->m_resultSet = nullptr;
        cursor->finish(false);
        // A select that writes (a procedure's, say) runs again below in a transaction that may.
        if (!st.tem(isc_read_only_trans)) {
            devolve(p);
            falha(st);
        }
    }

    Status st;
    ITransaction *tra = m_att->startTransaction(&st, 0, nullptr); // snapshot, write, wait
    if (st.falhou()) {
        devolve(p);
        falha(st);
    }
    // Rolls back, returns the statement and raises; because falha always throws, code after a call
    // to it runs only on success.
    const auto desfaz = [&](Status &erro) {
        Status r;
        tra->rollback(&r);
        if (r.falhou())
            tra->release();
        devolve(p);
        falha(erro);
    };
    if (select) {
        cursor->m_resultSet = p->stmt->openCursor(&st, tra, entrada.meta, entrada.buffer.data(), p->out, 0);
        if (st.falhou()) {
            cursor->m_resultSet = nullptr;
            desfaz(st);
        }
        // The private write transaction travels with the cursor and is committed when the cursor
        // finishes.
        cursor->m_ownTransaction = tra;
        cursor->m_prepared = std::move(p);
        if (!execute)
            return cursor;
        cursor->finish(true); // run for its effect only
        return nullptr;
    }
    const bool saida = !p->layout.empty();
    p->stmt->execute(&st, tra, entrada.meta, entrada.buffer.data(), saida ? p->out : nullptr,
                     saida ? cursor->m_buffer.data() : nullptr);
    if (st.falhou())
        desfaz(st);
    *rowsAffected = p->tipo == isc_info_sql_stmt_ddl ? -1 : int(p->stmt->getAffectedRecords(&st));
    // When there is no output row, or the caller only wants the effect, the transaction commits
    // now and no cursor is returned.
    if (!saida || execute) {
        tra->commit(&st);
        if (st.falhou())
            desfaz(st);
        devolve(p);
        return nullptr;
    }
    // An output row (EXECUTE PROCEDURE, RETURNING) reads as a one-row result.
    cursor->m_ownTransaction = tra;
    cursor->m_prepared = std::move(p);
    QVariantList row;
    cursor->decodifica(row);
    cursor->m_ready.push_back(std::move(row));
    // Set only so that decodifica reads blobs in this transaction; it is cleared so that finish
    // below does not commit it a second time.
    cursor->m_ownTransaction = nullptr;
    tra->commit(&st);
    if (st.falhou())
        desfaz(st);
    // Returns the prepared statement to the cache, while the row stays in m_ready for the first
    // fetch.
    cursor->finish(true);
    return cursor;
}
