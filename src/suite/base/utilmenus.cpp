/*
 * Gathers menu helpers for the suite: settings read from one QSettings scope, a lookup of the push
 * program through Linux /proc and its detached start, a case-insensitive registry of menu
 * handlers, and checks of staff and personalisation against lists of numbers in settings. The
 * handler registry is a function-local static, so Registra and getOnClick share it from first use.
 */
#include "utilmenus.h"

#include "sessao.h"
#include "usuariomgr.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSettings>
#include <QUrl>
#include <unistd.h>

namespace {
QSettings configuracao()
{
    return QSettings(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
}

QHash<QString, TMenuClick::Handler> &cliques()
{
    static QHash<QString, TMenuClick::Handler> h;
    return h;
}
} // namespace

QString TDiretorioPUSH2::GetDiretorioAtual()
{
    const QString pasta = configuracao().value(QStringLiteral("Push/Diretorio")).toString().trimmed();
    // A blank setting and a path that is not an existing folder both give an empty string, which
    // AbreTelaPushZYR refuses.
    return !pasta.isEmpty() && QFileInfo(pasta).isDir() ? pasta : QString();
}

namespace {
// A program that has ended but was not yet reaped by its parent ("zombie") is not running.
bool encerrado(const QString &arquivoStat)
{
    QFile stat(arquivoStat);
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray linha = stat.readAll();
    const qsizetype fim = linha.lastIndexOf(')'); // the name may hold blanks and parentheses
    // The state letter follows ") " in /proc/<pid>/stat, hence fim + 2; 'Z' and 'X' count as
    // ended, and so does an unreadable or truncated file.
    return fim < 0 || fim + 2 >= linha.size() || linha.at(fim + 2) == 'Z' || linha.at(fim + 2) == 'X';
}
} // namespace

bool TDiretorioPUSH2::getPushRodando()
{
    const uid_t eu = getuid();
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Only numeric entries of /proc are processes; the name is matched with or without ".exe",
        // and the process must belong to this user.
        if (pid.isEmpty() || !pid.at(0).isDigit())
            continue;
        QFile comm(proc.filePath(pid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QString nome = QString::fromLocal8Bit(comm.readAll()).trimmed();
        if (nome.compare(u"PushZYR", Qt::CaseInsensitive) != 0 && nome.compare(u"PushZYR.exe", Qt::CaseInsensitive) != 0)
            continue;
        if (QFileInfo(proc.filePath(pid)).ownerId() == eu && !encerrado(proc.filePath(pid + QStringLiteral("/stat"))))
            return true;
    }
    return false;
}

QString TUtilTelasPushZYR::ProgramaPush(const QString &diretorio)
{
    return QDir(diretorio).filePath(QStringLiteral("PushZYR"));
}

bool TUtilTelasPushZYR::AbreTelaPushZYR(const QString &diretorio, TTipoTelaPush tela, int origem)
{
    if (diretorio.isEmpty())
        return false;
    // The screen number and origin are passed as the two arguments, and the program's folder
    // becomes its working directory.
    return QProcess::startDetached(ProgramaPush(diretorio), {QString::number(int(tela)), QString::number(origem)},
                                   diretorio);
}

void TMenuClick::Registra(const QString &nomeItem, Handler handler)
{
    // Keys are upper-cased on both insert and lookup, so "mnSobre" and "MNSOBRE" name the same
    // entry, and a second Registra replaces the first.
    if (handler)
        cliques().insert(nomeItem.toUpper(), std::move(handler));
    else
        cliques().remove(nomeItem.toUpper());
}

bool TMenuClick::getOnClick(QAction *item, QWidget *janela)
{
    if (!item || cliques().isEmpty())
        return false;
    const auto it = cliques().constFind(item->objectName().toUpper());
    if (it == cliques().constEnd())
        return false;
    const Handler handler = it.value(); // the handler may register or remove entries
    handler(item, janela);
    return true;
}

void TUtilMenus::HabilitarSeUsuarioZYR(QAction *item, bool usuarioZYR)
{
    if (item)
        item->setEnabled(usuarioZYR);
}

bool fPersonZYRInterno(bool)
{
    // The argument is ignored; only personalisation code 50 answers true.
    return WP_PERSONALIZACAO_CODIGO == 50;
}

bool IsUsuarioInternoEspecifico(const QObject *item)
{
    // Without an intranet login (code 0 or less) no item is allowed; the setting holds a list such
    // as "81001, 81002", read by ParseNumeros.
    if (!item || WP_CODIGOUSUARIOINTRANET <= 0)
        return false;
    const QString lista =
        configuracao().value(QStringLiteral("UsuariosInternos/") + item->objectName()).toString();
    return TUsuarioMGR::ParseNumeros(lista).contains(WP_CODIGOUSUARIOINTRANET);
}

bool GetPersonalizacaoEquipeContabil()
{
    const QString lista = configuracao().value(QStringLiteral("Personalizacao/EquipeContabil")).toString();
    return TUsuarioMGR::ParseNumeros(lista).contains(WP_PERSONALIZACAO_CODIGO);
}

bool ehServicoKelmo()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().compare(u"ServicoKelmo",
                                                                                        Qt::CaseInsensitive) == 0;
}

void ShellExecuteZYR_Open(QWidget *, const QString &alvo)
{
    if (alvo.trimmed().isEmpty())
        return;
    // fromUserInput turns a local path into a file URL and a bare host name into a web address.
    const QUrl url = QUrl::fromUserInput(alvo.trimmed());
    QDesktopServices::openUrl(url);
}
