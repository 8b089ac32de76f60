/*
 * Turns a generated menu entry into a report window: the entry's object name carries the
 * repository code after the prefix, BuscaRelatorio reads that row from TREPOSITORIO, and a window
 * showing its fields opens.
 */
#include "controlemenusistemas.h"

#include "dialogos.h"
#include "tsqlmgr.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>

QString TControleMenuSistemas::IdentificadorRelatorio(const QString &nomeItem)
{
    const QLatin1String prefixo(PrefixoGerador);
    // "mmGerador_Rel_Aut_123" gives "123", with the prefix matched ignoring case; any other name
    // gives an empty string.
    return nomeItem.startsWith(prefixo, Qt::CaseInsensitive) ? nomeItem.mid(prefixo.size()) : QString();
}

std::optional<TRelatorioRepositorio> TControleMenuSistemas::BuscaRelatorio(const QString &codigo)
{
    bool numero = false;
    // A code that is not an integer, empty included, gives no report and runs no query.
    const int cod = codigo.toInt(&numero);
    if (!numero)
        return std::nullopt;
    TSQLMgrDoPool mgr;
    mgr->ComandoSQLParams(QStringLiteral("select BDCODREP, BDCHAVEZYR, BDPASTA, BDNOMEREP, BDTIPO from TREPOSITORIO "
                                         "where BDCODREP = ?"),
                          {cod});
    if (mgr->IsEmpty())
        return std::nullopt;
    TRelatorioRepositorio r;
    r.Codigo = mgr->FN(QStringLiteral("BDCODREP")).AsString();
    r.Nome = mgr->FN(QStringLiteral("BDNOMEREP")).AsString().trimmed();
    r.Pasta = mgr->FN(QStringLiteral("BDPASTA")).AsString().trimmed();
    r.Tipo = mgr->FN(QStringLiteral("BDTIPO")).AsInteger();
    r.ChaveZYR = mgr->FN(QStringLiteral("BDCHAVEZYR")).AsInteger();
    return r;
}

QWidget *TControleMenuSistemas::OnReportMenuClick(QAction *item)
{
    if (!item)
        return nullptr;
    const QString codigo = IdentificadorRelatorio(item->objectName());
    const auto relatorio = BuscaRelatorio(codigo);
    if (!relatorio) {
        // The message shows the code taken from the name, which can be empty.
        MsgOK(QStringLiteral("O relatório %1 não foi encontrado no repositório do gerador.").arg(codigo));
        return nullptr;
    }
    // A top-level window that deletes itself on close; the returned pointer is only good until
    // then.
    auto *tela = new TfrRelatorioGerador(*relatorio);
    tela->setAttribute(Qt::WA_DeleteOnClose);
    tela->show();
    return tela;
}

TfrRelatorioGerador::TfrRelatorioGerador(const TRelatorioRepositorio &relatorio, QWidget *parent)
    : QWidget(parent), m_codigo(relatorio.Codigo)
{
    setObjectName(QStringLiteral("frRelatorioGerador"));
    setWindowTitle(relatorio.Nome);
    auto *layout = new QFormLayout(this);
    // Type 1 shows as export, 4 as query, and any other value as report.
    const QString tipo = relatorio.Tipo == 1   ? QStringLiteral("Exportação")
                         : relatorio.Tipo == 4 ? QStringLiteral("Consulta")
                                               : QStringLiteral("Relatório");
    layout->addRow(QStringLiteral("Código:"), new QLabel(relatorio.Codigo, this));
    layout->addRow(QStringLiteral("Tipo:"), new QLabel(tipo, this));
    layout->addRow(QStringLiteral("Pasta:"), new QLabel(relatorio.Pasta, this));
    layout->addRow(QStringLiteral("Origem:"),
                   new QLabel(relatorio.ChaveZYR > 0 ? QStringLiteral("ZYR") : QStringLiteral("Escritório"), this));
}
