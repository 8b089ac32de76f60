/*
 * Runs one SQL statement at a time on this thread's database connection, using TConexaoBanco, and
 * buffers the rows in a TClientDataSetZYR. Each database call runs under the configured deadline.
 * The first packet is read at open, and First, Next, Eof, IsEmpty and SearchKey fetch more packets
 * while FetchOnDemand is on. TField converts cell values loosely: null reads as empty, 0 or false,
 * and text is parsed. A per-thread pool recycles components, and TSQLMgrDoPool returns them to the
 * pool.
 */
#include "tsqlmgr.h"

#include "conexaobanco.h"
#include "conexaofirebird.h"
#include "deadlinewatch.h"
#include "exception.h"

#include <QHash>
#include <QMap>
#include <QThread>
#include <mutex>

namespace {
// Exact words are checked first, then the first letter. "YES" is true by 'Y' and "NO" is false by
// 'N'. Empty text is false, and text such as "2" raises EConvertError.
bool textIsTrue(const QString &text)
{
    const QString t = text.trimmed().toUpper();
    if (t.isEmpty())
        return false;
    if (t == QLatin1String("TRUE") || t == QLatin1String("SIM") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("FALSE") || t == QLatin1String("NAO") || t == QStringLiteral("NÃO") ||
        t == QLatin1String("0"))
        return false;
    const QChar c = t.at(0);
    if (c == QLatin1Char('T') || c == QLatin1Char('S') || c == QLatin1Char('Y'))
        return true;
    if (c == QLatin1Char('F') || c == QLatin1Char('N'))
        return false;
    throw EConvertError(QStringLiteral("'%1' não é um valor booleano válido").arg(text));
}

qsizetype columnIndex(const QStringList &columns, const QString &name)
{
    // Returns the first column that matches without regard to case, or -1.
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::mutex g_poolMutex;
// The key is the calling thread's id, so getSQLMgr_do_Pool only hands out components that were
// returned on that same thread.
QHash<Qt::HANDLE, QList<TSQLMGR *>> g_pool;

// Components still in the pool when the process ends are freed with it.
struct PoolCleanup
{
    // Runs at static destruction and deletes only the components still in the pool, not those
    // taken out and never returned.
    ~PoolCleanup()
    {
        std::lock_guard lock(g_poolMutex);
        for (const QList<TSQLMGR *> &free : std::as_const(g_pool))
            qDeleteAll(free);
        g_pool.clear();
    }
} g_poolCleanup;
} // namespace

// ---- TField

QString TField::AsString() const
{
    if (m_value.isNull())
        return {};
    // Date-times and dates are written day first with a four-digit year, and booleans as True or
    // False. Other types use QVariant's own text.
    switch (m_value.typeId()) {
    case QMetaType::QDateTime:
        return m_value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case QMetaType::QDate:
        return m_value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::Bool:
        return m_value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return m_value.toString();
    }
}

qint64 TField::AsLargeInt() const
{
    if (m_value.isNull())
        return 0;
    switch (m_value.typeId()) {
    case QMetaType::Bool:
        return m_value.toBool() ? 1 : 0;
    case QMetaType::Double:
    case QMetaType::Float:
        // Doubles round half away from zero: 2.5 gives 3 and -2.5 gives -3.
        return qRound64(m_value.toDouble());
    case QMetaType::QString: {
        // Text must be a whole number. "12" gives 12, blank text gives 0, and "1.5" raises.
        const QString t = m_value.toString().trimmed();
        if (t.isEmpty())
            return 0;
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(t));
        return v;
    }
    default:
        return m_value.toLongLong();
    }
}

int TField::AsInteger() const
{
    // Goes through AsLargeInt, so the same null, rounding and text rules apply.
    return int(AsLargeInt());
}

double TField::AsFloat() const
{
    if (m_value.isNull())
        return 0;
    if (m_value.typeId() == QMetaType::QString) {
        // The C-locale form is tried first, then the text with commas turned into points. "3,5"
        // reads as 3.5, while "1.234,5" fails both tries and raises.
        const QString t = m_value.toString().trimmed();
        if (t.isEmpty())
            return 0;
        bool ok = false;
        double v = t.toDouble(&ok);
        if (!ok)
            v = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' não é um valor numérico válido").arg(t));
        return v;
    }
    return m_value.toDouble();
}

