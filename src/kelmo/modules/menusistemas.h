#pragma once

#include <QObject>
#include <QString>

class QAction;
class QKeyEvent;
class QMenu;
class QWidget;

// The drop-down of modules (pmSistemas) and the Ctrl(+Alt)+digit chords that click its items.
class TMenuSistemas : public QObject
{
    Q_OBJECT
public:
    explicit TMenuSistemas(QWidget *janela);

    QMenu *pmSistemas() const { return m_menu; }
    QAction *item(const QString &menuItem) const;

    // Every module item becomes prefix + its caption suffix.
    void MontaMenuSistema(const QString &prefixo);

    // Clicks the item of a module chord; true when the key was one (it is then handled).
    bool FormShortCut(const QKeyEvent *evento);

private:
    QMenu *m_menu;
};
