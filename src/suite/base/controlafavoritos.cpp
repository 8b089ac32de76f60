/*
 * Caches the logged-in user's favourites and unclicked new menu entries, which carrega reads
 * together from TUSUARIO_FAVORITOS and TMENU_NOVO with TUSUARIO_MENU_NOVO. Readers reload the
 * cache when WP_CODIGOUSUARIO differs from the user it was read for. Writers change the database
 * and then call AtualizarFavoritos, which reloads and emits favoritosAlterados, unless a
 * suspension holds the signal back until the outermost resume.
 */
#include "controlafavoritos.h"

#include "kelmoclock.h"
#include "sessao.h"
#include "tsqlmgr.h"

#include <algorithm>

TControlaFavoritos *TControlaFavoritos::Instancia()
{
    // Created on first use and never deleted.
    static TControlaFavoritos *instancia = new TControlaFavoritos;
    return instancia;
}

void TControlaFavoritos::carrega()
{
    // The user is recorded first, so user 0 also counts as read and yields empty lists instead of
    // a query on every call.
    m_usuario = WP_CODIGOUSUARIO;
    m_telas.clear();
    m_novos.clear();
    if (WP_CODIGOUSUARIO == 0)
        return;
    TSQLMgrDoPool q;
    q->ComandoSQLParams(QStringLiteral("select BDCLASSE, BDCAPTION, BDCAMINHO, BDCODSIS, BDINDICE from TUSUARIO_FAVORITOS "
                                       "where BDCODUSU = ? order by BDINDICE, BDCLASSE"),
                        {WP_CODIGOUSUARIO});
    // Equal BDINDICE values fall back to the class name, as the query orders them.
    for (q->First(); !q->Eof(); q->Next())
        m_telas.append({q->FN(QStringLiteral("BDCLASSE")).AsString(), q->FN(QStringLiteral("BDCAPTION")).AsString(),
                        q->FN(QStringLiteral("BDCAMINHO")).AsString(), q->FN(QStringLiteral("BDCODSIS")).AsInteger(),
                        q->FN(QStringLiteral("BDINDICE")).AsInteger()});
    // Entries whose end date is today or later and for which this user has no click row; names are
    // kept in upper case so MenuNovo matches them ignoring case.
    q->ComandoSQLParams(QStringLiteral("select n.BDMENUNAME from TMENU_NOVO n where n.BDDATAFIM >= ? and not exists("
                                       "select 1 from TUSUARIO_MENU_NOVO u where u.BDCODUSU = ? and "
                                       "u.BDMENUNAME = n.BDMENUNAME)"),
                        {TKelmoClock::now().date(), WP_CODIGOUSUARIO});
    for (q->First(); !q->Eof(); q->Next())
        m_novos.insert(q->FN(QStringLiteral("BDMENUNAME")).AsString().toUpper());
}

QList<TTelaFavorita> TControlaFavoritos::getTelasFavoritas() const
{
    if (m_usuario != WP_CODIGOUSUARIO)
        const_cast<TControlaFavoritos *>(this)->carrega();
    QList<TTelaFavorita> l = m_telas;
    // The stable sort keeps the index order inside each module: indexes 1 (module 2), 2 (module 1)
    // and 3 (module 2) come out as 2, 1, 3.
    if (FavoritosPorModulos)
        std::stable_sort(l.begin(), l.end(),
                         [](const TTelaFavorita &a, const TTelaFavorita &b) { return a.Sistema < b.Sistema; });
    return l;
}

void TControlaFavoritos::UpdateIndexFavorito(const QString &classe, int index)
{
    if (WP_CODIGOUSUARIO == 0)
        return;
    TSQLMgrDoPool q;
    // Only the database changes; the cached list keeps the old index until the next reload.
    q->ComandoSQLParams(QStringLiteral("update TUSUARIO_FAVORITOS set BDINDICE = ? where BDCODUSU = ? and BDCLASSE = ?"),
                        {index, WP_CODIGOUSUARIO, classe}, true);
}

void TControlaFavoritos::ReloadOrdenacao()
{
    carrega();
}

void TControlaFavoritos::AtualizarFavoritos()
{
    carrega();
    if (m_suspensoes > 0) {
        m_pendente = true;
        return;
    }
    emit favoritosAlterados();
}

