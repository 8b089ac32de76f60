#pragma once

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class TCursorFirebird;

// One field of the current row. On an empty result every field reads as empty text, 0,
// false or null, which callers rely on.
class TField
{
public:
    TField() = default;
    explicit TField(QVariant value) : m_value(std::move(value)) {}

    QVariant Value() const { return m_value; }
    bool IsNull() const { return m_value.isNull(); }
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    QDateTime AsDateTime() const;
    bool AsBoolean() const;

private:
    QVariant m_value;
};

// The result buffer behind a TSQLMGR, with the fetch controls of a client dataset.
// PacketRecords -1 fetches the whole result on open; a positive count fetches that many
// rows at a time, more as the cursor reaches the end when FetchOnDemand is on.
class TClientDataSetZYR
{
public:
    int PacketRecords = -1;
    bool FetchOnDemand = true;

    // Fetches the next packet; returns how many rows came.
    int GetNextPacket();
    bool AllFetched() const { return !m_cursor; }

    TClientDataSetZYR();
    ~TClientDataSetZYR();

private:
    friend class TSQLMGR;
    void reset();
    void fetch(int count);

    std::unique_ptr<TCursorFirebird> m_cursor;
    QStringList m_columns;
    std::vector<QVariantList> m_rows;
};

// The query component: one statement at a time on this thread's connection.
class TSQLMGR : public QObject
{
    Q_OBJECT
public:
    explicit TSQLMGR(QObject *owner = nullptr);
    ~TSQLMGR() override;

    static TSQLMGR *CreateMgr(QObject *owner);
    static TSQLMGR *getSQLMgr_do_Pool();
    static void devolveSQLMgr_Pool(TSQLMGR *mgr);

    // Lists the indexes that repeat another index of the same table on the same
    // segments, one line each; empty when there are none.
    static QString GetListaIndicesDuplicados(QObject *owner);

    // A complete SQL text. execute false opens the result (cursor on the first row);
    // true runs a statement without result. Raises EDatabaseError with the server's message.
    void ComandoSQL(const QString &sql, bool execute = false, bool reserved = false);
    // The same with values bound to the '?' placeholders in order. (A distinct name: a braced
    // single value would otherwise pick the bool overload.)
    void ComandoSQLParams(const QString &sql, const QVariantList &params, bool execute = false);
    // Prepares without running: raises when a table or column does not exist.
    void Prepara(const QString &sql);

    void First();
    void Next();
    bool Eof() const; // EOF is a C macro
    bool IsEmpty() const;
    int RecordCount();
    void Close();

    TField FN(const QString &column) const;
    QStringList FieldNames() const { return m_data.m_columns; }

    void SetCompentencia(const QString &referencia) { m_competencia = referencia; }
    QString Competencia() const { return m_competencia; }

    // Moves the cursor to the first row whose fields equal the values (text compared
    // without regard to case); false, cursor unchanged, when none does.
    bool SearchKey(const QStringList &fields, const QVariantList &values);

    TClientDataSetZYR *GetInstanceFactory() { return &m_data; }

    // Rows affected by the last executed statement.
    int RowsAffected() const { return m_rowsAffected; }

private:
    void run(const QString &sql, const QVariantList *params, bool execute);
    bool ensureRow(qsizetype index);

    TClientDataSetZYR m_data;
    qsizetype m_row = 0;
    int m_rowsAffected = 0;
    QString m_competencia;
};

// Returns a pooled component in a finally step whatever happens.
class TSQLMgrDoPool
{
public:
    TSQLMgrDoPool() : m_mgr(TSQLMGR::getSQLMgr_do_Pool()) {}
    ~TSQLMgrDoPool() { TSQLMGR::devolveSQLMgr_Pool(m_mgr); }
    TSQLMgrDoPool(const TSQLMgrDoPool &) = delete;
    TSQLMgrDoPool &operator=(const TSQLMgrDoPool &) = delete;
    TSQLMGR *operator->() const { return m_mgr; }
    TSQLMGR *get() const { return m_mgr; }

private:
    TSQLMGR *m_mgr;
};