QDateTime TField::AsDateTime() const
{
    if (m_value.isNull())
        return {};
    switch (m_value.typeId()) {
    case QMetaType::QDateTime:
        return m_value.toDateTime();
    case QMetaType::QDate:
        return QDateTime(m_value.toDate(), QTime(0, 0));
    case QMetaType::QString: {
        const QString t = m_value.toString().trimmed();
        if (t.isEmpty())
            return {};
        // Day-first formats are tried before year-first ones, then a final ISO parse. Text that
        // none of them accepts raises.
        for (const char *fmt : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy", "yyyy-MM-dd HH:mm:ss",
                                "yyyy-MM-dd"}) {
            const QDateTime dt = QDateTime::fromString(t, QLatin1String(fmt));
            if (dt.isValid())
                return dt;
        }
        const QDateTime iso = QDateTime::fromString(t, Qt::ISODate);
        if (iso.isValid())
            return iso;
        throw EConvertError(QStringLiteral("'%1' não é uma data válida").arg(t));
    }
    default:
        return m_value.toDateTime();
    }
}

bool TField::AsBoolean() const
{
    if (m_value.isNull())
        return false;
    // Numbers are true when non-zero. Text goes through textIsTrue and can raise.
    switch (m_value.typeId()) {
    case QMetaType::Bool:
        return m_value.toBool();
    case QMetaType::QString:
        return textIsTrue(m_value.toString());
    default:
        return m_value.toLongLong() != 0;
    }
}

// ---- TClientDataSetZYR

TClientDataSetZYR::TClientDataSetZYR() = default;
TClientDataSetZYR::~TClientDataSetZYR() = default;

void TClientDataSetZYR::reset()
{
    // Dropping the cursor gives its statement back before the buffered rows are cleared.
    m_cursor.reset();
    m_columns.clear();
    m_rows.clear();
}

namespace {
// A server that stops answering must not hold the caller for ever: past the deadline the link is
// cut, the call fails with a message that says so, and the next call attaches anew.
template <typename F> auto comPrazo(F &&chamada)
{
    // The deadline starts when this guard is built from the database configuration. Only an
    // EDatabaseError caught after the deadline expired is replaced by the timeout message, which
    // shows within() divided by 1000 as seconds. Earlier failures and other exception types pass
    // through unchanged.
    const TDatabaseCallDeadline prazo(TConexaoBanco::configuracao());
    try {
        return chamada();
    } catch (const EDatabaseError &) {
        if (prazo.expired())
            throw EDatabaseError(QStringLiteral("O servidor do banco de dados não respondeu em %1 s.")
                                     .arg(prazo.within().count() / 1000));
        throw;
    }
}
} // namespace

void TClientDataSetZYR::fetch(int count)
{
    // With no cursor, every row is already buffered or nothing was opened, so there is nothing to
    // read.
    if (!m_cursor)
        return;
    comPrazo([&] {
        int got = 0;
        try {
            QVariantList row;
            // A negative count reads to the end. A count of 50 stops after 50 rows and keeps the
            // cursor for the next packet.
            while (count < 0 || got < count) {
                if (!m_cursor->fetch(row)) {
                    m_cursor.reset(); // the last row gives the statement back
                    return;
                }
                m_rows.push_back(std::move(row));
                ++got;
            }
        } catch (...) {
            // A failed fetch drops the cursor, so AllFetched becomes true and navigation does not
            // retry that statement. Rows already buffered stay.
            m_cursor.reset();
            throw;
        }
    });
}

int TClientDataSetZYR::GetNextPacket()
{
    const size_t before = m_rows.size();
    // PacketRecords 0 or below means the rest of the result. The return value is the growth in
    // rows, which is 0 once the cursor is gone.
    fetch(PacketRecords > 0 ? PacketRecords : -1);
    return int(m_rows.size() - before);
}

// ---- TSQLMGR

TSQLMGR::TSQLMGR(QObject *owner) : QObject(owner) {}

TSQLMGR::~TSQLMGR() = default;

TSQLMGR *TSQLMGR::CreateMgr(QObject *owner)
{
    return new TSQLMGR(owner);
}

TSQLMGR *TSQLMGR::getSQLMgr_do_Pool()
{
    {
        std::lock_guard lock(g_poolMutex);
        // operator[] creates an empty list for a thread it has not seen. The component returned
        // last is reused first.
        auto &free = g_pool[QThread::currentThreadId()];
        if (!free.isEmpty())
            return free.takeLast();
    }
    // With the pool empty, a component is made without an owner, so only the pool or the caller
    // frees it.
    return new TSQLMGR(nullptr);
}

