/*
 * Fills the window's image lists through a TResources_ZYR loader, then sets icons and an
 * imageIndex property on toolbar buttons, menu entries and social-network entries by looking up
 * their object names. The loader keeps a current target list: each setImages call redirects later
 * getBitmapIndex calls, so the order of the steps decides which list each picture lands in. Every
 * list is held in one update for the load and released together. FIndex and FNewReleaseImagem keep
 * indexes for later use.
 */
#include "recursoskelmo.h"

#include "controlenomesistema.h"

#include <QAction>
#include <QMenu>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

TRecursosKelmo::TRecursosKelmo(QObject *parent) : QObject(parent) {}

QIcon TRecursosKelmo::Icone(const TImageList &normal, int indice, const TImageList *desabilitada,
                            const TImageList *quente) const
{
    QIcon icone;
    // An index outside the normal list gives a null icon.
    if (indice < 0 || indice >= normal.Count())
        return icone;
    // Each list adds its mode to the icon built so far. A null optional list leaves that mode out.
    icone = normal.Icone(indice, QIcon::Normal, icone);
    if (desabilitada)
        icone = desabilitada->Icone(indice, QIcon::Disabled, icone);
    if (quente)
        icone = quente->Icone(indice, QIcon::Active, icone);
    return icone;
}

