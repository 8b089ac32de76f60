#pragma once
// Two generated modules of 3,000 menu entries each, for the switch benches: their main forms
// (registered under the real modules' class names, after the real libraries, so they replace
// them) and a screen class for most entries.
#include "classregistry.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <memory>
#include <vector>

namespace modulogerado {

inline constexpr int Topos = 10, Grupos = 6, Subgrupos = 5, Folhas = 10; // 3,000 entries

inline QString nomeEntrada(const QString &prefixo, int n)
{
    return QStringLiteral("%1Tela%2_TTAB%2__CAD").arg(prefixo).arg(n, 4, 10, QLatin1Char('0'));
}

// The generated menu, also built with no rules as the baseline.
inline void montaArvore(QMenuBar *barra, const QString &prefixo, QObject *dono)
{
    int n = 0;
    for (int t = 0; t < Topos; ++t) {
        QMenu *topo = barra->addMenu(QStringLiteral("&Menu %1").arg(t));
        topo->setObjectName(QStringLiteral("un%1Topo%2").arg(prefixo).arg(t));
        topo->menuAction()->setObjectName(topo->objectName());
        for (int g = 0; g < Grupos; ++g) {
            QMenu *grupo = topo->addMenu(QStringLiteral("Grupo %1.%2").arg(t).arg(g));
            grupo->setObjectName(QStringLiteral("un%1Grupo%2_%3").arg(prefixo).arg(t).arg(g));
            grupo->menuAction()->setObjectName(grupo->objectName());
            for (int s = 0; s < Subgrupos; ++s) {
                QMenu *sub = grupo->addMenu(QStringLiteral("Subgrupo %1.%2.%3").arg(t).arg(g).arg(s));
                sub->setObjectName(QStringLiteral("un%1Sub%2_%3_%4").arg(prefixo).arg(t).arg(g).arg(s));
                sub->menuAction()->setObjectName(sub->objectName());
                for (int f = 0; f < Folhas; ++f, ++n) {
                    auto *a = new QAction(QStringLiteral("Tela número %1...").arg(n), dono);
                    a->setObjectName(nomeEntrada(prefixo, n));
                    a->setProperty("tag", 0);
                    a->setProperty("groupIndex", 0);
                    sub->addAction(a);
                }
            }
        }
    }
}

inline std::vector<std::unique_ptr<TClassRegistrar>> registraModulo(const QString &classe, const QString &prefixo)
{
    std::vector<std::unique_ptr<TClassRegistrar>> registros;
    TClassInfoZYR form;
    form.className = classe;
    form.create = [prefixo](QObject *owner) -> QObject * {
        auto *f = new QMainWindow(qobject_cast<QWidget *>(owner));
        auto *barra = new QMenuBar(f);
        barra->setObjectName(QStringLiteral("mmPrincipal"));
        f->setMenuBar(barra);
        montaArvore(barra, prefixo, f);
        return f;
    };
    registros.push_back(std::make_unique<TClassRegistrar>(form));
    const int total = Topos * Grupos * Subgrupos * Folhas;
    for (int n = 0; n < total; ++n) {
        if (n % 10 == 9) // a few entries without a screen, as in real modules
            continue;
        TClassInfoZYR tela;
        tela.className = QStringLiteral("TfrTela%1").arg(n, 4, 10, QLatin1Char('0'));
        tela.create = [](QObject *owner) -> QObject * { return new QWidget(qobject_cast<QWidget *>(owner)); };
        registros.push_back(std::make_unique<TClassRegistrar>(tela));
    }
    return registros;
}

} // namespace modulogerado
