#pragma once

#include <QList>
#include <QString>
#include <functional>

class QAction;
class QMenuBar;

// What some modules change in their freshly copied menu. Every lookup that finds nothing
// leaves the menu as it is: a module without the menu simply has nothing to adjust.
namespace ExtrasModulo {

// Payroll: the COVID-19 reports are offered inside the COVID-19 processes, under "Relatórios";
// the original report sub-menu is hidden.
void CopiaRelatoriosCovid(QMenuBar *menu);
// Payroll: "Exportação Roit" only for the maker's installations and customer 13518.
void AjustaExportacaoRoit(QMenuBar *menu, int personalizacaoCodigo);
// Payroll: the accounting correction only for user 1 signed in by one of the maker's staff codes.
void AjustaCorrecaoContabil(QMenuBar *menu, int codigoUsuario, int codigoIntranet, const QList<int> &codigosEquipe);
// Payroll: the Sefip export without movement comes back when the user's group holds the
// privilege of its form key (the question is asked only for entries the privileges disabled).
void AjustaSefipSemMovimento(QMenuBar *menu, const std::function<bool(const QString &chaveForm)> &temPrivilegio);
// Payroll: the automatic time-clock test is shown only where its marker file exists.
void AjustaApuracaoAutomaticaPonto(QMenuBar *menu, bool arquivoExiste);
// Payroll: inconformities only for the maker's staff.
void AjustaInconformidades(QMenuBar *menu, int codigoIntranet);
// BI: the first two utilities only for the maker's staff in the maker's installation.
void AjustaUtilitariosBI(QMenuBar *menu, bool equipeInterna);

// The form key of an entry: its name from the third character up to the first '_'.
QString chaveForm(const QString &nomeItem);

} // namespace ExtrasModulo