void TControlaFavoritos::SuspenderAtualizarFavoritos()
{
    ++m_suspensoes;
}

void TControlaFavoritos::RetomarAtualizarFavoritos()
{
    // A resume without a matching suspend does nothing; only the outermost resume emits, and only
    // when an update was held back.
    if (m_suspensoes > 0 && --m_suspensoes == 0 && m_pendente) {
        m_pendente = false;
        emit favoritosAlterados();
    }
}

void TControlaFavoritos::AdicionarFavorito(const TTelaFavorita &tela)
{
    if (WP_CODIGOUSUARIO == 0)
        return;
    TSQLMgrDoPool q;
    // One past the user's highest index, 1 when the user has none yet.
    q->ComandoSQLParams(QStringLiteral("select coalesce(max(BDINDICE), 0) + 1 as PROXIMO from TUSUARIO_FAVORITOS "
                                       "where BDCODUSU = ?"),
                        {WP_CODIGOUSUARIO});
    const int proximo = q->FN(QStringLiteral("PROXIMO")).AsInteger();
    // Matching on user and class: an existing favourite keeps its own index, which the inner
    // select finds, and only takes the new caption, path and module; a new one takes proximo, e.g.
    // 5 when the highest index is 4.
    q->ComandoSQLParams(QStringLiteral("update or insert into TUSUARIO_FAVORITOS (BDCODUSU, BDCLASSE, BDCAPTION, "
                                       "BDCAMINHO, BDCODSIS, BDINDICE) values (?, ?, ?, ?, ?, coalesce((select "
                                       "BDINDICE from TUSUARIO_FAVORITOS where BDCODUSU = ? and BDCLASSE = ?), ?)) "
                                       "matching (BDCODUSU, BDCLASSE)"),
                        {WP_CODIGOUSUARIO, tela.Name, tela.Caption, tela.Caminho, tela.Sistema, WP_CODIGOUSUARIO,
                         tela.Name, proximo},
                        true);
    AtualizarFavoritos();
}

void TControlaFavoritos::RemoverFavorito(const QString &classe)
{
    if (WP_CODIGOUSUARIO == 0)
        return;
    TSQLMgrDoPool q;
    q->ComandoSQLParams(QStringLiteral("delete from TUSUARIO_FAVORITOS where BDCODUSU = ? and BDCLASSE = ?"),
                        {WP_CODIGOUSUARIO, classe}, true);
    AtualizarFavoritos();
}

bool TControlaFavoritos::EhFavorito(const QString &classe) const
{
    const QList<TTelaFavorita> telas = getTelasFavoritas();
    return std::any_of(telas.cbegin(), telas.cend(),
                       [&classe](const TTelaFavorita &t) { return t.Name.compare(classe, Qt::CaseInsensitive) == 0; });
}

bool TControlaFavoritos::MenuNovo(const QString &nomeItem) const
{
    if (m_usuario != WP_CODIGOUSUARIO)
        const_cast<TControlaFavoritos *>(this)->carrega();
    return m_novos.contains(nomeItem.toUpper());
}

void TControlaFavoritos::ClicarMenuNovo(const QString &nomeItem)
{
    if (WP_CODIGOUSUARIO == 0 || !MenuNovo(nomeItem))
        return;
    TSQLMgrDoPool q;
    q->ComandoSQLParams(QStringLiteral("select BDMENUNAME from TMENU_NOVO where upper(BDMENUNAME) = ?"),
                        {nomeItem.toUpper()});
    // Uses the spelling stored in TMENU_NOVO, falling back to the given name.
    const QString nome = q->IsEmpty() ? nomeItem : q->FN(QStringLiteral("BDMENUNAME")).AsString();
    q->ComandoSQLParams(QStringLiteral("update or insert into TUSUARIO_MENU_NOVO (BDCODUSU, BDMENUNAME) values (?, ?) "
                                       "matching (BDCODUSU, BDMENUNAME)"),
                        {WP_CODIGOUSUARIO, nome}, true);
    // The entry stops being new in the cache at once, without a notification.
    m_novos.remove(nomeItem.toUpper());
}
