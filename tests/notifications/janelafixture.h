/*
 * Builds a bare main window carrying the named children that notification components look up: a
 * task menu with one hidden action per TVigiaTarefas entry, a notification button that opens that
 * menu, a new-version button, a task timer and a tray icon. Every object is parented to the
 * window, so destroying the struct destroys them all, and entrada finds a task action by its
 * object name.
 */
#pragma once

#include "vigiatarefas.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>

// The main window's controls the notification components work on, as the shell names them.
struct JanelaNotificacoes
{
    QMainWindow janela;
    QMenu *pmTarefas = new QMenu(&janela);
    QToolButton *botao = new QToolButton(&janela);
    QToolButton *novaVersao = new QToolButton(&janela);
    QTimer *tmTarefa = new QTimer(&janela);

    JanelaNotificacoes()
    {
        pmTarefas->setObjectName(QStringLiteral("pmTarefas"));
        // Created in another order than the menu's, as the window does.
        QList<TEntradaTarefa> entradas = TVigiaTarefas::Entradas();
        // Reversed so the actions exist in a different order than Entradas returns them; code
        // under test has to find them by name, not by position.
        std::reverse(entradas.begin(), entradas.end());
        for (const TEntradaTarefa &e : entradas) {
            QAction *a = pmTarefas->addAction(QLatin1String(e.nome));
            a->setObjectName(QLatin1String(e.nome));
            // Every action starts hidden.
            a->setVisible(false);
        }
        botao->setObjectName(QStringLiteral("barra_notificacao"));
        botao->setMenu(pmTarefas);
        novaVersao->setObjectName(QStringLiteral("barra_novaversao"));
        tmTarefa->setObjectName(QStringLiteral("tmTarefa"));
        // 2000 ms between ticks; the timer is only configured here, not started.
        tmTarefa->setInterval(2000);
        auto *bandeja = new QSystemTrayIcon(&janela);
        bandeja->setObjectName(QStringLiteral("tiKelmo"));
    }
    // Gives nullptr when no action in the menu has that object name, as findChild does.
    QAction *entrada(const QString &nome) const { return pmTarefas->findChild<QAction *>(nome); }
};
