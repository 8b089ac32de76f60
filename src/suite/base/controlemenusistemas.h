#pragma once

#include <QString>
#include <QWidget>
#include <optional>

class QAction;

// One report of the generator's repository.
struct TRelatorioRepositorio
{
    QString Codigo;
    QString Nome;
    QString Pasta;
    int Tipo = 0; // 0 report, 1 export, 4 query
    int ChaveZYR = 0;
};

// The report generator's side of the generated menu entries.
class TControleMenuSistemas
{
public:
    static constexpr const char *PrefixoGerador = "mmGerador_Rel_Aut_";

    // The click of a generated entry: opens the report its name identifies; a report missing from
    // the repository is reported to the user. Returns the window opened, or nullptr.
    static QWidget *OnReportMenuClick(QAction *item);
    // The report identifier an entry's name carries; empty for other names.
    static QString IdentificadorRelatorio(const QString &nomeItem);
    static std::optional<TRelatorioRepositorio> BuscaRelatorio(const QString &codigo);
};

// The generator's window for one report.
class TfrRelatorioGerador : public QWidget
{
    Q_OBJECT
public:
    explicit TfrRelatorioGerador(const TRelatorioRepositorio &relatorio, QWidget *parent = nullptr);
    QString codigo() const { return m_codigo; }

private:
    QString m_codigo;
};
