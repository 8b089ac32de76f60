/*
 * Keeps each toast type's mute as one text value per user setting, read and written only through
 * the ler and gravar functions. NotificacaoHabilitada counts the toasts held back while a mute
 * lasts. On its first call after the end date it clears that date and marks the entry as having
 * something to tell. RetidasAoTerminar then returns the count once and erases the entry.
 * DesabilitarNotificacao starts a new three-month mute with a zero count.
 */
#include "silencionotificacoes.h"

#include "kelmoclock.h"
#include "screenuserconfig.h"

#include <QStringList>

namespace {
const QString kTela = QStringLiteral("TfrNotificacaoPadrao");
}

// By default the values go to the user's screen settings under the toast form's name; tests can
// replace ler and gravar.
TSilencioNotificacoes::TSilencioNotificacoes()
    : ler([](const QString &chave) { return TScreenUserConfig::CarregarDoUsuario_Estatico(kTela, chave); }),
      gravar([](const QString &chave, const QString &valor) {
          TScreenUserConfig::SalvarParaUsuario_Estatico(kTela, chave, valor);
      })
{
}

QString TSilencioNotificacoes::Chave(const QString &tipo)
{
    // The settings column holds 100 characters.
    return (QStringLiteral("Silencio:") + tipo).left(100);
}

// Stored as "<until, ISO>|<held back>|<to tell>"; anything unreadable counts as not muted.
TSilencioNotificacoes::Estado TSilencioNotificacoes::carrega(const QString &tipo) const
{
    Estado e;
    const QStringList partes = ler(Chave(tipo)).split(QLatin1Char('|'));
    if (partes.size() == 3) {
        e.ate = QDateTime::fromString(partes[0], Qt::ISODate);
        // A negative or unreadable count reads as 0.
        e.retidas = qMax(0, partes[1].toInt());
        e.avisar = partes[2] == u"1";
    }
    return e;
}

void TSilencioNotificacoes::salva(const QString &tipo, const Estado &e)
{
    // An entry with no end date and nothing to tell is written as empty text, which carrega reads
    // back as not muted.
    gravar(Chave(tipo), e.ate.isValid() || e.avisar ? e.ate.toString(Qt::ISODate) + QLatin1Char('|') +
                                                          QString::number(e.retidas) + QLatin1Char('|') +
                                                          (e.avisar ? u'1' : u'0')
                                                    : QString());
}

bool TSilencioNotificacoes::NotificacaoHabilitada(const QString &tipo, bool conta)
{
    Estado e = carrega(tipo);
    if (!e.ate.isValid())
        return true;
    if (TKelmoClock::now() < e.ate) {
        if (conta) {
            ++e.retidas;
            salva(tipo, e);
        }
        return false;
    }
    // The mute is over: the stored count stays, so the next RetidasAoTerminar can report it.
    e.ate = QDateTime();
    e.avisar = true;
    salva(tipo, e);
    return true;
}

void TSilencioNotificacoes::DesabilitarNotificacao(const QString &tipo)
{
    salva(tipo, {TKelmoClock::now().addMonths(3), 0, false});
}

int TSilencioNotificacoes::RetidasAoTerminar(const QString &tipo)
{
    const Estado e = carrega(tipo);
    // Gives -1 while the mute still runs (ate valid) and once the count has already been reported
    // (avisar false).
    if (!e.avisar || e.ate.isValid())
        return -1;
    // Erasing the entry is what makes the report happen only once.
    salva(tipo, {});
    return e.retidas;
}
