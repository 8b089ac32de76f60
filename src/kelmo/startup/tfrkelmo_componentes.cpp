#include "tfrkelmo.h"

#include "modules/hotkeys.h"
#include "modules/janelas.h"
#include "saida.h"

#include <QPointer>

// The components the main window delegates to, wired onto its hooks.
void TfrKelmo::CriaComponentes()
{
    m_janelas = new TGerenciadorJanelas(this, m_mdi);
    hooks.GetMenuJanela = [this] {
        m_janelas->GetMenuJanela();
        m_janelas->GetMenuUtilitarios();
    };
    hooks.AjustaTelasFilhas = [this] { m_janelas->AjustaTelasFilhas(); };
    hooks.setPosPanelBotoesBarraStatus = [this](QWidget *painel) { m_janelas->setPosPanelBotoesBarraStatus(painel); };

    m_hotKeys = new THotKeys(this);
    m_hotKeys->setPodeAtender([this] { return FSeleciona && !(hooks.SeletorVisivel && hooks.SeletorVisivel()); });
    hooks.HotKeysRegister = [hot = QPointer<THotKeys>(m_hotKeys)](bool desregistrar) {
        if (hot)
            hot->HotKeysRegister(desregistrar);
    };
}

void TfrKelmo::AtualizaIconeAtalho()
{
    m_janelas->AtualizaIconeAtalho();
}