void TSQLMGR::devolveSQLMgr_Pool(TSQLMGR *mgr)
{
    if (!mgr)
        return;
    // Returns the component to the state of a new one, so the next user gets no result, reference
    // or packet settings from the last user.
    mgr->Close();
    mgr->m_competencia.clear();
    mgr->m_data.PacketRecords = -1;
    mgr->m_data.FetchOnDemand = true;
    std::lock_guard lock(g_poolMutex);
    g_pool[QThread::currentThreadId()].append(mgr);
}

void TSQLMGR::ComandoSQL(const QString &sql, bool execute, bool /*reserved*/)
{
    run(sql, nullptr, execute);
}

void TSQLMGR::ComandoSQLParams(const QString &sql, const QVariantList &params, bool execute)
{
    run(sql, &params, execute);
}

void TSQLMGR::run(const QString &sql, const QVariantList *params, bool execute)
{
    // The old result is discarded first, even when the new statement then fails.
    Close();
    std::unique_ptr<TCursorFirebird> cursor = comPrazo([&] {
        return TConexaoBanco::database().executa(sql, params ? *params : QVariantList(), execute, &m_rowsAffected);
    });
    // A null cursor means there is no result set. Columns and rows stay empty, and RowsAffected
    // holds what executa reported.
    if (!cursor)
        return;
    m_data.m_columns = cursor->columns();
    m_data.m_cursor = std::move(cursor);
    // The first packet is read now, under its own deadline, so errors in the first rows surface
    // from ComandoSQL.
    m_data.fetch(m_data.PacketRecords > 0 ? m_data.PacketRecords : -1);
}

void TSQLMGR::Prepara(const QString &sql)
{
    Close();
    comPrazo([&] { TConexaoBanco::database().prepara(sql); });
}

void TSQLMGR::Close()
{
    m_data.reset();
    m_row = 0;
    m_rowsAffected = 0;
}

bool TSQLMGR::ensureRow(qsizetype index)
{
    // Pulls packets until the index exists or the cursor is used up. With FetchOnDemand off, only
    // the buffered rows count.
    while (index >= qsizetype(m_data.m_rows.size()) && m_data.FetchOnDemand && !m_data.AllFetched())
        m_data.GetNextPacket();
    return index < qsizetype(m_data.m_rows.size());
}

void TSQLMGR::First()
{
    m_row = 0;
}

void TSQLMGR::Next()
{
    // On the last row the index moves one past it, which Eof then reports. At Eof the index stays
    // where it is, and the second call pre-fetches the new current row.
    if (ensureRow(m_row))
        ++m_row;
    ensureRow(m_row);
}

bool TSQLMGR::Eof() const
{
    // Eof and IsEmpty may fetch more rows into the buffer, which is why they cast away const.
    return !const_cast<TSQLMGR *>(this)->ensureRow(m_row);
}

bool TSQLMGR::IsEmpty() const
{
    return !const_cast<TSQLMGR *>(this)->ensureRow(0);
}

int TSQLMGR::RecordCount()
{
    // The whole result counts, not just what one packet brought.
    if (m_data.FetchOnDemand)
        m_data.fetch(-1);
    // With FetchOnDemand off, this counts only the rows buffered so far.
    return int(m_data.m_rows.size());
}

TField TSQLMGR::FN(const QString &column) const
{
    // On an empty result or past the end, any name gives a null TField without raising. Only with
    // a current row does an unknown column raise.
    if (m_data.m_rows.empty() || m_row >= qsizetype(m_data.m_rows.size()))
        return TField();
    const qsizetype i = columnIndex(m_data.m_columns, column);
    if (i >= 0)
        return TField(m_data.m_rows[size_t(m_row)].at(i));
    throw EDatabaseError(QStringLiteral("Campo '%1' não encontrado").arg(column));
}

