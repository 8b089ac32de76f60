#pragma once

#include <QString>

class QObject;

// The product's display names. Texts carry the placeholders "#SISTEMA#" (product name),
// "#SISTEMAAC#" (product name with the accounting suffix) and "#AC#" (the suffix alone); they are
// replaced here before anything reaches the user. The names are settings of the installation
// (organisation "Tavrion", application "kelmo", group "NomeSistema"), read by loadResStr.
class TControleNomeSistema
{
public:
    // The product-name constant: its text is the product name once replaced.
    static constexpr const char *C_KELMO = "#SISTEMA#";

    static void loadResStr();
    static QString getTextoSubstituindoSistema(const QString &texto);
    // Replaces the placeholders in the window title, texts, tool tips and actions of a widget tree.
    static void substituiSistemaEmComponente(QObject *root);

    static QString NomeSistema();
    static bool isFenra();     // the Fenra edition
    static bool isNovoVisual(); // the new visual identity
};

// The maker's own codes: a personalisation code of the maker's installations (50, or 80000 to
// 89999) or an intranet user code of the maker's staff (80000 to 89999).
bool ehPersonalizacaoZYR(int codigo);

// Texts the shell must not carry in its binaries (links, the monitoring mailbox password) are
// settings of the installation; the settings key of each is fixed here.
enum class TTextoProtegido { LinkFAQ, LinkAjudaBI, SenhaEmailMonitoramento, LinkPesquisaFAQ };
QString fDescriptografaSimples(TTextoProtegido texto);
QString chaveTextoProtegido(TTextoProtegido texto);