void TRecursosKelmo::LoadResources(QWidget *janela, TResources_ZYR &recursos)
{
    TImageList *listas[] = {&imBarraMenu, &imBarraMenu_D, &imBarraMenu_H, &imTarefas,
                            &imMenu,      &imSistemas,    &imRedesSociais};
    for (TImageList *l : listas)
        l->BeginUpdate();
    // Released also when a step fails, so the controls repaint once either way.
    auto fim = qScopeGuard([&] {
        for (TImageList *l : listas)
            l->EndUpdate();
    });

    // The three toolbar lists are loaded together, so a button's normal, disabled and hot pictures
    // share one index.
    recursos.setImages(&imBarraMenu);
    recursos.setDisabledImages(&imBarraMenu_D);
    recursos.setHotImages(&imBarraMenu_H);
    // The toolbar buttons, named "barra_..." like their pictures.
    for (QToolButton *b : janela->findChildren<QToolButton *>()) {
        // Only buttons sitting directly on a QToolBar are looked up.
        if (!b->objectName().startsWith(QLatin1String("barra_")) || !qobject_cast<QToolBar *>(b->parentWidget()))
            continue;
        const int i = recursos.getBitmapIndex(b->objectName());
        // The property is stored even when the index is -1, marking a button without a picture.
        b->setProperty("imageIndex", i);
        if (i >= 0)
            b->setIcon(Icone(imBarraMenu, i, &imBarraMenu_D, &imBarraMenu_H));
    }
    static const char *const piscantes[][2] = {
        {"FIndex_NovaVersao", "barra_novaversao_1"},
        {"FIndex_NovaVersaoAlerta", "barra_novaversaoalerta_1"},
        {"FIndex_tarefaWeb", "barra_tarefasInternet"},
        {"FIndex_TarefaWebAlerta", "barra_tarefasInternetamalera"},
        {"FIndex_Notificacao", "barra_notificacao"},
        {"FIndex_NotificacaoAlerta", "barra_notificacaoamarela"},
        {"FIndex_NotificacaoErro", "barra_notificacaovermelha"},
    };
    // These run while the loader still targets imBarraMenu, so they are imBarraMenu indexes.
    for (const auto &[campo, nome] : piscantes)
        FIndex.insert(QLatin1String(campo), recursos.getBitmapIndex(QLatin1String(nome)));

    // Points the loader at lista alone and gives each named entry of the menu found by object name
    // its picture. A missing menu still leaves the loader pointed at lista.
    auto entradas = [&](TImageList &lista, const char *menu) {
        recursos.setImages(&lista);
        recursos.setDisabledImages(nullptr);
        recursos.setHotImages(nullptr);
        auto *m = janela->findChild<QMenu *>(QLatin1String(menu));
        if (!m)
            return;
        for (QAction *a : m->actions()) {
            if (a->isSeparator() || a->objectName().isEmpty())
                continue;
            const int i = recursos.getBitmapIndex(a->objectName());
            a->setProperty("imageIndex", i);
            if (i >= 0)
                a->setIcon(Icone(lista, i));
        }
    };
    entradas(imTarefas, "pmTarefas");

    recursos.setImages(&imMenu);
    // Called only for loading: the return values are discarded, and the call order fixes their
    // positions in imMenu.
    recursos.getBitmapIndex(QStringLiteral("menu_geradorzyr"));     // 0: the maker's generated reports
    recursos.getBitmapIndex(QStringLiteral("menu_geradorCliente")); // 1: the customer's
    FNewReleaseImagem = recursos.getBitmapIndex(QStringLiteral("spAlvo"));

    // After this call imRedesSociais stays the loader's list, which both the group loop below and
    // the support entries rely on.
    entradas(imSistemas, "pmSistemas");
    entradas(imRedesSociais, "pmRedesSociaisZYR");
    // The social-network groups: their entries are named like their pictures, but for a few
    // that share a picture or follow the visual identity.
    const QHash<QString, QString> outraFigura{
        {QStringLiteral("barra_siteSistema"),
         TControleNomeSistema::isNovoVisual() ? QStringLiteral("barra_sitenovovisual") : QStringLiteral("barra_sitekelmo")},
        {QStringLiteral("barra_LinkedInSis"), QStringLiteral("barra_Linkedin")},
        {QStringLiteral("barra_blogorvel"), QStringLiteral("barra_blogzyr")},
    };
    for (const char *grupo : {"barra_rdZYR", "barra_rdSistemas", "barra_rdOrvel"}) {
        const QAction *g = janela->findChild<QAction *>(QLatin1String(grupo));
        if (!g || !g->menu())
            continue;
        for (QAction *a : g->menu()->actions()) {
            if (a->isSeparator() || a->objectName().isEmpty())
                continue;
            // Entries with no override look up their own name.
            const int i = recursos.getBitmapIndex(outraFigura.value(a->objectName(), a->objectName()));
            a->setProperty("imageIndex", i);
            if (i >= 0)
                a->setIcon(Icone(imRedesSociais, i));
        }
    }
    static const char *const dicas[][2] = {
        {"barra_atendimento", "Atendimento #SISTEMA#"},
        {"barra_rdSistemas", "Redes Sociais #SISTEMA#"},
        {"barra_siteSistema", "Site #SISTEMA#"},
        {"barra_LinkedInSis", "LinkedIn #SISTEMA#"},
    };
    for (const auto &[nome, dica] : dicas) {
        // The #SISTEMA# placeholder is replaced through TControleNomeSistema before the text is
        // used.
        const QString texto = TControleNomeSistema::getTextoSubstituindoSistema(QString::fromUtf8(dica));
        // Several objects can share a name. Actions get both the tool tip and the status tip,
        // widgets only the tool tip.
        for (QObject *o : janela->findChildren<QObject *>(QLatin1String(nome))) {
            if (auto *a = qobject_cast<QAction *>(o)) {
                a->setToolTip(texto);
                a->setStatusTip(texto);
            }
            else if (auto *w = qobject_cast<QWidget *>(o))
                w->setToolTip(texto);
        }
    }

    // The guard is dismissed and the lists released by hand, so the support entries below load
    // outside the update.
    fim.dismiss();
    for (TImageList *l : listas)
        l->EndUpdate();
    // The support entries share one picture, loaded once per entry.
    if (auto *whatsapp = janela->findChild<QMenu *>(QStringLiteral("pmAtendimentoWhatsapp"))) {
        // The loader's list is still imRedesSociais.
        for (QAction *a : whatsapp->actions()) {
            if (a->isSeparator())
                continue;
            // The same name is looked up once for each entry, and every entry gets the icon at
            // that index.
            const int i = recursos.getBitmapIndex(QStringLiteral("barra_whatsapp"));
            a->setIcon(Icone(imRedesSociais, i));
        }
    }
}