bool TSQLMGR::SearchKey(const QStringList &fields, const QVariantList &values)
{
    // Columns are resolved before any row is read, so a wrong name raises even on an empty result.
    if (fields.size() != values.size())
        throw EArgumentException(QStringLiteral("SearchKey: campos e valores em número diferente"));
    QList<qsizetype> cols;
    for (const QString &f : fields) {
        const qsizetype c = columnIndex(m_data.m_columns, f);
        if (c < 0)
            throw EDatabaseError(QStringLiteral("Campo '%1' não encontrado").arg(f));
        cols.append(c);
    }
    // Scans from the first row, fetching as needed, so a search that finds no match reads the
    // whole result.
    for (qsizetype r = 0; ensureRow(r); ++r) {
        const QVariantList &row = m_data.m_rows[size_t(r)];
        bool all = true;
        for (qsizetype k = 0; k < cols.size() && all; ++k) {
            const QVariant &have = row.at(cols.at(k));
            const QVariant &want = values.at(k);
            // When either side is text, both are compared as trimmed text without regard to case,
            // so 10 matches " 10". Otherwise QVariant::compare must find them equivalent.
            if (have.typeId() == QMetaType::QString || want.typeId() == QMetaType::QString)
                all = have.toString().trimmed().compare(want.toString().trimmed(), Qt::CaseInsensitive) == 0;
            else
                all = QVariant::compare(have, want) == QPartialOrdering::Equivalent;
        }
        if (all) {
            m_row = r;
            return true;
        }
    }
    return false;
}

QString TSQLMGR::GetListaIndicesDuplicados(QObject *owner)
{
    // Segments of every user index, in order, per table.
    static const QString sql = QStringLiteral(
        "select trim(i.RDB$RELATION_NAME) as BDTABELA, trim(i.RDB$INDEX_NAME) as BDINDICE, "
        "coalesce(i.RDB$UNIQUE_FLAG, 0) as BDUNICO, coalesce(i.RDB$INDEX_TYPE, 0) as BDTIPO, "
        "trim(s.RDB$FIELD_NAME) as BDCAMPO, "
        "case when exists(select 1 from RDB$RELATION_CONSTRAINTS c where c.RDB$INDEX_NAME = i.RDB$INDEX_NAME) "
        "then 1 else 0 end as BDRESTRICAO "
        "from RDB$INDICES i join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
        "where coalesce(i.RDB$SYSTEM_FLAG, 0) = 0 and i.RDB$EXPRESSION_BLR is null "
        "order by i.RDB$RELATION_NAME, 6 desc, i.RDB$INDEX_NAME, s.RDB$FIELD_POSITION");
    // A local component on this thread's connection. PacketRecords stays -1, so the whole result
    // is read when it opens.
    TSQLMGR mgr(owner);
    mgr.ComandoSQL(sql);

    // Constraint indexes come first so that a plain index repeating one is the one listed:
    // two constraint indexes on the same columns (a one-to-one key) cannot be dropped and are no finding.
    struct Index { QString table, name; QStringList fields; int type = 0; bool constraint = false; };
    QList<Index> indexes;
    for (mgr.First(); !mgr.Eof(); mgr.Next()) {
        const QString table = mgr.FN(QStringLiteral("BDTABELA")).AsString();
        const QString name = mgr.FN(QStringLiteral("BDINDICE")).AsString();
        // Rows arrive grouped by index in segment order. A new name starts an entry, and each row
        // adds its field to the current entry.
        if (indexes.isEmpty() || indexes.last().name != name)
            indexes.append({table, name, {}, mgr.FN(QStringLiteral("BDTIPO")).AsInteger(),
                            mgr.FN(QStringLiteral("BDRESTRICAO")).AsInteger() == 1});
        indexes.last().fields.append(mgr.FN(QStringLiteral("BDCAMPO")).AsString());
    }

    QStringList lines;
    QMap<QString, QString> seen; // table + direction + segments -> first index
    for (const Index &ix : indexes) {
        // The key includes the index type and the field order, so fields (A,B) and (B,A) are not
        // duplicates, and neither are indexes of different types.
        const QString key = ix.table + QLatin1Char('|') + QString::number(ix.type) + QLatin1Char('|') +
                            ix.fields.join(QLatin1Char(','));
        const auto it = seen.constFind(key);
        // The first index seen for a key is the one others are compared with. A later constraint
        // index is never listed, and a later plain one gives a line such as "T: IX_B duplica IX_A
        // (A, B)".
        if (it == seen.constEnd())
            seen.insert(key, ix.name);
        else if (!ix.constraint)
            lines.append(QStringLiteral("%1: %2 duplica %3 (%4)")
                             .arg(ix.table, ix.name, it.value(), ix.fields.join(QStringLiteral(", "))));
    }
    return lines.join(QLatin1Char('\n'));
}
