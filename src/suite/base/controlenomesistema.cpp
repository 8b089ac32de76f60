/*
 * Serves product names from the installation settings, read once into a process-wide cache behind
 * a mutex and reread by loadResStr. getTextoSubstituindoSistema replaces the placeholders with
 * them, and substituiSistemaEmComponente applies that to the texts of a whole widget tree.
 */
#include "controlenomesistema.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QWidget>
#include <mutex>

namespace {
struct Nomes
{
    // False until the first read, so nomes() knows it must load.
    bool carregado = false;
    QString sistema;
    QString sistemaAC;
    QString ac;
    bool fenra = false;
    bool novoVisual = false;
};

std::mutex g_mutex;
Nomes g_nomes;

Nomes carregaNomes()
{
    QSettings s(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
    s.beginGroup(QStringLiteral("NomeSistema"));
    Nomes n;
    n.carregado = true;
    n.sistema = s.value(QStringLiteral("Sistema"), QStringLiteral("Kelmo")).toString();
    n.ac = s.value(QStringLiteral("AC"), QStringLiteral("AC")).toString();
    // When unset, the combined name is the two others joined by a space, "Kelmo AC" with all
    // defaults.
    n.sistemaAC = s.value(QStringLiteral("SistemaAC"), n.sistema + QLatin1Char(' ') + n.ac).toString();
    // Only the edition "Fenra", in any case, sets the flag; an unset or different value leaves it
    // false.
    n.fenra = s.value(QStringLiteral("Edicao")).toString().compare(QLatin1String("Fenra"), Qt::CaseInsensitive) == 0;
    n.novoVisual = s.value(QStringLiteral("NovoVisual"), false).toBool();
    return n;
}

Nomes nomes()
{
    std::lock_guard lock(g_mutex);
    if (!g_nomes.carregado)
        g_nomes = carregaNomes();
    // A copy is returned, so callers use it after the lock is released.
    return g_nomes;
}

template <typename T, typename Get, typename Set>
void troca(QObject *root, Get get, Set set)
{
    // findChildren searches the whole tree below root, but not root itself.
    const auto list = root->findChildren<T *>();
    for (T *o : list) {
        const QString antes = (o->*get)();
        const QString depois = TControleNomeSistema::getTextoSubstituindoSistema(antes);
        // A setter runs only when a placeholder was really replaced.
        if (depois != antes)
            (o->*set)(depois);
    }
}
} // namespace

void TControleNomeSistema::loadResStr()
{
    // Read outside the lock and swapped in, replacing names already cached.
    Nomes n = carregaNomes();
    std::lock_guard lock(g_mutex);
    g_nomes = n;
}

QString TControleNomeSistema::getTextoSubstituindoSistema(const QString &texto)
{
    // Without a '#' there can be no placeholder, and the settings are not even read.
    if (!texto.contains(QLatin1Char('#')))
        return texto;
    const Nomes n = nomes();
    QString t = texto;
    t.replace(QLatin1String("#SISTEMAAC#"), n.sistemaAC);
    t.replace(QLatin1String("#SISTEMA#"), n.sistema);
    t.replace(QLatin1String("#AC#"), n.ac);
    return t;
}

void TControleNomeSistema::substituiSistemaEmComponente(QObject *root)
{
    if (!root)
        return;
    // The root's own title and tool tip; troca reaches only its descendants.
    if (auto *w = qobject_cast<QWidget *>(root)) {
        w->setWindowTitle(getTextoSubstituindoSistema(w->windowTitle()));
        w->setToolTip(getTextoSubstituindoSistema(w->toolTip()));
    }
    troca<QLabel>(root, &QLabel::text, &QLabel::setText);
    troca<QAbstractButton>(root, &QAbstractButton::text, &QAbstractButton::setText);
    troca<QGroupBox>(root, &QGroupBox::title, &QGroupBox::setTitle);
    troca<QLineEdit>(root, &QLineEdit::placeholderText, &QLineEdit::setPlaceholderText);
    troca<QAction>(root, &QAction::text, &QAction::setText);
    troca<QAction>(root, &QAction::toolTip, &QAction::setToolTip);
    // Every widget's tool tip, labels and buttons included.
    troca<QWidget>(root, &QWidget::toolTip, &QWidget::setToolTip);
}

QString TControleNomeSistema::NomeSistema()
{
    return nomes().sistema;
}

bool TControleNomeSistema::isFenra()
{
    return nomes().fenra;
}

bool TControleNomeSistema::isNovoVisual()
{
    return nomes().novoVisual;
}

bool ehPersonalizacaoZYR(int codigo)
{
    return codigo == 50 || (codigo >= 80000 && codigo <= 89999);
}

QString chaveTextoProtegido(TTextoProtegido texto)
{
    switch (texto) {
    case TTextoProtegido::LinkFAQ:
        return QStringLiteral("Links/FAQ");
    case TTextoProtegido::LinkAjudaBI:
        return QStringLiteral("Links/AjudaBI");
    case TTextoProtegido::SenhaEmailMonitoramento:
        return QStringLiteral("Monitoramento/SenhaEmail");
    case TTextoProtegido::LinkPesquisaFAQ:
        return QStringLiteral("Links/PesquisaFAQ");
    }
    // An unknown value gives an empty key.
    return {};
}

QString fDescriptografaSimples(TTextoProtegido texto)
{
    const QSettings s(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
    // The value is returned as stored; empty when the key is absent.
    return s.value(chaveTextoProtegido(texto)).toString();
}
