/*
 * Writes audit events and daily usage counters to the database through the SQL manager. Each event
 * row is stamped with the clock, the logged-in user code and the machine's host name. Counters are
 * kept as one row per day and key, grown by an update that falls back to an insert.
 */
#include "logevent.h"

#include "kelmoclock.h"
#include "sessao.h"
#include "tsqlmgr.h"

#include <QSysInfo>
#include <QWidget>

TLogEvent::TLogEvent(QObject *tela)
{
    // With no screen given, Tela and TelaCaption stay empty; a QObject that is not a widget gets
    // its class name but no caption.
    if (!tela)
        return;
    Tela = QString::fromLatin1(tela->metaObject()->className());
    if (auto *w = qobject_cast<QWidget *>(tela))
        TelaCaption = w->windowTitle();
}

void TLogEvent::Gravar() const
{
    TSQLMgrDoPool mgr;
    // Each text is cut to a fixed length before binding, and the values follow the column order of
    // the insert.
    mgr->ComandoSQLParams(QStringLiteral("insert into TLOGEVENT (BDDATAHORA, BDCODUSU, BDTABELA, BDTELA, BDCAPTION, "
                                         "BDACAO, BDTIPOACAO, BDMICRO) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                          {TKelmoClock::now(), WP_CODIGOUSUARIO, Tabela.left(60), Tela.left(100), TelaCaption.left(200),
                           Acao.left(4000), TipoAcao, QSysInfo::machineHostName().left(100)},
                          true);
}

void TLogEvent::GravaLogProcesso(QObject *tela, const QString &acao, int tipoAcao)
{
    TLogEvent e(tela);
    e.Acao = acao;
    e.TipoAcao = tipoAcao;
    e.Gravar();
}

namespace {
// Adds to a per-day counter row, creating it on first use.
void soma(const QString &update, const QString &insert, const QVariantList &chave, int quantidade)
{
    TSQLMgrDoPool mgr;
    // The update binds the quantity first and the key after it, while the insert binds the key
    // first and the quantity last, matching each statement's placeholders. On the first use in a
    // day the update touches no row and the insert creates it, so two Increment calls give 1 and
    // then 2.
    mgr->ComandoSQLParams(update, QVariantList{quantidade} + chave, true);
    if (mgr->RowsAffected() == 0)
        mgr->ComandoSQLParams(insert, chave + QVariantList{quantidade}, true);
}
} // namespace

void TResourceCountZYR::Increment(QObject * /*owner*/, int recurso, int tipoSistema)
{
    // The owner is not used; the counter key is the day, the user code, the resource and the
    // module.
    soma(QStringLiteral("update TRESOURCECOUNT set BDQTD = BDQTD + ? where BDDATA = ? and BDCODUSU = ? and "
                        "BDRECURSO = ? and BDSISTEMA = ?"),
         QStringLiteral("insert into TRESOURCECOUNT (BDDATA, BDCODUSU, BDRECURSO, BDSISTEMA, BDQTD) "
                        "values (?, ?, ?, ?, ?)"),
         {TKelmoClock::today(), WP_CODIGOUSUARIO, recurso, tipoSistema}, 1);
}

void TContaProcesso::Inc(int tipo, int quantidade)
{
    soma(QStringLiteral("update TCONTAPROCESSO set BDQTD = BDQTD + ? where BDDATA = ? and BDTIPO = ?"),
         QStringLiteral("insert into TCONTAPROCESSO (BDDATA, BDTIPO, BDQTD) values (?, ?, ?)"),
         {TKelmoClock::today(), tipo}, quantidade);
}
