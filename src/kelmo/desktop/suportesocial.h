#pragma once

#include <QObject>
#include <QString>
#include <array>

class QAction;
class QMenu;
class QToolButton;
class QWidget;

// The main window's contact points with the maker: the WhatsApp service channels, the social
// networks and the consent-bound export of the usage statistics. Every address is a setting
// ("Links/..." of the suite's settings) and opens with the desktop's default browser.
class TSuporteSocial : public QObject
{
    Q_OBJECT
public:
    // The channels in the order of the drop-down.
    enum TCanal { cnAtendimento, cnZYRWeb, cnTI, cnComercial, cnFinanceiro, cnOuvidoria, QtdCanais };
    using TNumeros = std::array<QString, QtdCanais>;

    // Finds barra_whatsapp, pmAtendimentoWhatsapp, barra_RedesSociaisMenu and pmRedesSociaisZYR
    // among the window's children and fills the two drop-downs.
    explicit TSuporteSocial(QWidget *janela);

    // Reads the channels' numbers from the office database and shows the items that have one;
    // the button hides when none has.
    void OrganizaBotoesWhatsapp();
    void barra_AtendimentoWhatsappClick(QObject *sender);
    // Asks for consent, then has the application server export the usage statistics.
    void onClickEnvioRecursosZYR();

    const TNumeros &Numeros() const { return m_numeros; }

    // Every character but the digits dropped.
    static QString fRetornaSoNumeros(const QString &texto);
    // The numbers of the single row (empty without it); the first channel takes the new-visual
    // number when the installation uses the new visual identity.
    static TNumeros LeNumeros(bool novoVisual);
    // The click-to-chat address for a number; empty when the base address is not configured.
    static QString EnderecoWhatsapp(const QString &base, const QString &numero);
    // The settings key of a social entry's address ("" for an entry without one).
    static QString ChaveEndereco(const QString &nomeItem, bool novoVisual);

private:
    void criaItensWhatsapp();
    void criaRedesSociais();
    void abreRedeSocial(QAction *item);

    QWidget *m_janela;
    QToolButton *m_botaoWhatsapp = nullptr;
    QMenu *m_pmWhatsapp = nullptr;
    QMenu *m_pmRedes = nullptr;
    std::array<QAction *, QtdCanais> m_itens{};
    TNumeros m_numeros;
};
