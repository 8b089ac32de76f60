#pragma once

#include "tresourceszyr.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QString>

class QWidget;

// The main window's picture lists, filled once from the picture bundle when the window is first
// shown: each toolbar button, notification entry and module item gets the picture named like it.
class TRecursosKelmo : public QObject
{
    Q_OBJECT
public:
    explicit TRecursosKelmo(QObject *parent = nullptr);

    TImageList imBarraMenu{QSize(24, 24)};
    TImageList imBarraMenu_D{QSize(24, 24)};
    TImageList imBarraMenu_H{QSize(24, 24)};
    TImageList imTarefas{QSize(24, 24)};
    TImageList imMenu{QSize(16, 16)};
    TImageList imSistemas{QSize(24, 24)};
    TImageList imRedesSociais{QSize(24, 24)};

    // Indexes in imBarraMenu of the blinking pictures (FIndex_NovaVersao, ...), by field name.
    QHash<QString, int> FIndex;
    int FNewReleaseImagem = -1;

    // Fills every list (each in one update) and hands the pictures to the window's controls.
    void LoadResources(QWidget *janela, TResources_ZYR &recursos);

    // The toolbar picture stored for a field of FIndex (normal, disabled and hot); null when
    // there is none.
    QIcon IconeDaBarra(const QString &campo) const { return Icone(imBarraMenu, FIndex.value(campo, -1), &imBarraMenu_D, &imBarraMenu_H); }

    // The icon of an index: the normal picture, with the disabled and hot ones when those lists have it.
    QIcon Icone(const TImageList &normal, int indice, const TImageList *desabilitada = nullptr,
                const TImageList *quente = nullptr) const;
};
